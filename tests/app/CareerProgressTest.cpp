// The whole career's stored progress, walked through the real level flow without the bot: every
// shipped level of every chapter is loaded as the game starts it and won through its victory
// routine, in order, on one store. After each chapter the keys say it is complete, the menu's
// chapter list opens the next one with the real percentages, and the next chapter's level list
// offers its first level only; the last chapter's last level shows the final badge and no next.
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

constexpr float kDt = 1.0f / 10;   // the victory routine waits whole seconds; coarse frames do

class CareerProgressTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        LevelChoice::Current().Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    // The menu as the player opens it: the chapter list drawn from the store.
    CareerModeManager* OpenMenu() {
        LevelChoice::Current().Reset();
        if (!engine->LoadSceneNow(1)) {
            ADD_FAILURE() << engine->lastLoadError();
            return nullptr;
        }
        Steps(3, kDt);
        return CareerModeManager::Instance.Get();   // its chapter list is drawn as the menu opens
    }
    // Loads the level the menu would start and lets its victory flow run to the level badge.
    void Win(int chapter, int level, bool& badge, bool& next) {
        BotRunner run;
        run.launch = {1, chapter, level, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        Steps(2, kDt);
        ChaptersScripts* flow = ChaptersScripts::Instance.Get();
        ASSERT_TRUE(flow);
        ASSERT_TRUE(LevelChoice::Current().levelMissing.empty()) << LevelChoice::Current().levelMissing;
        flow->GameWin_NextLevel();
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui);
        for (int i = 0; i < 80 && !(ui->LevelLogo && ui->LevelLogo->activeSelf()); ++i) engine->Step(kDt);
        ASSERT_TRUE(ui->LevelLogo->activeSelf()) << "the victory panel of " << chapter << "-" << level << " never finished";
        badge = ui->ChapterWinLogo && ui->ChapterWinLogo->activeSelf();
        next = ui->WinNextBtn && ui->WinNextBtn->activeSelf();
    }
};

TEST_F(CareerProgressTest, EveryChapterWonInOrderOpensTheNextInTheMenuAndTheLastEndsTheCareer) {
    LogCapture log;
    CareerModeManager* career = OpenMenu();
    ASSERT_TRUE(career);
    const int chapters = career->ChapterCount();
    ASSERT_GE(chapters, 2) << "the career ships more than its first chapter";
    ASSERT_LE(chapters, static_cast<int>(career->ChapterBtn.size())) << "every chapter has its card";
    for (int c = 1; c <= chapters; ++c) {
        SCOPED_TRACE("chapter " + std::to_string(c));
        ASSERT_EQ(career->LevelCount(1, c - 1), LevelChoice::LevelsPerChapter) << "a chapter is ten levels";
        for (int level = 1; level <= LevelChoice::LevelsPerChapter; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            bool badge = false, next = false;
            Win(c, level, badge, next);
            if (HasFatalFailure()) return;
            const bool last = level == LevelChoice::LevelsPerChapter;
            EXPECT_EQ(badge, last) << "the badge shows on a chapter's tenth level only";
            // The career's final level has nothing after it and keeps its keys as they were.
            const bool final = last && c == 4;
            EXPECT_EQ(next, !final);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(c - 1), -1), final ? 9 : level);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(c - 1), -1), final ? 90 : level * 10);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), last && !final ? c : c - 1);
        }
        career = OpenMenu();
        ASSERT_TRUE(career);
        for (int i = 0; i < static_cast<int>(career->ChapterBtn.size()); ++i) {
            SCOPED_TRACE("card " + std::to_string(i + 1));
            // Done chapters and the one just opened are unlocked; later ones, and any the build
            // lacks, stay locked.
            const bool open = i <= c && i < chapters;
            ASSERT_TRUE(career->ChapterLockImage[i]);
            EXPECT_EQ(career->ChapterLockImage[i]->activeSelf(), !open);
            const int percent = i < c ? (c == 4 && i == 3 ? 90 : 100) : 0;
            if (open) EXPECT_EQ(career->PercentageChapterCompl[i]->text, std::to_string(percent) + "%");
        }
        if (c < chapters) {
            // The next chapter's list offers its first level and keeps the rest locked.
            MainMenuController::currentModeSelect() = 1;
            career->onClickChapter(c);
            for (int i = 0; i < LevelChoice::LevelsPerChapter; ++i) {
                ASSERT_TRUE(career->LevelButton[i]);
                EXPECT_TRUE(career->LevelButton[i]->gameObject().activeSelf()) << "level " << i + 1 << " is in the build";
                EXPECT_EQ(career->LevelButton[i]->interactable, i == 0) << "level " << i + 1;
            }
        }
    }
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
