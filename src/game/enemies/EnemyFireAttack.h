#pragma once
// A ranged attack's particles: each contact with the player hurts. A spit already in flight
// still hurts when its enemy has died.
#include "platform/Scene.h"

class EnemyFireAttack : public Behaviour {
public:
    int Damage = 10;   // hit points per particle contact

    void OnParticleCollision(GameObject& other) override;

    GS_FIELDS(EnemyFireAttack, Damage)
};
