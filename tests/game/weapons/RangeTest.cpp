// The road of one shot for every weapon, end to end in the shooting range: fire held → the
// listener's request → the trigger → the shot at its fraction → a round taken → the ray → the
// target's damage.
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

} // namespace
