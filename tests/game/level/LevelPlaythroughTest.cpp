// Whole levels of the real level scene, headless, from the opening dialogue to the end of the
// victory routine: the waves spawn and come, each kill counts, the objectives follow one another,
// and the victory writes exactly the progress and star keys of its mode. A fresh store per level,
// with the earlier levels of the mode already won where the level needs them to count as new.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlayDriver.h"
#include "app/BotRunner.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/Timer.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

struct StoredKey {
    std::string key;
    int before;   // written before the level; -1 = absent
};

struct Case {
    const char* name;
    int mode, chapter, level;
    std::vector<StoredKey> earlier;   // progress of the levels before this one
    const char* timerText;            // the countdown as the dialogue closes: the level's own length
    std::vector<std::pair<std::string, int>> progressAfter;   // progress keys after the victory
    std::string starKey;              // where the stars go; empty: the mode keeps none
    int levelPrize;                   // LvLManager.LevelPrize of the level template
    float healthAtVictory;            // the player's health (of 100) as the victory banner shows
    int stars;                        // the stars that health earns
};

class LevelPlaythroughTest : public EngineFixture {
protected:
    void Load(const Case& c) {
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        engine = std::make_unique<Engine>(settings);
        CurrencyManager::instance = nullptr;
        for (const StoredKey& k : c.earlier) Prefs::SetInt(k.key, k.before);
        BotRunner run;
        run.launch = {c.mode, c.chapter, c.level, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        engine->Step(1.0f / 30);   // the wallet's first frame writes its starting balance
    }
    // Plays until the victory routine ends, the defeat panel shows, or the time is up; `until`,
    // when given, ends it earlier.
    float Play(LevelPlayDriver& driver, float maxSeconds, std::string* timerAtStart = nullptr,
               const std::function<bool()>& until = {}) {
        const float dt = 1.0f / 30;
        float t = 0;
        bool wasOpen = false;
        for (; t < maxSeconds && !LevelPlayDriver::Won() && !LevelPlayDriver::Lost() && !(until && until()); t += dt) {
            driver.Act(dt);
            engine->Step(dt);
            bool open = LevelPlayDriver::DialogueOpen();
            if (wasOpen && !open && timerAtStart && timerAtStart->empty()) *timerAtStart = TimerText();
            wasOpen = open;
        }
        return t;
    }
    static std::string TimerText() {
        UIManager* ui = UIManager::Instance.Get();
        Timer* timer = ui && ui->GameTimer ? ui->GameTimer->GetComponent<Timer>() : nullptr;
        return timer && timer->uiText ? timer->uiText->text : std::string("(no timer)");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
        CurrencyManager::instance = nullptr;
    }
};

TEST_F(LevelPlaythroughTest, EachLevelPlaysFromDialogueToVictoryAndStoresItsProgress) {
    const Case cases[] = {
        {"career 1-1", 1, 1, 1, {}, "04:00", {{"LevelAt0", 1}, {"ChapterCompletePer0", 10}}, "Star10", 150, 100, 3},
        {"career 1-2", 1, 1, 2, {{"LevelAt0", 1}, {"ChapterCompletePer0", 10}}, "06:00",
         {{"LevelAt0", 2}, {"ChapterCompletePer0", 20}}, "Star20", 175, 33, 1},
        {"career 1-3", 1, 1, 3, {{"LevelAt0", 2}, {"ChapterCompletePer0", 20}}, "07:00",
         {{"LevelAt0", 3}, {"ChapterCompletePer0", 30}}, "Star30", 200, 50, 3},
        // A replay of a level already won: no progress key moves, the stars are overwritten
        // (here a stored count no victory can earn, so any new count is lower).
        {"career 1-1 replayed", 1, 1, 1, {{"LevelAt0", 5}, {"ChapterCompletePer0", 50}, {"Star10", 9}}, "04:00",
         {{"LevelAt0", 5}, {"ChapterCompletePer0", 50}}, "Star10", 150, 40, 2},
        {"flying 1", 2, 0, 1, {}, "05:00", {{"FlyLevel", 1}}, "FlyStar1", -1, 34, 2},
        {"transport 1", 4, 0, 1, {}, "06:00", {{"TransportLevel", 1}}, "", -1, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Load(c);
        if (HasFatalFailure()) return;
        const int coinsBefore = Prefs::GetInt(PrefKeys::Coins, 0);
        const int gemsBefore = Prefs::GetInt(PrefKeys::Crystals, 0);
        LevelPlayDriver driver;
        std::string timerAtStart;
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_TRUE(ui);
        float seconds = Play(driver, 400, &timerAtStart, [&] { return ui->GameWinBarPanel->activeInHierarchy(); });
        ASSERT_TRUE(ui->GameWinBarPanel->activeInHierarchy()) << "no victory banner after " << seconds << " s; defeat panel "
                                                              << LevelPlayDriver::Lost() << ", kills " << driver.kills;
        auto* health = GameManager::Instance->FPP_Player->GetComponent<Health>();
        ASSERT_TRUE(health);
        ASSERT_EQ(health->totalhp, 100);
        health->health = c.healthAtVictory;   // the stars are counted when the panel follows the banner
        seconds += Play(driver, 10);
        ASSERT_TRUE(LevelPlayDriver::Won()) << "no victory after " << seconds << " s; defeat panel "
                                            << LevelPlayDriver::Lost() << ", kills " << driver.kills;
        for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        EXPECT_EQ(timerAtStart, c.timerText);
        EXPECT_GT(driver.kills, 0);

        // Every objective ran to its end and the flow is a victory.
        LvLManager* lvl = LvLManager::Instance.Get();
        ASSERT_TRUE(lvl);
        EXPECT_EQ(lvl->ActiveObjectiveId, static_cast<int>(lvl->ActiveObjectives.size()) - 1);
        ChaptersScripts* flow = ChaptersScripts::Instance.Get();
        ASSERT_TRUE(flow);
        EXPECT_TRUE(flow->WinBool);

        // The progress keys of the mode, and no others of the other modes.
        for (auto& [key, value] : c.progressAfter) EXPECT_EQ(Prefs::GetInt(key, -1), value) << key;
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Territorial, 0), 1);
        if (c.mode != 2) {
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::FlyLevel));
        }
        if (c.mode != 4) {
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::TransportLevel));
        }
        if (c.mode != 1) {
            EXPECT_FALSE(Prefs::HasKey("LevelAt0"));
        }
        // Only a chapter's tenth level completes it.
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::ChapterAt));
        // Chapter 1's keys end in 0: nothing is written under the next chapter's index.
        EXPECT_FALSE(Prefs::HasKey("LevelAt1"));
        EXPECT_FALSE(Prefs::HasKey("ChapterCompletePer1"));

        // Stars by the health left: one, a second with a third of it, a third with half. The star
        // routines run on after the badge; give them their 2.4 s.
        Steps(90, 1.0f / 30);
        int lit = 0;
        for (const char* star : {"Star0", "Star1", "Star2"})
            lit += GameObject::Find("Canvas")->transform().Find((std::string("GameWinPanel/Stars/") + star).c_str())->gameObject().activeSelf();
        EXPECT_EQ(lit, c.stars) << "stars shown on the panel";
        if (!c.starKey.empty()) {
            EXPECT_EQ(Prefs::GetInt(c.starKey, -1), c.stars) << c.starKey;
        }
        if (c.mode == 4) {
            EXPECT_FALSE(Prefs::HasKey("FlyStar1"));
            EXPECT_FALSE(Prefs::HasKey("Star10"));
        }

        // The prize: a draw plus the level's own, credited once, shown on the panel.
        if (c.levelPrize >= 0) {
            EXPECT_GE(flow->WinTotalCoins, 500 + c.levelPrize);
            EXPECT_LE(flow->WinTotalCoins, 999 + c.levelPrize);
        }
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), coinsBefore + flow->WinTotalCoins);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Crystals, 0), gemsBefore + flow->WinTotalGems);
        EXPECT_EQ(ui->TotalCoinWinText->text, std::to_string(flow->WinTotalCoins));
        EXPECT_FALSE(ui->GameControllPanel->activeSelf());
        engine.reset();
    }
}

// The free-mode round: kills count on the HUD, and the end of its countdown is the round's
// result, shown on the defeat panel with the kill count and the round's larger prize.
TEST_F(LevelPlaythroughTest, TheFreeModeRoundEndsInItsResultPanelWithTheKillCount) {
    LogCapture log;
    Case c{"free 1", 3, 0, 1, {}, "20:00", {}, "", -1, 0, 0};
    Load(c);
    Prefs::SetInt(PrefKeys::FreeModeSet, 1);
    LevelPlayDriver driver;
    std::string timerAtStart;
    // Twenty minutes are long for a test: play a while, then let the last seconds run out.
    Play(driver, 40, &timerAtStart);
    EXPECT_EQ(timerAtStart, "20:00");
    ASSERT_FALSE(LevelPlayDriver::Lost());
    LvLManager* lvl = LvLManager::Instance.Get();
    ASSERT_TRUE(lvl);
    EXPECT_GT(lvl->_KillCounter, 0) << "the round's enemies came and were put down";
    UIManager* ui = UIManager::Instance.Get();
    Timer* timer = ui->GameTimer->GetComponent<Timer>();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->Duration, 1200);
    timer->remainingDuration = 2;
    driver.killAfter = 1e9f;   // no more kills: the count on the panel is the one at the end
    Play(driver, 10);
    ASSERT_TRUE(LevelPlayDriver::Lost());
    const int kills = lvl->_KillCounter;
    EXPECT_TRUE(ui->GameOverKillCou->activeSelf());
    EXPECT_EQ(ui->FreeModeKill->text, std::to_string(kills));
    ChaptersScripts* flow = ChaptersScripts::Instance.Get();
    EXPECT_GE(flow->WinTotalCoins, 1000);
    EXPECT_LE(flow->WinTotalCoins, 2999);
    EXPECT_EQ(flow->WinTotalGems, 200);
    EXPECT_EQ(ui->TotalCoinlossText->text, std::to_string(flow->WinTotalCoins));
    EXPECT_FALSE(flow->WinBool);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// The player's death in a career level: the defeat banner, then its panel with the consolation
// prize; no progress is written.
TEST_F(LevelPlaythroughTest, DeathInALevelShowsTheDefeatPanelAndWritesNoProgress) {
    Case c{"career 1-1", 1, 1, 1, {}, "04:00", {}, "", -1, 0, 0};
    Load(c);
    LevelPlayDriver driver;
    driver.killAfter = 1e9f;
    UIManager* ui = UIManager::Instance.Get();
    for (float t = 0; t < 30 && !ui->GameControllPanel->activeInHierarchy(); t += 1.0f / 30) Play(driver, 1.0f / 30);
    ASSERT_TRUE(ui->GameControllPanel->activeInHierarchy());
    auto* health = GameManager::Instance->FPP_Player->GetComponent<Health>();
    health->SetDamage(static_cast<int>(health->health) + 1);
    Play(driver, 5);
    ASSERT_TRUE(LevelPlayDriver::Lost());
    EXPECT_FALSE(ui->GameControllPanel->activeSelf());
    ChaptersScripts* flow = ChaptersScripts::Instance.Get();
    // Dead in the first seconds of a four-minute clock: the consolation is that share of it.
    EXPECT_GE(flow->WinTotalCoins, 0);
    EXPECT_LT(flow->WinTotalCoins, 100);
    EXPECT_EQ(flow->WinTotalGems, 0);
    EXPECT_FALSE(ui->GameOverKillCou->activeSelf());
    EXPECT_FALSE(Prefs::HasKey("LevelAt0"));
    EXPECT_FALSE(Prefs::HasKey("Star10"));
}

} // namespace
