// The HUD's buttons: the first frame's hands, locks and kit count, healing with kits and the
// heal offer, the owned-weapon switch, pause and resume with the time scale, and next level.
#include "game/levelflow/UIManager.h"

#include "game/levelflow/FlowFixture.h"

namespace {

class UIManagerTest : public FlowFixture {
protected:
    // Dereferences the shared instance, so a test must call StartFlow before using it.
    UIManager& Hud() { return *UIManager::Instance; }
};

TEST_F(UIManagerTest, AFreshInstallShowsTheHandsLocksUnownedWeaponsAndReadsThreeKits) {
    StartFlow(1, 1, 1);
    // Ownership is stored after the flow is set up but before the first step, because the first
    // frame is what reads it to show or hide the locks.
    Prefs::SetInt(PrefKeys::Buy(0), 1);
    Steps(1);
    EXPECT_TRUE(Obj("HUD/Controls/Hand").activeSelf());
    EXPECT_FALSE(Obj("HUD/Controls/Lock0").activeSelf());
    EXPECT_TRUE(Obj("HUD/Controls/Lock1").activeSelf());
    // No kit count has been stored, so this is the default for a missing key.
    EXPECT_EQ(TextOf("HUD/Controls/Kits"), "3");
    EXPECT_FALSE(Obj("HUD/Controls/AdBadge").activeSelf());
}

TEST_F(UIManagerTest, HealingUsesAKitOnlyBelowFullHealthAndTheLastKitShowsTheOffer) {
    StartFlow(1, 1, 1);
    Steps(1);
    Hud().HealthFullBtn();
    // The fallback of 3 matches the fresh-install count, so the check holds whether or not the key
    // has been written yet.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 3) << "at full health no kit is used";
    PlayerHealth().health = 40;
    Hud().HealthFullBtn();
    EXPECT_EQ(PlayerHealth().health, 100);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 2);
    EXPECT_EQ(TextOf("HUD/Controls/Kits"), "2");
    // Health is lowered before each press, since a press at full health would spend nothing.
    // Starting from 2 kits, two presses reach 0 and bring up the badge.
    for (int i = 0; i < 2; ++i) {
        PlayerHealth().health = 10;
        Hud().HealthFullBtn();
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HealthKit, 3), 0);
    EXPECT_TRUE(Obj("HUD/Controls/AdBadge").activeSelf());
    PlayerHealth().health = 10;
    Hud().HealthFullBtn();
    EXPECT_EQ(PlayerHealth().health, 10) << "with no kit the button offers the advertisement instead";
    // Stands in for the reward being granted: the count goes from 0 to 1 and the badge goes away,
    // but the player has to press the heal button to use the kit.
    Hud().GiveHealToPlayer();
    EXPECT_EQ(TextOf("HUD/Controls/Kits"), "1");
    EXPECT_FALSE(Obj("HUD/Controls/AdBadge").activeSelf());
    EXPECT_EQ(PlayerHealth().health, 10) << "the granted kit does not heal by itself";
}

TEST_F(UIManagerTest, OnlyAnOwnedWeaponIsSwitchedToAndItsButtonHighlighted) {
    StartFlow(1, 1, 1);
    Steps(1);
    // Before any switch both highlights are on, as the scene has them. The refused call leaves
    // both untouched, so Sel0 going dark later shows that the second call did the work.
    Hud().switchGun(1);
    EXPECT_TRUE(Obj("HUD/Controls/Sel1").activeSelf()) << "not owned: nothing changes";
    EXPECT_TRUE(Obj("HUD/Controls/Sel0").activeSelf());
    Prefs::SetInt(PrefKeys::Buy(1), 1);
    Hud().switchGun(1);
    // A switch clears the highlight, image and bar of the weapon being left, as well as lighting
    // those of the new one.
    EXPECT_FALSE(Obj("HUD/Controls/Sel0").activeSelf());
    EXPECT_FALSE(Obj("HUD/Controls/Img0").activeSelf());
    EXPECT_FALSE(Obj("HUD/Controls/Bar0").activeSelf());
    EXPECT_TRUE(Obj("HUD/Controls/Sel1").activeSelf());
    EXPECT_TRUE(Obj("HUD/Controls/Img1").activeSelf());
}

TEST_F(UIManagerTest, PauseStopsTimeAndResumeRestartsIt) {
    StartFlow(1, 1, 1);
    Steps(1);
    Hud().PauseBtn();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(Obj("HUD/Pause").activeSelf());
    Hud().ResumeBtn();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(Obj("HUD/Pause").activeSelf());
}

TEST_F(UIManagerTest, TheToggleButtonsFlipTheirState) {
    StartFlow(1, 1, 1);
    Steps(1);
    Hud().Scope();
    // Each press inverts the stored state, so two presses return to the start.
    EXPECT_TRUE(Hud().Scopenow);
    Hud().Scope();
    EXPECT_FALSE(Hud().Scopenow);
    Hud().Sit();
    EXPECT_TRUE(Hud().Sitnow);
}

TEST_F(UIManagerTest, NextLevelAdvancesTheChoice) {
    struct Case { int mode, chapter, level, nextChapter, nextLevel; };
    // Career (mode 1) wraps after level 10: chapter 2, level 10 becomes chapter 3, level 1. In
    // mode 4 level 10 goes on to 11 and the chapter stays put.
    for (Case c : {Case{1, 2, 10, 3, 1}, Case{1, 1, 4, 1, 5}, Case{2, 1, 4, 1, 5}, Case{4, 1, 10, 1, 11}}) {
        SCOPED_TRACE(c.level);
        StartFlow(c.mode, c.chapter, c.level);
        Steps(1);
        Hud().NextLevelBtn();
        // Read straight after the call with no step between, so the choice must be advanced inside
        // the button handler, ahead of any scene load.
        EXPECT_EQ(LevelChoice::Current().currentChapter, c.nextChapter);
        EXPECT_EQ(LevelChoice::Current().currentLevel, c.nextLevel);
        // Drops the engine so that the next case's StartFlow begins from a new one.
        engine.reset();
    }
}

TEST_F(UIManagerTest, HomeFromPauseLeavesTheTimeScaleAtOne) {
    StartFlow(1, 1, 1);
    Steps(1);
    Hud().PauseBtn();
    // The time scale is global and outlives the scene. If leaving from pause kept it at 0, the
    // menu would open with scaled time frozen.
    Hud().HomeBtn();
    EXPECT_EQ(Time::timeScale, 1);
}

} // namespace
