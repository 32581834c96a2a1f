// Starting a level from the command line: the choice is checked, then written where the level
// scene reads it (the level choice, and "FreeModeSet" for free mode) before the scene loads.
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/menus/LevelChoice.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

// Drives the command-line level choice through BotRunner at two depths. The table test calls
// Validate alone, without an engine; the fixture tests call LoadLevel on a tiny content folder and
// then read back LevelChoice, the preferences and the active scene. LevelChoice is reached through
// a static accessor and outlives an engine, so the fixture resets it on both sides of a test.
TEST(BotLaunchValidateTest, ChoicesOutsideTheGameAreRefusedWithTheFlagNamed) {
    struct Case {
        LevelLaunchSettings in;
        bool ok;
        const char* fragment;   // in the message when refused
        int mode;               // the mode after checking when accepted
    } cases[] = {
        {{1, 1, 1, 0}, true, "", 1},
        {{4, 1, 10, 0}, true, "", 4},
        {{0, 1, 1, 2}, true, "", 3},          // --free-map alone is free mode
        {{3, 1, 1, 0}, true, "", 3},
        {{5, 1, 1, 0}, false, "--mode 5", 0},
        {{-1, 1, 1, 0}, false, "--mode -1", 0},
        {{1, 0, 1, 0}, false, "--chapter 0", 0},
        {{2, 1, 11, 0}, false, "--level 11", 0},
        {{1, 1, 0, 0}, false, "--level 0", 0},
        {{1, 1, 1, 2}, false, "--free-map is for free mode", 0},
        {{3, 1, 1, -2}, false, "--free-map -2", 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.mode) + " " + std::to_string(c.in.chapter) + " " +
                     std::to_string(c.in.level) + " " + std::to_string(c.in.freeMap));
        std::string error;
        // Validate may rewrite the settings, so it works on a copy: {0, 1, 1, 2} comes back with
        // mode 3, while the trace and the table keep the input.
        LevelLaunchSettings s = c.in;
        EXPECT_EQ(BotRunner::Validate(s, error), c.ok) << error;
        if (c.ok) EXPECT_EQ(s.mode, c.mode);
        else EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

class BotLaunchTest : public EngineFixture {
protected:
    void SetUp() override {
        LevelChoice::Current().Reset();
        // The order of this list sets the build indices: splash 0, menu 1, level 2.
        WriteFile("scenes/build.json", R"({"scenes":["splash","menu","level"]})");
        WriteFile("scenes/splash.json", R"({"objects":[]})");
        WriteFile("scenes/menu.json", R"({"objects":[]})");
        WriteFile("scenes/level.json", R"({"objects":[{"name":"LevelRoot"}]})");
        StartEngine({"prefs"}, TempDir());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
};

TEST_F(BotLaunchTest, ACareerLevelIsWrittenAndTheLevelSceneLoaded) {
    BotRunner run;
    run.launch = {1, 2, 7, 0};
    std::string error;
    ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
    EXPECT_EQ(engine->activeScene().buildIndex, BotRunner::LevelSceneIndex);
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 1);
    EXPECT_EQ(LevelChoice::Current().currentChapter, 2);
    EXPECT_EQ(LevelChoice::Current().currentLevel, 7);
    EXPECT_FALSE(Prefs::HasKey("FreeModeSet"));
}

TEST_F(BotLaunchTest, AFreeMapIsStoredForTheFreeModeAndDefaultsToTheFirst) {
    // Both passes share one engine. Map 3 with mode 0 turns into free mode; map 0 with mode 3 is
    // stored as 1, which also has to replace the 3 left by the first pass.
    for (int map : {3, 0}) {
        BotRunner run;
        run.launch = {0, 1, 1, map};
        if (map == 0) run.launch.mode = 3;
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        EXPECT_EQ(LevelChoice::Current().currentModeSelect, 3);
        EXPECT_EQ(Prefs::GetInt("FreeModeSet", 0), map == 0 ? 1 : map);
        // The stored map counts from 1 and the index from 0, so 3 gives 2 and the default 1 gives
        // 0.
        EXPECT_EQ(LevelChoice::FreeModeLevelIndex(), (map == 0 ? 1 : map) - 1);
    }
}

TEST_F(BotLaunchTest, ARefusedChoiceLeavesTheStoreAndTheSceneAlone) {
    // Starts from the menu scene and a stored 4, values that neither a level load nor the default
    // map 1 would leave, so a partial write before the refusal would show.
    ASSERT_TRUE(engine->LoadSceneNow(1));
    Prefs::SetInt("FreeModeSet", 4);
    BotRunner run;
    run.launch = {3, 1, 1, -1};
    std::string error;
    EXPECT_FALSE(run.LoadLevel(*engine, error));
    EXPECT_EQ(engine->activeScene().buildIndex, 1);
    EXPECT_EQ(Prefs::GetInt("FreeModeSet", 0), 4);
}

}  // namespace
