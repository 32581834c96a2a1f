#include "game/level/KillDrops.h"

#include "game/enemies/Enemy.h"

void KillDrops::OnEnable() { Enemy::OnKillEnemy.AddListener(this, &KillDrops::OnEnemyKilled); }

void KillDrops::OnDisable() { Enemy::OnKillEnemy.RemoveListener(this, &KillDrops::OnEnemyKilled); }

void KillDrops::OnEnemyKilled(GameObject* enemy) {
    if (!enemy) return;
    ++kills;
    Vector3 at = enemy->transform().position() + Vector3(0, dropHeight, 0);
    // A kit is worth more than a crate: when both fall due, the kit drops.
    if (kitEvery > 0 && kills % kitEvery == 0 && firstAidKit) {
        Instantiate(*firstAidKit, at, Quaternion(1, 0, 0, 0));
    } else if (ammoEvery > 0 && kills % ammoEvery == 0 && ammoCrate) {
        Instantiate(*ammoCrate, at, Quaternion(1, 0, 0, 0));
    }
}
