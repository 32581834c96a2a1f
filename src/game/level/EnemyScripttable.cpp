/*
 * Loads an enemy card and checks that every template slot in its attack groups is filled. A group
 * with no slots passes, as does a card with no groups.
 */
#include "game/level/EnemyScripttable.h"

Asset<EnemyScripttable> EnemyScripttable::LoadAsset(const std::string& path, std::string& error) {
    return LoadRecordAsset<EnemyScripttable>(path, error);
}

void EnemyScripttable::CheckAsset(const EnemyScripttable& card, LoadContext& ctx) {
    LoadContext::FieldScope info(ctx, "EnemyInfo");
    LoadContext::FieldScope fire(ctx, "FireType");
    for (size_t g = 0; g < card.EnemyInfo.FireType.size(); ++g) {
        LoadContext::FieldScope group(ctx, "[" + std::to_string(g) + "]");
        LoadContext::FieldScope prefabs(ctx, "_Prefab");
        const auto& list = card.EnemyInfo.FireType[g]._Prefab;
        for (size_t i = 0; i < list.size(); ++i) {
            // The open scopes give the place of the error: EnemyInfo, FireType, [0], _Prefab, [1]
            // is the second template of the first group.
            LoadContext::FieldScope slot(ctx, "[" + std::to_string(i) + "]");
            if (!list[i]) ctx.Error("no object template named (expected a content path such as \"prefabs/enemies/walker.json\")");
        }
    }
}
