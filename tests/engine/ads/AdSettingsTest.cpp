/*
 * Checks how ad settings are read from JSON, first directly and then through a starting engine.
 * AdSettings::Read gets parsed JSON, the file name to use in messages, the settings to fill and a
 * list for errors, and returns false if a value is bad. Bad input must leave the settings as they
 * were, and fields that are absent keep their defaults. The last test puts a broken file in the
 * content folder and checks that the ads service reports it and still starts.
 */
#include "engine/ads/AdSettings.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsFixture.h"
#include "engine/content/ContentFiles.h"

namespace {

TEST(AdSettings, TheShippedFileReadsCleanly) {
    Json j;
    std::string error;
    // The settings file is named relative to the content root, so the root has to be set before
    // the read.
    ContentFiles::SetRoot(GS_CONTENT_DIR);
    ASSERT_TRUE(ContentFiles::ReadJson(AdSettings::kFile, j, error)) << error;
    AdSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(AdSettings::Read(j, AdSettings::kFile, s, errors));
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.rewardedPlacements, (std::vector<std::string>{"Rewarded_Android"}));
}

TEST(AdSettings, BadValuesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is searched for as a part of the first error, so a case may leave out the file
    // name or the end of the text.
    const Case cases[] = {
        {R"({"networkA": {"fillRate": 1.5}})", "data/ads.json, field \"networkA.fillRate\": must be within"},
        {R"({"networkB": {"loadLatency": -1}})", "data/ads.json, field \"networkB.loadLatency\": must be within"},
        {R"({"networkA": {"rewarded": {"countdown": 9999}}})", "field \"networkA.rewarded.countdown\": must be within"},
        {R"({"networkA": {"loadFailure": "Sometimes"}})", "field \"networkA.loadFailure\""},
        {R"({"networkA": {"fillRate": "full"}})", "field \"networkA.fillRate\""},
        {R"({"networkA": {"currencyCode": "DOLLARS"}})", "field \"networkA.currencyCode\": expected a three-letter"},
        {R"({"networkC": {}})", "networkC"},
        {R"([1, 2])", "data/ads.json: expected an object"},
    };
    for (auto& c : cases) {
        AdSettings s;
        // 0.25 differs from the default of 1, so a reset to defaults would be noticed as well as a
        // bad value written.
        s.networkA.fillRate = 0.25f;   // a broken file leaves what was there
        std::vector<std::string> errors;
        EXPECT_FALSE(AdSettings::Read(Json::parse(c.json), "data/ads.json", s, errors)) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(s.networkA.fillRate, 0.25f) << c.json;
    }
    AdSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(AdSettings::Read(Json::parse(R"({"networkA": {"loadFailure": "NoFill", "fillRate": 0.5}})"),
                                 "data/ads.json", s, errors));
    EXPECT_EQ(s.networkA.loadFailure, AdLoadFailure::NoFill);
    EXPECT_EQ(s.networkA.fillRate, 0.5f);
    EXPECT_EQ(s.networkA.loadLatency, AdNetworkSettings{}.loadLatency) << "missing fields keep their defaults";
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the engine test gets a fixture
// name of its own.
class AdSettingsFileTest : public AdsFixture {};

TEST_F(AdSettingsFileTest, ABrokenFileIsReportedAndTheNetworksStillRun) {
    WriteFile("data/ads.json", "{ \"networkA\": { \"fillRate\": 2 } }");
    // The capture starts before the engine, because the error is logged while the service starts.
    LogCapture log;
    // StartAds is not used here: it would overwrite the settings with the test ones and hide what
    // the broken file left behind.
    StartEngine({"dispatcher", "ads"}, TempDir());
    ASSERT_NE(AdsService::Current(), nullptr);
    EXPECT_TRUE(log.Contains("data/ads.json, field \"networkA.fillRate\": must be within"));
    EXPECT_EQ(AdsService::Current()->settings().networkA.fillRate, 1.0f);
}

} // namespace
