// Reloads in the range: a magazine reload that refills as its animation starts, a one-shell
// reload that adds a shell per cycle and stops when the tube is full, and empty weapons.
#include "game/weapons/RangeFixture.h"

namespace {

using B = PlayerBehavior;

class ReloadTest : public RangeFixture {
protected:
    // Fires single shots (press, wait, release) until `rounds` are gone.
    void Spend(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            int before = Ammo().bulletCount;
            Hud().Fire(true);
            ASSERT_TRUE(RunUntil([&] { return Ammo().bulletCount < before; }, 2));
            Hud().Fire(false);
            ASSERT_TRUE(RunUntil([&] { return InState("Idle"); }, 2));
        }
    }
};

TEST_F(ReloadTest, EmptyMagazineTurnsHeldFireIntoAReloadThatRefillsAtItsStart) {
    Spend(12);
    ASSERT_EQ(Ammo().bulletCount, 0);
    ASSERT_EQ(Ammo().Magazine, 5);
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return listener->PlayerAction == B::Recharge; }, 0.1f));
    ASSERT_TRUE(RunUntil([&] { return InState("Recharge"); }, 0.3f)) << "after the fade from idle";
    // Refilled in the reload's first steps, long before its animation ends.
    ASSERT_TRUE(RunUntil([&] { return Ammo().bulletCount == 12; }, 0.05f));
    EXPECT_EQ(Ammo().Magazine, 4);
    EXPECT_LT(Hands().GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    // Fire still held: the reload plays out most of the way, then the shots resume.
    ASSERT_TRUE(RunUntil([&] { return InState("Shot"); }, 2));
    EXPECT_EQ(Ammo().Magazine, 4) << "one reload, one magazine";
    Hud().Fire(false);
}

TEST_F(ReloadTest, ReloadButtonRefillsAPartMagazineAndIgnoresAFullOne) {
    Hud().Reload(true);
    Run(0.3f);
    EXPECT_FALSE(InState("Recharge")) << "full: nothing to reload";
    EXPECT_EQ(Ammo().Magazine, 5);
    Hud().Reload(false);
    Spend(3);
    Hud().Reload(true);
    ASSERT_TRUE(RunUntil([&] { return InState("Recharge"); }, 0.2f));
    Hud().Reload(false);
    ASSERT_TRUE(RunUntil([&] { return InState("Idle"); }, 2));
    EXPECT_EQ(Ammo().bulletCount, 12) << "the rounds left in the old magazine are gone with it";
    EXPECT_EQ(Ammo().Magazine, 4);
}

TEST_F(ReloadTest, ShotgunTakesOneShellPerCycleAndStopsWhenFull) {
    Equip(1);
    Spend(3);
    ASSERT_EQ(Ammo().bulletCount, 3);
    int spare = Ammo().Magazine;
    Hud().Reload(true);
    ASSERT_TRUE(RunUntil([&] { return InState("Recharge"); }, 0.2f));
    std::vector<float> cycleAtShell;
    int shells = Ammo().bulletCount;
    for (int i = 0; i < 400 && !InState("Idle"); ++i) {
        Frames(1);
        if (Ammo().bulletCount != shells) {
            cycleAtShell.push_back(Hands().GetCurrentAnimatorStateInfo(0).normalizedTime);
            shells = Ammo().bulletCount;
        }
    }
    Hud().Reload(false);
    EXPECT_TRUE(InState("Idle")) << "the full tube ends the reload";
    EXPECT_EQ(Ammo().bulletCount, 6);
    EXPECT_EQ(Ammo().Magazine, spare - 3);
    ASSERT_EQ(cycleAtShell.size(), 3u) << "three shells, one per cycle";
    for (size_t i = 0; i < cycleAtShell.size(); ++i) EXPECT_EQ(static_cast<int>(cycleAtShell[i]), static_cast<int>(i));
    EXPECT_EQ(listener->CurrentBehavior, B::Idle);
}

TEST_F(ReloadTest, WithNoSpareMagazineHeldFireAsksForNothing) {
    Ammo().Magazine = 0;   // the last magazine is in the gun
    Spend(12);
    Hud().Fire(true);
    Run(0.5f);
    EXPECT_EQ(listener->PlayerAction, B::None);
    EXPECT_TRUE(InState("Idle"));
    EXPECT_EQ(Hud().counterAmmo->counterAmmo->text, "Ammo: 0 / 0");
    Hud().Fire(false);
}

TEST_F(ReloadTest, UnlimitedKnifeSwingsWithNothingLoadedAndMarksItsMagazinesEmpty) {
    Equip(7);
    EXPECT_FALSE(Ammo().magazineEmpty);
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return InState("Shot"); }, 0.2f));
    ASSERT_TRUE(RunUntil([&] { return Ammo().magazineEmpty; }, 0.5f)) << "a swing is a shot with nothing loaded";
    Hud().Fire(false);
    EXPECT_EQ(Ammo().bulletCount, 0);
}

} // namespace
