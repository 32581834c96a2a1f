#pragma once
// Graphics quality levels, chosen on the settings screen and read by the renderer (shadows,
// effects, draw distance per level). Levels count from 0 (lowest).
#include <string>
#include <vector>

#include "platform/Event.h"

class QualitySettings {
public:
    static int GetQualityLevel();
    // Levels outside 0 .. count-1 are refused with a warning and change nothing.
    static void SetQualityLevel(int level);
    static const std::vector<std::string>& names();   // "Low", "Medium", "High"
    static Event<int> changed;                        // raised with the new level
};
