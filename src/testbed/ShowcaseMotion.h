#pragma once
// Small motions that bring the showcase to life: spin, bob, light flicker, a looping dissolve
// and a walk cycle for characters built from primitives.
#include "platform/Render.h"
#include "platform/Scene.h"

class ShowcaseMotion : public Behaviour {
public:
    Vector3 spin{0, 0, 0};        // degrees per second about the local axes
    float bobHeight = 0;          // [m]
    float bobSpeed = 1;           // cycles per second
    float flicker = 0;            // fraction of a light's intensity that flickers [0, 1]
    float dissolvePeriod = 0;     // seconds of one dissolve and return of the "_Cutoff" parameter; 0 off
    float walkRadius = 0;         // walks a circle of this radius [m]; 0 stays
    float walkSpeed = 1.2f;       // [m/s]
    float limbSwing = 0;          // degrees the children "ArmL", "ArmR", "LegL", "LegR" swing
    float phase = 0;              // [s] offset so copies do not move in step

    void Start() override;
    void Update() override;
    GS_FIELDS(ShowcaseMotion, spin, bobHeight, bobSpeed, flicker, dissolvePeriod, walkRadius, walkSpeed, limbSwing, phase)

private:
    Vector3 origin_{0};
    float baseIntensity_ = 1, t_ = 0;
    Ref<Transform> limbs_[4];
};
