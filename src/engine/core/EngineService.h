#pragma once
// An engine service (physics, navigation, rendering, audio, input, preferences, ...) joins the
// frame loop through these phase hooks. Services are created by the engine in the order of
// their `order` and run their hooks in that order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Engine;
struct SceneInfo;

class EngineService {
public:
    virtual ~EngineService() = default;
    virtual const char* Name() const = 0;

    virtual void PollInput() {}                 // frame step 1
    virtual void FixedStep(float /*dt*/) {}     // after FixedUpdate and fixed-step routines
    virtual void AfterFixedStep() {}            // contacts are delivered here
    virtual void AfterUpdate() {}               // after Update and its routines, before LateUpdate
    virtual void LateFrame() {}                 // after LateUpdate
    virtual void Render() {}                    // frame step 6
    virtual void EndFrame() {}                  // after end-of-frame routines and destruction
    virtual void BeforeSceneUnload() {}
    virtual void SceneLoaded(const SceneInfo&) {}
    virtual void Background(bool /*inBackground*/) {}   // the app left the screen or came back
    virtual void LowMemory() {}                 // drop what can be made again (caches, spare buffers)
    virtual void Shutdown() {}                  // a normal quit, before the engine is torn down
};

struct EngineSettings;

// Each service registers a factory once (a static registrar in its .cpp). The factory may
// return nullptr when the service does not apply (no window when headless, for example).
class ServiceRegistry {
public:
    using Factory = std::function<std::unique_ptr<EngineService>(Engine&, const EngineSettings&)>;
    static void Register(std::string name, int order, Factory factory);
    struct Entry {
        std::string name;
        int order;
        Factory factory;
    };
    static const std::vector<Entry>& Entries();
};

struct ServiceRegistrar {
    ServiceRegistrar(std::string name, int order, ServiceRegistry::Factory factory) {
        ServiceRegistry::Register(std::move(name), order, std::move(factory));
    }
};
