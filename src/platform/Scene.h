#pragma once
// Scene objects, components and their hooks, Instantiate/Destroy, finding objects, scenes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Debug.h"
#include "platform/Event.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class GameObject;
class Transform;
class Collider;    // physics
struct Collision;  // physics
struct Routine;
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The base of everything attached to a scene object. Every hook is optional; the engine calls
// them in creation order: Awake (creation or first activation), OnEnable, Start (once, before
// the first update), FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

    // Plain components are always enabled; a Behaviour can be switched off.
    bool isActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnParticleCollision(GameObject&) {}
    // The app went to the background (true: a phone's home button, a call, the window's focus
    // lost) or came back (false). While away the game stands still; this is the moment to open a
    // pause menu, so the player is not thrown back into a fight.
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Timed routines. A routine runs at once up to its first wait; it stops when this object
    // is deactivated or destroyed (disabling the component alone does not stop it).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of methods listed with GS_METHODS, in scaled time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The order components were made in; the engine runs hooks in it.
    uint64_t creationIndex() const { return creationIndex_; }

private:
    // The engine's bookkeeping of the component's life: game code sees it only through the hooks.
    friend class Engine;
    friend class GameObject;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    uint64_t creationIndex_ = 0;
    bool awakeCalled_ = false;
    bool started_ = false;
    bool enabledInvoked_ = false;   // OnEnable ran and OnDisable has not yet
    bool startPending_ = false;
    bool enabled_ = true;
    size_t listIndex_ = SIZE_MAX;   // position in the engine's update list
};

// A component with an `enabled` switch; OnEnable/OnDisable run as it changes while active.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
};

enum class Space { Self, World };

// Position, rotation and scale, local to the parent. Every scene object has exactly one, first
// among its components.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;                  // degrees
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;   // +Z of this object in the world
    Vector3 right() const;     // +X
    Vector3 up() const;        // +Y

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    const Matrix4& localToWorldMatrix() const;

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    // Finds a descendant by a path of names, "Body/Head".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;  // true for itself too
    const std::vector<Transform*>& children() const { return children_; }

    // Bumped on every change of this transform or an ancestor; physics and rendering use it to
    // notice moved objects.
    uint32_t version() const { return version_; }

    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    static void FollowScene(Transform& t, int scene, bool kept);
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4 world_{1.0f};
    mutable bool dirty_ = true;
    uint32_t version_ = 1;
};

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;                      // [0, 31]

    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // OnEnable/OnDisable run at once for every enabled component whose active state changes.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // The scene the object belongs to: a build index, or -1 once kept across loads (or when its
    // scene is not in the build list).
    int scene() const { return kept_ ? -1 : scene_; }
    // "Root/Child/This".
    std::string Path() const;

    template <class T, class... A> T* AddComponent(A&&... args);
    Component* AddComponent(const TypeInfo& type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Creates an empty object in the active scene (active, at the origin).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    static GameObject* Find(std::string_view pathOrName);   // active objects only
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    Component* Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;    // being read from data: hooks wait until the whole tree exists
    int scene_ = 0;                // build index of the scene it was made in (-1: none)
    bool kept_ = false;            // kept across scene loads (DontDestroyOnLoad)
    size_t listIndex_ = SIZE_MAX;
};

// Inline: the frame loop asks this of every component, several times a frame.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// An object template read from a file under content/. Instantiate builds a copy of it.
struct Prefab {
    std::string assetPath;   // "prefabs/enemies/walker.json"
    Json root;               // the object tree as written
    static std::shared_ptr<const Prefab> LoadAsset(const std::string& path, std::string& error);
};

// Copies of templates and objects. Active copies run Awake and OnEnable at once and Start
// before their first update. On a load error the message is logged and nullptr returned.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Removes the object (with its children) or the component at the end of the frame, or once
// `delay` seconds of game time have passed.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

struct SceneInfo {
    int buildIndex = -1;
    std::string name;
};

class SceneManager {
public:
    // The load happens at the end of the frame: the old scene's objects are destroyed (but
    // those kept across loads), then every Awake of the new scene runs before any Start.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static SceneInfo GetActiveScene();
    static int sceneCountInBuildSettings();
    static Event<SceneInfo> sceneLoaded;   // after the new scene's Awake and OnEnable hooks
};

// ---------------------------------------------------------------------------------------------
// Template definitions.

namespace gs {
std::vector<GameObject*> AllObjects();   // creation order, live ones only

// dynamic_cast<T*>(c), remembered per most-derived type of `c`: a component lookup walks every
// component of an object and the UI layout does so for every element twice a frame, and each
// failed dynamic_cast walks the class chain comparing type names. For one most-derived type the
// answer and the pointer offset never change, so the real cast runs once per type and T.
template <class T>
T* ComponentCast(Component* c) {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(*c);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
        T* t = dynamic_cast<T*>(c);
        const std::ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
        it = offsets.emplace(type, offset).first;
    }
    return it->second == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);
}
} // namespace gs

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = gs::ComponentCast<T>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = gs::ComponentCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : transform_->children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return gameObject_->GetComponentsInChildren<T>(i);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (auto* go : gs::AllObjects())
        if (includeInactive || go->activeInHierarchy())
            if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto* go : gs::AllObjects())
        if (includeInactive || go->activeInHierarchy())
            for (auto* c : go->GetComponents<T>()) out.push_back(c);
    return out;
}

template <class T>
Object* GsPickTarget(GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>) return &go;
    else if constexpr (std::is_same_v<T, Transform>) return &go.transform();
    else return go.GetComponent<T>();
}

// Layer names (content/data/layers.json) and masks of layers.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);    // -1 when no layer has this name
    static std::string LayerToName(int layer);        // empty for an unnamed layer
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetNames(std::vector<std::string> names);   // 32 entries; the engine reads them at start
};
