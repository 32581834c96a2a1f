#pragma once
// A spin-wheel prize (one per segment): its name and picture, what it pays, and its weight in
// the draw. Loaded from content/data/prizes/.
#include <string>
#include <vector>

#include "game/progress/multiReward.h"
#include "platform/Fields.h"
#include "platform/UI.h"

class RG_Reward {
public:
    std::string _name;                  // shown on the segment and in the prize panel
    Asset<Sprite> _sp;                  // its picture
    std::vector<multiReward> _rewards;  // paid in order
    int priority = 100;                 // its weight: chance = priority / sum of all priorities; <= 0 never drawn
    std::string assetPath;              // the file's content path, set by LoadAsset

    static Asset<RG_Reward> LoadAsset(const std::string& path, std::string& error);

    GS_RECORD(RG_Reward, _name, _sp, _rewards, priority)
};
