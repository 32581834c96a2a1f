// The end of a level started from the command line: when it counts as ended, what the result
// line says (from the game's own state) and the exit code of each outcome.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "app/LevelResult.h"
#include "game/enemies/Enemy.h"
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/WinPanelManager.h"
#include "game/menus/LevelChoice.h"
#include "game/player/Health.h"
#include "game/progress/CurrencyManager.h"
#include "support/EngineFixture.h"

namespace {

TEST(LevelResultLineTest, FieldsInTheirOrderAndAnExitCodePerOutcome) {
    LevelResultLine l;
    l.outcome = LevelOutcome::Victory;
    l.mode = 1;
    l.chapter = 2;
    l.level = 3;
    l.health = 41.5f;
    l.stars = 2;
    l.coins = 812;
    l.gems = 64;
    l.kills = 17;
    l.seconds = 83.4249;
    l.shots = 40;
    l.hits = 29;
    l.ammo = 58;
    l.kits = 1;
    l.stuck = 2.26;
    EXPECT_EQ(l.ToString(),
              "result {\"outcome\":\"victory\",\"mode\":1,\"chapter\":2,\"level\":3,\"health\":41.5,\"stars\":2,"
              "\"coins\":812,\"gems\":64,\"kills\":17,\"seconds\":83.42,\"shots\":40,\"hits\":29,\"ammo\":58,"
              "\"kits\":1,\"stuck\":2.3}");
    l.outcome = LevelOutcome::Defeat;
    l.health = -12;
    EXPECT_NE(l.ToString().find("\"outcome\":\"defeat\",\"mode\":1,\"chapter\":2,\"level\":3,\"health\":-12,"), std::string::npos);
    struct Case {
        LevelOutcome outcome;
        int code;
    } cases[] = {{LevelOutcome::Victory, 0}, {LevelOutcome::Defeat, 1}, {LevelOutcome::Timeout, 2}};
    for (auto& c : cases) EXPECT_EQ(LevelResult::ExitCode(c.outcome), c.code);
}

// Career chapter 1 level 1, headless with every service, as the command line starts it; a
// wallet is added so the prizes are credited as in a run that came through the menu.
class LevelResultFlowTest : public EngineFixture {
protected:
    static constexpr float kFrame = 1.0f / 90.0f;

    void Launch(double maxSeconds = 1500) {
        EngineSettings s;
        s.headless = true;
        s.contentDir = GS_CONTENT_DIR;
        s.seed = 11;
        engine = std::make_unique<Engine>(s);
        GameObject* wallet = GameObject::Create("Wallet");
        wallet->AddComponent<CurrencyManager>();
        BotRunner run;
        run.launch = {1, 1, 1, 0};
        std::string error;
        ASSERT_TRUE(run.LoadLevel(*engine, error)) << error;
        result = std::make_unique<LevelResult>(maxSeconds);
        result->Begin();
        Frames(20);   // the chosen level is created and its manager has read its objectives
        ASSERT_TRUE(GameManager::Instance && GameManager::Instance->FPP_Player);
        ASSERT_TRUE(ChaptersScripts::Instance);
    }
    // Steps frames, checking for the end after each as the program does; true when it ended.
    bool Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Step(kFrame);
            if (result->Check()) return true;
        }
        return false;
    }
    Health& PlayerHealth() { return *GameManager::Instance->FPP_Player->GetComponent<Health>(); }
    void TearDown() override {
        result.reset();
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
    std::unique_ptr<LevelResult> result;
};

TEST_F(LevelResultFlowTest, AVictoryEndsWhenThePanelIsCompleteWithItsStarsAndCreditedPrize) {
    struct Case {
        int damage;
        int stars;
    } cases[] = {{0, 3}, {60, 2}, {70, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Launch();
        if (c.damage) PlayerHealth().SetDamage(c.damage);
        // Two kills through the game's own event count; the level manager hears them too.
        GameObject* dead = GameObject::Create("Dead");
        Enemy::OnKillEnemy.Invoke(dead);
        Enemy::OnKillEnemy.Invoke(dead);
        const double wonAt = engine->gameTime();
        ChaptersScripts::Instance->GameWin_NextLevel();
        ASSERT_TRUE(Frames(90 * 8)) << "no end within 8 s of the victory";
        UIManager* ui = UIManager::Instance.Get();
        // Ended only with the badge shown and the last star stored (3 s banner + 2.4 s of stars).
        EXPECT_TRUE(ui->LevelLogo->activeInHierarchy());
        WinPanelManager* panel = ui->GameWinPanel->GetComponentInChildren<WinPanelManager>(true);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->starid, c.stars);
        const LevelResultLine& l = result->line();
        EXPECT_EQ(l.outcome, LevelOutcome::Victory);
        EXPECT_EQ(l.mode, 1);
        EXPECT_EQ(l.chapter, 1);
        EXPECT_EQ(l.level, 1);
        EXPECT_EQ(l.health, 100.0f - static_cast<float>(c.damage));
        EXPECT_EQ(l.stars, c.stars);
        EXPECT_EQ(l.coins, ChaptersScripts::Instance->WinTotalCoins);
        EXPECT_EQ(l.gems, ChaptersScripts::Instance->WinTotalGems);
        EXPECT_GE(l.coins, 500 + 150);   // the draw plus the level's prize
        EXPECT_EQ(l.kills, 2);
        const double after = engine->gameTime() - wonAt;
        EXPECT_GE(after, c.stars == 3 ? 3 + 2.4 - 0.02 : 3 + 1.5 - 0.02) << "ended before the panel was complete";
        EXPECT_LT(after, 3 + 2.4 + 0.1);
        EXPECT_NEAR(l.seconds, engine->gameTime(), 1e-6);
        // Once: later frames do not end it again.
        EXPECT_FALSE(Frames(5));
        result.reset();
        engine.reset();
        LevelChoice::Current().Reset();
    }
}

TEST_F(LevelResultFlowTest, ADefeatEndsWhenItsPanelShowsWithTheConsolationPrize) {
    Launch();
    PlayerHealth().SetDamage(250);
    ASSERT_TRUE(Frames(90 * 4)) << "no end within 4 s of the death";
    EXPECT_TRUE(UIManager::Instance->GameOverPanel->activeInHierarchy());
    const LevelResultLine& l = result->line();
    EXPECT_EQ(l.outcome, LevelOutcome::Defeat);
    EXPECT_EQ(l.health, 0.0f) << "the blow took 250 of 100: nothing is left, not -150";
    EXPECT_EQ(l.stars, 0);
    EXPECT_EQ(l.coins, ChaptersScripts::Instance->WinTotalCoins);
    EXPECT_EQ(l.coins, 0) << "dead before the level's clock started: no consolation earned";
    EXPECT_EQ(l.gems, 0);
    EXPECT_EQ(LevelResult::ExitCode(l.outcome), 1);
    // The defeat banner waits 2.5 s before the panel.
    EXPECT_GE(l.seconds, 20 * kFrame + 2.5 - 0.02);
    EXPECT_LT(l.seconds, 20 * kFrame + 2.5 + 0.1);
}

TEST_F(LevelResultFlowTest, NeitherInTimeIsATimeoutAtTheLimit) {
    Launch(2.0);
    ASSERT_TRUE(Frames(90 * 3));
    const LevelResultLine& l = result->line();
    EXPECT_EQ(l.outcome, LevelOutcome::Timeout);
    EXPECT_NEAR(l.seconds, 2.0, kFrame);
    EXPECT_EQ(l.health, 100.0f);
    EXPECT_EQ(l.coins, 0);
    EXPECT_EQ(LevelResult::ExitCode(l.outcome), 2);
}

// The program prints the line once and exits with the outcome's code.
TEST(LevelResultProgramTest, AHeadlessLevelPrintsItsTimeoutLineAndExitsTwo) {
    char tmpl[] = "/tmp/gs-result-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cmd = std::string(GS_GRAVESHIFT_EXE) + " --headless --mode 1 --chapter 1 --level 1 --max-seconds 1.5 --data-dir " +
                      dir + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    const std::string line =
        "result {\"outcome\":\"timeout\",\"mode\":1,\"chapter\":1,\"level\":1,\"health\":100,\"stars\":0,\"coins\":0,"
        "\"gems\":0,\"kills\":0,\"seconds\":1.50,\"shots\":0,\"hits\":0,\"ammo\":";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(out.find(",\"kits\":0,\"stuck\":0.0}\n"), std::string::npos) << "nothing fired, nothing used, no zombie: " << out;
    EXPECT_EQ(out.find("result "), out.rfind("result ")) << "printed more than once: " << out;
}

}  // namespace
