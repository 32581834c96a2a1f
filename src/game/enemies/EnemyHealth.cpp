/*
 * Disables the listed colliders, skipping empty entries; EnemyAI calls it at death.
 */
#include "game/enemies/EnemyHealth.h"

void EnemyHealth::DeactivateCollider() {
    for (auto& c : colliderList)
        if (c) c->SetEnabled(false);
}
