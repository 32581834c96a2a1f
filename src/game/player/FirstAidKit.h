#pragma once
// A first-aid kit lying in the level: it turns and bobs like an ammunition crate, and heals a
// hurt player who walks into it back to 100.
#include "platform/Physics.h"
#include "platform/Scene.h"

class FirstAidKit : public Behaviour {
public:
    float posY = 1;      // bob height and bob speed [m, m/s]
    float startY = 0;    // the kit's height at the first frame [m]
    bool Up = true;
    bool Down = false;

    static constexpr float FullHealth = 100;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    GS_STATE(FirstAidKit, startY)
    GS_FIELDS(FirstAidKit, posY, Up, Down)
};
