#pragma once
// One weapon of the catalogue: the shop's item fields, its number and its stats.
#include "game/progress/ItemInfo.h"
#include "game/progress/RG_WeaponStats.h"
#include "platform/Fields.h"

class WeponData : public ItemInfo {
public:
    int _WeaponId = 0;
    RG_WeaponStats _stats;

    GS_RECORD_BASE(WeponData, ItemInfo, _WeaponId, _stats)
};
