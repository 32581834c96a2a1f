#pragma once
// One upgrade stage of a weapon: its label, its coin price, the look it gives the model and
// its bonus.
#include <string>

#include "platform/Fields.h"

class UpgradeFeature {
public:
    std::string StateNbr;             // the stage's label, shown on the level HUD ("Stage 1")
    int UpdateStateprize = 0;         // coins to buy this stage
    std::string UpgradeGunMaterial;   // material put on the model from this stage on, by name until materials exist
    float ValueWeaponUpgrade = 0;     // added to every shop stat bar; a fifth of it, truncated, to the damage in a level

    GS_RECORD(UpgradeFeature, StateNbr, UpdateStateprize, UpgradeGunMaterial, ValueWeaponUpgrade)
};
