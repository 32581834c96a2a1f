#pragma once
// The enemy catalogue: every kind the spawner may create, as enemy cards named by content path.
#include <string>
#include <vector>

#include "game/level/EnemyScripttable.h"
#include "platform/Fields.h"

class EnemyList {
public:
    std::vector<Asset<EnemyScripttable>> Enemies;   // in catalogue order
    std::string assetPath;                          // the file's content path, set by LoadAsset

    static Asset<EnemyList> LoadAsset(const std::string& path, std::string& error);
    // Refuses an empty entry: the spawner reads every card when it filters a wave.
    static void CheckAsset(const EnemyList& list, LoadContext& ctx);

    GS_RECORD(EnemyList, Enemies)
};
