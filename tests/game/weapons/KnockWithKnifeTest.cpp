// The knife: live only in the first part of each swing, it hurts what its blade touches then.
#include "game/enemies/EnemyDamage.h"
#include "game/enemies/EnemyHealth.h"
#include "game/player/HandsFixture.h"
#include "game/weapons/KnockWithKnife.h"
#include "game/weapons/RangeFixture.h"

namespace {

// Checks when the knife's blade is live and what its touch does, first on a hand-built scene and
// then in the shooting range. The hand-built tests put the hands' animator at a chosen state and
// time, run a frame so the knife updates Activate, and call its trigger handler directly. The
// range test instead goes through the touch axis and the fire button, and lets the real swing
// reach the board.
class KnockWithKnifeTest : public HandsFixture {
protected:
    std::set<std::string> Services() const override { return {"anim", "physics"}; }
    void SetUp() override {
        HandsFixture::SetUp();
        // The behaviour control is disabled and merely lends the knife its animator, so the state
        // under test is the one each test places.
        control->SetEnabled(false);
        control->CurAnimator = animator;
        knife = hands->AddComponent<KnockWithKnife>();
        knife->plBehavior = control;
        knife->Damage = 40;
        // The blade can be live only in the states listed here: Idle and Recharge stay dead even
        // at 0.1, early in their cycle.
        knife->Behavior = {{PlayerBehavior::Shot, "Shot"}, {PlayerBehavior::AimingShot, "AimingShot"}};
        auto* zombie = GameObject::Create("Zombie");
        health = zombie->AddComponent<EnemyHealth>();
        auto* head = GameObject::Create("Head", &zombie->transform());
        // The tag and the EnemyDamage sit on the head, while the health sits on its parent, so a
        // hit has to travel from the touched part to the zombie.
        head->tag = "HitedEnemy";
        zone = head->AddComponent<BoxCollider>();
        auto* damage = head->AddComponent<EnemyDamage>();
        damage->Health = health;
        auto* crate = GameObject::Create("Crate");
        other = crate->AddComponent<BoxCollider>();
    }
    KnockWithKnife* knife = nullptr;
    EnemyHealth* health = nullptr;
    Collider* zone = nullptr;
    Collider* other = nullptr;
};

TEST_F(KnockWithKnifeTest, LiveForTheFirstPartOfEverySwingCycle) {
    struct Case {
        const char* state;
        float t;
        bool live;
    };
    // Only the fraction of the cycle counts, and the limit itself is dead: 0.49 is live, 0.5 is
    // not, and 1.2 is 0.2 into the second swing, so live again.
    const Case cases[] = {{"Shot", 0.0f, true},       {"Shot", 0.3f, true},        {"Shot", 0.49f, true},
                          {"Shot", 0.5f, false},      {"Shot", 0.7f, false},       {"Shot", 1.2f, true},
                          {"AimingShot", 0.1f, true}, {"AimingShot", 0.8f, false}, {"Idle", 0.1f, false},
                          {"Recharge", 0.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.t));
        Place(c.state, c.t);
        Frame();
        EXPECT_EQ(knife->Activate, c.live);
    }
}

TEST_F(KnockWithKnifeTest, TouchHurtsOnlyEnemyPartsAndOnlyWhileLive) {
    Place("Shot", 0.3f);
    Frame();
    knife->OnTriggerEnter(*zone);
    // Damage of 40 plus 1 from the zone makes 41, which leaves 59.
    EXPECT_EQ(health->health, 100 - 41) << "the knife's damage and the zone's own";
    knife->OnTriggerEnter(*other);
    EXPECT_EQ(health->health, 59) << "not an enemy part";
    Place("Shot", 0.7f);
    Frame();
    knife->OnTriggerEnter(*zone);
    EXPECT_EQ(health->health, 59) << "the blade is dead late in the swing";
}

// In the range: walk up to the board and slash it.
TEST_F(RangeFixture, KnifeSlashReachesTheBoardWhenWalkedUpTo) {
    Equip(7);
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
    ASSERT_TRUE(RunUntil([&] { return player->transform().position().z > 6.9f; }, 3)) << "walked to the board";
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
    Run(0.5f);
    EnemyHealth& board = Target("Board");
    const int health0 = board.health;
    const int swings0 = Ammo().bulletCount;
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return listener->NextBehavior == PlayerBehavior::Shot; }, 0.1f)) << "the listener asks";
    EXPECT_TRUE(InState("Shot")) << "the trigger set the swing going";
    EXPECT_EQ(board.health, health0) << "nothing before the blade arrives";
    ASSERT_TRUE(RunUntil([&] { return board.health < health0; }, 1)) << "the first slash lands";
    EXPECT_TRUE(InState("Shot"));
    // The wait above stops in the first frame that shows a loss, so this is a single slash: 55
    // from the blade and 1 from the zone.
    EXPECT_EQ(health0 - board.health, 56);
    EXPECT_EQ(Ammo().bulletCount, swings0) << "a knife spends nothing";
    EXPECT_LT(Hands().GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f) << "in the live half";
    Hud().Fire(false);
    Run(1);
    // More slashes may land before the swing ends, so the total is only required to be whole hits
    // of 56.
    EXPECT_EQ((health0 - board.health) % 56, 0);
}

} // namespace
