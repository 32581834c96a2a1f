// How a level ends: the victory flow with its prize, progress keys and stars, and the defeat
// flow with its consolation prize (the free mode's kill count), and the doubled prize.
#include "game/levelflow/ChaptersScripts.h"

#include "game/levelflow/FlowFixture.h"
#include "game/levelflow/GameManager.h"
#include "game/player/PlayerManager.h"

namespace {

class ChaptersScriptsTest : public FlowFixture {
protected:
    // The first frame (health is taken as full there), then the player's health at the win.
    void Win(float health) {
        Steps(1);
        PlayerHealth().health = health;
        coinsBefore = Coins();
        gemsBefore = Gems();
        Flow().GameWin_NextLevel();
    }
    int coinsBefore = 0, gemsBefore = 0;
};

TEST_F(ChaptersScriptsTest, ACareerVictoryShowsTheBannerThenThePanelCreditsThePrizeAndWritesTheProgress) {
    StartFlow(1, 1, 3);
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
    Run(1.6f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Logo").activeSelf()) << "the level badge comes 1.5 s after the panel";
    Run(2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(3, 0), -1), 3) << "full health earns three stars, stored as Star30";
}

TEST_F(ChaptersScriptsTest, AReplayChangesNoProgressKeyButOverwritesTheStars) {
    StartFlow(1, 1, 3);
    Prefs::SetInt(PrefKeys::LevelAt(0), 5);
    Prefs::SetInt(PrefKeys::ChapterCompletePer(0), 50);
    Prefs::SetInt(PrefKeys::Star(3, 0), 3);
    Win(10);
    Run(6);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(0), 0), 5);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(0), 0), 50);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Star(3, 0), 0), 1) << "a worse result still overwrites";
}

TEST_F(ChaptersScriptsTest, StarsByRemainingHealth) {
    struct Case { float health; int stars; };
    for (Case c : {Case{40, 2}, Case{50, 3}, Case{33, 1}, Case{100, 3}}) {
        SCOPED_TRACE(c.health);
        StartFlow(2, 1, 4);
        Win(c.health);
        Run(3.1f);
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
    Prefs::SetInt(PrefKeys::ChapterAt, 1);
    Prefs::SetInt(PrefKeys::LevelAt(1), 9);
    Steps(1);
    ASSERT_TRUE(Obj("Mode/C2").activeSelf());
    Win(100);
    Run(3.1f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Badge").activeSelf());
    EXPECT_TRUE(Obj("HUD/WinPanel/Next").activeSelf()) << "a later chapter follows";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LevelAt(1), 0), 10);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterCompletePer(1), 0), 10);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ChapterAt, 0), 2) << "stored at once";
    EXPECT_TRUE(Obj("Mode/C2").activeSelf()) << "the panel is still being filled in";
    Run(1.6f);
    EXPECT_TRUE(Obj("HUD/WinPanel/Logo").activeSelf()) << "the panel is finished before the chapter closes";
    EXPECT_FALSE(Obj("Mode/C2").activeSelf()) << "the chapter is hidden with its level";
}

TEST_F(ChaptersScriptsTest, TheLastLevelOfAModeShowsTheBadgeHidesNextAndWritesNoProgress) {
    struct Case { int mode, chapter; };
    for (Case c : {Case{1, 4}, Case{2, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.mode);
        StartFlow(c.mode, c.chapter, 10);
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
    Run(6);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TransportLevel, 0), 3);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Star(3, 0)));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::FlyStar(3)));
}

TEST_F(ChaptersScriptsTest, TheFreeModeDefeatShowsTheKillCountAndItsPrize) {
    StartFlow(3, 1, 1);
    Steps(1);
    GameObject* holder = GameObject::Create("LvL");
    auto* lvl = holder->AddComponent<LvLManager>();
    lvl->_KillCounter = 17;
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

TEST_F(ChaptersScriptsTest, ACareerDefeatPaysCoinsOnly) {
    StartFlow(1, 1, 2);
    Steps(1);
    const int gems = Gems();
    Flow().GameOver();
    Run(2.6f);
    EXPECT_GE(Flow().WinTotalCoins, 500);
    EXPECT_LE(Flow().WinTotalCoins, 999);
    EXPECT_EQ(Gems(), gems);
    EXPECT_FALSE(Obj("HUD/LosePanel/KillBox").activeSelf());
}

TEST_F(ChaptersScriptsTest, TheDoubleRewardTakesThePrizeBackThenCreditsItTwice) {
    StartFlow(1, 1, 5);
    Win(100);
    Run(3.1f);
    const int prizeCoins = Flow().WinTotalCoins, prizeGems = Flow().WinTotalGems;
    const int coins = Coins(), gems = Gems();
    GameManager::Instance->StartRoutine(ChaptersScripts::DoubleReward());
    EXPECT_EQ(Coins(), coins - prizeCoins) << "the prize is taken back at once";
    EXPECT_EQ(Gems(), gems - prizeGems);
    Run(0.9f);
    EXPECT_EQ(Coins(), coins - prizeCoins);
    Run(0.15f);
    EXPECT_EQ(Coins(), coins + prizeCoins) << "and a second later credited twice";
    EXPECT_EQ(Gems(), gems + prizeGems);
    EXPECT_EQ(TextOf("HUD/WinPanel/Coins"), std::to_string(2 * prizeCoins));
    EXPECT_EQ(TextOf("HUD/WinPanel/Gems"), std::to_string(2 * prizeGems));
}

TEST_F(ChaptersScriptsTest, TheWeaponHandsStayThroughTheBannerAndGoWithThePanel) {
    struct Case { const char* name; bool win; float banner; };
    StartFlow(1, 1, 3);
    for (Case c : {Case{"victory", true, 3.0f}, Case{"defeat", false, 2.5f}}) {
        SCOPED_TRACE(c.name);
        GameObject* player = GameObject::Create("HandsHolder");
        player->AddComponent<PlayerManager>();
        GameObject* pistol = GameObject::Create("HandsGun", &player->transform());
        GameObject* knife = GameObject::Create("HandsKnife", &player->transform());
        PlayerManager::Instance->modelss.Models = {Ref<GameObject>(pistol), Ref<GameObject>(knife)};
        if (c.win) Win(100);
        else Steps(1), Flow().GameOver();
        Run(c.banner - 0.1f);
        EXPECT_TRUE(pistol->activeSelf()) << "the player still sees the weapon under the banner";
        Run(0.2f);
        EXPECT_FALSE(pistol->activeSelf());
        EXPECT_FALSE(knife->activeSelf()) << "every hands model is hidden, not only the one in use";
        Destroy(player);
        Steps(1);
    }
}

} // namespace
