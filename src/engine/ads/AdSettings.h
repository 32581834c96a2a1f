#pragma once
// How the stand-in ad networks behave: latencies, fill rate, forced failures and the shape of a
// shown ad. Read from content/data/ads.json when the ads service starts; tests change them
// through AdsService::settings() between frames.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Fields.h"

// A forced answer to every load, so tests and demos can see each failure.
enum class AdLoadFailure { None, NoFill, NetworkError, InternalError, InvalidRequest };
GS_ENUM_NAMES(AdLoadFailure, None, NoFill, NetworkError, InternalError, InvalidRequest)

// One kind of full-screen ad.
struct AdFormatSettings {
    float countdown = 5;                // length of the ad [s, unscaled, 0..600]
    bool closeDuringCountdown = false;  // the close button shows from the start; a rewarded ad closed early earns nothing
    float autoClose = -1;               // closes itself this long after the end [s, unscaled]; < 0 waits for the tap

    GS_RECORD(AdFormatSettings, countdown, closeDuringCountdown, autoClose)
};

struct AdNetworkSettings {
    float initLatency = 0.2f;                    // Initialize to its completion [s, unscaled, 0..60]
    float loadLatency = 0.5f;                    // a load request to its answer [s, unscaled, 0..60]
    float fillRate = 1.0f;                       // share of loads that serve an ad [0, 1]
    AdLoadFailure loadFailure = AdLoadFailure::None;  // every load fails this way; None lets the fill rate decide
    bool failToShow = false;                     // every show fails to open
    bool initFails = false;                      // initialisation reports a failure (network B)
    AdFormatSettings interstitial{5, false, -1};
    AdFormatSettings rewarded{15, true, -1};
    std::string rewardType = "coins";            // the reward the network reports (the game ignores it)
    double rewardAmount = 10;
    int64_t paidValueMicros = 1500;              // what one impression earns [micros]
    std::string currencyCode = "USD";
    std::string houseAdText = "GRAVE SHIFT - the horde is waiting";   // the line a non-test ad shows

    GS_RECORD(AdNetworkSettings, initLatency, loadLatency, fillRate, loadFailure, failToShow, initFails, interstitial,
              rewarded, rewardType, rewardAmount, paidValueMicros, currencyCode, houseAdText)
};

struct AdSettings {
    static constexpr const char* kFile = "data/ads.json";

    unsigned seed = 7;                     // the networks' own draws (fill, response ids); never the game's Random
    AdNetworkSettings networkA;
    AdNetworkSettings networkB;
    std::vector<std::string> rewardedPlacements = {"Rewarded_Android"};   // network B placements that reward

    GS_RECORD(AdSettings, seed, networkA, networkB, rewardedPlacements)

    // Reads `j` (the contents of `file`) over the defaults. Values out of range are errors that
    // name the file and the field; on any error `out` is left unchanged.
    static bool Read(const Json& j, const std::string& file, AdSettings& out, std::vector<std::string>& errors);
    // Reads content/data/ads.json; a missing file keeps the defaults, a broken one logs every
    // error and keeps the defaults.
    static AdSettings LoadFromContent();
};
