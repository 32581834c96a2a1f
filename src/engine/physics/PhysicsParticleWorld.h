#pragma once
// What particles collide with while the physics service runs: the first solid collider on each
// particle's path. Triggers (sight and attack zones, pickups) let particles through, as they do
// bodies.
#include "platform/Render.h"

class PhysicsParticleWorld final : public ParticleCollisionWorld {
public:
    bool Linecast(const Vector3& from, const Vector3& to, int layerMask, Hit& hit) override;

    // Makes this the particles' world / stops being it (leaves another one in place).
    void Install();
    void Uninstall();
};
