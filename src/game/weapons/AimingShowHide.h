#pragma once
// Hides the HUD's crosshair while the player aims through the sights.
#include "game/player/PlayerBehaviorListener.h"
#include "platform/Scene.h"

class AimingShowHide : public Behaviour {
public:
    Ref<PlayerBehaviorListener> plBehaviorListnr;   // from the same object
    Ref<GameObject> Aiming;                         // the HUD's crosshair
    bool Actived = true;                            // the crosshair is shown

    void Start() override;
    void FixedUpdate() override;

    GS_STATE(AimingShowHide, Actived)
    GS_FIELDS(AimingShowHide)
};
