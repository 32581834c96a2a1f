#pragma once
// One banner as the UI draws it: a house-ad strip of `width` x `height` dp at `position`.
// Plain data, copied out of the ads service each frame.
#include <cstdint>
#include <string>

#include "platform/Ads.h"

struct BannerDrawState {
    uint32_t id = 0;
    std::string adUnitId;
    AdNetworkA::AdSize size;
    AdNetworkA::AdPosition position = AdNetworkA::AdPosition::Top;
    bool loaded = false;   // the load answered with an ad
    bool shown = true;     // the game's Show()/Hide()
    bool testAd = false;
    std::string text;      // "Test Ad" for test units, else the house ad's line

    bool visible() const { return loaded && shown; }
};
