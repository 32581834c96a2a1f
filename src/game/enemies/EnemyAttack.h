#pragma once
// A melee touch: a trigger collider of the enemy's body (a hand, the fangs) that hurts the
// player once per touch, while the enemy lives.
#include "game/enemies/EnemyHealth.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class EnemyAttack : public Behaviour {
public:
    int Damage = 80;                 // hit points per touch
    Ref<EnemyHealth> Enemyhealth;    // a dead enemy does not hurt

    void OnTriggerEnter(Collider& other) override;

    GS_FIELDS(EnemyAttack, Damage, Enemyhealth)
};
