/*
 * Follows a rewarded ad from load through show, reward and close to the next load, using the
 * simulated ad network and its overlay. Each test calls Build to create the scene and wait for the
 * first load, asks for a reward number, steps time past or short of the 2 s ad, then closes the
 * overlay. Results are read from the wallet, the prefs, the reward panel, the network's request
 * list and a log that records from before the first load.
 */
#include "game/ads/RewardedAdManager.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"
#include "game/ads/AdsManager1.h"
#include "game/ads/RewardAdPanels.h"
#include "game/progress/CurrencyManager.h"
#include "platform/Prefs.h"

namespace {

// A menu-like scene: the ad manager (test switch as given), the wallet, the reward panels and
// the rewarded ad manager.
class RewardedAdManagerTest : public AdsFixture {
protected:
    // Only the services start here. Build is left to each test, so that a test can change the
    // network, such as its fill rate, before the first ad is requested.
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds();
    }
    // The extra fields are pasted into the component's JSON as they are, so pass them without a
    // leading comma, as in "key":"value"; an empty string adds nothing.
    void Build(bool testAds = true, const std::string& rewardedFields = "") {
        Spawn(std::string(R"({"name":"AdsManager","components":[{"type":"AdsManager1","VantaAdId":"1234567",)") +
              "\"bShowBannerAtStart\":false,\"showTestAds\":" + (testAds ? "true" : "false") + "}]}");
        Spawn(R"({"name":"Currency","components":[{"type":"CurrencyManager","_CoinDefaultValue":500}]})");
        GameObject* panels = Spawn(R"({"name":"Panels","components":[{"type":"RewardAdPanels",
            "reward":"Reward","skipped":"Skipped","failed":"Failed"}],
            "children":[{"name":"Reward","active":false},{"name":"Skipped","active":false},{"name":"Failed","active":false}]})");
        rewardPanel = &panels->transform().Find("Reward")->gameObject();
        GameObject* go = Spawn(R"({"name":"Rewarded","components":[{"type":"RewardedAdManager")" +
                               (rewardedFields.empty() ? "" : "," + rewardedFields) + "}]}");
        manager = go->GetComponent<RewardedAdManager>();
        Run(0.4f);   // initialised and loaded
    }
    // Lists the units in the order they were requested. Its length is also the number of load
    // attempts, which is how a retry would be noticed.
    std::vector<std::string> RewardedUnits() {
        std::vector<std::string> out;
        for (auto& r : ads->Requests())
            if (r.format == "rewarded") out.push_back(r.unit);
        return out;
    }
    RewardedAdManager* manager = nullptr;
    GameObject* rewardPanel = nullptr;
    // A member, so it captures from before SetUp: the first load is counted, and a reload brings
    // the "Loading" count to 2.
    LogCapture log;
};

TEST_F(RewardedAdManagerTest, WatchedToTheEndGrantsItsRewardOnceShowsThePanelAndReloads) {
    Build();
    ASSERT_TRUE(manager->_rewardedAd);
    EXPECT_TRUE(log.Contains("Loading the rewarded ad."));
    EXPECT_TRUE(log.Contains("Rewarded ad loaded with response : "));
    Prefs::SetInt("hasFreeSpin", 0);
    int coins = CurrencyManager::instance->GetCoins();

    manager->ShowRewardedAd(10);
    ASSERT_TRUE(ads->overlay().visible());
    // The reward arrives when the ad's 2 s are over, while the overlay is still open, so
    // everything down to the Close call is checked with the ad on screen.
    Run(2.2f);   // the whole ad
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 1);
    EXPECT_EQ(log.Count("RewardGiven"), 1);
    EXPECT_TRUE(log.Contains("Rewarded ad rewarded the user. Type: coins, amount: 10."));
    EXPECT_TRUE(rewardPanel->activeSelf());
    EXPECT_EQ(log.Count("Loading the rewarded ad."), 1) << "the next ad loads when this one is dismissed, not before";

    ASSERT_TRUE(ads->overlay().Close());
    Run(0.1f);
    EXPECT_TRUE(log.Contains("Rewarded ad full screen content closed."));
    EXPECT_EQ(log.Count("Loading the rewarded ad."), 2);
    // The panel came up about 2.0 s into the ad and it is now about 4.3 s, so its own 2 s have
    // passed.
    Run(2.0f);
    EXPECT_FALSE(rewardPanel->activeSelf()) << "the panel hides 2 s after the reward";
    EXPECT_EQ(log.Count("RewardGiven"), 1) << "granted exactly once";
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins) << "reward 10 touches no coins";
    ASSERT_TRUE(manager->_rewardedAd);
    EXPECT_TRUE(manager->_rewardedAd->CanShowAd()) << "a fresh ad is ready";
}

TEST_F(RewardedAdManagerTest, FreeCoinsRewardGoesThroughTheWallet) {
    Build();
    int coins = CurrencyManager::instance->GetCoins();
    std::vector<std::string> events;
    int token = CurrencyManager::coinsChangedEvent.AddListener([&](std::string k) { events.push_back(k); });
    manager->ShowRewardedAd(2);
    Run(2.2f);
    ads->overlay().Close();
    Run(0.5f);
    // The event is static while the lambda holds a reference to the local vector, so the listener
    // has to be removed before the test returns.
    CurrencyManager::coinsChangedEvent.RemoveListener(token);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), coins + 1000);
    // One entry means the 1000 coins were added in a single change, not in several smaller ones.
    EXPECT_EQ(events, (std::vector<std::string>{"Coins"}));
}

TEST_F(RewardedAdManagerTest, ClosedEarlyGrantsNothingAndReloads) {
    Build();
    Prefs::SetInt("hasFreeSpin", 0);
    manager->ShowRewardedAd(10);
    Run(1.0f);
    ASSERT_TRUE(ads->overlay().Close());
    // Runs beyond the ad's full length, so a reward that ignored the early close would still be
    // caught.
    Run(3.0f);
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 0);
    EXPECT_FALSE(log.Contains("RewardGiven"));
    EXPECT_FALSE(log.Contains("Rewarded ad rewarded the user"));
    EXPECT_FALSE(rewardPanel->activeSelf());
    EXPECT_EQ(log.Count("Loading the rewarded ad."), 2);
    EXPECT_TRUE(manager->_rewardedAd && manager->_rewardedAd->CanShowAd());
}

TEST_F(RewardedAdManagerTest, NoFillLeavesTheOffersSilent) {
    // Has to come before Build, whose first load is the one that must fail.
    ads->network(AdNetworkId::A).fillRate = 0;
    Build();
    EXPECT_TRUE(log.Contains("Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."));
    EXPECT_FALSE(manager->_rewardedAd);
    Prefs::SetInt("hasFreeSpin", 0);
    manager->ShowRewardedAd(10);
    Run(3.0f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 0);
    EXPECT_FALSE(rewardPanel->activeSelf()) << "no panel, no message, no reward";
    EXPECT_EQ(RewardedUnits().size(), 1u) << "no retry until the next load call";
    // The requested number is stored even when there is no ad to show, so a set rewardNum does not
    // mean that an ad was on screen.
    EXPECT_EQ(manager->rewardNum, 10);
}

TEST_F(RewardedAdManagerTest, CallbacksArriveOnTheNetworksThreadAndApplyOnTheGameThread) {
    Build();
    ThreadTrace trace;
    // Tracing begins after the first load, so each line looked for below, "Loading" included, is
    // expected exactly once.
    TraceLogThreads(trace);
    std::mutex mutex;
    std::vector<std::thread::id> raw;
    auto note = [&] {
        // The callbacks run on the network's thread, so the shared vector is written under a lock.
        std::lock_guard lock(mutex);
        raw.push_back(std::this_thread::get_id());
    };
    // Attached to the ad object before it is shown, because closing it loads another ad that would
    // not carry these handlers.
    manager->_rewardedAd->OnAdFullScreenContentOpened += note;
    manager->_rewardedAd->OnAdFullScreenContentClosed += note;
    manager->ShowRewardedAd(10);
    Run(2.2f);
    ads->overlay().Close();
    Run(0.1f);
    const auto game = std::this_thread::get_id();
    ASSERT_EQ(raw.size(), 2u);
    for (auto id : raw) {
        EXPECT_NE(id, game);
        EXPECT_EQ(id, ads->threadOf(AdNetworkId::A));
    }
    // The raw callbacks stay on the network's thread, but the manager's own handling of them has
    // to be passed to the game thread, where the wallet, the panels and the next load are used.
    for (const char* line : {"RewardGiven", "Rewarded ad rewarded the user", "Rewarded ad full screen content opened.",
                             "Rewarded ad full screen content closed.", "Loading the rewarded ad."}) {
        auto ids = trace.Of(line);
        ASSERT_EQ(ids.size(), 1u) << line;
        EXPECT_EQ(ids[0], game) << line;
    }
}

TEST_F(RewardedAdManagerTest, TheRewardIsThatOfTheLastShowRequest) {
    Build();
    Prefs::SetInt("hasFreeSpin", 0);
    manager->ShowRewardedAd(10);
    // The number is read when the reward arrives, not when the ad opens: 10 is replaced by 0, so
    // the ad logs "GivenReward" and grants no free spin.
    manager->ShowRewardedAd(0);   // the ad is on screen: nothing shows, but the number changes
    Run(2.2f);
    EXPECT_EQ(log.Count("GivenReward"), 1);
    EXPECT_EQ(Prefs::GetInt("hasFreeSpin"), 0);
}

TEST_F(RewardedAdManagerTest, TheTestSwitchUsesTheBuiltInUnit) {
    Build(true, R"("rewardedAdId":"prod/rewarded")");
    EXPECT_EQ(RewardedUnits(), (std::vector<std::string>{RewardedAdManager::kDefaultRewardedAdId}));
    // A new engine begins with an empty request list, so the second comparison sees only the unit
    // asked for with the test switch off.
    engine.reset();
    StartAds();
    Build(false, R"("rewardedAdId":"prod/rewarded")");
    EXPECT_EQ(RewardedUnits(), (std::vector<std::string>{"prod/rewarded"}));
}

// Both methods are called without any ad being shown. Each panel is up as soon as its call
// returns, with no frame needed, and showing one does not hide the other.
TEST_F(RewardedAdManagerTest, SkippedAndNoAdPanelsByBinding) {
    Build();
    manager->AdSkipped();
    manager->NoAdAvailablee();
    EXPECT_TRUE(log.Contains("Ad Skipped"));
    EXPECT_TRUE(log.Contains("No Ad"));
    GameObject* panels = GameObject::Find("Panels");
    EXPECT_TRUE(panels->transform().Find("Skipped")->gameObject().activeSelf());
    EXPECT_TRUE(panels->transform().Find("Failed")->gameObject().activeSelf());
}

} // namespace
