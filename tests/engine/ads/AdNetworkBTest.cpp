// Network B: initialise with a game id, load and show placements, listeners told on the network's
// thread.
#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"
#include "platform/Ads.h"

using namespace AdNetworkB;

namespace {

// One object serves as all three listeners and turns each call into a line of text, so a test can
// check the outcome of its latest step with Last alone. Calls come on the network's thread, hence
// the lock in Note and Last.
struct Listener final : IInitializationListener, ILoadListener, IShowListener {
    std::mutex mutex;
    std::vector<std::string> reports;
    std::vector<std::thread::id> threads;
    void Note(std::string r) {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(r));
        threads.push_back(std::this_thread::get_id());
    }
    void OnInitializationComplete() override { Note("init ok"); }
    // Keeps the message as well as the code, as in "init failed InvalidArgument: The game id is
    // empty."; the load and show failures below drop the message and keep the placement and code.
    void OnInitializationFailed(InitializationError e, const std::string& m) override {
        Note(std::string("init failed ") + ToString(e) + ": " + m);
    }
    void OnAdLoaded(const std::string& p) override { Note("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, LoadError e, const std::string&) override {
        Note("load failed " + p + " " + ToString(e));
    }
    void OnShowFailure(const std::string& p, ShowError e, const std::string&) override {
        Note("show failed " + p + " " + ToString(e));
    }
    void OnShowStart(const std::string& p) override { Note("start " + p); }
    void OnShowClick(const std::string& p) override { Note("click " + p); }
    void OnShowComplete(const std::string& p, ShowCompletionState s) override {
        Note("complete " + p + " " + ToString(s));
    }
    // Returns a copy, or an empty string when nothing has been reported yet, as back() on an empty
    // vector is undefined.
    std::string Last() {
        std::lock_guard lock(mutex);
        return reports.empty() ? "" : reports.back();
    }
};

class AdNetworkBTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds();
        listener = std::make_shared<Listener>();
    }
    // Runs 0.12 s so that the result, good or bad, has reached the listener by the time this
    // returns.
    void Init(const std::string& gameId = "1234567", bool testMode = true) {
        Advertisement::Initialize(gameId, testMode, listener);
        Run(0.12f);
    }
    std::shared_ptr<Listener> listener;
};

TEST_F(AdNetworkBTest, InitialisesWithAGameIdAndReportsOnItsThread) {
    EXPECT_TRUE(Advertisement::isSupported());
    EXPECT_FALSE(Advertisement::isInitialized());
    Init();
    EXPECT_TRUE(Advertisement::isInitialized());
    EXPECT_EQ(listener->Last(), "init ok");
    EXPECT_EQ(listener->threads[0], ads->threadOf(AdNetworkId::B));
    EXPECT_NE(listener->threads[0], std::this_thread::get_id());
    EXPECT_TRUE(ads->networkB().testMode);
}

TEST_F(AdNetworkBTest, InitialisationFailures) {
    Init("");
    EXPECT_EQ(listener->Last(), "init failed InvalidArgument: The game id is empty.");
    Init("abc");
    EXPECT_EQ(listener->Last(), "init failed InvalidArgument: The game id \"abc\" is not a number.");
    // The id used next is a valid one, so the flag alone causes this failure. Initialising again
    // after the two refusals also shows that a failed attempt still gets a fresh answer.
    ads->settings().networkB.initFails = true;
    Init("1234567");
    EXPECT_EQ(listener->Last(), "init failed InternalError: Initialization failed.");
    EXPECT_FALSE(Advertisement::isInitialized());
}

TEST_F(AdNetworkBTest, PlacementsLoadOnceInitialisedAndPlayOnce) {
    // Called before Init on purpose: the load is answered with a failure, not held back until the
    // network is ready.
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    EXPECT_EQ(listener->Last(), "load failed Interstitial_Android InitializeFailed");
    Init();
    // Initialised but with nothing loaded, as the earlier load failed, so the placement is not
    // ready.
    Advertisement::Show("Interstitial_Android", listener);
    Run(0.04f);
    EXPECT_EQ(listener->Last(), "show failed Interstitial_Android NotReady");
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    EXPECT_EQ(listener->Last(), "loaded Interstitial_Android");
    Advertisement::Show("Interstitial_Android", listener);
    EXPECT_TRUE(ads->overlay().visible());
    EXPECT_EQ(ads->overlay().text(), "Test Ad");
    EXPECT_EQ(ads->overlay().network(), "B");
    Run(1.1f);
    ads->overlay().Close();
    Run(0.04f);
    EXPECT_EQ(listener->Last(), "complete Interstitial_Android Completed");
    Advertisement::Show("Interstitial_Android", listener);
    Run(0.04f);
    EXPECT_EQ(listener->Last(), "show failed Interstitial_Android NotReady") << "a loaded placement plays once";
}

TEST_F(AdNetworkBTest, RewardedPlacementClosedEarlyIsSkipped) {
    // Test mode is off, which is why the overlay must not carry the "Test Ad" text here.
    Init("1234567", false);
    // Both passes use the same placement, and each loads it again because a show uses up the load.
    // 0.5 s ends before the ad does and gives "Skipped"; 2.1 s outlasts it and gives "Completed".
    for (bool early : {true, false}) {
        Advertisement::Load("Rewarded_Android", listener);
        Run(0.3f);
        Advertisement::Show("Rewarded_Android", listener);
        EXPECT_EQ(ads->overlay().format(), "rewarded");
        EXPECT_NE(ads->overlay().text(), "Test Ad") << "not in test mode";
        Run(early ? 0.5f : 2.1f);
        EXPECT_TRUE(ads->overlay().Close());
        Run(0.04f);
        EXPECT_EQ(listener->Last(), std::string("complete Rewarded_Android ") + (early ? "Skipped" : "Completed"));
    }
}

TEST_F(AdNetworkBTest, LoadAndShowFailures) {
    Init();
    ads->settings().networkB.fillRate = 0;
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    EXPECT_EQ(listener->Last(), "load failed Interstitial_Android NoFill");
    // Each cause is undone before the next is set, so every failure has a single source.
    ads->settings().networkB.fillRate = 1;
    DeviceServices::SetNetworkReachable(false);
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    // This network reports an unreachable network as Timeout, where network A has a NetworkError
    // code.
    EXPECT_EQ(listener->Last(), "load failed Interstitial_Android Timeout");
    DeviceServices::SetNetworkReachable(true);
    // The load still succeeds with this flag; only the show fails, and no overlay may be left up.
    ads->settings().networkB.failToShow = true;
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    Advertisement::Show("Interstitial_Android", listener);
    Run(0.04f);
    EXPECT_EQ(listener->Last(), "show failed Interstitial_Android VideoPlayerError");
    EXPECT_FALSE(ads->overlay().visible());
}

TEST_F(AdNetworkBTest, TheOverlayCanCloseItselfAfterTheEnd) {
    ads->settings().networkB.interstitial.autoClose = 0.5f;
    Init();
    Advertisement::Load("Interstitial_Android", listener);
    Run(0.3f);
    Advertisement::Show("Interstitial_Android", listener);
    // The ad ends after about 1 s and autoClose adds 0.5 s, so the overlay should go at about 1.5
    // s: still up at 1.3 s, gone at 1.6 s. Nobody calls Close, yet the listener is told of a
    // completed show.
    Run(1.3f);
    EXPECT_TRUE(ads->overlay().visible());
    Run(0.3f);
    EXPECT_FALSE(ads->overlay().visible());
    EXPECT_EQ(listener->Last(), "complete Interstitial_Android Completed");
}

} // namespace
