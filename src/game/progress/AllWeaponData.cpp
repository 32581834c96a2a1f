/*
 * Loads the weapon catalogue from a record file and checks that each weapon has enough upgrade
 * stages.
 */
#include "game/progress/AllWeaponData.h"

Asset<AllWeaponData> AllWeaponData::LoadAsset(const std::string& path, std::string& error) {
    return LoadRecordAsset<AllWeaponData>(path, error);
}

void AllWeaponData::CheckAsset(const AllWeaponData& data, LoadContext& ctx) {
    LoadContext::FieldScope weapons(ctx, "_Weapon");
    for (size_t w = 0; w < data._Weapon.size(); ++w) {
        // The scopes give the error its place, such as weapon [4] and its stage list.
        LoadContext::FieldScope weapon(ctx, "[" + std::to_string(w) + "]");
        LoadContext::FieldScope stats(ctx, "_stats");
        LoadContext::FieldScope stages(ctx, "_UpGradeStateFeature");
        int n = static_cast<int>(data._Weapon[w]._stats._UpGradeStateFeature.size());
        // More than StageCount stages pass; 2 are reported as an error.
        if (n < StageCount)
            ctx.Error("has " + std::to_string(n) + " upgrade stage(s); every weapon needs " + std::to_string(StageCount) +
                      ", bought one after another");
    }
}
