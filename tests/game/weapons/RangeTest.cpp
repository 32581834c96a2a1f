// The road of one shot for every weapon, end to end in the shooting range: fire held → the
// listener's request → the trigger → the shot at its fraction → a round taken → the ray → the
// target's damage; for the throwers, the grenade at the second action and its burst's damage.
#include "game/weapons/GunControlBehavior.h"
#include "game/weapons/GunControlSystem.h"
#include "game/weapons/RangeFixture.h"

namespace {

using B = PlayerBehavior;

TEST_F(RangeFixture, RangeLoadsWithThePistolInHand) {
    EXPECT_EQ(gun->CurrentAnimator.animationName, "HandsGun");
    EXPECT_TRUE(InState("Idle"));
    EXPECT_EQ(listener->CurrentBehavior, B::Idle);
    EXPECT_EQ(Hud().counterAmmo->counterAmmo->text, "Ammo: 12 / 5");
}

struct RayGun {
    int number;
    const char* model;
    int raysPerShot;
    int gunDamage;
};

void PrintTo(const RayGun& g, std::ostream* os) { *os << g.model; }

class RoadOfOneShot : public RangeFixture, public ::testing::WithParamInterface<RayGun> {};

TEST_P(RoadOfOneShot, FireRequestTriggerFractionRoundRayDamage) {
    const RayGun& g = GetParam();
    if (g.number != 0) Equip(g.number);
    ASSERT_EQ(gun->CurrentAnimator.animationName, g.model);
    auto* timing = Model().GetComponent<GunControlBehavior>();
    auto* bullets = Model().GetComponent<GunControlSystem>();
    ASSERT_TRUE(timing && bullets);
    ASSERT_EQ(bullets->gunDamage, g.gunDamage);
    EnemyHealth& board = Target("Board");
    const int health0 = board.health, rounds0 = Ammo().bulletCount;
    const float percentStart = timing->animList[0].percentStart;

    Hud().Fire(true);
    // The listener asks for the shot at its next fixed step; the same frame's behaviour control
    // sets the trigger and the controller enters Shot at once.
    ASSERT_TRUE(RunUntil([&] { return listener->NextBehavior == B::Shot; }, 0.1f));
    EXPECT_EQ(listener->PlayerAction, B::Shot);
    EXPECT_TRUE(InState("Shot"));
    EXPECT_EQ(listener->CurrentBehavior, B::Shot);
    EXPECT_EQ(Ammo().bulletCount, rounds0) << "no round before the shot's fraction";

    // Frame by frame until the round goes: it goes in the first frame that sees the fraction,
    // and the rays land in that same frame.
    float before = Hands().GetCurrentAnimatorStateInfo(0).normalizedTime;
    bool fired = false;
    for (int i = 0; i < 200 && !fired; ++i) {
        Frames(1);
        float t = Hands().GetCurrentAnimatorStateInfo(0).normalizedTime;
        if (Ammo().bulletCount == rounds0) {
            ASSERT_LT(before, percentStart) << "the shot is late";
            ASSERT_EQ(board.health, health0) << "damage before the round was taken";
            before = t;
            continue;
        }
        fired = true;
        EXPECT_GE(before, percentStart) << "the shot came before its fraction";
        EXPECT_EQ(Ammo().bulletCount, rounds0 - 1);
        EXPECT_EQ(board.health, health0 - g.raysPerShot * (g.gunDamage + 1)) << "every ray hits the board";
        EXPECT_FALSE(bullets->Shot) << "cast and disarmed in the frame it was armed";
    }
    ASSERT_TRUE(fired);
    Hud().Fire(false);
    Run(1.5f);
    EXPECT_LE(Ammo().bulletCount, rounds0 - 1);
    EXPECT_EQ((health0 - board.health) % (g.gunDamage + 1), 0);
    EXPECT_TRUE(InState("Idle"));
}

INSTANTIATE_TEST_SUITE_P(EveryRayGun, RoadOfOneShot,
                         ::testing::Values(RayGun{0, "HandsGun", 1, 34}, RayGun{1, "HandsShootgun", 8, 14},
                                           RayGun{2, "HandsTommyGun", 1, 16}, RayGun{3, "HandsFNScar", 1, 26},
                                           RayGun{4, "HandsSniperRifle", 1, 150}),
                         [](const auto& info) { return std::string(info.param.model); });

// The two throwers take the same road up to the round, then send a grenade at their second
// action; its burst, on contact or on its fuse, takes 100 and the zone's own from each part of
// the board.
struct Thrower {
    int number;
    const char* model;
    const char* grenade;   // the thrown object's name
    float burstWithin;     // seconds from the throw [s]
};

void PrintTo(const Thrower& t, std::ostream* os) { *os << t.model; }

class RoadOfOneThrow : public RangeFixture, public ::testing::WithParamInterface<Thrower> {};

TEST_P(RoadOfOneThrow, FireRequestTriggerFractionRoundGrenadeBurstDamage) {
    const Thrower& g = GetParam();
    Equip(g.number);
    ASSERT_EQ(gun->CurrentAnimator.animationName, g.model);
    auto* timing = Model().GetComponent<GunControlBehavior>();
    ASSERT_TRUE(timing);
    EXPECT_FALSE(timing->GunConrlSysEnable) << "no rays: the grenade does the damage";
    const float percentStart = timing->animList[0].percentStart;
    const float percentSecond = timing->animList[0].percentStartSecond;
    EnemyHealth& board = Target("Board");
    const int health0 = board.health, rounds0 = Ammo().bulletCount;

    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return listener->NextBehavior == B::Shot; }, 0.1f));
    EXPECT_TRUE(InState("Shot"));
    EXPECT_EQ(Ammo().bulletCount, rounds0);
    // The hands' controller advances after the frame's updates, so each frame's update sees the
    // time the last frame ended with: the round goes in the frame after the fraction is reached.
    bool taken = false, thrown = false;
    float before = Hands().GetCurrentAnimatorStateInfo(0).normalizedTime;
    for (int i = 0; i < 300 && !thrown; ++i) {
        Frames(1);
        const float t = Hands().GetCurrentAnimatorStateInfo(0).normalizedTime;
        if (!taken) {
            if (Ammo().bulletCount == rounds0) {
                ASSERT_LT(before, percentStart) << "the round is late";
            } else {
                taken = true;
                EXPECT_EQ(Ammo().bulletCount, rounds0 - 1);
                EXPECT_GE(before, percentStart) << "the round went before its fraction";
            }
        }
        if (GameObject::Find(g.grenade)) {
            thrown = true;
            EXPECT_TRUE(taken) << "the round goes first";
            EXPECT_GE(before, percentSecond) << "thrown before the second action's fraction";
        } else if (taken) {
            ASSERT_LT(before, percentSecond + 0.02f) << "the throw is late";
        }
        before = t;
    }
    ASSERT_TRUE(thrown);
    Hud().Fire(false);
    EXPECT_EQ(Ammo().bulletCount, rounds0 - 1) << "one round for one throw";
    EXPECT_EQ(board.health, health0) << "no damage before the burst";
    ASSERT_TRUE(RunUntil([&] { return GameObject::Find(g.grenade) == nullptr; }, g.burstWithin)) << "it burst";
    EXPECT_EQ(health0 - board.health, 2 * 101) << "its body and its head, 100 and the zone's 1 each";
}

INSTANTIATE_TEST_SUITE_P(BothThrowers, RoadOfOneThrow,
                         ::testing::Values(Thrower{5, "HandsGrenadeGun", "LaunchedGrenade", 1.5f},
                                           Thrower{6, "HandsGrenade", "HandGrenade", 4.2f}),
                         [](const auto& info) { return std::string(info.param.model); });

} // namespace
