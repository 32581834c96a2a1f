#pragma once
// A hit zone of an enemy (head, body, a limb): the entry point of all weapon damage. Weapons find
// it on the object of the collider they hit (tagged "HitedEnemy"); the zone adds its own extra
// damage and tells the decision component that the enemy was hit.
#include "game/enemies/EnemyHealth.h"
#include "platform/Event.h"
#include "platform/Scene.h"

#include "game/enemies/EnemyAI.h"   // a Ref field needs the complete type for the loader

class EnemyDamage : public Behaviour {
public:
    int damage = 1;               // extra hit points this zone takes on every hit
    Ref<EnemyHealth> Health;      // the enemy's health
    Ref<EnemyAI> enemyAI;         // the enemy's decision component
    // Raised at every hit of any zone of any enemy: the level's result line counts them.
    static inline Event<> Damaged;

    // A weapon's hit: bullets pass the gun's damage, a grenade 100, the knife its own.
    void SetDamage(int bulletdamage);
    // A hit with the zone's damage only.
    void SetDamage();

    GS_FIELDS(EnemyDamage, damage, Health, enemyAI)

private:
    void Hit(int amount);
};
