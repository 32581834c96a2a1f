#pragma once
// An enemy's hit points, and the hit zones that switch off when it dies.
#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"

class EnemyHealth : public Behaviour {
public:
    int health = 100;                                          // dead at 0 or below; not clamped
    std::vector<Ref<Collider>> colliderList = std::vector<Ref<Collider>>(1);   // the hit zones

    // Damage without the hit reaction.
    void SetDamage(int damage) { health -= damage; }
    // Switches off every hit zone, in order.
    void DeactivateCollider();

    GS_METHODS(EnemyHealth, SetDamage, DeactivateCollider)
    GS_FIELDS(EnemyHealth, health, colliderList)
};
