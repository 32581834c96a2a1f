// Network A as the game sees it: loads answered after their latency on the network's thread,
// full-screen ads on the overlay, banners on the strip, and each way they fail.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/ads/AdsFixture.h"
#include "platform/Ads.h"
#include "platform/Device.h"
#include "platform/Time.h"

using namespace AdNetworkA;

namespace {

// Everything a load and the ad's events report, with the thread each came from.
struct Recorder {
    // Note, the load callbacks and Events take this lock, because the ad's reports arrive on the
    // network's thread while the test body runs on another.
    std::mutex mutex;
    std::vector<std::string> events;
    // Entry i is the thread that reported events[i]; Note pushes both under one lock, so the two
    // lists stay in step.
    std::vector<std::thread::id> threads;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    std::optional<AdError> loadError;
    bool answered = false;

    void Note(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    // The handlers hold a bare pointer to this recorder, so it must outlive the last event the ad
    // can raise. A paid value of 1500 in USD is noted as "paid 1500 USD", the text the tests
    // compare.
    void Watch(FullScreenAd& ad) {
        ad.OnAdPaid += [this](AdValue v) { Note("paid " + std::to_string(v.value) + " " + v.currencyCode); };
        ad.OnAdImpressionRecorded += [this] { Note("impression"); };
        ad.OnAdClicked += [this] { Note("clicked"); };
        ad.OnAdFullScreenContentOpened += [this] { Note("opened"); };
        ad.OnAdFullScreenContentClosed += [this] { Note("closed"); };
        ad.OnAdFullScreenContentFailed += [this](AdError e) { Note("failed " + std::to_string(int(e.code))); };
    }
    // "loaded" is noted for a failed answer too; it means only that the load answered. Note runs
    // before the lock is taken, since it locks the same non-recursive mutex and would otherwise
    // deadlock. The handlers are attached before the ad is handed to the test, so a Show made by
    // the test cannot raise an event that goes unrecorded.
    InterstitialAd::LoadCallback ForInterstitial() {
        return [this](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            Note("loaded");
            if (ad) Watch(*ad);
            std::lock_guard lock(mutex);
            interstitial = ad;
            loadError = e;
            answered = true;
        };
    }
    RewardedAd::LoadCallback ForRewarded() {
        return [this](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
            Note("loaded");
            if (ad) Watch(*ad);
            std::lock_guard lock(mutex);
            rewarded = ad;
            loadError = e;
            answered = true;
        };
    }
    // Returns a copy, so a test can compare the list after the lock is released while more events
    // may still be added.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

class AdNetworkATest : public AdsFixture {
protected:
    // A failed ASSERT here keeps gtest from running the test body, so the tests can use ads
    // without checking it.
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds();
        ASSERT_NE(ads, nullptr);
    }
    // Runs 0.3 s, past the 0.2 s a load takes, so the result is the answer itself: the ad, or null
    // if the load failed.
    std::shared_ptr<InterstitialAd> LoadInterstitial(Recorder& r, const std::string& unit = kTestInterstitialUnit) {
        InterstitialAd::Load(unit, AdRequest{}, r.ForInterstitial());
        Run(0.3f);
        return r.interstitial;
    }
};

TEST_F(AdNetworkATest, LoadAnswersAfterItsLatencyOnTheNetworksThread) {
    Recorder r;
    InterstitialAd::Load(kTestInterstitialUnit, AdRequest{}, r.ForInterstitial());
    // 0.16 s is short of the 0.2 s latency and the next 0.06 s brings the total to 0.22 s, so the
    // answer has to fall between the two checks.
    Run(0.16f);
    EXPECT_FALSE(r.answered) << "the load takes 0.2 s";
    Run(0.06f);
    ASSERT_TRUE(r.answered);
    ASSERT_TRUE(r.interstitial);
    EXPECT_FALSE(r.loadError);
    // Entry 0 belongs to the "loaded" note, the first thing the load callback records.
    EXPECT_EQ(r.threads[0], ads->threadOf(AdNetworkId::A));
    EXPECT_NE(r.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(r.interstitial->CanShowAd());
    EXPECT_TRUE(r.interstitial->testAd());
    EXPECT_NE(r.interstitial->GetResponseInfo().ToString().find("HouseAdapter"), std::string::npos);
    ASSERT_EQ(ads->Requests().size(), 1u);
    EXPECT_EQ(ads->Requests()[0].format, "interstitial");
    EXPECT_EQ(ads->Requests()[0].unit, kTestInterstitialUnit);
}

TEST_F(AdNetworkATest, InterstitialShowsUntilItsCountdownEndsThenCloses) {
    Recorder r;
    auto ad = LoadInterstitial(r);
    ASSERT_TRUE(ad);
    ad->Show();
    AdOverlay& o = ads->overlay();
    ASSERT_TRUE(o.visible());
    EXPECT_EQ(o.text(), "Test Ad");
    EXPECT_EQ(o.format(), "interstitial");
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
    Time::timeScale = 0;   // the game pauses under the ad; the countdown runs in real time
    Run(0.5f);
    // Half a second run and half a second left put the whole countdown at about 1 s. The further
    // 0.54 s below makes 1.04 s, just past its end.
    EXPECT_NEAR(o.secondsLeft(), 0.5f, 0.03f);
    EXPECT_FALSE(o.canClose()) << "no close button during an interstitial's countdown";
    EXPECT_FALSE(o.Close());
    EXPECT_TRUE(o.visible());
    Run(0.54f);
    EXPECT_TRUE(o.canClose());
    EXPECT_TRUE(o.watchedToEnd());
    EXPECT_TRUE(o.Close());
    EXPECT_FALSE(o.visible());
    Run(0.04f);
    // Comparing the whole list checks the order and also that nothing was reported twice, clicked
    // or failed. The short run before it gives the "closed" event time to arrive from the
    // network's thread.
    EXPECT_EQ(r.Events(), (std::vector<std::string>{"loaded", "opened", "impression", "paid 1500 USD", "closed"}));
    for (auto id : r.threads) EXPECT_EQ(id, ads->threadOf(AdNetworkId::A));
}

TEST_F(AdNetworkATest, RewardIsEarnedOnlyByWatchingToTheEnd) {
    for (bool watchAll : {true, false}) {
        SCOPED_TRACE(watchAll ? "watched to the end" : "closed early");
        Recorder r;
        RewardedAd::Load(kTestRewardedUnit, AdRequest{}, r.ForRewarded());
        Run(0.3f);
        ASSERT_TRUE(r.rewarded);
        std::atomic<int> earned{0};
        // A plain variable is enough: the callback writes it before it increments the atomic
        // counter, and the test reads it only after loading that counter.
        std::thread::id earnedOn;
        r.rewarded->Show([&](Reward reward) {
            earnedOn = std::this_thread::get_id();
            EXPECT_EQ(reward.type, "coins");
            EXPECT_EQ(reward.amount, 10);
            ++earned;
        });
        ASSERT_TRUE(ads->overlay().canClose()) << "a rewarded ad can be closed at any time";
        // 2.1 s outlasts the rewarded ad and 1.0 s does not. Close is accepted in both cases, so
        // the reward count is what tells them apart.
        Run(watchAll ? 2.1f : 1.0f);
        EXPECT_TRUE(ads->overlay().Close());
        Run(0.04f);
        EXPECT_EQ(earned.load(), watchAll ? 1 : 0);
        if (watchAll) {
            EXPECT_EQ(earnedOn, ads->threadOf(AdNetworkId::A));
        }
        EXPECT_EQ(r.Events().back(), "closed");
    }
}

TEST_F(AdNetworkATest, LoadFailuresCarryTheirCodes) {
    struct Case {
        const char* name;
        // Runs after the settings are reset and before the load, so it states only what differs
        // from a load that would succeed.
        std::function<void(AdsService&)> setUp;
        std::string unit;
        ErrorCode code;
    };
    const Case cases[] = {
        {"no fill", [](AdsService& s) { s.network(AdNetworkId::A).fillRate = 0; }, kTestInterstitialUnit, ErrorCode::NoFill},
        {"forced no fill", [](AdsService& s) { s.network(AdNetworkId::A).loadFailure = AdLoadFailure::NoFill; },
         kTestInterstitialUnit, ErrorCode::NoFill},
        {"offline", [](AdsService&) { DeviceServices::SetNetworkReachable(false); }, kTestInterstitialUnit,
         ErrorCode::NetworkError},
        {"empty unit", [](AdsService&) {}, "", ErrorCode::InvalidRequest},
        {"internal", [](AdsService& s) { s.network(AdNetworkId::A).loadFailure = AdLoadFailure::InternalError; },
         kTestInterstitialUnit, ErrorCode::InternalError},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and reachability outlive a loop pass, so both are restored before the case
        // applies its own change. Without this the "offline" case would leave the network down for
        // "empty unit", which changes nothing itself and relies on its empty id alone to fail.
        ads->settings() = TestSettings();
        DeviceServices::SetNetworkReachable(true);
        c.setUp(*ads);
        Recorder r;
        auto ad = LoadInterstitial(r, c.unit);
        ASSERT_TRUE(r.answered);
        EXPECT_FALSE(ad);
        ASSERT_TRUE(r.loadError);
        EXPECT_EQ(r.loadError->code, c.code) << r.loadError->ToString();
    }
}

TEST_F(AdNetworkATest, FillRateIsDrawnFromTheNetworksOwnSeed) {
    ads->settings().networkA.fillRate = 0.5f;
    int filled = 0;
    const int loads = 40;
    // The 40 loads are started together and all answer within the one 0.3 s run; one after another
    // at 0.2 s each they would need 8 s.
    for (int i = 0; i < loads; ++i) InterstitialAd::Load(kTestInterstitialUnit, AdRequest{}, [&](auto ad, auto) {
        if (ad) ++filled;   // one thread answers them all, in order
    });
    Run(0.3f);
    // At a rate of 0.5 about 20 of the 40 loads fill. The bounds accept 9 to 31, wide enough for
    // chance but not for a rate that is ignored, which would give 0 or 40.
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
}

TEST_F(AdNetworkATest, ShowFailuresReportWithoutAnOverlay) {
    // One recorder for each ad, so the last event of each list can be tied to the ad that raised
    // it.
    Recorder r1, r2, r3;
    auto first = LoadInterstitial(r1);
    auto second = LoadInterstitial(r2);
    first->Show();
    second->Show();   // the first is still on screen
    first->Show();    // shown already
    Run(0.04f);
    EXPECT_EQ(r2.Events().back(), "failed " + std::to_string(int(ErrorCode::AdShowing)));
    // The first ad's overlay is still up at its second Show, yet the code expected is the one for
    // a used ad, not the one for another ad showing.
    EXPECT_EQ(r1.Events().back(), "failed " + std::to_string(int(ErrorCode::AdAlreadyUsed)));
    EXPECT_TRUE(second->CanShowAd()) << "a show refused because another ad is up does not use the ad";
    // 1.1 s gets past the interstitial's countdown. Before that Close would be refused and the
    // overlay would still be taken when the third ad is shown.
    Run(1.1f);
    ads->overlay().Close();

    // Affects the show and not the load: the third ad still loads, and the failure comes from
    // Show. The flag stays on for the rest of the test.
    ads->settings().networkA.failToShow = true;
    auto third = LoadInterstitial(r3);
    third->Show();
    Run(0.04f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_EQ(r3.Events().back(), "failed " + std::to_string(int(ErrorCode::InternalError)));

    Recorder r4;
    auto destroyed = LoadInterstitial(r4);
    destroyed->Destroy();
    EXPECT_FALSE(destroyed->CanShowAd());
    // With failToShow still on, a Show that got through would add a "failed" note, so a last event
    // of "loaded" proves that the call was ignored.
    destroyed->Show();
    Run(0.04f);
    EXPECT_EQ(r4.Events().back(), "loaded") << "a destroyed ad raises no more events";
}

TEST_F(AdNetworkATest, CallsThatDrawMustComeFromTheGameThread) {
    Recorder r;
    LogCapture log;
    // Showing straight from the load callback, on the network's thread, is refused.
    InterstitialAd::Load(kTestInterstitialUnit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, auto) {
        // Watch is used without ForInterstitial, so no "loaded" note is made and the list holds
        // just the failure. It must come before Show, or the failure would have no handler to
        // record it.
        r.Watch(*ad);
        ad->Show();
    });
    Run(0.3f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_EQ(r.Events(), (std::vector<std::string>{"failed " + std::to_string(int(ErrorCode::NotMainThread))}));
    EXPECT_TRUE(log.Contains("Show was called off the game thread"));
}

TEST_F(AdNetworkATest, NonTestUnitsShowTheHouseAd) {
    Recorder r;
    // The unit id decides the content: an id other than the test one gives an ad that is not
    // marked as a test ad and shows the house text.
    auto ad = LoadInterstitial(r, "graveshift/interstitial-production");
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->testAd());
    ad->Show();
    EXPECT_EQ(ads->overlay().text(), "GRAVE SHIFT - the horde is waiting");
    ads->overlay().Click();
    Run(0.04f);
    EXPECT_EQ(r.Events().back(), "clicked");
}

TEST_F(AdNetworkATest, BannersLiveOnTheStripUntilDestroyed) {
    std::atomic<int> loaded{0}, failed{0};
    auto top = BannerView::Create(kTestBannerUnit, AdSize::IABBanner(), AdPosition::Top);
    top->OnBannerAdLoaded += [&] { ++loaded; };
    top->LoadAd(AdRequest{});
    ASSERT_EQ(ads->Banners().size(), 1u);
    EXPECT_FALSE(ads->Banners()[0].visible()) << "nothing to draw before the load answers";
    Run(0.3f);
    // This is a copy taken after the load answered. The Hide and Show checks further down fetch
    // the list again, because the copy would not follow the change.
    auto b = ads->Banners()[0];
    EXPECT_EQ(loaded.load(), 1);
    EXPECT_TRUE(b.visible());
    EXPECT_EQ(b.size, AdSize::IABBanner());
    EXPECT_EQ(b.position, AdPosition::Top);
    EXPECT_EQ(b.text, "Test Ad");
    top->Hide();
    EXPECT_FALSE(ads->Banners()[0].visible());
    top->Show();
    EXPECT_TRUE(ads->Banners()[0].visible());

    auto pause = BannerView::Create("graveshift/pause", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    pause->LoadAd(AdRequest{});
    pause.reset();   // dropping the handle leaves the banner up, as with the real SDK
    Run(0.3f);
    ASSERT_EQ(ads->Banners().size(), 2u);
    EXPECT_TRUE(ads->Banners()[1].visible());
    EXPECT_EQ(ads->Banners()[1].text, "GRAVE SHIFT - the horde is waiting");

    // Banners are listed in the order they were created. Destroying the first moves the pause
    // banner from index 1 to index 0, whereas Hide above kept its entry in the list.
    top->Destroy();
    ASSERT_EQ(ads->Banners().size(), 1u);
    EXPECT_EQ(ads->Banners()[0].adUnitId, "graveshift/pause");

    DeviceServices::SetNetworkReachable(false);
    auto offline = BannerView::Create(kTestBannerUnit, AdSize::Banner(), AdPosition::Bottom);
    // Adds 1 only when the code is NetworkError, so a failure with another code leaves the count
    // at 0 and the test fails.
    offline->OnBannerAdLoadFailed += [&](AdError e) { failed += e.code == ErrorCode::NetworkError; };
    offline->LoadAd(AdRequest{});
    Run(0.3f);
    EXPECT_EQ(failed.load(), 1);
    // A banner whose load failed keeps its place at the end of the list but is not visible.
    EXPECT_FALSE(ads->Banners().back().visible());
}

TEST_F(AdNetworkATest, InitializeCompletesOnTheNetworksThread) {
    std::atomic<int> done{0};
    std::thread::id on;
    MobileAds::Initialize([&](const InitializationStatus& s) {
        on = std::this_thread::get_id();
        done += s.ready;
    });
    // Nothing may be reported after 0.06 s and the answer must be in after 0.12 s, so initialising
    // has a delay of its own, shorter than that of a load.
    Run(0.06f);
    EXPECT_EQ(done.load(), 0);
    Run(0.06f);
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(on, ads->threadOf(AdNetworkId::A));
}

// In a window nothing waits for the network's thread: its answer reaches the game thread in
// whichever frame follows it.
TEST_F(AdNetworkATest, InAWindowTheFrameDoesNotWaitForTheNetwork) {
    // Switched only after SetUp has started the engine. The flag is static and would carry over
    // into later tests, so it is put back before the final check.
    Application::isHeadless = false;
    bool applied = false;
    InterstitialAd::Load(kTestInterstitialUnit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, auto) {
        // The network's thread only posts; the flag is written when the game thread runs the
        // posted call inside Step. Loop and write therefore share one thread, and a plain bool
        // will do.
        GameThread::Post([&applied, ad] { applied = ad != nullptr; });
    });
    // The limit of 4000 frames ends the test with a failure, not a hang, if the answer never
    // comes.
    for (int i = 0; i < 4000 && !applied; ++i) {
        engine->Step(kFrame);
        // Game time can run far ahead of real time here. Once it is past the 0.2 s latency, each
        // frame sleeps 0.5 ms to let the network's thread run, which over 4000 frames adds up to
        // about 2 s.
        if (Time::unscaledTime > 0.3f) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Application::isHeadless = true;
    EXPECT_TRUE(applied);
}

// Builds its own engine with only the dispatcher, so no ads service exists. 30 steps of 0.02 s
// make 0.6 s, three times the usual latency, and still the callback must not run: the log line is
// the only report.
TEST(AdNetworkAWithoutService, CallsSayNoServiceRuns) {
    EngineSettings s;
    s.services = {"dispatcher"};
    Engine engine(s);
    LogCapture log;
    bool answered = false;
    InterstitialAd::Load(kTestInterstitialUnit, AdRequest{}, [&](auto, auto) { answered = true; });
    for (int i = 0; i < 30; ++i) engine.Step(0.02f);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains("AdNetworkA: Load: no ads service is running"));
}

} // namespace
