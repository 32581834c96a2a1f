#pragma once
// The blast both grenade kinds share: the explosion effect at the grenade, fixed damage to
// every enemy body part and to the player in range, and a push away for every body in range.
#include "platform/Physics.h"
#include "platform/Scene.h"

struct Explosion {
    int enemyDamage = 100;          // per enemy body-part collider in range
    int playerDamage = 100;
    bool onlyLivingPlayer = false;  // the launcher's blast spares a dead player's health
    float explosionForce = 4;       // [N·s at the centre]
    float radius = 10;              // [m]

    void Explode(const Vector3& position) const;
    // The effect alone: a copy of the template at `position`, started.
    static void PlayEffect(const Prefab* explosion, const Vector3& position);
};
