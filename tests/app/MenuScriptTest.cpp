// The menu played as a player plays it, by script, from a fresh store: the road from the main
// panel through the mode, chapter and level lists into the level the bot then wins, the next
// level, home, and the saved progress after each step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LevelRun.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIService.h"
#include "game/level/LvLManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

class MenuScriptTest : public EngineFixture {
protected:
    void SetUp() override { Start(); }
    // A fresh install: a new engine with an empty store, on the menu scene.
    void Start() {
        engine.reset();
        LevelChoice::Current().Reset();
        EngineSettings s;
        s.headless = true;
        s.contentDir = GS_CONTENT_DIR;
        s.seed = 11;
        engine = std::make_unique<Engine>(s);
        Application::quitRequested = false;
        ASSERT_TRUE(engine->LoadSceneNow(1)) << engine->lastLoadError();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
        Application::quitRequested = false;
    }
    // Runs a piece of script to its end; the test fails with its output when a step fails.
    std::string Script(const std::string& text) {
        std::ostringstream out;
        ScriptRunner runner(engine.get(), out);
        std::string error;
        EXPECT_TRUE(runner.Parse("skip-ads on\n" + text, "menu.txt", error)) << error;
        LevelRun run;
        run.script = &runner;
        int rc = run.PlayHeadless(*engine, 1.0f / 90, 200000);
        EXPECT_EQ(rc, 0) << out.str();
        EXPECT_TRUE(runner.finished()) << out.str();
        return out.str();
    }
    static int Field(const std::string& out, const std::string& name) {
        size_t at = out.find("\"" + name + "\":");
        return at == std::string::npos ? -1000 : std::stoi(out.substr(at + name.size() + 3));
    }
};

// Each mode from the main panel to its first level; the bot wins it, and the victory's keys are
// in the store. NEXT LEVEL plays the second level, and the list, opened again, has the third chosen.
TEST_F(MenuScriptTest, EveryModeFromTheMainPanelToAWonLevelAndOn) {
    struct Case {
        const char* name;
        const char* road;          // from the mode choice to the level on screen
        int mode;
        const char* progressKey;
        const char* starKey;       // "" when the mode keeps no stars
    } cases[] = {
        {"career", "tap CAREER\ntap NEXT\nexpect ChapterSelePanel\ntap NEXT\nexpect LevelSelePanel\ntap PLAY\n", 1,
         "LevelAt0", "Star10"},
        {"flying", "tap FLYING\ntap NEXT\nexpect LevelSelePanel\ntap PLAY\n", 2, "FlyLevel", "FlyStar1"},
        {"transport", "tap TRANSPORT\ntap NEXT\nexpect LevelSelePanel\ntap PLAY\n", 4, "TransportLevel", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const int coins = Prefs::GetInt(PrefKeys::Coins, 0);
        EXPECT_EQ(coins, 500);   // the first-run wallet
        Script("until LET'S GO\ntap LET'S GO\nuntil PlayBtn\ntap PLAY\nexpect ModeSelePanel\n" + std::string(c.road) + "until ObjectivePanel 20\n");
        EXPECT_EQ(LevelChoice::Current().currentModeSelect, c.mode);
        EXPECT_EQ(LevelChoice::Current().currentLevel, 1);
        EXPECT_EQ(LevelChoice::Current().currentChapter, c.mode == 1 ? 1 : 0);

        std::string won = Script("play\n");
        ASSERT_NE(won.find("play: result {\"outcome\":\"victory\""), std::string::npos) << won;
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 1);
        if (*c.starKey) EXPECT_EQ(Prefs::GetInt(c.starKey, 0), Field(won, "stars"));
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), coins + Field(won, "coins"));
        if (c.mode == 1) EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 10);

        std::string second = Script("tap NEXT LEVEL\nuntil ObjectivePanel 20\nplay\n");
        ASSERT_NE(second.find("play: result {\"outcome\":\"victory\""), std::string::npos) << second;
        EXPECT_EQ(LevelChoice::Current().currentLevel, 2);
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), 2);
        Script("tap HOME\nuntil MainPanel 20\nexpect-not ObjectivePanel\n");
        EXPECT_EQ(LevelChoice::Current().currentModeSelect, 0);   // a new choice starts
        // The furthest level is chosen when the list opens again.
        std::string toList(c.road);
        toList.erase(toList.rfind("tap PLAY\n"));   // the road up to the level list
        Script("tap PLAY\n" + toList + "expect LevelSelePanel/Levels/Level3/Frame\n"
               "expect-not LevelSelePanel/Levels/Level1/Frame\n");
        EXPECT_EQ(LevelChoice::Current().currentLevel, 3);
    }
}

// The free mode goes from its map list through the shop's place straight into the map: no level
// list, "FreeModeSet" holds the map and the level scene builds that map's level.
TEST_F(MenuScriptTest, TheFreeModeStartsTheChosenMap) {
    Script("until LET'S GO\ntap LET'S GO\nuntil PlayBtn\ntap PLAY\ntap FREE MODE\ntap NEXT\nexpect FreeModeSelPanel\n"
           "expect FreeModeSelPanel/Maps/Map1/Frame\nexpect FreeModeSelPanel/Maps/Map2\nexpect FreeModeSelPanel/Maps/Map3\ntap NEXT\n"
           "until ObjectivePanel 20\n");
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeModeSet, 0), 1);
    ASSERT_TRUE(LvLManager::Instance);
    EXPECT_FALSE(LvLManager::Instance->ActiveObjectives.empty());
}

// Back goes one page back, and on the main panel asks before leaving; settings close with OK.
TEST_F(MenuScriptTest, BackKeyAndButtonsWalkBackAndQuitAsks) {
    Script("until LET'S GO\ntap LET'S GO\nuntil PlayBtn\ntap PLAY\ntap CAREER\ntap NEXT\ntap BACK\nexpect ModeSelePanel\ntap BACK\nexpect MainPanel\n"
           "tap ShowSettings\nexpect Settings\ntap OK\nexpect-not Settings\ntap QUIT\nexpect Leave Grave Shift?\n"
           "tap STAY\nexpect-not QuitDialog\nexpect MainPanel\n");
    EXPECT_FALSE(Application::quitRequested);
    Script("tap QUIT\ntap LEAVE\n");
    EXPECT_TRUE(Application::quitRequested);
}

// Chapters the player has not opened, or the build does not have, say why and stay unchosen.
TEST_F(MenuScriptTest, ALockedChapterSaysWhyAndChangesNothing) {
    Script("until LET'S GO\ntap LET'S GO\nuntil PlayBtn\ntap PLAY\ntap CAREER\ntap NEXT\nexpect ChapterSelePanel/Chapters/Chapter1/Frame\n"
           "expect 0%\nexpect ChapterSelePanel/Chapters/Chapter2/Card/Lock\ntap CHAPTER 2\n"
           "expect Finish chapter 1 to open chapter 2\nexpect ChapterSelePanel/Chapters/Chapter1/Frame\n"
           "expect-not ChapterSelePanel/Chapters/Chapter2/Frame\n");
    EXPECT_EQ(LevelChoice::Current().currentChapter, 1);
}

} // namespace
