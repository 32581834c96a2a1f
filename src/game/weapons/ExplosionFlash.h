#pragma once
// Switches an explosion's light off after a short time.
#include "platform/Render.h"
#include "platform/Scene.h"

class ExplosionFlash : public Behaviour {
public:
    float timer = 0;       // [s]
    float timeLife = 1;    // how long the light stays on [s, >= 0]
    Ref<Light> ligth;      // the object's own light, taken at the first frame

    void Start() override;
    void FixedUpdate() override;

    GS_STATE(ExplosionFlash, timer)
    GS_FIELDS(ExplosionFlash, timeLife)
};
