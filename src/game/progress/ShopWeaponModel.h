#pragma once
// A weapon model of the shop, built from the level's own first-person weapon template: the gun
// part is taken out of it (without the hands, and without waking any of the level's weapon
// components), so the shop always shows exactly the gun the player will hold. The parts that
// take an upgrade stage's material are the template's own WeaponManager list.
#include <string>

#include "platform/Scene.h"

class ShopWeaponModel : public Behaviour {
public:
    Asset<Prefab> weapon;            // the level's weapon template ("prefabs/weapons/pistol.json")
    std::string part = "Arm/Gun";    // the gun inside it

    void Awake() override;
    bool built() const { return built_; }

    GS_FIELDS(ShopWeaponModel, weapon, part)

private:
    bool built_ = false;
};
