#pragma once
// One level of the level data: its objectives, played in order.
#include <string>
#include <vector>

#include "game/level/LevelObjectives.h"
#include "platform/Fields.h"

class ObjectiveInfo {
public:
    std::string Name;                                  // the author's label; nothing reads it
    std::vector<LevelObjectives::_objective> Objective;

    GS_RECORD(ObjectiveInfo, Name, Objective)
};
