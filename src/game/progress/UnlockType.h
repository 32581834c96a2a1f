#pragma once
// How the shop offers a weapon that is not yet owned.
#include <cstdint>

#include "platform/Fields.h"

enum class UnlockType : int32_t {
    coins = 0,     // bought with coins
    gems = 1,      // bought with gems
    reward = 2,    // no shop button: only a reward grants it
    videoAd = 3,   // unlocked after the weapon's count of rewarded ads
};

GS_ENUM_NAMES(UnlockType, coins, gems, reward, videoAd)
