#pragma once
// A behaviour and the animation state that plays it.
#include <string>

#include "game/player/PlayerBehavior.h"
#include "platform/Fields.h"

struct PlBehavior {
    PlayerBehavior Behavior = PlayerBehavior::None;
    std::string AnimationName;   // a state name, "Recharge" or "BaseLayer.Recharge"

    GS_RECORD(PlBehavior, Behavior, AnimationName)
};
