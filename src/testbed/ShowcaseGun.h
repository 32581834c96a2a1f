#pragma once
// The showcase's gun: "Fire2" fires a muzzle burst, a short point-light flash and a recoil kick;
// "Aim" brings it to the centre of the view and narrows the camera's field of view.
#include "platform/Render.h"
#include "platform/Scene.h"

class ShowcaseGun : public Behaviour {
public:
    Ref<ParticleSystem> muzzle;
    Ref<Light> flash;
    Ref<Camera> viewCamera;        // zoomed while aiming
    float flashTime = 0.06f;       // [s]
    float fireInterval = 0.12f;    // between shots while held [s]
    float recoilDistance = 0.06f;  // kick back along -Z [m]
    float aimFieldOfView = 40;     // [deg]
    Vector3 aimPosition{0, -0.17f, 0.45f};   // local position while aiming
    int shotsFired = 0;

    void Start() override;
    void Update() override;
    GS_FIELDS(ShowcaseGun, muzzle, flash, viewCamera, flashTime, fireInterval, recoilDistance, aimFieldOfView,
              aimPosition, shotsFired)

private:
    Vector3 rest_{0};
    float baseFov_ = 60, sinceShot_ = 1e9f, kick_ = 0, aim_ = 0;
};
