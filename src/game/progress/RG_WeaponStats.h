#pragma once
// A weapon's base values for the shop's four stat bars (a bar is full at 150 with the stage
// bonus added) and its upgrade stages.
#include <vector>

#include "game/progress/UpgradeFeature.h"
#include "platform/Fields.h"

class RG_WeaponStats {
public:
    float _damage = 0;
    float _Recharge = 0;
    float _Fire = 0;
    float _Strength = 0;
    std::vector<UpgradeFeature> _UpGradeStateFeature;   // stages 1, 2, 3 use entries 0, 1, 2

    GS_RECORD(RG_WeaponStats, _damage, _Recharge, _Fire, _Strength, _UpGradeStateFeature)
};
