// Any bytes as a scene file and as an object template: the scene loads and runs a frame, or is
// refused with the file named; the running scene is never left half built.
#include <memory>

#include "FuzzTarget.h"
#include "engine/content/ContentFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "platform/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static fuzz::FuzzContent content;
    content.Put("scenes/fuzz.json", fuzz::Bytes(data, size));
    content.Add("scenes/build.json", R"({"scenes":["fuzz"]})");
    content.Add("prefabs/fuzz.json", fuzz::Bytes(data, size));
    EngineSettings settings;
    settings.headless = true;
    settings.contentDir = content.root();
    settings.services = {"none"};
    Engine engine(settings);
    if (engine.LoadSceneNow("fuzz")) {
        engine.Step(1.0f / 30);
    } else if (engine.lastLoadError().find("scenes/fuzz.json") == std::string::npos) {
        __builtin_trap();
    }
    std::string error;
    if (auto prefab = Prefab::LoadAsset("prefabs/fuzz.json", error)) {
        if (GameObject* go = engine.loader().InstantiatePrefab(*prefab, nullptr, error)) {
            (void)go;
            engine.Step(1.0f / 30);
        }
    }
    return 0;
}
