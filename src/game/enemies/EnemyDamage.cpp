/*
 * Each hit raises the flag for EnemyAI and lowers health: 20 from a bullet plus 1 here takes 21.
 */
#include "game/enemies/EnemyDamage.h"

void EnemyDamage::SetDamage(int bulletdamage) {
    if (enemyAI) enemyAI->Hited = true;
    if (Health) Health->health -= bulletdamage + damage;
}

void EnemyDamage::SetDamage() {
    if (enemyAI) enemyAI->Hited = true;
    if (Health) Health->health -= damage;
}
