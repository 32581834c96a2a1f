#pragma once
// What the shop shows of anything it sells: name, description, how it unlocks and its price.
#include <string>

#include "game/progress/UnlockType.h"
#include "platform/Fields.h"

class ItemInfo {
public:
    std::string WeaponName;        // shown in the shop and on the level HUD
    std::string itemDescription;
    UnlockType _unlockType = UnlockType::coins;
    int WeaponPrice = 10;          // in coins or gems, by _unlockType
    std::string _unlockTip = "Can be unlocked through rewards";
    int videoAdcount = 0;          // rewarded ads needed for a videoAd unlock
    std::string _itemSprite;       // the thumbnail picture, as a content path until sprites exist

    int cost() const { return WeaponPrice; }
    void SetCost(int value) { WeaponPrice = value; }

    GS_RECORD(ItemInfo, WeaponName, itemDescription, _unlockType, WeaponPrice, _unlockTip, videoAdcount, _itemSprite)
};
