#pragma once
// The spawn positions of one wave number: the level manager keeps one set per wave number and
// hands the spawner the set of the wave it starts. Its own header, so the spawner needs only
// this of the level manager.
#include <vector>

#include "game/level/LevelObjectives.h"
#include "platform/Scene.h"

class WavePoses {
public:
    LevelObjectives::_spawnOrder SpawnOrder = LevelObjectives::_spawnOrder::Random;
    std::vector<Ref<Transform>> SpawnPos;

    GS_RECORD_NAMED(WavePoses, "LvLManager::WavePoses", SpawnOrder, SpawnPos)
};
