// Rates of fire, magazines and damage as the range measures them: fire held from idle, the time
// of every round taken, the board's loss per shot. Automatic weapons fire once per cycle of their
// looping Shot state; single-shot weapons once per play of theirs.
#include <vector>

#include "game/weapons/GrenadeHand.h"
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

// The throwers as the range measures them. The hand grenade is single-shot: once per play, again
// at nine tenths of it, like the pistol. The launcher holds one grenade, so between its rounds
// comes its reload. Each burst takes 100 and the zone's own from the board's body and head.
TEST_F(RateOfFireTest, ThrowersFireAtTheirRatesAndDealTheirDamage) {
    // The time of every round taken while fire is held for `seconds`, reloads included.
    auto roundTimes = [&](float seconds) {
        Measured m;
        int rounds = Ammo().bulletCount;
        Hud().Fire(true);
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            Frames(1);
            if (Ammo().bulletCount < rounds) m.shotTimes.push_back(Time::time);
            rounds = Ammo().bulletCount;
        }
        Hud().Fire(false);
        return m;
    };
    auto clipLength = [&](const char* state) {
        const AnimatorController& c = *Hands().controller;
        return c.states[static_cast<size_t>(c.FindState(state))].length();
    };
    EnemyHealth& board = Target("Board");
    {
        SCOPED_TRACE("grenade launcher");
        Equip(5);
        const int health0 = board.health;
        Measured m = roundTimes(7);
        ASSERT_GE(m.shotTimes.size(), 3u);
        EXPECT_EQ(Ammo().Magazine + Ammo().bulletCount + static_cast<int>(m.shotTimes.size()), 11)
            << "one loaded and ten spare: every round fired or still carried";
        EXPECT_GT(MeanInterval(m), clipLength("BaseLayer.Recharge")) << "a reload between rounds";
        Run(1.5f);   // the last grenade's flight
        EXPECT_EQ(health0 - board.health, static_cast<int>(m.shotTimes.size()) * 2 * 101);
        RecordProperty("grenade launcher rounds per minute", static_cast<int>(60 / MeanInterval(m) + 0.5f));
    }
    {
        SCOPED_TRACE("hand grenade");
        Equip(6);
        const int health0 = board.health;
        Measured m = roundTimes(4);
        EXPECT_EQ(m.shotTimes.size(), 3u) << "all three thrown";
        EXPECT_NEAR(MeanInterval(m), 0.9f * clipLength("BaseLayer.Shot") + kDt, 0.03f);
        ASSERT_EQ(FindObjectsOfType<GrenadeHand>().size(), 3u);
        for (auto* lying : FindObjectsOfType<GrenadeHand>())
            EXPECT_GT(lying->transform().position().z, 6.5f) << "every one reached the board";
        Run(4.5f);   // the last fuse
        // The first burst throws the other two about (they are loose bodies too), so only the
        // first is sure to go off at the board; every burst that reaches it takes 2 × 101.
        EXPECT_GE(health0 - board.health, 2 * 101);
        EXPECT_EQ((health0 - board.health) % (2 * 101), 0);
        EXPECT_TRUE(FindObjectsOfType<GrenadeHand>().empty()) << "all three went off";
        RecordProperty("hand grenade rounds per minute", static_cast<int>(60 / MeanInterval(m) + 0.5f));
    }
}

TEST_F(RateOfFireTest, KnifeSwingsAtItsRateAndDealsItsDamage) {
    auto clipLength = [&](const char* state) {
        const AnimatorController& c = *Hands().controller;
        return c.states[static_cast<size_t>(c.FindState(state))].length();
    };
    EnemyHealth& board = Target("Board");
    {
        Equip(7);
        InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
        ASSERT_TRUE(RunUntil([&] { return player->transform().position().z > 6.9f; }, 3)) << "walked to the board";
        InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
        Run(0.5f);
        Measured m;
        int health = board.health;
        Hud().Fire(true);
        for (int i = 0; i < static_cast<int>(3 / kDt); ++i) {
            Frames(1);
            if (board.health < health) {
                m.shotTimes.push_back(Time::time);
                m.damage.push_back(health - board.health);
            }
            health = board.health;
        }
        Hud().Fire(false);
        ASSERT_GE(m.shotTimes.size(), 5u);
        for (int d : m.damage) EXPECT_EQ(d, 56);
        EXPECT_NEAR(MeanInterval(m), 0.9f * clipLength("BaseLayer.Shot") + kDt, 0.03f);
        RecordProperty("knife swings per minute", static_cast<int>(60 / MeanInterval(m) + 0.5f));
    }
}

} // namespace
