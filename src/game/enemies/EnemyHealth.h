#pragma once
// An enemy's hit points, and the hit zones that go dead with it.
#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"

class EnemyHealth : public Behaviour {
public:
    int health = 100;   // dead at 0 or less; not clamped, further hits drive it lower
    // The hit zones switched off at death; a template fills every slot (a new component has one
    // empty slot).
    std::vector<Ref<Collider>> colliderList = std::vector<Ref<Collider>>(1);

    // Takes hit points without a hit reaction.
    void SetDamage(int damage);
    // Switches off every collider of the list, in order.
    void DeactivateCollider();

    GS_FIELDS(EnemyHealth, health, colliderList)

private:
    bool emptySlotReported_ = false;
};
