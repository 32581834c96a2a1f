#pragma once
// A low tunnel's trigger zone: while the player is inside, crouching cannot be left. A zone placed by
// a level template cannot name the scene's player, so without a setting it takes the crouch of the
// player who walks in.
#include "game/player/PlayerSitDown.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class EnterInTunnel : public Behaviour {
public:
    Ref<PlayerSitDown> playerSitDown;   // the player's crouch (setting; else the entering player's)

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    GS_FIELDS(EnterInTunnel, playerSitDown)

private:
    void Mark(Collider& other, bool inside);
    bool warned_ = false;
};
