#pragma once
// The engine: owns the scene objects, runs the frame loop, the routines and the services.
// One Engine lives at a time (Engine::Current()); tests make a fresh one per test.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "platform/Scene.h"
#include "platform/Time.h"

class RoutineScheduler;
class SceneLoader;

struct EngineSettings {
    std::string contentDir = GS_CONTENT_DIR;   // authored data
    std::string dataDir;                       // the player's save folder; empty = no store
    bool headless = true;                      // no window, GL or audio device
    uint32_t seed = 1;                         // Random's starting state
    int maxFixedStepsPerFrame = 8;             // catch-up limit [>= 1]
    float maximumDeltaTime = 1.0f / 3.0f;      // longest frame the clocks accept [s, > 0]
    // Services to create; empty means all registered. "none" creates none.
    std::set<std::string> services;
    bool WantsService(const std::string& name) const;
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();
    const EngineSettings& settings() const { return settings_; }

    // Runs exactly one frame of length dt (real seconds; scaled by Time::timeScale).
    void Step(float dt);
    // Runs frames until `seconds` of unscaled time have passed.
    void Run(float seconds, float dt);

    // Loads a scene now (outside a frame): the way a program starts its first scene. False with
    // the error logged when the scene cannot be read; nothing is changed then.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(const std::string& name);
    void RequestSceneLoad(int buildIndex);
    void RequestSceneLoad(const std::string& name);
    SceneInfo activeScene() const { return activeScene_; }
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    int SceneIndexOf(const std::string& name) const;   // -1 when not a build scene
    const std::string& lastLoadError() const { return lastLoadError_; }
    // The error of the first scene load asked for during a frame (SceneManager::LoadScene) that
    // failed; empty while none has. The running scene stays, so nothing on screen moves on:
    // the program ends on it with the message rather than leave a loading screen up forever.
    const std::string& failedRequestedLoad() const { return failedRequestedLoad_; }

    // Object and component lifetime (used by the platform functions).
    GameObject* CreateObject(std::string name, Transform* parent);
    void RegisterComponent(Component* c);
    void Activate(GameObject& go);    // Awake/OnEnable for components of a newly active object
    void ComponentEnabledChanged(Component& c, bool enabled);
    void ObjectActiveChanged(GameObject& go, bool nowActive);
    void RequestDestroy(Object* target, float delay);
    void KeepAcrossLoads(GameObject& go);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects(bool includeKept = true) const;

    RoutineScheduler& routines() { return *routines_; }
    SceneLoader& loader() { return *loader_; }
    // The layer names of the content folder's data/layers.json (LayerMask); problems are logged.
    static void ReadLayerNames();
    template <class T> T* GetService() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void AddService(std::unique_ptr<EngineService> service);

    // The app went to the background (a phone's home button, a call, the window's focus lost) or
    // came back. In the background the game stands still where it was: a frame then only polls
    // input, so the return is seen; no clock moves, no hook runs, nothing is drawn. Services are
    // told once per change (audio mutes, the store flushes, held fingers let go).
    void SetBackground(bool inBackground);
    bool inBackground() const { return background_; }
    // The system is short of memory: every service drops what it can make again.
    void ReleaseMemory();
    // A normal quit: services make their state durable.
    void Shutdown();
    bool inFrame() const { return inFrame_; }

    // The clocks in double precision, for everything that waits for a moment: the fixed step's
    // time inside a fixed step, else the frame's [s].
    double gameTime() const { return Time::inFixedTimeStep ? fixedTime_ : time_; }
    double realTime() const { return unscaledTime_; }
    // Frame times arrive as floats, so their sums fall a little short of the exact moment (fifty
    // frames of 0.02f end before 1.0); a wait this close to its end counts as over [s].
    static constexpr double kTimeTolerance = 1e-5;

private:
    friend class SceneLoader;
    void StepInBackground();
    void RunStarts();
    void RunEnable(Component* c);
    void RunFixedSteps(float scaledDt);
    template <class F> void ForEachLive(F&& f);
    void ProcessDestroyQueue();
    void DisableSubtree(GameObject& root, bool parentActive);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void CompactLists();
    bool DoSceneLoad(int buildIndex, const std::string& name);
    void ReadBuildScenes();

    EngineSettings settings_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;    // creation order; entries nulled on destruction
    std::vector<Handle> startQueue_;        // enabled, not yet started; handles, as they may die first
    std::vector<Component*> starting_;      // RunStarts' working list, kept to avoid reallocating
    struct PendingDestroy {
        Handle target;
        double at;   // scaled game time
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<SceneLoader> loader_;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::vector<std::string> buildScenes_;
    SceneInfo activeScene_;
    bool background_ = false;
    int requestedScene_ = -1;
    std::string requestedSceneName_;
    std::string lastLoadError_;
    std::string failedRequestedLoad_;
    uint64_t nextCreationIndex_ = 1;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    bool inFrame_ = false;
    bool needsCompaction_ = false;
    bool shutDown_ = false;
};
