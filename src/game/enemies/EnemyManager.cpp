/*
 * Polls an enemy's health on every fixed step and enables its death component once the health is
 * zero or less. The marker is handled apart from that, so it works even when Start found no
 * components.
 */
#include "game/enemies/EnemyManager.h"

#include "game/levelflow/GameManager.h"

void EnemyManager::Start() {
    Enemy_Health = GetComponent<EnemyHealth>();
    enemy_ = GetComponent<Enemy>();
    if (!Enemy_Health || !enemy_)
        Debug::LogError("EnemyManager on \"" + gameObject().Path() + "\": the object has no " +
                        (Enemy_Health ? "Enemy" : "EnemyHealth") + " component; its death cannot be seen");
}

void EnemyManager::FixedUpdate() { CheckDeath(); }

void EnemyManager::CheckDeath() {
    // Enabling on every later step is harmless: the death runs its first frame once.
    if (Enemy_Health && Enemy_Health->health <= 0 && enemy_) enemy_->SetEnabled(true);
    // Nothing here hides the marker again once it is shown.
    GameManager* gm = GameManager::Instance.Get();
    if (gm && gm->Mark_EnemyLoc && Waypoint) Waypoint->SetActive(true);
}
