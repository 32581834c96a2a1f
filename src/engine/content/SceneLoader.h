#pragma once
// Builds scene objects from JSON (scene files, object templates, copies of live objects) and
// writes them back (the scene dump, Instantiate of a live object). Nothing half-built ever
// runs: a tree's hooks start only after every object, field and reference of it was read.
#include <string>
#include <vector>

#include "platform/Scene.h"

class Engine;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Reads "scenes/<name>.json" into objects that belong to `sceneIndex`, none of them awake
    // yet. On failure returns false, fills `error` with every problem and leaves nothing behind.
    bool BuildScene(const std::string& name, int sceneIndex, std::vector<GameObject*>& roots, std::string& error);
    // Runs Awake/OnEnable of a built tree.
    void Activate(const std::vector<GameObject*>& roots);

    struct Placement {
        Vector3 position;      // world space
        Quaternion rotation;
    };
    GameObject* InstantiatePrefab(const Prefab& prefab, Transform* parent, std::string& error,
                                  const Placement* place = nullptr);
    GameObject* Clone(const GameObject& original, Transform* parent, std::string& error,
                      const Placement* place = nullptr);

    // The object tree as data: as files write it (references inside `root` by path).
    Json ToJson(const GameObject& go, SaveContext& ctx) const;
    // A readable listing of a scene's objects, components and fields.
    std::string Dump() const;

private:
    GameObject* BuildObject(const Json& j, Transform* parent, LoadContext& ctx, std::vector<GameObject*>& created);
    void ReadComponents(GameObject& go, const Json& list, LoadContext& ctx, bool patchExisting);
    void ApplyObjectFields(GameObject& go, const Json& j, LoadContext& ctx);
    // Resolves the references read into `ctx`. With `outer` (the file holding a prefab instance),
    // absolute ones that name nothing yet wait for that file's own resolution.
    void ResolveRefs(LoadContext& ctx, const std::vector<GameObject*>& fileRoots, GameObject* prefabRoot,
                     LoadContext* outer = nullptr);
    void Discard(std::vector<GameObject*>& created);
    void DumpObject(const GameObject& go, int depth, std::string& out) const;

    Engine& engine_;
    int buildingScene_ = 0;
    bool buildingSceneFile_ = false;   // reading a scene file, not instantiating a template
};
