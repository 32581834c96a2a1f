/*
 * Reloading turns one spare into maximalBullet rounds; finding none sets magazineEmpty, which no
 * method here clears.
 */
#include "game/weapons/WeaponAmmo.h"

void WeaponAmmo::BulletCounter() {
    if (bulletCount > 0) {
        bulletCount -= 1;
        return;
    }
    if (Magazine > 0) {
        Magazine -= 1;
        bulletCount = OneBullet ? bulletCount + maximalBullet : maximalBullet;
    } else {
        magazineEmpty = true;
    }
}

void WeaponAmmo::RechargeGun() {
    // Once set, this blocks even if spares are added later, while BulletCounter would still use
    // them.
    if (magazineEmpty) return;
    if (Magazine > 0) {
        Magazine -= 1;
        // Rounds left in the old magazine go with it.
        bulletCount = OneBullet ? bulletCount + maximalBullet : maximalBullet;
    } else {
        magazineEmpty = true;
    }
}

void WeaponAmmo::RechargeMagazine() {
    if (Magazine <= 0) {
        magazineEmpty = true;
        return;
    }
    Magazine -= 1;
    bulletCount = maximalBullet;
}

void WeaponAmmo::RechargeOneBullet() {
    if (Magazine <= 0) {
        magazineEmpty = true;
        return;
    }
    Magazine -= 1;
    // Adds to what is loaded: 3 rounds with maximalBullet 1 become 4, where RechargeMagazine would
    // leave 1.
    bulletCount += maximalBullet;
}
