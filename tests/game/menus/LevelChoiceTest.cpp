/*
 * Checks that the chosen mode, chapter and level survive the change from the menu scene to the
 * level scene. The menu classes expose references into one shared LevelChoice, so a write through
 * them is still there when their components are gone. Entering the menu clears the choice, while
 * reloading the level keeps it. The remaining tests cover the step to the next level and the index
 * for the free-mode map.
 */
#include "game/menus/LevelChoice.h"

#include "game/menus/CareerModeManager.h"
#include "game/menus/MainMenuController.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

class LevelChoiceTest : public EngineFixture {
protected:
    void SetUp() override {
        // The choice is shared by the whole process and outlives each engine, so a value from an
        // earlier test would leak in without this.
        LevelChoice::Current().Reset();
        // The order gives the build indices used below: 0 splash, 1 menu, 2 level.
        WriteFile("scenes/build.json", R"({"scenes":["splash","menu","level"]})");
        WriteFile("scenes/splash.json", R"({"objects":[]})");
        WriteFile("scenes/menu.json", R"({"objects":[{"name":"Menu","components":[
            {"type":"MainMenuController"},{"type":"CareerModeManager"}]}]})");
        WriteFile("scenes/level.json", R"({"objects":[{"name":"LevelRoot"}]})");
        StartEngine({"prefs"}, TempDir());
    }
};

TEST_F(LevelChoiceTest, TheLevelSceneReadsTheMenusChoiceAfterTheMenuIsGone) {
    ASSERT_TRUE(engine->LoadSceneNow(1));
    // The accessors return references, so these assignments write straight into the shared choice.
    MainMenuController::currentModeSelect() = 1;
    CareerModeManager::currentChapter() = 2;
    CareerModeManager::currentLevel() = 5;
    engine->RequestSceneLoad(2);
    // A requested load takes place during the next step, unlike LoadSceneNow.
    Steps(1);
    ASSERT_EQ(engine->activeScene().buildIndex, 2);
    EXPECT_FALSE(MainMenuController::Instance) << "the menu's components are gone";
    EXPECT_EQ(MainMenuController::currentModeSelect(), 1);
    EXPECT_EQ(CareerModeManager::currentChapter(), 2);
    EXPECT_EQ(CareerModeManager::currentLevel(), 5);
    // A restart reloads the level scene and keeps the same choice.
    engine->RequestSceneLoad(2);
    Steps(1);
    EXPECT_EQ(LevelChoice::Current().currentLevel, 5);
}

TEST_F(LevelChoiceTest, EnteringTheMenuAgainResetsTheChoice) {
    ASSERT_TRUE(engine->LoadSceneNow(1));
    // The order is mode, chapter, level. All three are non-zero, so each reset to 0 can be seen.
    LevelChoice::Current() = {4, 3, 7};
    engine->RequestSceneLoad(2);
    Steps(1);
    engine->RequestSceneLoad(1);
    Steps(1);
    EXPECT_TRUE(MainMenuController::Instance);
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 0);
    EXPECT_EQ(LevelChoice::Current().currentChapter, 0);
    EXPECT_EQ(LevelChoice::Current().currentLevel, 0);
}

TEST_F(LevelChoiceTest, NextLevelAdvancesLevelAndCareerChapter) {
    struct Case {
        GameMode mode;
        int chapter, level;
        int wantChapter, wantLevel;
    };
    // Only Career turns level 10 into level 1 of the next chapter: 2/10 becomes 3/1. Flying and
    // Transport count on to 11 with chapter 0 unchanged.
    for (Case c : {Case{GameMode::Career, 2, 10, 3, 1}, Case{GameMode::Career, 1, 4, 1, 5},
                   Case{GameMode::Flying, 0, 10, 0, 11}, Case{GameMode::Transport, 0, 10, 0, 11},
                   Case{GameMode::Flying, 0, 3, 0, 4}}) {
        // Works on a local copy, so the shared choice is not touched.
        LevelChoice choice{static_cast<int>(c.mode), c.chapter, c.level};
        choice.AdvanceToNextLevel();
        EXPECT_EQ(choice.currentChapter, c.wantChapter) << "mode " << static_cast<int>(c.mode) << " level " << c.level;
        EXPECT_EQ(choice.currentLevel, c.wantLevel) << "mode " << static_cast<int>(c.mode) << " level " << c.level;
        EXPECT_EQ(choice.currentModeSelect, static_cast<int>(c.mode));
    }
}

TEST_F(LevelChoiceTest, FreeModeMapChoosesTheLevelObjectIndex) {
    EXPECT_EQ(LevelChoice::FreeModeLevelIndex(), -1) << "nothing chosen: no level object";
    // Maps are counted from 1 and level objects from 0, so map 3 gives index 2. With nothing
    // stored the result is -1, which callers must not use as an index.
    Prefs::SetInt("FreeModeSet", 3);
    EXPECT_EQ(LevelChoice::FreeModeLevelIndex(), 2);
}

TEST_F(LevelChoiceTest, StartedWithoutTheMenuNothingIsChosen) {
    // Loads the level scene directly. The zeros come from the reset in SetUp, as no menu has run.
    ASSERT_TRUE(engine->LoadSceneNow(2));
    EXPECT_EQ(LevelChoice::Current().currentModeSelect, 0);
    EXPECT_EQ(LevelChoice::Current().currentLevel, 0);
}

} // namespace
