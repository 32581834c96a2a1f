// The analytics stand-in: asynchronous start-up on its own thread, events as JSON lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/ads/AdsFixture.h"
#include "engine/device/DeviceClock.h"
#include "platform/Analytics.h"

namespace {

class AnalyticsTest : public AdsFixture {
protected:
    void Start(bool withDataDir = true) {
        // The data folder must be set before the services start. Without it the analytics file
        // path stays empty and lines are kept in memory only.
        if (withDataDir) dataDir = TempDir() + "/save";
        // A fixed clock makes the time in each line predictable, so whole lines can be compared as
        // text. The base fixture's TearDown resets the device afterwards.
        DeviceClock::SetFixed(*DateTime::Parse("2024/05/01 20:00:00"));
        StartAds({"dispatcher", "analytics"});
        ASSERT_NE(analytics, nullptr);
    }
    // Asks for the check and waits for the answer; returns the thread it came on.
    std::thread::id Check(DependencyStatus& answer) {
        // A default id belongs to no thread, so a check that was never answered cannot be mistaken
        // for one answered on the analytics thread.
        std::thread::id on;
        AnalyticsApp::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            answer = s;
            on = std::this_thread::get_id();
        });
        // The callback writes to locals through references, so the answer has to arrive within
        // these 6 frames. A longer check latency in the settings needs a longer run here.
        Run(0.12f);
        return on;
    }
    std::vector<std::string> FileLines() {
        std::vector<std::string> lines;
        std::ifstream in(analytics->filePath());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(AnalyticsTest, DependencyCheckAnswersOnItsOwnThreadAfterItsLatency) {
    Start();
    // Starts as a value the check is not expected to give, so Available below can only come from
    // an answer.
    DependencyStatus answer = DependencyStatus::UnavailableOther;
    bool answered = false;
    AnalyticsApp::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        answer = s;
        answered = true;
    });
    // Three frames are still short of the latency; Check below then runs six more.
    Run(0.06f);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(AnalyticsApp::DefaultInstance()) << "no instance before the answer";
    std::thread::id on = Check(answer);
    EXPECT_EQ(answer, DependencyStatus::Available);
    EXPECT_EQ(on, analytics->threadId());
    EXPECT_NE(on, std::this_thread::get_id());
    auto app = AnalyticsApp::DefaultInstance();
    ASSERT_TRUE(app);
    EXPECT_EQ(app, AnalyticsApp::DefaultInstance()) << "one default instance";
}

TEST_F(AnalyticsTest, EventsAreJsonLinesInTheDataDirOnceTheInstanceExists) {
    Start();
    Analytics::LogEvent("rate_type", "rate_type", "later");   // before start-up: held
    EXPECT_EQ(analytics->heldEvents(), 1u);
    EXPECT_FALSE(std::filesystem::exists(analytics->filePath()));
    DependencyStatus answer;
    Check(answer);
    // Asking for the instance is what lets events be written: the one held since before start-up
    // goes out first, ahead of the two logged next.
    ASSERT_TRUE(AnalyticsApp::DefaultInstance());
    Analytics::LogEvent("rate_app", "rate_app", 5);
    Analytics::LogEvent("level_end", {{"level", 3}, {"health", 0.75}, {"mode", "career"}});
    EXPECT_EQ(analytics->filePath(), dataDir + "/analytics.jsonl");
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"time":"2024-05-01 20:00:00","event":"rate_type","params":{"rate_type":"later"}})");
    EXPECT_EQ(lines[1], R"({"time":"2024-05-01 20:00:00","event":"rate_app","params":{"rate_app":5}})");
    // Parsed instead of compared as text, so the order of the three parameters does not matter.
    Json third = Json::parse(lines[2]);
    EXPECT_EQ(third["params"]["level"], 3);
    EXPECT_EQ(third["params"]["health"], 0.75);
    EXPECT_EQ(third["params"]["mode"], "career");
    EXPECT_EQ(analytics->WrittenLines(), lines);
}

TEST_F(AnalyticsTest, WithoutADataDirNothingIsWrittenToDisk) {
    Start(false);
    DependencyStatus answer;
    Check(answer);
    // Called for its effect, not its result: events are held until the instance exists.
    AnalyticsApp::DefaultInstance();
    Analytics::LogEvent("rate_app", "rate_app", 4);
    EXPECT_TRUE(analytics->filePath().empty());
    EXPECT_EQ(analytics->WrittenLines().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnavailableServiceDropsEventsAndGivesNoInstance) {
    Start();
    // Set before the check is asked for, since the check answers with this status.
    analytics->settings().dependencyStatus = DependencyStatus::UnavailableMissing;
    Analytics::LogEvent("rate_app", "rate_app", 5);
    LogCapture log;
    DependencyStatus answer;
    Check(answer);
    EXPECT_EQ(answer, DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(AnalyticsApp::DefaultInstance());
    EXPECT_TRUE(log.Contains("1 event(s) dropped"));
    Analytics::LogEvent("rate_app", "rate_app", 3);
    // Once the check has failed, later events are not held either; holding them would fill a queue
    // that is never written.
    EXPECT_EQ(analytics->heldEvents(), 0u);
    EXPECT_TRUE(analytics->WrittenLines().empty());
    EXPECT_FALSE(std::filesystem::exists(analytics->filePath()));
}

TEST_F(AnalyticsTest, MalformedEventsAreRefused) {
    Start();
    DependencyStatus answer;
    Check(answer);
    AnalyticsApp::DefaultInstance();
    LogCapture log;
    Analytics::LogEvent("");
    Analytics::LogEvent("1st_event");
    Analytics::LogEvent("rate-app");
    Analytics::LogEvent(std::string(41, 'a'));
    Analytics::LogEvent("ok", "bad name", 1);
    Analytics::LogEvent("ok", "text", std::string(101, 'x'));
    Analytics::LogEvent("ok", "ratio", std::nan(""));
    // One refusal for each call: an empty name, a leading digit, a hyphen, 41 characters, a space
    // in a parameter name, a 101-character value and a NaN, which JSON cannot express.
    EXPECT_EQ(log.Count("refused"), 7);
    EXPECT_TRUE(analytics->WrittenLines().empty());
    Analytics::LogEvent(std::string(40, 'a'), "text", std::string(100, 'x'));
    EXPECT_EQ(analytics->WrittenLines().size(), 1u) << "the limits themselves are allowed";
}

TEST_F(AnalyticsTest, HeldEventsAreBounded) {
    Start();
    analytics->settings().maxHeldEvents = 3;
    LogCapture log;
    for (int i = 0; i < 5; ++i) Analytics::LogEvent("tick", "i", i);
    EXPECT_EQ(analytics->heldEvents(), 3u);
    // Events 0, 1 and 2 fill the queue, then 3 and 4 are dropped. The warning comes once, not once
    // per dropped event.
    EXPECT_EQ(log.Count("are dropped"), 1);
    DependencyStatus answer;
    Check(answer);
    AnalyticsApp::DefaultInstance();
    auto lines = analytics->WrittenLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"i\":0"), std::string::npos) << "the oldest are kept";
}

} // namespace
