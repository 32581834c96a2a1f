#pragma once
// The shop camera: orbits the shown weapon model about the world's up axis. A finger (or the
// mouse) dragged across the shop's drag area turns it by the drag; otherwise it turns slowly by
// itself. The weapon models' WeaponManager points it at their Target when shown.
#include "platform/Render.h"
#include "platform/Scene.h"

class CameraMovement : public Behaviour {
public:
    Ref<Camera> cam;                     // the camera it moves; none: the Camera on this object
    Ref<Transform> target;               // the point it orbits
    float distanceToTarget = 0.7f;       // [m, > 0]
    float speedRotate = 0.5f;            // automatic orbit [half turns per second]
    Ref<::ParticleSystem> ParticleSystem;  // played when an upgrade stage is bought
    Ref<::ParticleSystem> Unlock;        // played when a weapon is unlocked
    Vector3 previousPosition{0, 0, 0};   // the pointer's viewport position at the last step [0, 1]

    // From the drag area: a press, the pointer's movement while held, and its release, each in
    // viewport units (0..1 across the camera's view).
    void PointerDown(Vector2 viewport);
    void PointerMove(Vector2 viewport);
    void PointerUp();
    bool held() const { return held_; }

    void LateUpdate() override;

    GS_FIELDS(CameraMovement, cam, target, distanceToTarget, speedRotate, ParticleSystem, Unlock)

private:
    // Puts the camera on the target, turns it by `degrees` about the world's up axis and backs it
    // off by distanceToTarget along its own forward axis.
    void Orbit(float degrees);
    Camera* Cam();

    bool held_ = false;
    Vector2 pointer_{0, 0};
};
