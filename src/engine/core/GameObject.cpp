/*
 * Holds an object's components and active state, and offers the lookups by name, path and tag.
 * Attaching a component or changing the effective active state is passed to the current Engine,
 * which runs the hooks. An object is active in the hierarchy only if it and all its ancestors are
 * switched on; that result is cached and pushed down the tree on change.
 */
#include "engine/core/Engine.h"
#include "platform/Scene.h"

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // The Transform goes straight into slot 0 without Attach, so the engine never registers it or
    // calls its hooks.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool parentActive = transform_->parent() ? transform_->parent()->gameObject().activeInHierarchy() : true;
    bool was = activeInHierarchy_;
    bool now = value && parentActive;
    // Under an inactive parent only activeSelf_ changes; the choice takes effect when the parent
    // comes on.
    if (was == now) return;
    if (Engine::HasCurrent() && !constructing_) Engine::Current().ObjectActiveChanged(*this, now);
    else UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = activeSelf_ && parentActive;
    for (auto* child : transform_->children()) child->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    // Stored before registering, because RegisterComponent may run Awake and OnEnable at once, and
    // these may look the component up.
    components_.push_back(std::move(c));
    if (Engine::HasCurrent()) Engine::Current().RegisterComponent(raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return Attach(std::unique_ptr<Component>(type.create()));
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // Returns the first match in order of attachment; a component of a derived type also matches.
    for (auto& c : components_)
        if (!c->IsDestroyed() && c->GetType().IsA(type)) return c.get();
    return nullptr;
}

GameObject* GameObject::Create(std::string n, Transform* parent) {
    return Engine::Current().CreateObject(std::move(n), parent);
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    if (!Engine::HasCurrent()) return nullptr;
    bool isPath = pathOrName.find('/') != std::string_view::npos;
    if (isPath) {
        std::string_view p = pathOrName;
        if (p.front() == '/') p.remove_prefix(1);
        // "/Level/Door/Handle" splits into root "Level" and rest "Door/Handle". If the rest is
        // missing below one root, the next root of the same name is tried.
        auto slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        for (auto* root : Engine::Current().RootObjects()) {
            if (root->name != first || !root->activeInHierarchy()) continue;
            if (rest.empty()) return root;
            if (auto* t = root->transform().Find(rest); t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    // A bare name matches at any depth; among equals the earliest created active object wins.
    for (auto* go : gs::AllObjects())
        if (go->activeInHierarchy() && go->name == pathOrName) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (auto* go : gs::AllObjects())
        if (go->activeInHierarchy() && go->tag == t) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (auto* go : gs::AllObjects())
        if (go->activeInHierarchy() && go->tag == t) out.push_back(go);
    return out;
}

std::vector<GameObject*> gs::AllObjects() {
    // A snapshot, including inactive objects, so callers can create objects while looping over it.
    std::vector<GameObject*> out;
    if (!Engine::HasCurrent()) return out;
    auto& all = Engine::Current().objects();
    out.reserve(all.size());
    for (auto& go : all)
        if (go && !go->IsDestroyed()) out.push_back(go.get());
    return out;
}
