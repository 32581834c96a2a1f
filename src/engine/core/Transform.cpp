/*
 * Stores each object's pose relative to its parent and derives the world pose on demand. The
 * setters change the local values and call MarkDirty, which invalidates the cached matrix of the
 * whole subtree; localToWorldMatrix rebuilds it on the next read. World rotation and scale are not
 * cached but computed by walking up the parents. World setters convert into the parent's space and
 * then use the local setters. SetParent changes both sides of the parent-child link and brings
 * scene, pose and active state in line with the new parent.
 */
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "platform/Scene.h"

const TypeInfo& Transform::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Transform";
        t.isComponent = true;
        return t;
    }();
    return info;
}

// Goes through the whole subtree even where a child is already dirty, so version_ rises on every
// change above or at a transform, not only on the first since the last matrix read.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (auto* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalising here keeps rounding errors from building up when Rotate multiplies onto the
    // stored rotation again and again.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Math::Euler(d)); }

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Applied to a point from right to left: scale, then rotation, then translation. The
        // parent's matrix goes on the left and is itself rebuilt first if dirty.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Each ancestor multiplies on the left, so the root's rotation is applied last. Working from
    // the quaternions keeps scale out of the result, which the world matrix would mix in.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // A per-axis product that takes no account of rotations between levels: a local scale of (3,
    // 1, 1) under a parent of (2, 1, 1) gives (6, 1, 1).
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    if (!parent_) SetLocalPosition(p);
    else SetLocalPosition(parent_->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quaternion& q) {
    if (!parent_) SetLocalRotation(q);
    else SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

Vector3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Math::Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // The delta is turned by the rotation but not scaled, so its length is in world units even on
    // a scaled object.
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(delta));
    else SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = Math::Euler(euler);
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left to turn about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Math::AngleAxis(degrees, axis);
    // Swings the offset from the pivot, then turns the object by the same amount. About the
    // origin, 90 degrees around Y takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(Math::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

// Runs only when there is a new parent; an object detached to the root keeps the scene and kept
// flag it had.
void Transform::FollowScene(Transform& t, int scene, bool kept) {
    t.gameObject().scene_ = scene;
    t.gameObject().kept_ = kept;
    for (auto* c : t.children_) FollowScene(*c, scene, kept);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("SetParent: " + gameObject().Path() + " cannot be a child of its own descendant");
            return;
        }
    // The world pose has to be read before the link changes, because these getters walk parent_.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        // A child follows its parent's scene (a kept parent keeps its children).
        FollowScene(*this, parent_->gameObject().scene_, parent_->gameObject().kept_);
    }
    if (worldPositionStays) {
        if (parent_) {
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            // Dividing by the parent's scale undoes it: world 6 under a parent of 2 becomes local
            // 3. An axis where the parent's scale is 0 cannot be undone and is set to 0.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
            MarkDirty();
            localPosition_ = parent_->InverseTransformPoint(wp);
        } else {
            localRotation_ = wr;
            localScale_ = ws;
            localPosition_ = wp;
        }
    }
    // Needed even when the local values were kept, since the new parent alone makes the cached
    // matrices of this subtree stale.
    MarkDirty();
    auto& go = gameObject();
    bool parentActive = parent_ ? parent_->gameObject().activeInHierarchy() : true;
    bool now = go.activeSelf() && parentActive;
    if (now != go.activeInHierarchy()) {
        // The engine handles the change only when one is running and the object is past
        // construction; otherwise just the flag is updated.
        if (Engine::HasCurrent() && !go.constructing_) Engine::Current().ObjectActiveChanged(go, now);
        else go.UpdateActiveInHierarchy(parentActive);
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// Follows one direct child per path segment, so "Arm/Hand" looks for Hand only under the first
// live child named Arm and does not try a second Arm. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto* c : t->children_)
            if (c->gameObject().name == name && !c->gameObject().IsDestroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}
