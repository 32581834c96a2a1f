#include "game/enemies/EnemyHealth.h"

void EnemyHealth::SetDamage(int damage) { health -= damage; }

void EnemyHealth::DeactivateCollider() {
    for (size_t i = 0; i < colliderList.size(); ++i) {
        if (Collider* c = colliderList[i].Get()) {
            c->SetEnabled(false);
        } else if (!emptySlotReported_) {
            // Called on every step after death: say it once.
            emptySlotReported_ = true;
            Debug::LogError("EnemyHealth on \"" + gameObject().Path() + "\": colliderList[" + std::to_string(i) +
                            "] names no collider; that hit zone stays on after death");
        }
    }
}
