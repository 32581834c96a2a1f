// How a level ends: the victory flow with its prize, progress keys and stars, and the defeat
// flow with its consolation prize (the free mode's kill count), and the doubled prize.
#include "game/levelflow/ChaptersScripts.h"

#include "game/levelflow/FlowFixture.h"
#include "game/levelflow/GameManager.h"
#include "game/player/PlayerManager.h"

namespace {

// Plays the end of a level in simulated time and checks what the player sees and what is stored. A
// test starts a level with StartFlow(), stores the progress it needs, ends the level through Win()
// or GameOver(), then runs the clock to just before and just after each expected moment. Prizes
// are drawn at random, so they are checked against a range, and the change in the balance against
// the flow's own totals. Tests that loop over cases reset the engine after each one, except the
// last, which plays both endings in one level.
class ChaptersScriptsTest : public FlowFixture {
protected:
    // The first frame (health is taken as full there), then the player's health at the win.
    void Win(float health) {
        Steps(1);
        PlayerHealth().health = health;
        // Both balances are read right before the win, so the later difference is the prize alone.
        coinsBefore = Coins();
        gemsBefore = Gems();
        Flow().GameWin_NextLevel();
    }
    int coinsBefore = 0, gemsBefore = 0;
};

TEST_F(ChaptersScriptsTest, ACareerVictoryShowsTheBannerThenThePanelCreditsThePrizeAndWritesTheProgress) {
    StartFlow(1, 1, 3);
    // Two levels done makes level 3 the next unplayed one, so this win counts as progress: the
    // level goes from 2 to 3 and the percentage from 20 to 30.
    Prefs::SetInt(PrefKeys::LevelAt(0), 2);
    Prefs::SetInt(PrefKeys::ChapterCompletePer(0), 20);
    Win(100);
    EXPECT_TRUE(Obj("HUD/WinBar").activeSelf());
    EXPECT_FALSE(Obj("HUD/WinPanel").activeSelf());
    Run(2.9f);
    EXPECT_FALSE(Obj("HUD/WinPanel").activeSelf()) << "the banner stays 3 seconds";
    Run(0.2f);
    EXPECT_TRUE(Obj("HUD/WinPanel").activeSelf());
    EXPECT_FALSE(Obj("HUD/WinBar").activeSelf()) << "the banner would show as a band through the panel's dim";
    EXPECT_FALSE(Obj("HUD/Controls").activeSelf());
    EXPECT_EQ(TextOf("HUD/WinPanel/Level"), "3");
    // The draw differs from run to run, so its range is checked here; the exact amounts below are
    // compared with these totals.
    EXPECT_GE(Flow().WinTotalCoins, 500);
    EXPECT_LE(Flow().WinTotalCoins, 999);
    EXPECT_GE(Flow().WinTotalGems, 50);
    EXPECT_LE(Flow().WinTotalGems, 99);
    EXPECT_EQ(TextOf("HUD/WinPanel/Coins"), std::to_string(Flow().WinTotalCoins));
    EXPECT_EQ(Coins() - coinsBefore, Flow().WinTotalCoins);
    EXPECT_EQ(Gems() - gemsBefore, Flow().WinTotalGems);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(0), 0), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 30);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Territorial, 0), 1);
    EXPECT_FALSE(Obj("HUD/WinPanel/Logo").activeSelf());
    // 3.1 s have passed since the win, so this reaches 4.7 s, just after the badge is due at 3 +
    // 1.5 = 4.5 s.
    Run(1.6f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Logo").activeSelf()) << "the level badge comes 1.5 s after the panel";
    Run(2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(3, 0), -1), 3) << "full health earns three stars, stored as Star30";
}

TEST_F(ChaptersScriptsTest, AReplayChangesNoProgressKeyButOverwritesTheStars) {
    StartFlow(1, 1, 3);
    // Five levels are already done, so winning level 3 is a replay and must leave both progress
    // keys alone.
    Prefs::SetInt(PrefKeys::LevelAt(0), 5);
    Prefs::SetInt(PrefKeys::ChapterCompletePer(0), 50);
    Prefs::SetInt(PrefKeys::Star(3, 0), 3);
    Win(10);
    // Long enough for the 3 s banner and for the stars, which are stored after the panel opens.
    Run(6);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(0), 0), 5);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 50);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(3, 0), 0), 1) << "a worse result still overwrites";
}

// Stored progress is clamped to its range before the victory adds to it: a hand-edited or damaged
// store at the integer limit neither overflows (UBSan) nor writes a value out of its range.
TEST_F(ChaptersScriptsTest, StoredProgressAtItsLimitsIsClampedBeforeTheVictoryAddsToIt) {
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit in an
    // int.
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    using Values = std::vector<std::pair<std::string, int>>;
    // The stored values go in before the win and the expected ones are read after it. A percentage
    // of -5 counts as 0 and becomes 10; one at the limit ends at 100. A TransportLevel below zero
    // counts as 0 and becomes 1. Where the stored level or chapter is already past the one played,
    // the win is a replay and the damaged value stays as it was.
    struct Case {
        const char* name;
        int mode, chapter, level;
        Values stored, expected;
    } cases[] = {
        {"percent at the limit", 1, 1, 1, {{"LevelAt0", 0}, {"ChapterCompletePer0", kMax}},
         {{"LevelAt0", 1}, {"ChapterCompletePer0", 100}}},
        {"negative percent", 1, 1, 1, {{"LevelAt0", 0}, {"ChapterCompletePer0", -5}},
         {{"LevelAt0", 1}, {"ChapterCompletePer0", 10}}},
        {"levels at the limit", 1, 1, 1, {{"LevelAt0", kMax}, {"ChapterCompletePer0", 0}},
         {{"LevelAt0", kMax}, {"ChapterCompletePer0", 0}}},
        {"chapters at the limit", 1, 1, 1, {{"ChapterAt", kMax}}, {{"ChapterAt", kMax}, {"LevelAt0", 0}}},
        {"chapters below zero", 1, 1, 1, {{"ChapterAt", kMin}}, {{"ChapterAt", kMin}, {"LevelAt0", 1}}},
        {"flying at the limit", 2, 1, 1, {{"FlyLevel", kMax}}, {{"FlyLevel", kMax}}},
        {"transport at the limit", 4, 1, 1, {{"TransportLevel", kMax}}, {{"TransportLevel", kMax}}},
        {"transport below zero", 4, 1, 1, {{"TransportLevel", kMin}}, {{"TransportLevel", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFlow(c.mode, c.chapter, c.level);
        for (auto& [key, value] : c.stored) Prefs::SetInt(key, value);
        Win(100);
        Run(3.1f);
        ASSERT_TRUE(Obj("HUD/WinPanel").activeSelf());
        // The keys are spelled out as text in the table, so this also pins the names under which
        // progress is stored.
        for (auto& [key, value] : c.expected) EXPECT_EQ(Prefs::GetInt(key, 0), value) << key;
        engine.reset();
    }
}

TEST_F(ChaptersScriptsTest, StarsByRemainingHealth) {
    struct Case { float health; int stars; };
    // The values sit around the limits: 33 still gives one star, 40 gives two and 50 already gives
    // three.
    for (Case c : {Case{40, 2}, Case{50, 3}, Case{33, 1}, Case{100, 3}}) {
        SCOPED_TRACE(c.health);
        // Mode 2 is flying, which keeps its stars under FlyStar instead of the career's Star keys.
        StartFlow(2, 1, 4);
        Win(c.health);
        Run(3.1f);
        // Reaches 3.45 s after the win, past the first star at 3.3 s; the 3 s that follow leave
        // time for the others.
        Run(0.35f);
        EXPECT_TRUE(Obj("HUD/WinPanel/Star1").activeSelf()) << "the first star 0.3 s after the panel";
        Run(3);
        EXPECT_EQ(Obj("HUD/WinPanel/Star2").activeSelf(), c.stars >= 2);
        EXPECT_EQ(Obj("HUD/WinPanel/Star3").activeSelf(), c.stars >= 3);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::FlyStar(4), 0), c.stars);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::FlyLevel, 0), 0) << "level 4 is not the next unplayed flying level";
        engine.reset();
    }
}

TEST_F(ChaptersScriptsTest, ChapterTenCompletesTheChapterAndUnlocksTheNext) {
    StartFlow(1, 2, 10);
    // Chapters are counted from 0 in the keys: chapter 2 uses index 1. One finished chapter and
    // nine finished levels make level 10 of chapter 2 the next step, so the win completes the
    // chapter.
    Prefs::SetInt(PrefKeys::ChapterAt, 1);
    Prefs::SetInt(PrefKeys::LevelAt(1), 9);
    Steps(1);
    ASSERT_TRUE(Obj("Mode/C2").activeSelf());
    Win(100);
    Run(3.1f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Badge").activeSelf());
    EXPECT_TRUE(Obj("HUD/WinPanel/Next").activeSelf()) << "a later chapter follows";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(1), 0), 10);
    // No percentage was stored for this chapter, so it starts at 0 and one win adds 10.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(1), 0), 10);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), 2) << "stored at once";
    EXPECT_TRUE(Obj("Mode/C2").activeSelf()) << "the panel is still being filled in";
    Run(1.6f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Logo").activeSelf()) << "the panel is finished before the chapter closes";
    EXPECT_FALSE(Obj("Mode/C2").activeSelf()) << "the chapter is hidden with its level";
}

TEST_F(ChaptersScriptsTest, TheLastLevelOfAModeShowsTheBadgeHidesNextAndWritesNoProgress) {
    struct Case { int mode, chapter; };
    // The final level of each mode: career ends with level 10 of chapter 4, flying and transport
    // with level 10 of their single chapter.
    for (Case c : {Case{1, 4}, Case{2, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.mode);
        StartFlow(c.mode, c.chapter, 10);
        // These values make level 10 the next unplayed one in all three modes. The win would
        // otherwise count as progress, so unchanged keys show that the last level is left out for
        // being the last, not for being a replay.
        Prefs::SetInt(PrefKeys::ChapterAt, 3);
        Prefs::SetInt(PrefKeys::LevelAt(3), 9);
        Prefs::SetInt(PrefKeys::FlyLevel, 9);
        Prefs::SetInt(PrefKeys::TransportLevel, 9);
        Win(100);
        Run(3.1f);
        EXPECT_TRUE(Obj("HUD/WinPanel/Badge").activeSelf());
        EXPECT_FALSE(Obj("HUD/WinPanel/Next").activeSelf());
        EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(3), 0), 9);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), 3);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::FlyLevel, 0), 9);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::TransportLevel, 0), 9);
        engine.reset();
    }
}

TEST_F(ChaptersScriptsTest, ATransportVictoryAdvancesTransportLevelAndStoresNoStars) {
    StartFlow(4, 1, 3);
    Prefs::SetInt(PrefKeys::TransportLevel, 2);
    Win(100);
    // The same 6 s after which a career win has stored its stars, so a missing key means that none
    // are written.
    Run(6);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TransportLevel, 0), 3);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Star(3, 0)));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::FlyStar(3)));
}

// The free round ends on its clock: the defeat panel is its result, with the kill count and
// the round's whole prize.
TEST_F(ChaptersScriptsTest, TheFreeModeDefeatShowsTheKillCountAndItsPrize) {
    StartFlow(3, 1, 1);
    Steps(1);
    GameObject* holder = GameObject::Create("LvL");
    auto* lvl = holder->AddComponent<LvLManager>();
    // A count set by hand, so the text in the kill box can be compared with a known number.
    lvl->_KillCounter = 17;
    // One second more than the round's 1200 s, so the clock has run out and the prize below is
    // paid whole: 1000 to 2999 coins and 200 gems.
    EXPECT_EQ(ClockUsed(1201).Duration, 1200) << "the free round is twenty minutes";
    const int before = Coins();
    Flow().GameOver();
    EXPECT_TRUE(Obj("HUD/LoseBar").activeSelf());
    Run(2.4f);
    EXPECT_FALSE(Obj("HUD/LosePanel").activeSelf()) << "the banner stays 2.5 seconds";
    Run(0.2f);
    EXPECT_TRUE(Obj("HUD/LosePanel").activeSelf());
    EXPECT_FALSE(Obj("HUD/LoseBar").activeSelf()) << "the banner would show as a band through the panel's dim";
    EXPECT_TRUE(Obj("HUD/LosePanel/KillBox").activeSelf());
    EXPECT_EQ(TextOf("HUD/LosePanel/KillBox/Kills"), "17");
    EXPECT_GE(Flow().WinTotalCoins, 1000);
    EXPECT_LE(Flow().WinTotalCoins, 2999);
    EXPECT_EQ(Flow().WinTotalGems, 200);
    EXPECT_EQ(TextOf("HUD/LosePanel/Gems"), "200");
    EXPECT_EQ(Coins() - before, Flow().WinTotalCoins);
}

// A defeat's consolation is earned by playing: it is the usual draw times the share of the
// level's clock used, so dying at once pays nothing (in free mode it paid more than a win), and
// a clock that ran out pays it whole. Career, flying and transport defeats pay no gems.
TEST_F(ChaptersScriptsTest, ADefeatPaysItsConsolationInTheShareOfTheClockUsed) {
    // The limits are the full draw times the share, with the fraction cut off. Half of a career
    // clock turns 500 to 999 coins into 250 to 499; a tenth of a transport clock gives 50 to 99.
    // Half of the free round's 1200 s gives 500 to 1499 coins and 100 of the 200 gems.
    struct Case {
        const char* name;
        int mode;
        int used;                  // seconds of the clock used; -1: the clock never started
        int minCoins, maxCoins;    // the draw's range times the share
        int minGems, maxGems;
    } cases[] = {
        {"career, before the clock started", 1, -1, 0, 0, 0, 0},
        {"career, half of 300 s", 1, 150, 250, 499, 0, 0},
        {"career, the clock ran out", 1, 301, 500, 999, 0, 0},
        {"transport, a tenth of 300 s", 4, 30, 50, 99, 0, 0},
        {"free, dead at once", 3, 0, 0, 0, 0, 0},
        {"free, half the round", 3, 600, 500, 1499, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFlow(c.mode, 1, 2);
        Steps(1);
        // Skipped for -1, so that GameOver() meets a clock that was never started, which has to
        // pay nothing, just like a clock with 0 s used.
        if (c.used >= 0) ClockUsed(c.used);
        const int coins = Coins(), gems = Gems();
        Flow().GameOver();
        Run(2.6f);
        ASSERT_TRUE(Obj("HUD/LosePanel").activeSelf());
        EXPECT_GE(Flow().WinTotalCoins, c.minCoins);
        EXPECT_LE(Flow().WinTotalCoins, c.maxCoins);
        EXPECT_GE(Flow().WinTotalGems, c.minGems);
        EXPECT_LE(Flow().WinTotalGems, c.maxGems);
        EXPECT_EQ(Coins() - coins, Flow().WinTotalCoins);
        EXPECT_EQ(Gems() - gems, Flow().WinTotalGems);
        EXPECT_EQ(TextOf("HUD/LosePanel/Coins"), std::to_string(Flow().WinTotalCoins));
        // The kill count belongs to the free mode, so the box must stay hidden for career and
        // transport.
        EXPECT_EQ(Obj("HUD/LosePanel/KillBox").activeSelf(), c.mode == 3);
        engine.reset();
    }
}

TEST_F(ChaptersScriptsTest, TheDoubleRewardTakesThePrizeBackThenCreditsItTwice) {
    StartFlow(1, 1, 5);
    Win(100);
    Run(3.1f);
    const int prizeCoins = Flow().WinTotalCoins, prizeGems = Flow().WinTotalGems;
    // Read after the panel has credited the prize, so these balances already contain it once.
    const int coins = Coins(), gems = Gems();
    EXPECT_TRUE(Obj("HUD/WinPanel/Double").activeSelf()) << "the panel offers its 2X REWARD";
    // The checks right below run before any further frame, so hiding the offer and taking the
    // prize back have to happen as the routine starts, ahead of its one-second wait.
    GameManager::Instance->StartRoutine(ChaptersScripts::DoubleReward());
    EXPECT_FALSE(Obj("HUD/WinPanel/Double").activeSelf()) << "the offer goes once it is used";
    EXPECT_EQ(Coins(), coins - prizeCoins) << "the prize is taken back at once";
    EXPECT_EQ(Gems(), gems - prizeGems);
    Run(0.9f);
    EXPECT_EQ(Coins(), coins - prizeCoins);
    Run(0.15f);
    // One prize taken back and two credited leave one more than before: with a prize of 500, a
    // balance of 500 goes to 0 and then to 1000.
    EXPECT_EQ(Coins(), coins + prizeCoins) << "and a second later credited twice";
    EXPECT_EQ(Gems(), gems + prizeGems);
    EXPECT_EQ(TextOf("HUD/WinPanel/Coins"), std::to_string(2 * prizeCoins));
    EXPECT_EQ(TextOf("HUD/WinPanel/Gems"), std::to_string(2 * prizeGems));

    // Offered again on the same panel, it changes nothing: 500 coins do not become 2000.
    GameManager::Instance->StartRoutine(ChaptersScripts::DoubleReward());
    // Longer than the one-second wait, so a second payment would have arrived by now.
    Run(1.1f);
    EXPECT_EQ(Coins(), coins + prizeCoins);
    EXPECT_EQ(Gems(), gems + prizeGems);
    EXPECT_EQ(Flow().WinTotalCoins, 2 * prizeCoins);
    EXPECT_EQ(TextOf("HUD/WinPanel/Coins"), std::to_string(2 * prizeCoins));
}

TEST_F(ChaptersScriptsTest, TheWeaponHandsStayThroughTheBannerAndGoWithThePanel) {
    struct Case { const char* name; bool win; float banner; };
    // Started once for both cases, so the defeat follows the victory in the same level; each round
    // brings its own player object.
    StartFlow(1, 1, 3);
    for (Case c : {Case{"victory", true, 3.0f}, Case{"defeat", false, 2.5f}}) {
        SCOPED_TRACE(c.name);
        GameObject* player = GameObject::Create("HandsHolder");
        player->AddComponent<PlayerManager>();
        GameObject* pistol = GameObject::Create("HandsGun", &player->transform());
        GameObject* knife = GameObject::Create("HandsKnife", &player->transform());
        // The list of hands models is filled by hand with two entries, so the test can tell hiding
        // all of them from hiding just one.
        PlayerManager::Instance->modelss.Models = {Ref<GameObject>(pistol), Ref<GameObject>(knife)};
        if (c.win) Win(100);
        else Steps(1), Flow().GameOver();
        // Stops 0.1 s before the banner ends; the 0.2 s below then go 0.1 s past it, when the
        // panel has opened.
        Run(c.banner - 0.1f);
        EXPECT_TRUE(pistol->activeSelf()) << "the player still sees the weapon under the banner";
        Run(0.2f);
        EXPECT_FALSE(pistol->activeSelf());
        EXPECT_FALSE(knife->activeSelf()) << "every hands model is hidden, not only the one in use";
        Destroy(player);
        // Gives the destroyed player a frame to go before the next round creates another
        // PlayerManager.
        Steps(1);
    }
}

} // namespace
