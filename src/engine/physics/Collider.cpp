/*
 * Passes collider and hit lookups on to the running PhysicsWorld; without one, enabling does
 * nothing and lookups give null or zero bounds.
 */
#include "engine/physics/PhysicsWorld.h"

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

void Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
    min = max = Vector3(0);
    if (auto* w = PhysicsWorld::Instance()) w->ColliderBounds(*this, min, max);
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    Rigidbody* rb = collider->attachedRigidbody();
    // The body's transform wins here, while gameObject() stays with the collider, so the two can
    // belong to different objects.
    return rb ? &rb->transform() : &collider->transform();
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
