#pragma once
// One payment of a spin-wheel prize: an amount into a store key.
#include <string>

#include "platform/Fields.h"

class multiReward {
public:
    std::string prefsValue = "Coins";   // the key it pays into; the coin wallet's key goes through the wallet
    int value = 0;                      // the amount
    bool addValue = true;               // add to the stored value rather than overwrite it

    GS_RECORD(multiReward, prefsValue, value, addValue)
};
