/*
 * Loads the enemy catalogue and reports each entry that has no card by its index, so a gap in
 * third place appears under Enemies as [2].
 */
#include "game/level/EnemyList.h"

Asset<EnemyList> EnemyList::LoadAsset(const std::string& path, std::string& error) {
    return LoadRecordAsset<EnemyList>(path, error);
}

void EnemyList::CheckAsset(const EnemyList& list, LoadContext& ctx) {
    LoadContext::FieldScope enemies(ctx, "Enemies");
    for (size_t i = 0; i < list.Enemies.size(); ++i) {
        LoadContext::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
        if (!list.Enemies[i]) ctx.Error("no enemy card named (expected a content path such as \"data/enemies/walker.json\")");
    }
}
