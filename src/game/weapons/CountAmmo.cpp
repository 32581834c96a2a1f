/*
 * Polls the chosen weapon at each fixed step and rewrites the label when a count or the weapon
 * itself differs from what was last written.
 */
#include "game/weapons/CountAmmo.h"

#include <string>

void CountAmmo::Awake() { counterAmmo = GetComponent<Text>(); }

void CountAmmo::FixedUpdate() {
    if (!Ammo || !counterAmmo) return;
    WeaponAmmo& a = *Ammo;
    if (a.bulletCount == shownBullets_ && a.Magazine == shownMagazines_ && Ammo.handle() == shownFor_) return;
    shownBullets_ = a.bulletCount;
    shownMagazines_ = a.Magazine;
    shownFor_ = Ammo.handle();
    counterAmmo->text = "Ammo: " + std::to_string(a.bulletCount) + " / " + std::to_string(a.Magazine);
}
