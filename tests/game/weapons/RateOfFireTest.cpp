// Rates of fire, magazines and damage as the range measures them: fire held from idle, the time
// of every round taken, the board's loss per shot. Automatic weapons fire once per cycle of their
// looping Shot state; single-shot weapons once per play of theirs.
#include <vector>

#include "game/weapons/GunControlSystem.h"
#include "game/weapons/RangeFixture.h"
#include "platform/Time.h"

namespace {

struct Measured {
    std::vector<float> shotTimes;   // [s]
    std::vector<int> damage;        // the board's loss per shot
};

class RateOfFireTest : public RangeFixture {
protected:
    // Holds fire until the magazine is empty (or `limit` seconds), timing each round.
    Measured HoldFire(float limit) {
        Measured m;
        EnemyHealth& board = Target("Board");
        int rounds = Ammo().bulletCount, health = board.health;
        Hud().Fire(true);
        for (int i = 0; i < static_cast<int>(limit / kDt) && Ammo().bulletCount > 0; ++i) {
            Frames(1);
            if (Ammo().bulletCount < rounds) {
                m.shotTimes.push_back(Time::time);
                m.damage.push_back(health - board.health);
            }
            rounds = Ammo().bulletCount;
            health = board.health;
        }
        Hud().Fire(false);
        return m;
    }
    static float MeanInterval(const Measured& m) {
        if (m.shotTimes.size() < 2) return 0;
        return (m.shotTimes.back() - m.shotTimes.front()) / static_cast<float>(m.shotTimes.size() - 1);
    }
};

TEST_F(RateOfFireTest, EachRayGunFiresAtTheRateOfItsAnimationAndEmptiesItsMagazine) {
    struct Case {
        int number;
        const char* name;
        int magazine;
        float interval;   // seconds between rounds, from the Shot clip: one cycle, or 0.9 of a play and a frame
        float tolerance;
        int damagePerShot;
    };
    const Case cases[] = {
        {0, "pistol", 12, 0.30f, 0.03f, 35},       {1, "shotgun", 6, 0.87f, 0.03f, 8 * 15},
        {2, "tommy gun", 50, 0.10f, 0.006f, 17},   {3, "assault rifle", 30, 0.125f, 0.006f, 27},
        {4, "sniper rifle", 5, 1.27f, 0.03f, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.number != 0) Equip(c.number);
        Measured m = HoldFire(12);
        EXPECT_EQ(static_cast<int>(m.shotTimes.size()), c.magazine) << "one full magazine";
        EXPECT_NEAR(MeanInterval(m), c.interval, c.tolerance);
        for (int d : m.damage) EXPECT_EQ(d, c.damagePerShot);
        RecordProperty(std::string(c.name) + " rounds per minute", static_cast<int>(60 / MeanInterval(m) + 0.5f));
        Run(0.5f);
    }
}

TEST_F(RateOfFireTest, AutomaticFireIsOneShotPerCycle) {
    Equip(2);
    const int rounds0 = Ammo().bulletCount;
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return InState("Shot"); }, 0.2f));
    // Held for three and a half cycles of the looping state: cycles 0, 1, 2 and 3 fire.
    ASSERT_TRUE(RunUntil([&] { return Hands().GetCurrentAnimatorStateInfo(0).normalizedTime >= 3.5f; }, 1));
    EXPECT_EQ(rounds0 - Ammo().bulletCount, 4);
    Hud().Fire(false);
    Run(0.3f);
    EXPECT_EQ(rounds0 - Ammo().bulletCount, 4) << "released before the fifth cycle's fraction";
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(RateOfFireTest, SingleShotWeaponFiresOncePerPlayAndAgainOnlyOnceItHasLeftTheState) {
    const int rounds0 = Ammo().bulletCount;
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return Ammo().bulletCount == rounds0 - 1; }, 0.3f));
    // The rest of this play fires nothing more.
    ASSERT_TRUE(RunUntil([&] { return !InState("Shot"); }, 0.5f));
    EXPECT_EQ(Ammo().bulletCount, rounds0 - 1);
    Hud().Fire(false);
    Run(0.5f);
    EXPECT_EQ(Ammo().bulletCount, rounds0 - 1);
}

} // namespace
