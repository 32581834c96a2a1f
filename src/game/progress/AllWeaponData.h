#pragma once
// The weapon catalogue: every weapon the player can own, indexed by weapon number (the same
// number as the weapon models and the stored keys "Buy", "UpgradeWeapon" and "AdsToWatch").
// Loaded from content/data/weapons.json.
#include <string>
#include <vector>

#include "game/progress/WeponData.h"
#include "platform/Fields.h"

class AllWeaponData {
public:
    std::vector<WeponData> _Weapon;
    std::string assetPath;   // the file's content path, set by LoadAsset

    static constexpr int StageCount = 3;   // upgrade stages every weapon offers

    static Asset<AllWeaponData> LoadAsset(const std::string& path, std::string& error);
    // Refuses a weapon with fewer upgrade stages than the shop and the level index.
    static void CheckAsset(const AllWeaponData& data, LoadContext& ctx);

    GS_RECORD(AllWeaponData, _Weapon)
};
