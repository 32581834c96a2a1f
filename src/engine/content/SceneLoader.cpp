/*
 * Builds trees of game objects from scene and prefab JSON, and writes live objects back to JSON or
 * to a text dump. Loading has a fixed order: build the objects and components, resolve the
 * references collected on the way, then either activate the tree or, if errors were recorded,
 * destroy what was made. A prefab instance goes through the same builder with its own load
 * context, and hands its errors and unresolved absolute references to the file that holds it.
 * Cloning saves an object to JSON and instantiates that. The entry points set buildingScene_
 * before building, because new root objects take their scene from it.
 */
#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <map>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentFiles.h"
#include "engine/core/Engine.h"

namespace {
// Used to catch misspelt keys. A new object key has to be added here and in the message in
// ApplyObjectFields as well as where it is read, or files using it will fail to load.
const std::vector<std::string> kObjectKeys = {"name", "tag",  "layer",    "active",  "position",
                                              "rotation", "scale", "components", "children", "prefab"};

void ForSubtree(GameObject& go, auto&& f) {
    f(go);
    for (auto* c : go.transform().children()) ForSubtree(c->gameObject(), f);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Prefabs are read once per run and shared.

std::shared_ptr<const Prefab> Prefab::LoadAsset(const std::string& path, std::string& error) {
    static AssetCache<const Prefab> cache;
    if (auto hit = cache.Find(path)) return hit;
    Json j;
    // A failed read is not put in the cache, so the next request for the path tries the file
    // again.
    if (!ContentFiles::ReadJson(path, j, error)) return nullptr;
    if (!j.is_object()) {
        error = path + ": an object template must be a JSON object";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->assetPath = path;
    p->root = std::move(j);
    cache.Add(path, p);
    return p;
}

// ---------------------------------------------------------------------------------------------

void SceneLoader::ApplyObjectFields(GameObject& go, const Json& j, LoadContext& ctx) {
    // Changes just what the JSON mentions, so it serves both for a new object and for laying an
    // instance's entry over its template. Unknown keys are reported but do not stop the rest from
    // being read; keys starting with '$' are passed over without an error.
    for (auto& [key, v] : j.items()) {
        bool known = false;
        for (auto& k : kObjectKeys) known = known || k == key;
        if (!known && key.rfind('$', 0) != 0) {
            LoadContext::FieldScope s(ctx, key);
            ctx.Error("unknown object field (objects have " +
                      std::string("name, tag, layer, active, position, rotation, scale, components, children, prefab)"));
        }
    }
    if (j.contains("name")) {
        LoadContext::FieldScope s(ctx, "name");
        FieldCodec<std::string>::Read(go.name, j["name"], ctx);
    }
    if (j.contains("tag")) {
        LoadContext::FieldScope s(ctx, "tag");
        FieldCodec<std::string>::Read(go.tag, j["tag"], ctx);
    }
    if (j.contains("layer")) {
        LoadContext::FieldScope s(ctx, "layer");
        auto& l = j["layer"];
        if (l.is_string()) {
            // A negative result means the name is unknown. The object then keeps its layer and the
            // load is marked as failed.
            int layer = LayerMask::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("no layer is named \"" + l.get<std::string>() + "\" (see data/layers.json)");
            else go.layer = layer;
        } else {
            // Starts from the present layer, so when the value is not an integer the codec's error
            // is the only one and the range check below sees a valid number.
            int layer = go.layer;
            FieldCodec<int>::Read(layer, l, ctx);
            if (layer < 0 || layer > 31) ctx.Error("value out of range: a layer is 0 to 31, got " + l.dump());
            else go.layer = layer;
        }
    }
    if (j.contains("position")) {
        LoadContext::FieldScope s(ctx, "position");
        // Starts from the present position, so {"y": 2} on an instance keeps the template's x and
        // z, and a failed read sets back the same value. Rotation, scale and active are read in
        // the same way.
        Vector3 p = go.transform().localPosition();
        FieldCodec<Vector3>::Read(p, j["position"], ctx);
        go.transform().SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        LoadContext::FieldScope s(ctx, "rotation");
        Quaternion q = go.transform().localRotation();
        FieldCodec<Quaternion>::Read(q, j["rotation"], ctx);
        go.transform().SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        LoadContext::FieldScope s(ctx, "scale");
        Vector3 sc = go.transform().localScale();
        // Unlike position, scale may also be one plain number.
        if (j["scale"].is_number()) sc = Vector3(j["scale"].get<float>());
        else FieldCodec<Vector3>::Read(sc, j["scale"], ctx);
        go.transform().SetLocalScale(sc);
    }
    if (j.contains("active")) {
        LoadContext::FieldScope s(ctx, "active");
        bool a = go.activeSelf();
        FieldCodec<bool>::Read(a, j["active"], ctx);
        go.SetActive(a);   // constructing: flags only, no hooks
    }
}

void SceneLoader::ReadComponents(GameObject& go, const Json& list, LoadContext& ctx, bool patchExisting) {
    if (!list.is_array()) {
        LoadContext::FieldScope s(ctx, "components");
        ctx.Error("expected a list of components");
        return;
    }
    // A faulty entry is reported and skipped, and the others are still read, so one run shows the
    // mistakes of the whole list.
    for (size_t i = 0; i < list.size(); ++i) {
        auto& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            LoadContext::FieldScope s(ctx, "components[" + std::to_string(i) + "]");
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        // From here on errors name this component. It has to be cleared on each way out of the
        // loop body, or later errors about the object itself would be blamed on it.
        ctx.component = type;
        if (!info || !info->isComponent || !info->create) {
            ctx.Error("unknown component type \"" + type + "\"");
            ctx.component.clear();
            continue;
        }
        // In an instance, an entry changes the component of that type the template already made
        // and adds one if there is none. For a new object each entry adds a component, so a type
        // may be listed twice.
        Component* c = patchExisting ? go.GetComponent(*info) : nullptr;
        if (!c) c = go.AddComponent(*info);
        // "type" and "enabled" belong to this function, not to the field table, so they are
        // skipped here to keep them from being reported as unknown fields.
        info->ReadFields(c, cj, ctx, {"type", "enabled"});
        if (cj.contains("enabled")) {
            LoadContext::FieldScope s(ctx, "enabled");
            // If the value is not a boolean the error is recorded and the component ends up
            // enabled. For a component that is not a Behaviour, true is accepted and does nothing,
            // while false is an error.
            bool e = true;
            FieldCodec<bool>::Read(e, cj["enabled"], ctx);
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(e);   // constructing: no hooks
            else if (!e) ctx.Error(type + " cannot be disabled");
        }
        ctx.component.clear();
    }
}

GameObject* SceneLoader::BuildObject(const Json& j, Transform* parent, LoadContext& ctx,
                                     std::vector<GameObject*>& created) {
    // Kept so the path can be put back at the end. Inside "Shop" a child "Door" reports as
    // "Shop/Door", and the next child must start from "Shop" again. The early returns come before
    // the path is changed.
    std::string savedPath = ctx.objectPath;
    auto childPath = [&](const std::string& name) { return savedPath.empty() ? name : savedPath + "/" + name; };
    if (!j.is_object()) {
        ctx.Error("expected an object, got " + j.dump().substr(0, 40));
        return nullptr;
    }
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        // An instance of a template, with this entry's fields laid over it.
        std::string error;
        std::string path = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
        auto prefab = path.empty() ? nullptr : Prefab::LoadAsset(path, error);
        if (!prefab) {
            LoadContext::FieldScope s(ctx, "prefab");
            ctx.Error(path.empty() ? "expected a content path" : error);
            return nullptr;
        }
        // The template gets a context of its own, so its errors name its own file and its relative
        // references are resolved inside this instance, not against the file that holds it.
        LoadContext inner;
        inner.file = prefab->assetPath;
        std::vector<GameObject*> innerCreated;
        go = BuildObject(prefab->root, parent, inner, innerCreated);
        // An absolute reference may name a root that comes later in the file holding this
        // instance (a shop screen pointing at the shop's stage): that file resolves it at its end.
        if (go) ResolveRefs(inner, {}, go, &ctx);
        // Handed over before the null check, so that if the outer load fails, Discard also finds
        // the objects made for the template.
        created.insert(created.end(), innerCreated.begin(), innerCreated.end());
        for (auto& e : inner.errors) ctx.errors.push_back(e + " (in an instance of it in " + ctx.file + ")");
        if (!go) return nullptr;
        // Later messages use the name the entry gives the instance, or else the name of the
        // template's root.
        ctx.objectPath = childPath(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : go->name);
    } else {
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
        go = engine_.CreateObject(name, parent);
        // Nothing in this builder clears the flag. ResolveRefs relies on it to tell newly built
        // roots from those of the scene being replaced.
        go->constructing_ = true;
        if (!parent) go->scene_ = buildingScene_;   // a child takes its parent's
        created.push_back(go);
        ctx.objectPath = childPath(name);
    }
    go->constructing_ = true;
    ApplyObjectFields(*go, j, ctx);
    // The last argument is true for prefab instances, where entries patch the template's
    // components.
    if (j.contains("components")) ReadComponents(*go, j["components"], ctx, j.contains("prefab"));
    if (j.contains("children")) {
        auto& children = j["children"];
        if (!children.is_array()) {
            LoadContext::FieldScope s(ctx, "children");
            ctx.Error("expected a list of objects");
        } else {
            // Children listed on an instance are added beside the template's own; they are not
            // matched by name. The result can be ignored, because a child that fails has already
            // recorded its error.
            for (auto& cj : children) BuildObject(cj, &go->transform(), ctx, created);
        }
    }
    ctx.objectPath = savedPath;
    return go;
}

// Turns the queued paths into handles, so it must run after the whole tree is built. "." is the
// prefab's root, a path starting with '/' begins at a root object, and other paths are searched
// below the prefab root or, for a scene file, begin with the name of one of its roots.
void SceneLoader::ResolveRefs(LoadContext& ctx, const std::vector<GameObject*>& fileRoots, GameObject* prefabRoot,
                              LoadContext* outer) {
    for (auto& r : ctx.refs) {
        GameObject* target = nullptr;
        std::string path = r.path;
        if (path == ".") {
            target = prefabRoot;
        } else if (!path.empty() && path[0] == '/') {
            // Absolute: a root object of the running scene or of this file.
            std::string_view p(path);
            p.remove_prefix(1);
            auto slash = p.find('/');
            // "/Shop/Stage/Door" splits into first "Shop" and rest "Stage/Door"; "/Shop" leaves
            // rest empty and means the root itself.
            std::string first(p.substr(0, slash));
            std::string rest = slash == std::string_view::npos ? "" : std::string(p.substr(slash + 1));
            // The file's own roots come first in the list, so they win over objects of the same
            // name that are already running.
            std::vector<GameObject*> roots = fileRoots;
            // While a scene file is read, the scene it replaces is on its way out: only kept
            // objects and the new scene's own count.
            for (auto* g : engine_.RootObjects())
                if (!buildingSceneFile_ || g->kept_ || g->constructing_) roots.push_back(g);
            // Several roots may share a name, so one that lacks the rest of the path does not end
            // the search; the first root with the full path is taken.
            for (auto* g : roots) {
                if (g->name != first) continue;
                Transform* t = rest.empty() ? &g->transform() : g->transform().Find(rest);
                if (t) {
                    target = &t->gameObject();
                    break;
                }
            }
        } else if (prefabRoot) {
            if (auto* t = prefabRoot->transform().Find(path)) target = &t->gameObject();
        } else {
            auto slash = path.find('/');
            std::string first = path.substr(0, slash);
            std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
            for (auto* g : fileRoots) {
                if (g->name != first) continue;
                Transform* t = rest.empty() ? &g->transform() : g->transform().Find(rest);
                if (t) {
                    target = &t->gameObject();
                    break;
                }
            }
        }
        if (!target && outer && !path.empty() && path[0] == '/') {
            // Passed on to the holding file, which tries again once its own roots exist. The entry
            // still points at the same handle, and the note records which file held the instance;
            // with nested prefabs a note is added at each level. With no outer context the miss is
            // reported below.
            LoadContext::PendingRef later = r;
            later.note += " (in an instance of it in " + outer->file + ")";
            outer->refs.push_back(std::move(later));
            continue;
        }
        if (!target) {
            ctx.errors.push_back(r.where + ": reference \"" + path + "\" names nothing" + r.note);
            continue;
        }
        // The path finds a game object, but the field may want something on it. pick returns that,
        // or null if the object does not have it.
        Object* picked = r.pick(*target);
        if (!picked) {
            ctx.errors.push_back(r.where + ": reference \"" + path + "\" has no " + r.expected + r.note);
            continue;
        }
        *r.target = picked->GetHandle();
    }
    ctx.refs.clear();
}

void SceneLoader::Discard(std::vector<GameObject*>& created) {
    // Never awake, so no hooks run: just take the trees away again.
    std::vector<GameObject*> roots;
    // Destroying an object takes its children along, so just the tops of the new trees are
    // collected: those with no parent, or with a parent that this load did not make, such as the
    // live object a prefab was placed under. The list is finished before anything is destroyed,
    // because the parent checks need all the objects intact.
    for (auto* go : created) {
        Transform* p = go->transform().parent();
        if (!p || std::find(created.begin(), created.end(), &p->gameObject()) == created.end()) roots.push_back(go);
    }
    for (auto* go : roots) engine_.DestroyNow(*go);
    created.clear();
}

// On success the roots are built and linked but not yet awake; Activate is a separate step for the
// caller. On failure the new objects are destroyed, roots is emptied and error holds one line for
// each problem.
bool SceneLoader::BuildScene(const std::string& name, int sceneIndex, std::vector<GameObject*>& roots, std::string& error) {
    std::string path = "scenes/" + name + ".json";
    Json j;
    if (!ContentFiles::ReadJson(path, j, error)) return false;
    LoadContext ctx;
    ctx.file = path;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        error = path + ": a scene is an object with a list \"objects\"";
        return false;
    }
    buildingScene_ = sceneIndex;
    // Must cover the building as well as the resolving, since prefab instances resolve their
    // references during the build. It is switched off afterwards because prefabs made later may
    // refer to all running roots.
    buildingSceneFile_ = true;
    std::vector<GameObject*> created;
    for (auto& oj : j["objects"])
        if (auto* go = BuildObject(oj, nullptr, ctx, created)) roots.push_back(go);
    // Runs after the loop, so an object may refer to one that comes later in the file.
    ResolveRefs(ctx, roots, nullptr);
    buildingSceneFile_ = false;
    if (!ctx.ok()) {
        error.clear();
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "\n") + e;
        Discard(created);
        roots.clear();
        return false;
    }
    return true;
}

void SceneLoader::Activate(const std::vector<GameObject*>& roots) {
    // Activating one root may destroy another that is still waiting in the list, hence the check
    // just before each call.
    for (auto* go : roots)
        if (!go->IsDestroyed()) engine_.Activate(*go);
}

GameObject* SceneLoader::InstantiatePrefab(const Prefab& prefab, Transform* parent, std::string& error,
                                           const Placement* place) {
    LoadContext ctx;
    ctx.file = prefab.assetPath;
    std::vector<GameObject*> created;
    // An object under a parent belongs to the parent's scene; without a parent it joins the active
    // scene.
    buildingScene_ = parent ? parent->gameObject().scene() : engine_.activeScene().buildIndex;
    GameObject* go = BuildObject(prefab.root, parent, ctx, created);
    if (go) ResolveRefs(ctx, {}, go);
    if (!go || !ctx.ok()) {
        // Messages are added to whatever error already holds. Everything built is then removed, so
        // the caller gets either a complete object or null.
        for (auto& e : ctx.errors) error += (error.empty() ? "" : "\n") + e;
        Discard(created);
        return nullptr;
    }
    // Done before activation, so code that runs on waking already sees the final place. It
    // replaces the position and rotation from the template; the scale stays.
    if (place) go->transform().SetPositionAndRotation(place->position, place->rotation);
    engine_.Activate(*go);
    return go;
}

GameObject* SceneLoader::Clone(const GameObject& original, Transform* parent, std::string& error,
                               const Placement* place) {
    SaveContext save;
    // With the root set, references inside the tree are written as relative paths and so point
    // into the copy, while those to outside objects are written as handles and still point at the
    // same objects. State that is not in a field table is not carried over.
    save.root = &original;
    Json j = ToJson(original, save);
    Prefab copy{"(copy of " + original.Path() + ")", std::move(j)};
    return InstantiatePrefab(copy, parent, error, place);
}

// Tag, layer, active and scale are left out when they have their usual values. This relies on a
// new object starting with those same values, so a changed default must be changed here too.
Json SceneLoader::ToJson(const GameObject& go, SaveContext& ctx) const {
    Json j = Json::object();
    j["name"] = go.name;
    if (go.tag != "Untagged") j["tag"] = go.tag;
    if (go.layer != 0) j["layer"] = go.layer;
    if (!go.activeSelf()) j["active"] = false;
    const Transform& t = go.transform();
    j["position"] = FieldCodec<Vector3>::Write(t.localPosition(), ctx);
    j["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation(), ctx);
    if (t.localScale() != Vector3(1, 1, 1)) j["scale"] = FieldCodec<Vector3>::Write(t.localScale(), ctx);
    Json comps = Json::array();
    // Starts at 1, so the first component is not listed; the transform's values are written above
    // as object fields.
    for (size_t i = 1; i < go.components().size(); ++i) {
        auto& c = go.components()[i];
        if (c->IsDestroyed()) continue;
        const TypeInfo& type = c->GetType();
        Json cj = Json::object();
        cj["type"] = type.name;
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) cj["enabled"] = false;
        Json fields = type.WriteFields(c.get(), ctx);   // kept alive: items() only views it
        // Fields share one JSON object with "type" and "enabled", so a component must not have a
        // field with either name: it would overwrite the entry here and be skipped on reading.
        for (auto& [k, v] : fields.items()) cj[k] = v;
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (auto* child : t.children())
        if (!child->gameObject().IsDestroyed()) children.push_back(ToJson(child->gameObject(), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

void SceneLoader::DumpObject(const GameObject& go, int depth, std::string& out) const {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    const Transform& t = go.transform();
    SaveContext ctx;
    // Makes references outside a saved root print as readable paths such as "/Shop/Door" in place
    // of slot and generation numbers.
    ctx.dumpMode = true;
    out += pad + go.name;
    if (go.tag != "Untagged") out += " tag=" + go.tag;
    if (go.layer != 0) {
        std::string ln = LayerMask::LayerToName(go.layer);
        out += " layer=" + (ln.empty() ? std::to_string(go.layer) : ln);
    }
    if (!go.activeSelf()) out += " (inactive)";
    out += " position=" + FieldCodec<Vector3>::Write(t.localPosition(), ctx).dump();
    // Writing through the codec also snaps tiny rounding errors to 0, so an unrotated object
    // compares equal to {0, 0, 0} and its rotation is left out. JSON compares 0.0 and 0 as equal.
    auto rot = FieldCodec<Quaternion>::Write(t.localRotation(), ctx);
    if (rot != Json({0, 0, 0})) out += " rotation=" + rot.dump();
    if (t.localScale() != Vector3(1, 1, 1)) out += " scale=" + FieldCodec<Vector3>::Write(t.localScale(), ctx).dump();
    out += "\n";
    for (size_t i = 1; i < go.components().size(); ++i) {
        auto& c = go.components()[i];
        const TypeInfo& type = c->GetType();
        out += pad + "  [" + type.name + "]";
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) out += " (disabled)";
        Json fields = type.WriteFields(c.get(), ctx);   // kept alive: items() only views it
        for (auto& [k, v] : fields.items()) out += " " + k + "=" + v.dump();
        out += "\n";
    }
    for (auto* child : t.children()) DumpObject(child->gameObject(), depth + 1, out);
}

std::string SceneLoader::Dump() const {
    std::string out;
    auto scene = engine_.activeScene();
    out += "scene " + scene.name + " (index " + std::to_string(scene.buildIndex) + ")\n";
    // Roots start at depth 1, which indents them by two spaces below the scene line.
    for (auto* go : engine_.RootObjects()) DumpObject(*go, 1, out);
    return out;
}
