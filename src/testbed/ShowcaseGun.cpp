/*
 * Start records the resting position and field of view; Update then rebuilds the pose from them
 * and two 0 to 1 weights, kick and aim, so nothing drifts.
 */
#include "testbed/ShowcaseGun.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/Time.h"

void ShowcaseGun::Start() {
    rest_ = transform().localPosition();
    if (Camera* c = viewCamera.Get()) baseFov_ = c->fieldOfView;
    if (Light* l = flash.Get()) l->SetEnabled(false);
}

void ShowcaseGun::Update() {
    float dt = Time::deltaTime;
    sinceShot_ += dt;
    bool pressed = TouchControls::GetButtonDown("Fire2");
    // A fresh press fires at once; only holding waits for fireInterval.
    if (pressed || (TouchControls::GetButton("Fire2") && sinceShot_ >= fireInterval)) {
        sinceShot_ = 0;
        ++shotsFired;
        kick_ = 1;
        if (ParticleSystem* p = muzzle.Get()) {
            p->Stop();
            p->Play();
        }
        if (Light* l = flash.Get()) l->SetEnabled(true);
        Debug::Log("showcase: shot fired (" + std::to_string(shotsFired) + ")");
    }
    if (Light* l = flash.Get())
        if (l->enabled() && sinceShot_ >= flashTime) l->SetEnabled(false);
    // A full kick fades in 1/12 s, about 0.08 s.
    kick_ = std::max(0.0f, kick_ - dt * 12);
    float target = TouchControls::GetButton("Aim") ? 1.0f : 0.0f;
    // Closes a share of the gap per frame, 0.2 at 60 fps; the cap stops a frame longer than 1/12 s
    // from overshooting.
    aim_ += (target - aim_) * std::min(1.0f, dt * 12);
    Vector3 p = rest_ + (aimPosition - rest_) * aim_;
    p.z -= recoilDistance * kick_;
    transform().SetLocalPosition(p);
    transform().SetLocalRotation(Math::Euler(-8 * kick_, 0, 0));
    if (Camera* c = viewCamera.Get()) c->fieldOfView = baseFov_ + (aimFieldOfView - baseFov_) * aim_;
}
