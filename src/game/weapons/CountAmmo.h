#pragma once
// The HUD's ammunition label: the rounds loaded and the spare magazines of the weapon in hand.
#include "game/weapons/WeaponAmmo.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class CountAmmo : public Behaviour {
public:
    Ref<Text> counterAmmo;   // the object's own label, taken at creation
    Ref<WeaponAmmo> Ammo;    // the weapon shown; set whenever a weapon is chosen

    void Awake() override;
    void FixedUpdate() override;

    GS_FIELDS(CountAmmo, Ammo)

private:
    // The counts last written, so the label is rebuilt only when they change.
    int shownBullets_ = -1, shownMagazines_ = -1;
    Handle shownFor_;
};
