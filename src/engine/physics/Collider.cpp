/*
 * Colliders join the physics world when enabled and leave it when disabled, and they ask that same
 * world for their body and bounds instead of storing either. Ray hits answer through the collider
 * they struck. Separately, a size check measures a shape's own numbers under its object's scale
 * and reports the first one out of range as text.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <sstream>

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Instance()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Instance()) w->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    auto* w = PhysicsWorld::Instance();
    return w ? w->AttachedBody(*this) : nullptr;
}

// Both corners are zeroed first, so without a world the caller gets an empty box at the origin.
void Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
    min = max = Vector3(0);
    if (auto* w = PhysicsWorld::Instance()) w->ColliderBounds(*this, min, max);
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// Prefers the body's transform, so a hit on a child collider yields the object that moves, while
// gameObject() still yields the collider's own object.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? &rb->transform() : &collider->transform();
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace {
// The largest distance from the object a shape's number reaches, scale included; not finite
// stays not finite, so the comparison below refuses it.
float Reach(const Vector3& v, const Vector3& scale) {
    Vector3 s = glm::abs(v * scale);
    return std::max({s.x, s.y, s.z});
}

std::string Beyond(const char* field, float reach) {
    std::ostringstream o;
    o << "field \"" << field << "\": reaches " << reach << " m from the object, beyond the bound of " << Collider::kMaxSize
      << " m";
    return o.str();
}
} // namespace

// An empty string means within bounds. Each number is tested by itself: center and size are never
// added together.
std::string Collider::OutOfBound() const {
    const Vector3 sc = transform().lossyScale();
    // Largest scale factor by magnitude: a scale of (1, -3, 2) gives 3, so a radius of 0.5 counts
    // as 1.5 m.
    const float across = Reach(Vector3(1), sc);
    auto within = [](float reach) { return reach <= kMaxSize; };   // false for NaN and infinity
    auto centerOf = [&](const Vector3& center) { return Reach(center, sc); };
    if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
        if (!within(centerOf(box->center))) return Beyond("center", centerOf(box->center));
        if (!within(Reach(box->size, sc))) return Beyond("size", Reach(box->size, sc));
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(this)) {
        if (!within(centerOf(sphere->center))) return Beyond("center", centerOf(sphere->center));
        if (!within(std::abs(sphere->radius) * across)) return Beyond("radius", std::abs(sphere->radius) * across);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(this)) {
        if (!within(centerOf(cap->center))) return Beyond("center", centerOf(cap->center));
        if (!within(std::abs(cap->radius) * across)) return Beyond("radius", std::abs(cap->radius) * across);
        if (!within(std::abs(cap->height) * across)) return Beyond("height", std::abs(cap->height) * across);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(this)) {
        std::vector<Vector3> verts;
        std::vector<int> idx;
        mesh->GetTriangles(verts, idx);
        for (const Vector3& v : verts)
            if (!within(Reach(v, sc))) return Beyond("vertices", Reach(v, sc));
    } else if (auto* terrain = dynamic_cast<const TerrainCollider*>(this)) {
        // The terrain's size.y runs along z, so it takes the z scale; heights are tested apart
        // below, against the y scale.
        float reach = Reach(Vector3(terrain->size.x, 0, terrain->size.y), sc);
        if (!within(reach)) return Beyond("size", reach);
        for (float h : terrain->heights)
            if (!within(std::abs(h * sc.y))) return Beyond("heights", std::abs(h * sc.y));
    }
    return {};
}
