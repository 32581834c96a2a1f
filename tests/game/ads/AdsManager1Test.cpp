/*
 * Runs the ads manager against the fixture's ad networks and judges it by what it leaves behind:
 * the recorded requests and banners, the overlay on screen and the log. Tests spawn the manager
 * from JSON and then advance time with Run, because loads, callbacks and the second network's
 * delayed load arrive in later frames. Conditions that affect the start, such as reachability or
 * fill rate, must therefore be set before the spawn. Many checks compare exact log text, so
 * rewording a message in the manager breaks them.
 */
#include "game/ads/AdsManager1.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"
#include "platform/Device.h"

using AdNetworkA::AdPosition;
using AdNetworkA::AdSize;

namespace {

class AdsManager1Test : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds();
    }
    // The optional fields are JSON pairs without a leading comma, such as "showTestAds":true, and
    // are placed after the game id. That id is always included, because the second network refuses
    // to initialise without one. The result is null when the object could not be spawned.
    AdsManager1* SpawnManager(const std::string& fields = "") {
        GameObject* go = Spawn(R"({"name":"AdsManager","components":[{"type":"AdsManager1","VantaAdId":"1234567")" +
                               (fields.empty() ? "" : "," + fields) + "}]}");
        return go ? go->GetComponent<AdsManager1>() : nullptr;
    }
    // Keeps request order and repeats, so comparing the whole list checks which units were asked
    // for, how often and in what order.
    std::vector<std::string> Units(const std::string& format) {
        std::vector<std::string> out;
        for (auto& r : ads->Requests())
            if (r.format == format) out.push_back(r.unit);
        return out;
    }
    // Records from before SetUp starts the ads, and is not emptied between steps, so a Count
    // covers the whole test so far.
    LogCapture log;
};

TEST_F(AdsManager1Test, StartWithoutNetworkInitialisesNothingForTheWholeRun) {
    // Must come before the spawn, since the manager looks at the network when it starts.
    DeviceServices::SetNetworkReachable(false);
    auto* m = SpawnManager();
    Run(0.5f);
    EXPECT_EQ(log.Count("Network Not Avaliable"), 1);
    DeviceServices::SetNetworkReachable(true);   // the network comes back: nothing retries
    // Three seconds is longer than the two-second delay of the second network's first load, so a
    // late start would show up in the requests.
    Run(3.0f);
    EXPECT_TRUE(ads->Requests().empty());
    EXPECT_TRUE(ads->Banners().empty());
    EXPECT_FALSE(AdNetworkB::Advertisement::isInitialized());
    EXPECT_FALSE(log.Contains("Loading the interstitial ad."));
    EXPECT_FALSE(m->_interstitialAd);
    // Showing without a loaded ad is allowed: it logs a message and does nothing else.
    m->ShowInterstitialAd();
    EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet."));
}

TEST_F(AdsManager1Test, TheTestSwitchChoosesTheTestUnits) {
    const std::string production = R"("BannerAdId":"prod/banner","BigBannerAdId":"prod/pause","InterstitialAdId":"prod/inter")";
    struct Case {
        bool testAds;
        std::string banner, pause, interstitial;
    };
    const Case cases[] = {
        {true, AdNetworkA::kTestBannerUnit, AdNetworkA::kTestBannerUnit, AdNetworkA::kTestInterstitialUnit},
        {false, "prod/banner", "prod/pause", "prod/inter"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.testAds ? "test ads" : "production ads");
        // Each case needs a fresh engine: a second manager in the same run removes itself, and
        // requests from the first case would spoil the exact lists below.
        engine.reset();
        StartAds();
        auto* m = SpawnManager(production + ",\"showTestAds\":" + (c.testAds ? "true" : "false"));
        Run(0.6f);
        // The pause banner is requested only on this call, so it follows the top banner in the
        // list. With test ads on, both entries are the same unit.
        m->RequestBigBanner();
        EXPECT_EQ(Units("banner"), (std::vector<std::string>{c.banner, c.pause}));
        EXPECT_EQ(Units("interstitial"), (std::vector<std::string>{c.interstitial}));
        EXPECT_EQ(ads->networkB().testMode, c.testAds) << "network B starts in test mode with the switch";
    }
}

TEST_F(AdsManager1Test, InterstitialLoadShowCloseAndReload) {
    auto* m = SpawnManager();
    Run(0.6f);
    ASSERT_TRUE(m->_interstitialAd);
    EXPECT_EQ(log.Count("Loading the interstitial ad."), 1);
    EXPECT_TRUE(log.Contains("Interstitial ad loaded with response : { ResponseId: house-"));
    // The id is copied because closing the ad replaces the object it comes from.
    std::string firstResponse = m->_interstitialAd->GetResponseInfo().responseId;

    m->ShowInterstitialAd();
    EXPECT_TRUE(log.Contains("Showing interstitial ad."));
    // The overlay is up as soon as the show call returns, but the opened, impression and paid
    // messages are checked after a short run.
    ASSERT_TRUE(ads->overlay().visible());
    Run(0.1f);
    EXPECT_TRUE(log.Contains("Interstitial ad full screen content opened."));
    EXPECT_TRUE(log.Contains("Interstitial ad recorded an impression."));
    EXPECT_TRUE(log.Contains("Interstitial ad paid 1500 USD."));
    ads->overlay().Click();
    Run(1.0f);
    EXPECT_TRUE(log.Contains("Interstitial ad was clicked."));
    ASSERT_TRUE(ads->overlay().Close());
    Run(0.1f);
    EXPECT_EQ(log.Count("Interstitial ad full screen content closed."), 1);
    // The first load belongs to the start and the second to the close, so the player never has to
    // ask for a reload.
    EXPECT_EQ(log.Count("Loading the interstitial ad."), 2) << "closing loads the next one";
    Run(0.3f);
    ASSERT_TRUE(m->_interstitialAd);
    // A different response id proves that the ad now held is a new one and not the one already
    // shown.
    EXPECT_NE(m->_interstitialAd->GetResponseInfo().responseId, firstResponse);
    EXPECT_TRUE(m->_interstitialAd->CanShowAd());
    EXPECT_EQ(Units("interstitial").size(), 2u);
}

TEST_F(AdsManager1Test, NotReadyYetWhenNothingCanBeShown) {
    auto* m = SpawnManager();
    // No time has passed since the spawn, so no load can have finished.
    m->ShowInterstitialAd();   // before anything loaded
    Run(0.6f);
    m->ShowInterstitialAd();
    m->ShowInterstitialAd();   // the first is on screen: this one is not ready
    int notReady = 0;
    for (auto& l : log.Lines())
        if (l.text == "Interstitial ad is not ready yet.") {
            EXPECT_EQ(l.level, LogLevel::Error);
            ++notReady;
        }
    // Of the three show calls the first and the last are refused, and only the middle one reaches
    // the screen.
    EXPECT_EQ(notReady, 2);
    EXPECT_EQ(log.Count("Showing interstitial ad."), 1);
}

TEST_F(AdsManager1Test, AFailedLoadIsLoggedAndNotRetried) {
    // No request is filled, and this is set before the spawn so that the very first load already
    // fails.
    ads->network(AdNetworkId::A).fillRate = 0;
    auto* m = SpawnManager();
    Run(3.0f);
    EXPECT_FALSE(m->_interstitialAd);
    EXPECT_EQ(log.Count("interstitial ad failed to load an ad with error : Code: 3, Message: No fill."), 1);
    // The run lasts long enough for a retry to appear, so a single request shows that the manager
    // gave up after the first failure.
    EXPECT_EQ(Units("interstitial").size(), 1u);
}

TEST_F(AdsManager1Test, AFailedShowLoadsTheNextInterstitial) {
    ads->network(AdNetworkId::A).failToShow = true;
    auto* m = SpawnManager();
    Run(0.6f);
    m->ShowInterstitialAd();
    Run(0.1f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_TRUE(log.Contains("Interstitial ad failed to open full screen content with error : Code: 0"));
    // One request comes from the start and one from the failed show: the ad that could not open is
    // replaced just as a closed one is.
    EXPECT_EQ(Units("interstitial").size(), 2u);
}

TEST_F(AdsManager1Test, OneManagerForTheRunKeptAcrossSceneLoads) {
    auto* first = SpawnManager();
    EXPECT_EQ(AdsManager1::instance.Get(), first);
    EXPECT_EQ(first->gameObject().scene(), -1) << "kept across scene loads";
    // Held in a Ref because the object is expected to be destroyed; the Ref then tests false,
    // where a plain pointer would dangle.
    Ref<AdsManager1> second(SpawnManager());
    Run(0.1f);
    EXPECT_FALSE(second) << "a later copy removes itself";
    EXPECT_EQ(AdsManager1::instance.Get(), first);
    // Waits as long as the tests that expect a loaded interstitial, so a request from the second
    // copy would have been counted.
    Run(0.6f);
    EXPECT_EQ(Units("interstitial").size(), 1u) << "only the first starts the networks";
}

TEST_F(AdsManager1Test, NetworkBStartsLoadsTwoSecondsAfterTheBannerAndShows) {
    ThreadTrace trace;
    // Attached before the spawn so that the start message is traced too.
    TraceLogThreads(trace);
    auto* m = SpawnManager();
    Run(0.3f);
    EXPECT_TRUE(log.Contains("Linux platform is supported"));
    EXPECT_EQ(log.Count("Init Success"), 1);
    // Asserted before the first element is read, since indexing an empty list would be undefined.
    ASSERT_EQ(trace.Of("Init Success").size(), 1u);
    EXPECT_EQ(trace.Of("Init Success")[0], std::this_thread::get_id()) << "applied on the game thread";
    // The checks close in on the delay from both sides: nothing is requested 1.9 s after the
    // spawn, and the request is there at 2.1 s.
    Run(1.6f);
    EXPECT_TRUE(Units("placement").empty()) << "not before 2 s";
    Run(0.2f);
    EXPECT_EQ(Units("placement"), (std::vector<std::string>{"Interstitial_Android"}));
    Run(0.3f);
    EXPECT_TRUE(log.Contains("Load Success: Interstitial_Android"));
    m->ShowVanta();
    ASSERT_TRUE(ads->overlay().visible());
    EXPECT_EQ(ads->overlay().network(), "B");
    Run(1.1f);
    ads->overlay().Close();
    Run(0.1f);
    EXPECT_TRUE(log.Contains("Show Start: Interstitial_Android"));
    EXPECT_TRUE(log.Contains("Show Complete: [Completed] Interstitial_Android"));
    // A loaded ad can be shown once. Nothing reloads it after the close, so this call reports that
    // the placement is not ready.
    m->ShowVanta();   // played already
    Run(0.1f);
    EXPECT_TRUE(log.Contains("Show Failed: [NotReady]: Placement Interstitial_Android is not ready."));
    // Unlike the interstitial, the rewarded ad is loaded only when asked for.
    m->LoadRewardedAd();
    Run(0.3f);
    EXPECT_TRUE(log.Contains("Load Success: Rewarded_Android"));
    m->ShowRewardedAd();
    EXPECT_EQ(ads->overlay().format(), "rewarded");
}

TEST_F(AdsManager1Test, NetworkBReportsAreLoggedInTheirFormats) {
    // Spawned by hand because SpawnManager always supplies a game id.
    GameObject* go = Spawn(R"({"name":"AdsManager","components":[{"type":"AdsManager1"}]})");   // no game id
    ASSERT_TRUE(go);
    Run(0.3f);
    EXPECT_TRUE(log.Contains("Init Failed: [InvalidArgument]: The game id is empty."));
    // Now 2.3 s after the spawn, so the delayed load has run. It is attempted even though
    // initialisation failed, and reports its own error.
    Run(2.0f);
    EXPECT_TRUE(log.Contains("Load Failed: [InitializeFailed:Interstitial_Android] Not initialized."));
}

TEST_F(AdsManager1Test, BannersTopAndPause) {
    auto* m = SpawnManager();
    Run(0.4f);
    ASSERT_EQ(ads->Banners().size(), 1u);
    // A copy of the entry, so it stays usable whatever happens to the list later.
    auto top = ads->Banners()[0];
    EXPECT_EQ(top.size, AdSize::IABBanner()) << "468 x 60";
    EXPECT_EQ(top.position, AdPosition::Top);
    EXPECT_TRUE(top.visible());
    m->RequestBigBanner();
    Run(0.3f);
    ASSERT_EQ(ads->Banners().size(), 2u);
    EXPECT_EQ(ads->Banners()[1].size, AdSize::MediumRectangle());
    EXPECT_EQ(ads->Banners()[1].position, AdPosition::BottomLeft);
    m->CloseBigBanner();
    ASSERT_EQ(ads->Banners().size(), 1u);
    // The entry left is the top banner, so closing the pause banner took away only its own.
    EXPECT_EQ(ads->Banners()[0].position, AdPosition::Top);
    m->CloseBanner();
    EXPECT_TRUE(ads->Banners().empty());
    m->bHasBanner = false;
    // With the flag off, both show calls leave the list empty, the pause banner included, although
    // they are otherwise free to add one.
    m->ShowBanner();
    m->ShowBigBanner();
    EXPECT_TRUE(ads->Banners().empty()) << "banners switched off";
}

TEST_F(AdsManager1Test, OnlyNetworkAsInterstitialIgnoresReachabilityAfterStart) {
    auto* m = SpawnManager();
    // Long enough for the second network's interstitial to be loaded as well, so a refused
    // ShowVanta below is due to reachability and not to a missing ad.
    Run(2.5f);
    size_t requests = ads->Requests().size();
    DeviceServices::SetNetworkReachable(false);
    m->RequestBanner();
    m->RequestBigBanner();
    m->ShowVanta();
    m->LoadNonRewardedAd();
    m->LoadRewardedAd();
    m->ShowRewardedAd();
    m->CloseBanner();
    Run(0.3f);
    // The count was taken before the network went away, so any call that slipped past the check
    // would raise it.
    EXPECT_EQ(ads->Requests().size(), requests) << "every other call checks reachability first";
    EXPECT_EQ(ads->Banners().size(), 1u) << "CloseBanner too";
    EXPECT_FALSE(ads->overlay().visible());
    // The ad was loaded while the network was up, and this call asks only whether it can be shown.
    m->ShowInterstitialAd();
    EXPECT_TRUE(ads->overlay().visible()) << "a loaded interstitial still shows";
}

} // namespace
