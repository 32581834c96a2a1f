#pragma once
// Walking into loose building blocks shoves the blocks around the player gently aside.
#include "platform/Physics.h"
#include "platform/Scene.h"

class PlayerCollisionDetection : public Behaviour {
public:
    static constexpr float GatherRadius = 1.0f;    // blocks this close to the player are pushed [m]
    static constexpr float PushForce = 0.1f;       // explosion impulse [N·s]
    static constexpr float PushRadius = 2.5f;      // its fall-off radius [m]
    static constexpr float PushUpwards = 1.0f;     // upward modifier [m]

    void OnCollisionEnter(Collision& collision) override;

    GS_FIELDS(PlayerCollisionDetection)
};
