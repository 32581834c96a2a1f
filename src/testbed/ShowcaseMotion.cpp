/*
 * Drives its effects from one clock, t_, and from the position and light intensity saved in Start,
 * so offsets don't pile up; spin alone turns the current rotation further.
 */
#include "testbed/ShowcaseMotion.h"

#include <cmath>

#include "platform/Time.h"

void ShowcaseMotion::Start() {
    origin_ = transform().localPosition();
    if (Light* l = GetComponent<Light>()) baseIntensity_ = l->intensity;
    const char* names[4] = {"ArmL", "ArmR", "LegL", "LegR"};
    for (int i = 0; i < 4; ++i) limbs_[i] = transform().Find(names[i]);
    t_ = phase;
}

void ShowcaseMotion::Update() {
    float dt = Time::deltaTime;
    t_ += dt;
    if (spin != Vector3(0)) transform().Rotate(spin * dt);
    Vector3 p = origin_;
    // The sine is remapped to 0..1: a bobHeight of 0.2 moves between 0 and 0.2 above the origin.
    if (bobHeight != 0) p.y += bobHeight * 0.5f * (1 + std::sin(t_ * bobSpeed * 6.2831853f));
    if (walkRadius > 0) {
        // Arc length over radius gives radians: 1.2 m/s on a 3 m circle is 0.4 rad/s.
        float a = t_ * walkSpeed / walkRadius;
        p += Vector3(std::cos(a) * walkRadius, 0, std::sin(a) * walkRadius);
        // Face along the circle: the tangent of the walk.
        transform().SetLocalRotation(Math::LookRotation(Vector3(-std::sin(a), 0, std::cos(a))));
    }
    if (bobHeight != 0 || walkRadius > 0) transform().SetLocalPosition(p);
    if (limbSwing != 0) {
        float s = std::sin(t_ * walkSpeed * 4.0f) * limbSwing;
        // Opposite limbs swing together: left arm with right leg.
        const float sign[4] = {1, -1, -1, 1};
        for (int i = 0; i < 4; ++i)
            if (Transform* l = limbs_[i].Get()) l->SetLocalRotation(Math::Euler(s * sign[i], 0, 0));
    }
    if (flicker > 0)
        if (Light* l = GetComponent<Light>())
            l->intensity = baseIntensity_ * (1 - flicker * 0.5f * (1 + std::sin(t_ * 23.0f) * std::sin(t_ * 7.3f)));
    if (dissolvePeriod > 0)
        if (MeshRenderer* r = GetComponent<MeshRenderer>()) {
            // Goes 0, 1, 0 over a period: with 4 s, the cutoff peaks at 0.95 when t_ is 2.
            float c = 0.5f - 0.5f * std::cos(t_ / dissolvePeriod * 6.2831853f);
            r->MaterialInstance().SetFloat("_Cutoff", c * 0.95f);
        }
}
