/*
 * Checks how the beacon turns the outcome of the analytics dependency check into a usable default
 * instance. Spawning it starts a check that answers about 0.1 s later, and success leaves the
 * instance in its app field. Events logged earlier are held by the service until that instance is
 * taken, then written. A failed check logs an error and leaves app empty, and an answer arriving
 * after the beacon is destroyed changes nothing.
 */
#include "game/menus/BeaconSetup.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"

namespace {

class BeaconSetupTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        StartAds({"dispatcher", "analytics"});
    }
    BeaconSetup* SpawnBeacon() {
        return Spawn(R"({"name":"Beacon","components":[{"type":"BeaconSetup"}]})")->GetComponent<BeaconSetup>();
    }
};

TEST_F(BeaconSetupTest, RetainsTheDefaultInstanceOnceTheCheckSaysAvailable) {
    auto* b = SpawnBeacon();
    // Logged before any beacon exists, so it has to be held. The first run ends at 0.08 s, just
    // short of the answer.
    Analytics::LogEvent("rate_app", "rate_app", 5);   // before start-up: waits
    Run(0.08f);   // the check takes 0.1 s
    EXPECT_FALSE(b->app);
    EXPECT_EQ(analytics->heldEvents(), 1u);
    Run(0.1f);
    ASSERT_TRUE(b->app);
    EXPECT_EQ(b->app, AnalyticsApp::DefaultInstance());
    EXPECT_EQ(analytics->heldEvents(), 0u);
    EXPECT_EQ(analytics->WrittenLines().size(), 1u) << "the waiting event is written once the instance exists";
}

TEST_F(BeaconSetupTest, AnUnavailableServiceIsLoggedOnTheGameThreadAndTheGameRunsOn) {
    analytics->settings().dependencyStatus = DependencyStatus::UnavailableUpdateRequired;
    ThreadTrace trace;
    TraceLogThreads(trace);
    LogCapture log;
    auto* b = SpawnBeacon();
    Run(0.5f);
    EXPECT_FALSE(b->app);
    ASSERT_EQ(log.Count("Could not resolve all analytics dependencies: UnavailableUpdateRequired"), 1);
    EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
    auto ids = trace.Of("Could not resolve all analytics dependencies");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    // The service has a thread of its own, so the error must have been handed over to the game
    // thread before being logged.
    EXPECT_NE(ids[0], analytics->threadId());
}

TEST_F(BeaconSetupTest, AnswerForAGoneBeaconIsDropped) {
    Analytics::LogEvent("rate_app", "rate_app", 5);
    auto* b = SpawnBeacon();
    Run(0.02f);
    // Destroyed at 0.02 s while the check is still pending. The longer run afterwards lets the
    // answer arrive with nobody to receive it.
    Destroy(&b->gameObject());
    Run(0.5f);
    EXPECT_EQ(analytics->heldEvents(), 1u) << "nobody took the default instance, so the event still waits";
    EXPECT_TRUE(analytics->WrittenLines().empty());
}

} // namespace
