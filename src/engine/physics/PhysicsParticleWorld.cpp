/*
 * Answers particle collision casts with the platform's linecast, skipping triggers, and copies the
 * first hit into the particles' own format; installing makes it the global particle world until it
 * is uninstalled.
 */
#include "engine/physics/PhysicsParticleWorld.h"

#include "platform/Physics.h"

bool PhysicsParticleWorld::Linecast(const Vector3& from, const Vector3& to, int layerMask, Hit& hit) {
    RaycastHit h;
    if (!Physics::Linecast(from, to, h, layerMask, QueryTriggerInteraction::Ignore)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.object = h.gameObject();
    return true;
}

void PhysicsParticleWorld::Install() { ParticleCollisionWorld::Set(this); }

void PhysicsParticleWorld::Uninstall() {
    if (ParticleCollisionWorld::Get() == this) ParticleCollisionWorld::Set(nullptr);
}
