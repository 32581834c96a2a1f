// The platform's free functions over the current engine.
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "platform/Scene.h"

Event<SceneInfo> SceneManager::sceneLoaded;

// On failure the loader's reason is logged with the asset path and null is returned, so callers
// must test the result.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    std::string error;
    GameObject* go = Engine::Current().loader().InstantiatePrefab(prefab, parent, error);
    if (!go) Debug::LogError("Instantiate " + prefab.assetPath + ": " + error);
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    // Placed before its hooks run, so Awake already sees the final position.
    std::string error;
    // The loader is handed the address of this local, which stays valid only until the function
    // returns.
    SceneLoader::Placement place{position, rotation};
    GameObject* go = Engine::Current().loader().InstantiatePrefab(prefab, parent, error, &place);
    if (!go) Debug::LogError("Instantiate " + prefab.assetPath + ": " + error);
    return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::string error;
    GameObject* go = Engine::Current().loader().Clone(original, parent, error);
    if (!go) Debug::LogError("Instantiate " + original.Path() + ": " + error);
    return go;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // Placed before its hooks run, as a template's copy is.
    std::string error;
    SceneLoader::Placement place{position, rotation};
    GameObject* go = Engine::Current().loader().Clone(original, parent, error, &place);
    if (!go) Debug::LogError("Instantiate " + original.Path() + ": " + error);
    return go;
}

void Destroy(GameObject* object, float delay) { Engine::Current().RequestDestroy(object, delay); }
void Destroy(Component* component, float delay) { Engine::Current().RequestDestroy(component, delay); }

void DontDestroyOnLoad(GameObject* object) {
    // A null object is ignored; the check has to precede the dereference that makes the reference.
    if (object) Engine::Current().KeepAcrossLoads(*object);
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestSceneLoad(buildIndex); }
// The view is copied into an owned string here, so the request does not depend on the caller's
// buffer.
void SceneManager::LoadScene(std::string_view name) { Engine::Current().RequestSceneLoad(std::string(name)); }
SceneInfo SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildScenes().size()); }

namespace {
// Built on the first call with 32 slots, one for each bit of a mask. Only slot 0 starts with a
// name, and an empty string marks a slot as unnamed.
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> n(32);
        n[0] = "Default";
        return n;
    }();
    return names;
}
} // namespace

void LayerMask::SetNames(std::vector<std::string> names) {
    // Keeps the table at exactly 32 entries: a shorter list is padded with empty names, a longer
    // one loses its tail. LayerToName relies on this, since it checks the layer against 0..31 and
    // not against the size. The whole table is replaced, including the initial name of slot 0.
    names.resize(32);
    LayerNames() = std::move(names);
}

// Unnamed slots are skipped, so an empty name gives -1 instead of the first free slot. If a name
// appears twice, the lowest index wins.
int LayerMask::NameToLayer(std::string_view name) {
    auto& n = LayerNames();
    for (size_t i = 0; i < n.size(); ++i)
        if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

// Each known name sets the bit of its layer, and unknown names add nothing. With names in slots 0
// and 3 the result is 1 | 8 = 9; an empty list gives 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}
