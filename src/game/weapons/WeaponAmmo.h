#pragma once
// The rounds of one weapon: what is loaded and how many spare magazines (or, for a weapon
// loaded a shell at a time, spare shells) it carries. Shots take rounds, the reload animation
// refills, the listener and the behaviour machine read the counts.
#include "platform/Scene.h"

class WeaponAmmo : public Behaviour {
public:
    int Magazine = 3;            // spare magazines; spare reload units for a OneBullet weapon [>= 0]
    int maximalBullet = 10;      // rounds one reload adds: a full magazine, or one unit for OneBullet
    int maximalBulletGun = 8;    // reloading is allowed below this; a one-shell reload stops at it
    int bulletCount = 10;        // loaded now
    bool magazineEmpty = false;  // a reload found no spare magazine; from then on RechargeGun does nothing
    bool OneBullet = false;      // reloads add to what is loaded instead of replacing the magazine
    bool Unlimited = false;      // fires whatever the counts say (the knife)

    // One shot. With nothing loaded (an unlimited weapon, or an automatic that runs on after its
    // last round) it reloads from a spare magazine instead of taking a round.
    void BulletCounter();
    // One reload step, as the reload animation starts.
    void RechargeGun();
    // The two reload rules without the magazineEmpty guard.
    void RechargeMagazine();
    void RechargeOneBullet();

    GS_METHODS(WeaponAmmo, BulletCounter, RechargeGun, RechargeMagazine, RechargeOneBullet)
    GS_STATE(WeaponAmmo, magazineEmpty)
    GS_FIELDS(WeaponAmmo, Magazine, maximalBullet, maximalBulletGun, bulletCount, OneBullet, Unlimited)
};
