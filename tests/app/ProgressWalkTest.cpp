// The stored progress walked through every career level the build ships, one chapter a test,
// through the real level scene and its flow: each level is started as its predecessor's NEXT
// button starts it, won (the victory the level manager calls when its last objective
// completes), and its NEXT pressed. After each chapter the stored keys are those of a player
// who won it whole, and the menu opens the next chapter when the build has one. A chapter starts
// from the keys the chapters before it leave, so the chapters run side by side. The last flying
// and transport levels end their modes. Levels the content lacks are not faked: a chapter or
// mode that ends early sends NEXT back to the menu's list, as the game does.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "app/ShippedLevels.h"
#include "engine/content/ContentFiles.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

constexpr int kLevels = LevelChoice::LevelsPerChapter;
constexpr int kLastChapter = 4;
constexpr float kFrame = 1.0f / 30;

// What the build ships, by mode and chapter: the number of levels of each.
struct Content {
    std::map<int, int> career;   // chapter -> levels
    int flying = 0, transport = 0;
};
Content Shipped() {
    Content c;
    std::vector<ShippedLevel> levels;
    std::string error;
    ContentFiles::SetRoot(GS_CONTENT_DIR);
    if (!ShippedLevels::Read(levels, error)) ADD_FAILURE() << error;
    for (const ShippedLevel& l : levels) {
        if (l.mode == 1) c.career[l.chapter] = std::max(c.career[l.chapter], l.level);
        if (l.mode == 2) c.flying = std::max(c.flying, l.level);
        if (l.mode == 4) c.transport = std::max(c.transport, l.level);
    }
    return c;
}

class ProgressWalk : public EngineFixture {
protected:
    void SetUp() override {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        settings.seed = 5;
        engine = std::make_unique<Engine>(settings);
        Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
        content = Shipped();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    // Steps frames until `done` or `seconds` of game time; false on the time.
    template <class Done>
    bool Until(Done done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            engine->Step(kFrame);
            if (done()) return true;
        }
        return done();
    }
    // A new level scene (not the one of the last victory) has made the level chosen now.
    bool LevelUp(int mode, int chapter, int level) const {
        const LevelChoice& c = LevelChoice::Current();
        return GameManager::Instance && GameManager::Instance.Get() != lastWon.Get() && ChaptersScripts::Instance &&
               LvLManager::Instance && LvLManager::Instance->LvlNum == level - 1 && c.currentModeSelect == mode &&
               (mode != 1 || c.currentChapter == chapter) && c.currentLevel == level;
    }
    // The victory of the level in play, through the flow, with the player's health at full; true
    // once its panel is complete (the level badge shown, the stars stored).
    bool Win() {
        lastWon = GameManager::Instance;
        ChaptersScripts::Instance->GameWin_NextLevel();
        if (!Until([] { return UIManager::Instance && UIManager::Instance->LevelLogo &&
                               UIManager::Instance->LevelLogo->activeInHierarchy(); }, 8))
            return false;
        Until([] { return false; }, 1.2f);   // the third star comes 2.4 s after the panel, 0.9 s after the badge
        return true;
    }
    // The victory panel's NEXT button, as a finger presses it.
    static bool PressNext() {
        UIManager* ui = UIManager::Instance.Get();
        if (!ui || !ui->WinNextBtn || !ui->WinNextBtn->activeInHierarchy()) return false;
        Button* b = ui->WinNextBtn->GetComponent<Button>();
        if (!b) return false;
        b->onClick.Invoke();
        return true;
    }
    static bool InMenu() { return CareerModeManager::Instance.Get() != nullptr && !GameManager::Instance; }

    // Starts `level` of the mode from the command line's way in (the first of a walk).
    void Start(int mode, int chapter, int level) {
        BotRunner run;
        run.launch = {mode, chapter, level, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        ASSERT_TRUE(Until([&] { return LevelUp(mode, chapter, level); }, 5)) << "the level did not start";
    }

    Content content;
    Ref<GameManager> lastWon;   // the level scene of the last victory
};

struct ChapterCase {
    int chapter;
};
std::string ChapterName(const testing::TestParamInfo<ChapterCase>& info) { return "Chapter" + std::to_string(info.param.chapter); }

class ProgressWalkChapterTest : public ProgressWalk, public testing::WithParamInterface<ChapterCase> {};

TEST_P(ProgressWalkChapterTest, EveryLevelWonInTurnLeavesTheChapterCompleteAndOpensTheNext) {
    const int chapter = GetParam().chapter;
    const int c = chapter - 1;
    auto it = content.career.find(chapter);
    if (it == content.career.end()) GTEST_SKIP() << "the build has no chapter " << chapter << " yet";
    const int levels = it->second;
    ASSERT_LE(levels, kLevels);
    // The keys the chapters before this one leave: each won whole.
    for (int done = 0; done < c; ++done) {
        Prefs::SetInt(PrefKeys::LevelAt(done), kLevels);
        Prefs::SetInt(PrefKeys::ChapterCompletePer(done), 100);
    }
    Prefs::SetInt(PrefKeys::ChapterAt, c);

    Start(1, chapter, 1);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("career " + std::to_string(chapter) + "-" + std::to_string(level));
        ASSERT_TRUE(LevelUp(1, chapter, level)) << "NEXT did not start the level";
        ASSERT_TRUE(Win()) << "the victory panel never completed";
        EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(c), 0), level);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(c), 0), 10 * level);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(level, c), 0), 3) << "won with full health";
        UIManager* ui = UIManager::Instance.Get();
        const bool last = level == kLevels;
        EXPECT_EQ(ui->ChapterWinLogo->activeInHierarchy(), last) << "the chapter's badge shows on its level 10 only";
        if (last && chapter == kLastChapter) {
            // The career's end: no next level, and no progress key moves past it.
            EXPECT_FALSE(ui->WinNextBtn->activeInHierarchy());
            EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), c);
            break;
        }
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), last ? chapter : c);
        ASSERT_TRUE(PressNext()) << "the victory panel has no NEXT to press";
        const bool nextShipped = level < levels || (last && content.career.count(chapter + 1));
        if (!nextShipped) {
            // The last level this build has: NEXT goes back to the menu, never to a level that
            // does not exist.
            ASSERT_TRUE(Until(InMenu, 10)) << "NEXT after the last shipped level did not go back to the menu";
            EXPECT_EQ(LevelChoice::Current().levelMissing, "");
            break;
        }
        const int nextChapter = last ? chapter + 1 : chapter, nextLevel = last ? 1 : level + 1;
        ASSERT_TRUE(Until([&] { return LevelUp(1, nextChapter, nextLevel); }, 10)) << "NEXT did not load the next level";
        if (last) break;   // the next chapter's own test walks it
    }
    if (levels < kLevels) {
        // A chapter the content has not finished yet: it is not complete and opens nothing.
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), c);
        return;
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(c), 0), kLevels);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(c), 0), 100);
    if (chapter == kLastChapter) return;
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), chapter);
    // The menu opens the next chapter exactly when the build has it.
    ASSERT_TRUE(engine->LoadSceneNow(1));
    ASSERT_TRUE(Until([] { return CareerModeManager::Instance.Get() != nullptr; }, 5));
    CareerModeManager* menu = CareerModeManager::Instance.Get();
    ASSERT_GT(menu->ChapterLockImage.size(), static_cast<size_t>(chapter));
    menu->OnEnable();
    GameObject* lock = menu->ChapterLockImage[static_cast<size_t>(chapter)].Get();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->activeSelf(), content.career.count(chapter + 1) == 0)
        << "chapter " << chapter + 1 << (content.career.count(chapter + 1) ? " is shipped but stays locked" : " is not shipped but opens");
    // The card of the chapter just won reads full; the one it opened starts empty, and its level
    // list offers its first level only.
    ASSERT_GT(menu->PercentageChapterCompl.size(), static_cast<size_t>(chapter));
    EXPECT_EQ(menu->PercentageChapterCompl[static_cast<size_t>(c)]->text, "100%");
    if (!content.career.count(chapter + 1)) return;
    EXPECT_EQ(menu->PercentageChapterCompl[static_cast<size_t>(chapter)]->text, "0%");
    LevelChoice::Current().currentModeSelect = 1;
    menu->onClickChapter(chapter);
    for (size_t i = 0; i < menu->LevelButton.size(); ++i) {
        ASSERT_TRUE(menu->LevelButton[i]);
        EXPECT_EQ(menu->LevelButton[i]->interactable, i == 0) << "chapter " << chapter + 1 << " level " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Career, ProgressWalkChapterTest, testing::Values(ChapterCase{1}, ChapterCase{2}, ChapterCase{3}, ChapterCase{4}),
                         ChapterName);

// The flying and transport modes walked level by level the same way. Their level 10 ends the
// mode: the badge, no NEXT, and no progress key written for it.
struct ModeCase {
    const char* name;
    int mode;
    const char* key;
};
std::string ModeName(const testing::TestParamInfo<ModeCase>& info) { return info.param.name; }

class ProgressWalkModeTest : public ProgressWalk, public testing::WithParamInterface<ModeCase> {};

TEST_P(ProgressWalkModeTest, EveryLevelWonInTurnAndTheLastEndsTheMode) {
    const ModeCase& m = GetParam();
    const int levels = m.mode == 2 ? content.flying : content.transport;
    ASSERT_GE(levels, 1) << "the build ships no " << m.name << " level";
    Start(m.mode, 0, 1);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(std::string(m.name) + " " + std::to_string(level));
        ASSERT_TRUE(LevelUp(m.mode, 0, level));
        ASSERT_TRUE(Win());
        UIManager* ui = UIManager::Instance.Get();
        if (level == kLevels) {
            EXPECT_TRUE(ui->ChapterWinLogo->activeInHierarchy()) << "the mode's last level shows the badge";
            EXPECT_FALSE(ui->WinNextBtn->activeInHierarchy()) << "and has no NEXT";
            EXPECT_EQ(Prefs::GetInt(m.key, 0), kLevels - 1) << "no progress key is written for the last level";
            break;
        }
        EXPECT_EQ(Prefs::GetInt(m.key, 0), level);
        EXPECT_FALSE(ui->ChapterWinLogo->activeInHierarchy());
        if (m.mode == 2) {
            EXPECT_EQ(Prefs::GetInt(PrefKeys::FlyStar(level), 0), 3);
        }
        ASSERT_TRUE(PressNext());
        if (level == levels) {
            ASSERT_TRUE(Until(InMenu, 10)) << "NEXT after the last shipped level did not go back to the menu";
            break;
        }
        ASSERT_TRUE(Until([&] { return LevelUp(m.mode, 0, level + 1); }, 10));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgressWalkModeTest,
                         testing::Values(ModeCase{"flying", 2, "FlyLevel"}, ModeCase{"transport", 4, "TransportLevel"}), ModeName);

} // namespace
