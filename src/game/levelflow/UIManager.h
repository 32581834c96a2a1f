#pragma once
// The level's HUD controller: the references of the in-level screen that other parts of the
// game write into, and the action buttons, which only set the player's input flags.
//
// This holds what the player's side of the fight needs today (input buttons, weapon switch
// buttons, health, ammunition, weapon name and stage, crosshair, fire hint, blood overlay);
// the panels, menu buttons and the heal button of the level flow join it with that work.
#include <vector>

#include "game/weapons/CountAmmo.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class UIManager : public Behaviour {
public:
    static Ref<UIManager> Instance;

    Ref<GameObject> AimingImage;                    // the crosshair, hidden while aiming
    Ref<Image> PlayerHealthFill;                    // health bar fill
    Ref<GameObject> FireHands;                      // fire-button hint, hidden at the first shot
    Ref<GameObject> Adshealthbth;                   // heal-by-advertisement badge, shown while no kit is left
    Ref<Text> TextHealth;                           // health percentage
    Ref<Text> NbrOfHealthKit;                       // first-aid kits held
    Ref<Text> WeaponStageNbr;                       // upgrade stage of the weapon in hand
    Ref<Text> WeapoonNAme;                          // name of the weapon in hand
    std::vector<Ref<GameObject>> WeaponSelectBtn;   // selection highlight of each weapon button
    std::vector<Ref<GameObject>> WeaponImaget;      // weapon picture of each button (at least as long)
    std::vector<Ref<GameObject>> WeaponInnerBarImaget;   // inner bar of each button (at least as long)
    Ref<RawImage> Blood;                            // full-screen blood overlay; its opacity shows low health
    Ref<CountAmmo> counterAmmo;                     // ammunition label
    bool Scopenow = false;                          // aim toggle
    bool Sitnow = false;                            // crouch toggle

    void Awake() override;

    // Action buttons: pressed (true) and released (false), or tapped.
    void Fire(bool pointer);
    void Run(bool pointer);
    void Reload(bool pointer);
    void jump(bool pointer);
    void Scope();
    void Sit();
    // A weapon button: only an owned weapon ("Buy" + n is 1) is switched to.
    void switchGun(int SelecteWeapon);
    // A watched heal advertisement grants one first-aid kit; health itself is not changed.
    void GiveHealToPlayer();

    GS_METHODS(UIManager, Fire, Run, Reload, jump, Scope, Sit, switchGun, GiveHealToPlayer)
    GS_FIELDS(UIManager, Adshealthbth, PlayerHealthFill, AimingImage, FireHands, TextHealth, NbrOfHealthKit,
              WeaponStageNbr, WeapoonNAme,
              WeaponSelectBtn, WeaponImaget, WeaponInnerBarImaget, Blood, counterAmmo, Scopenow, Sitnow)
};
