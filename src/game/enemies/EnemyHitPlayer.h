#pragma once
// How an enemy attack hurts the player: through the player's health, then the HUD's hit flash.
#include "platform/Scene.h"

class EnemyHitPlayer {
public:
    // `player` is the object whose collider was touched; `attacker` names the attack in messages.
    static void Strike(GameObject& player, int damage, const Component& attacker);
    // Restarts the HUD's hit flash.
    static void RestartHitEffect();
};
