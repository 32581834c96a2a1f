/*
 * Runs the life of a rewarded ad: once the ad SDK reports that it is initialized, one ad is
 * requested, held in _rewardedAd and given its handlers. A show request stores the button's number
 * in rewardNum, and the earned-reward callback later reads that number to grant through
 * RewardAdPanels. Closing the ad, or failing to open it, requests the next one. Callbacks from the
 * network pass through OnGame, so the members are changed on the game thread.
 */
#include "game/ads/RewardedAdManager.h"

#include <cstdio>

#include "game/ads/AdPause.h"
#include "game/ads/AdsManager1.h"
#include "game/ads/RewardAdPanels.h"
#include "platform/Device.h"

Ref<RewardedAdManager> RewardedAdManager::instance;

namespace {
// The open, close and failure handlers all pass this same name to AdPause, so that a close refers
// to the pause its opening began.
const char* const kPauseName = "A.rewarded";
// Uses %g to drop trailing zeros: 10.0 gives "10" and 2.5 gives "2.5", where std::to_string would
// give "10.000000".
std::string FormatAmount(double amount) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

// The network calls back on its own thread: these run the handler on the game thread, and only
// while the manager still exists.
template <class F>
auto OnGame(Ref<RewardedAdManager> self, F f) {
    // The arguments are copied into the posted closure, because the network's own objects may be
    // gone by the time the game thread runs it.
    return [self, f](auto&&... args) {
        GameThread::PostTo(self, [f, args...](RewardedAdManager& m) { f(m, args...); });
    };
}
} // namespace

// The first load waits for the initialization callback. The reported status is not examined, so
// the load follows whatever it says.
void RewardedAdManager::Start() {
    AdNetworkA::MobileAds::Initialize(
        OnGame(Ref<RewardedAdManager>(this), [](RewardedAdManager& m, const AdNetworkA::InitializationStatus&) {
            m.LoadRewardedAd();
        }));
}

void RewardedAdManager::LoadRewardedAd() {
    // Dropping the old ad before the request leaves _rewardedAd empty while loading, so
    // ShowRewardedAd returns early until OnAdLoaded stores the new one.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    // The switch is read again at each load, so changing it affects the next request and not an ad
    // already held.
    bool testAds = false;
    if (AdsManager1::instance) testAds = AdsManager1::instance->showTestAds;
    else Debug::LogWarning("RewardedAdManager: AdsManager1.instance is not set; its test switch counts as off");
    std::string unit = testAds ? kDefaultRewardedAdId : rewardedAdId;

    Debug::Log("Loading the rewarded ad.");
    AdNetworkA::RewardedAd::Load(unit, AdNetworkA::AdRequest{},
                                 OnGame(Ref<RewardedAdManager>(this),
                                        [](RewardedAdManager& m, std::shared_ptr<AdNetworkA::RewardedAd> ad,
                                           std::optional<AdNetworkA::LoadAdError> error) { m.OnAdLoaded(ad, error); }));
}

void RewardedAdManager::OnAdLoaded(std::shared_ptr<AdNetworkA::RewardedAd> ad,
                                   std::optional<AdNetworkA::LoadAdError> error) {
    // An error or a null ad counts as a failure. _rewardedAd then stays empty, and ad is
    // dereferenced only below this check.
    if (error || !ad) {
        Debug::LogError("Rewarded ad failed to load an ad with error : " +
                        (error ? error->ToString() : std::string("no ad was returned")));
        return;
    }
    Debug::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    _rewardedAd = ad;
    RegisterEventHandlers(*ad);
}

// Handlers belong to one ad object, so each loaded ad is wired anew. They capture the manager and
// not the ad, which keeps the ad from owning itself through its own events.
void RewardedAdManager::RegisterEventHandlers(AdNetworkA::RewardedAd& ad) {
    Ref<RewardedAdManager> self(this);
    ad.OnAdPaid += OnGame(self, [](RewardedAdManager&, AdNetworkA::AdValue v) {
        Debug::Log("Rewarded ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.OnAdImpressionRecorded += OnGame(self, [](RewardedAdManager&) { Debug::Log("Rewarded ad recorded an impression."); });
    ad.OnAdClicked += OnGame(self, [](RewardedAdManager&) { Debug::Log("Rewarded ad was clicked."); });
    ad.OnAdFullScreenContentOpened += OnGame(self, [](RewardedAdManager&) {
        Debug::Log("Rewarded ad full screen content opened.");
        AdPause::Opened(kPauseName);
    });
    // The next ad is loaded as soon as one is dismissed.
    ad.OnAdFullScreenContentClosed += OnGame(self, [](RewardedAdManager& m) {
        Debug::Log("Rewarded ad full screen content closed.");
        AdPause::Closed(kPauseName);
        m.LoadRewardedAd();
    });
    // This ends the pause and replaces the ad just as a normal close does, since the ad that
    // failed to open is still held here.
    ad.OnAdFullScreenContentFailed += OnGame(self, [](RewardedAdManager& m, AdNetworkA::AdError e) {
        Debug::LogError("Rewarded ad failed to open full screen content with error : " + e.ToString());
        AdPause::Closed(kPauseName);
        m.LoadRewardedAd();
    });
}

void RewardedAdManager::ShowRewardedAd(int Num) {
    // The number must be stored before showing, because the reward callback carries no button
    // number. For example, Num 5 stays in rewardNum until GiveReward passes 5 to
    // CheckAndGiveReward.
    rewardNum = Num;
    // No ad (no network, a failed load, one still loading): the offer does nothing.
    if (!_rewardedAd || !_rewardedAd->CanShowAd()) return;
    _rewardedAd->Show(OnGame(Ref<RewardedAdManager>(this),
                             [](RewardedAdManager& m, AdNetworkA::Reward r) { m.OnUserEarnedReward(r); }));
}

// The network's type and amount are only logged; what the player receives depends on rewardNum
// alone.
void RewardedAdManager::OnUserEarnedReward(const AdNetworkA::Reward& reward) {
    GiveReward();
    Debug::Log("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + FormatAmount(reward.amount) + ".");
}

void RewardedAdManager::GiveReward() {
    Debug::Log("RewardGiven");
    // Without a panels object in the scene nothing is granted, and the error line records the lost
    // number.
    if (!RewardAdPanels::instance) {
        Debug::LogError("RewardedAdManager: RewardAdPanels.instance is not set; reward " + std::to_string(rewardNum) +
                        " was not granted");
        return;
    }
    RewardAdPanels::instance->CheckAndGiveReward(rewardNum);
    RewardAdPanels::instance->RewardSuccess();
}

// Shows the panel and logs; rewardNum and the held ad are left as they are.
void RewardedAdManager::AdSkipped() {
    if (RewardAdPanels::instance) RewardAdPanels::instance->SkippedAd();
    else Debug::LogError("RewardedAdManager.AdSkipped: RewardAdPanels.instance is not set");
    Debug::Log("Ad Skipped");
}

void RewardedAdManager::NoAdAvailablee() {
    if (RewardAdPanels::instance) RewardAdPanels::instance->NoAdAvailable();
    else Debug::LogError("RewardedAdManager.NoAdAvailablee: RewardAdPanels.instance is not set");
    Debug::Log("No Ad");
}
