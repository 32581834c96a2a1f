#include "game/enemies/EnemyDamage.h"

#include "game/enemies/EnemyAI.h"

void EnemyDamage::SetDamage(int bulletdamage) { Hit(bulletdamage + damage); }

void EnemyDamage::SetDamage() { Hit(damage); }

void EnemyDamage::Hit(int amount) {
    // The reaction and the death are decided by the enemy's next fixed step.
    if (EnemyAI* ai = enemyAI.Get()) ai->Hited = true;
    if (EnemyHealth* h = Health.Get()) {
        h->health -= amount;
    } else {
        Debug::LogError("EnemyDamage on \"" + gameObject().Path() + "\": Health is not set; the hit is lost");
    }
    Damaged.Invoke();
}
