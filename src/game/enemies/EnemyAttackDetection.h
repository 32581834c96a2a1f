#pragma once
// An enemy's attack zone: true while the player stands inside this object's trigger collider.
#include "platform/Physics.h"
#include "platform/Scene.h"

class EnemyAttackDetection : public Behaviour {
public:
    bool attack = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    GS_FIELDS(EnemyAttackDetection, attack)
};
