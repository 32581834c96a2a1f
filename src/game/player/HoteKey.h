#pragma once
// Two hot keys of the player: the restart button, and a slower look while aiming.
#include "game/player/FirstPersonBodyController.h"
#include "platform/Scene.h"

class HoteKey : public Behaviour {
public:
    Ref<FirstPersonBodyController> rbfpc;   // the same object's body

    static constexpr float AimingSensitivity = 0.5f;   // look sensitivity through the sights
    static constexpr float NormalSensitivity = 2.0f;

    void Start() override;
    void FixedUpdate() override;

    GS_FIELDS(HoteKey)
};
