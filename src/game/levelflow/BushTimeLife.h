#pragma once
// A temporary prop (a bush) that removes itself after its lifetime. The lifetime is counted in
// fixed-step lengths, one per rendered frame, so it runs faster at high frame rates.
#include "platform/Scene.h"

class BushTimeLife : public Behaviour {
public:
    float timer = 0;      // counted so far [s]
    float timeLife = 10;  // lifetime [s, counted as above]

    void Start() override;
    void Update() override;

    GS_STATE(BushTimeLife, timer)
    GS_FIELDS(BushTimeLife, timeLife)
};
