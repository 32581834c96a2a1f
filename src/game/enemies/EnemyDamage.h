#pragma once
// One hit zone of an enemy (a body part with a collider, tagged "HitedEnemy"): the entry point
// of all weapon damage.
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealth.h"
#include "platform/Scene.h"

class EnemyDamage : public Behaviour {
public:
    int damage = 1;               // extra hit points this zone takes on every hit, on top of the weapon's
    Ref<EnemyHealth> Health;      // the enemy's health
    Ref<EnemyAI> enemyAI;         // the enemy's decisions

    // A weapon's hit: the enemy reacts, and loses the weapon's damage plus this zone's.
    void SetDamage(int bulletdamage);
    // The same without weapon damage.
    void SetDamage();

    GS_FIELDS(EnemyDamage, damage, Health, enemyAI)
};
