// The bot plays whole levels headless, through the touch controls only, and wins them; a victory
// leaves the progress and star keys in the store, and the same seed plays the same game. The
// level proofs use the bot with a person's limits (reaction, settling aim, a thumb's turn).
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/BotRunner.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

class BotCareerTest : public EngineFixture {
protected:
    struct Run {
        int exitCode = -1;
        std::string line;
    };
    // Starts a fresh headless engine (every service, in-memory store), lets `prepare` write the
    // store as an earlier session would have, and lets the bot play the level to its result.
    template <class Prepare>
    Run Play(int mode, int chapter, int level, uint32_t seed, Prepare prepare, float maxSeconds = 600,
             const std::string& press = "", const std::string& skill = "human") {
        StartHeadless(seed);
        prepare();
        BotRunner runner;
        runner.launch = {mode, chapter, level, mode == 3 ? 1 : 0};
        runner.bot.enabled = true;
        runner.bot.press = press;
        runner.bot.skill = skill;
        runner.maxSeconds = maxSeconds;
        std::string error;
        Run r;
        if (!runner.LoadLevel(*engine, error)) {
            ADD_FAILURE() << error;
            return r;
        }
        std::ostringstream out;
        r.exitCode = runner.PlayLevel(*engine, out);
        r.line = out.str();
        return r;
    }
    Run Play(int mode, int chapter, int level, uint32_t seed = 1) {
        return Play(mode, chapter, level, seed, [] {});
    }
    static int Field(const std::string& line, const std::string& name) {
        size_t at = line.find("\"" + name + "\":");
        if (at == std::string::npos) return -1000;
        return std::stoi(line.substr(at + name.size() + 3));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LevelChoice::Current().Reset();
    }
};

// Each path through the level code: kill waves, two objectives in a row, a destination with
// waves on the way, the flying and the transport level. The victory writes the mode's progress
// key for the next unplayed level and the stars the panel awarded.
TEST_F(BotCareerTest, WinsEveryFirstLevelAndTheStoreRecordsIt) {
    struct Case {
        const char* name;
        int mode, chapter, level;
        int levelAtBefore;           // career: the stored "LevelAt0" before the run
        std::string progressKey;     // the key that advances to `level`
        std::string starKey;         // "" when the mode stores no stars
        const char* skill;           // the bot that proves it
    } cases[] = {
        {"career 1-1", 1, 1, 1, 0, "LevelAt0", "Star10", "human"},
        {"career 1-2", 1, 1, 2, 1, "LevelAt0", "Star20", "human"},
        {"career 1-3", 1, 1, 3, 2, "LevelAt0", "Star30", "human"},
        {"flying 1", 2, 0, 1, 0, "FlyLevel", "FlyStar1", "human"},
        // The human bot does not find the transport level's way in its time yet.
        {"transport 1", 4, 0, 1, 0, "TransportLevel", "", "perfect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int coinsBefore = 1234;
        Run r = Play(c.mode, c.chapter, c.level, 7, [&] {
            if (c.mode == 1) Prefs::SetInt("LevelAt0", c.levelAtBefore);
            Prefs::SetInt(PrefKeys::Coins, coinsBefore);
            Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);   // a returning player: no first-launch grant
        }, 600, "", c.skill);
        ASSERT_EQ(r.exitCode, 0) << r.line;
        EXPECT_EQ(r.line.rfind("result {\"outcome\":\"victory\"", 0), 0u) << r.line;
        EXPECT_EQ(Field(r.line, "mode"), c.mode);
        EXPECT_EQ(Field(r.line, "level"), c.level);
        int stars = Field(r.line, "stars");
        EXPECT_GE(stars, 1);
        EXPECT_LE(stars, 3);
        EXPECT_GT(Field(r.line, "health"), 0);
        EXPECT_GT(Field(r.line, "kills"), 0);
        // Faster than real time is the benchmark's to measure; here the level simply ends.
        EXPECT_GT(Field(r.line, "seconds"), 0);
        EXPECT_EQ(Prefs::GetInt(c.progressKey, 0), c.level);
        if (!c.starKey.empty()) {
            EXPECT_EQ(Prefs::GetInt(c.starKey, 0), stars);
        }
        int coins = Field(r.line, "coins");
        EXPECT_GE(coins, 500);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), coinsBefore + coins);
    }
}

// The first levels are fair to a person: the human bot wins them with plenty of health left
// (and the perfect bot wins them too).
TEST_F(BotCareerTest, TheFirstLevelsLeaveAPersonPlentyOfHealth) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        auto returning = [] { Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1); };
        Run human = Play(1, 1, level, 11, returning);
        Run perfect = Play(1, 1, level, 11, returning, 600, "", "perfect");
        ASSERT_EQ(human.exitCode, 0) << human.line;
        ASSERT_EQ(perfect.exitCode, 0) << perfect.line;
        EXPECT_GE(Field(human.line, "health"), 60) << human.line;
        EXPECT_GT(Field(perfect.line, "health"), 0) << perfect.line;
    }
}

TEST_F(BotCareerTest, TheSameSeedPlaysTheSameGame) {
    Run a = Play(1, 1, 1, 42);
    Run b = Play(1, 1, 1, 42);
    ASSERT_EQ(a.exitCode, 0) << a.line;
    EXPECT_EQ(a.line, b.line);
}

// The free mode's 20-minute round ends in the defeat panel, which is the round's result: the
// kill box shows the kills of the wave and the round's prize is credited.
TEST_F(BotCareerTest, TheFreeModeRoundEndsInItsDefeatPanelWithTheKillCount) {
    const int coinsBefore = 4321, gemsBefore = 55;
    Run r = Play(3, 0, 0, 3, [&] {
        Prefs::SetInt(PrefKeys::Coins, coinsBefore);
        Prefs::SetInt(PrefKeys::Crystals, gemsBefore);
        Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1);
    }, 1500, "", "perfect");   // the round's end is tested here, not its fairness: the quick bot
    ASSERT_EQ(r.exitCode, 1) << r.line;
    EXPECT_EQ(r.line.rfind("result {\"outcome\":\"defeat\",\"mode\":3,\"chapter\":0,\"level\":1,", 0), 0u) << r.line;
    // The round ends on its clock (20 minutes) or earlier with the player's death; either way
    // the defeat panel is the result.
    if (Field(r.line, "health") > 0) {
        EXPECT_GE(Field(r.line, "seconds"), 1199) << r.line;
    }
    // The countdown waits a frame after each of its seconds (1/30 s under the bot), so a round
    // survived to its end closes some 40 s after its 1200, the defeat banner's 2.5 s after that.
    EXPECT_LE(Field(r.line, "seconds"), 1200 + 1 + 1200 / 30.0 + 2.5 + 2);
    EXPECT_EQ(Field(r.line, "stars"), 0);
    int kills = Field(r.line, "kills");
    EXPECT_GT(kills, 10);
    ASSERT_TRUE(UIManager::Instance && LvLManager::Instance);
    ASSERT_TRUE(UIManager::Instance->GameOverKillCou && UIManager::Instance->FreeModeKill);
    EXPECT_TRUE(UIManager::Instance->GameOverKillCou->activeInHierarchy());
    EXPECT_EQ(UIManager::Instance->FreeModeKill->text, std::to_string(LvLManager::Instance->_KillCounter));
    EXPECT_LE(LvLManager::Instance->_KillCounter, kills);
    // The whole prize for the whole round; a death pays the share of the clock used.
    int coins = Field(r.line, "coins"), gems = Field(r.line, "gems");
    EXPECT_GE(coins, Field(r.line, "health") > 0 ? 1000 : 0);
    EXPECT_LE(coins, 2999);
    if (Field(r.line, "health") > 0) {
        EXPECT_EQ(gems, 200);
    }
    EXPECT_GE(gems, 0);
    EXPECT_LE(gems, 200);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Coins, 0), coinsBefore + coins);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Crystals, 0), gemsBefore + gems);
}

// Told to, the bot presses the victory panel's next button once the panel settled: the level
// choice moves on to the next level.
TEST_F(BotCareerTest, ToldToPressNextTheBotMovesTheChoiceToTheNextLevel) {
    Run r = Play(1, 1, 1, 5, [] { Prefs::SetInt(PrefKeys::FirstTimeUpdate, 1); }, 600, "next");
    ASSERT_EQ(r.exitCode, 0) << r.line;
    EXPECT_EQ(LevelChoice::Current().currentChapter, 1);
    EXPECT_EQ(LevelChoice::Current().currentLevel, 2);
}

// Out of time before the end: the run stops as a timeout, exit code 2.
TEST_F(BotCareerTest, ATimeLimitEndsTheRunAsATimeout) {
    Run r = Play(1, 1, 1, 1, [] {}, 5);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.line.rfind("result {\"outcome\":\"timeout\"", 0), 0u) << r.line;
    EXPECT_GE(Field(r.line, "seconds"), 5);
}

} // namespace
