// Where a level's run stops: a headless run (the bot, tests, replays) at its result line; a
// player at the window plays on, so the result panel stays up for its buttons.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "app/LevelResult.h"
#include "app/LevelRun.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

// Plays the same bot-driven level twice through LevelRun::PlayHeadless, changing only
// playOnAfterResult, and compares the frames stepped and the result lines printed. Each pass
// builds a new engine, loads the level, begins the result and starts the bot before the run; the
// fixture clears the shared level choice afterwards.
class LevelRunTest : public EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
};

// Resumes one character after each hit, so a line printed again on later frames of the play-on
// case would be counted.
size_t CountResultLines(const std::string& out) {
    size_t n = 0;
    for (size_t at = out.find("result {"); at != std::string::npos; at = out.find("result {", at + 1)) ++n;
    return n;
}

TEST_F(LevelRunTest, StopsAtTheResultUnlessThePlayerPlaysOn) {
    struct Case {
        const char* name;
        bool playOn;
        bool ranAllFrames;
    } cases[] = {{"headless run", false, false}, {"player at the window", true, true}};
    constexpr float kFrame = 1.0f / 30.0f;
    constexpr int64_t kFrames = 60 * 30;   // a minute: career 1-1 is won in well under half of it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the previous pass's engine before the next is built; assigning over it would
        // have both alive for a moment.
        engine.reset();
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        settings.seed = 3;
        engine = std::make_unique<Engine>(settings);
        Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
        BotRunner runner;
        runner.launch = {1, 1, 1, 0};
        runner.bot.enabled = true;
        std::string error;
        ASSERT_TRUE(runner.LoadLevel(*engine, error)) << error;
        // The limit of 600 seconds is far above the 60 seconds that 1800 frames at 30 a second
        // cover, so a timeout cannot supply the result line.
        LevelResult result(600);
        result.Begin();
        std::ostringstream out;
        LevelRun run;
        run.result = &result;
        run.bot = &runner.StartBot(*engine);
        run.out = &out;
        run.playOnAfterResult = c.playOn;
        // Only the difference is used, so the counter need not start at zero for each pass.
        const int64_t startFrame = Time::frameCount;
        EXPECT_EQ(run.PlayHeadless(*engine, kFrame, kFrames), 0) << out.str();
        EXPECT_EQ(CountResultLines(out.str()), 1u) << out.str();
        EXPECT_NE(out.str().find("\"outcome\":\"victory\""), std::string::npos) << out.str();
        const int64_t ran = Time::frameCount - startFrame;
        // Playing on must use up all 1800 frames; stopping at the result must take fewer than 900,
        // which is 30 seconds of game time.
        if (c.ranAllFrames)
            EXPECT_EQ(ran, kFrames) << "the panel stays up for the player's buttons";
        else
            EXPECT_LT(ran, kFrames / 2) << "the run ends with its result line";
    }
}

// A level the content lacks ends the run at once with its own exit code and the reason, instead
// of waiting for the time limit.
TEST_F(LevelRunTest, ALevelTheContentLacksEndsTheRunAtOnce) {
    engine.reset();
    EngineSettings settings;
    settings.headless = true;
    settings.contentDir = GS_CONTENT_DIR;
    engine = std::make_unique<Engine>(settings);
    BotRunner runner;
    runner.launch = {2, 1, 1, 0};
    runner.bot.enabled = true;
    std::string error;
    ASSERT_TRUE(runner.LoadLevel(*engine, error)) << error;
    auto flows = FindObjectsOfType<ChaptersScripts>(true);
    ASSERT_FALSE(flows.empty());
    for (ChaptersScripts* flow : flows) flow->Levels.clear();   // as if the content had no flying level 1
    LevelResult result(600);
    result.Begin();
    std::ostringstream out, err;
    LevelRun run;
    run.result = &result;
    run.bot = &runner.StartBot(*engine);
    run.out = &out;
    run.err = &err;
    const int64_t startFrame = Time::frameCount;
    EXPECT_EQ(run.PlayHeadless(*engine, 1.0f / 30.0f, 30 * 60), LevelRun::kLevelMissingExit);
    EXPECT_LT(Time::frameCount - startFrame, 5) << "nothing to wait for";
    EXPECT_EQ(out.str(), "") << "no result line for a level never played";
    EXPECT_NE(err.str().find("the level cannot be played: ChaptersScripts on"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Levels has no template 0 (level number 1, 0 templates)"), std::string::npos) << err.str();
}

} // namespace
