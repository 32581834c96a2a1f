// The behaviour machine on a hands model: requests become triggers, listed animations block
// changes until they are almost done, pointless shot and reload triggers are cancelled.
#include "game/player/PlayAnimationIdleOther.h"
#include "game/player/PlayerBehaviorControl.h"
#include "game/player/HandsFixture.h"

namespace {

using B = PlayerBehavior;

class PlayerBehaviorControlTest : public HandsFixture {
protected:
    void SetUp() override {
        HandsFixture::SetUp();
        listener->SetEnabled(false);   // the tests write the request themselves
        Frame();                       // first frames: Start hooks
    }
    void Request(B b) { listener->NextBehavior = b; }
};

TEST_F(PlayerBehaviorControlTest, WithoutBlockedListARequestSwitchesTriggersInTheSameFrame) {
    Place("Idle", 0.3f);
    animator->SetTrigger("Idle");
    listener->CurrentBehavior = B::Idle;
    Request(B::Walk);
    Frame();
    EXPECT_TRUE(TriggerSet("Walk"));
    EXPECT_FALSE(TriggerSet("Idle")) << "the current row's trigger is reset";
    EXPECT_EQ(listener->CurrentBehavior, B::Walk);
    EXPECT_FALSE(control->ChangeBehaviorBlock);

    // The same request again, while its state is still not playing, sets the trigger again;
    // once its state plays, nothing more happens.
    ClearTriggers();
    Place("Walk", 0.1f);
    Frame();
    EXPECT_FALSE(TriggerSet("Walk"));
    EXPECT_FALSE(TriggerSet("Idle"));
}

TEST_F(PlayerBehaviorControlTest, ListedStateBlocksUntilEightyPercentOfItsCycle) {
    control->BlockedAnimation = {"Walk", "Recharge"};
    struct Case {
        float t;
        bool applied;        // the Idle request went through this frame
        bool blockedAfter;   // ChangeBehaviorBlock at the end of the frame
    };
    for (Case c : {Case{0.1f, false, true}, Case{1.5f, false, true}, Case{1.79f, false, true}, Case{1.85f, true, false},
                   Case{1.95f, true, false}, Case{3.2f, false, true}}) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        ClearTriggers();
        control->ChangeBehaviorBlock = false;
        listener->CurrentBehavior = B::Recharge;
        Place("Recharge", c.t);
        Request(B::Idle);
        Frame();
        EXPECT_EQ(TriggerSet("Idle"), c.applied);
        EXPECT_EQ(listener->CurrentBehavior, c.applied ? B::Idle : B::Recharge);
        EXPECT_EQ(control->ChangeBehaviorBlock, c.blockedAfter);
        if (c.blockedAfter) {
            EXPECT_EQ(control->NameAnimationBlocking, "Recharge");
        }
    }
}

TEST_F(PlayerBehaviorControlTest, BlockOutlivesItsStateByOneFrame) {
    control->BlockedAnimation = {"Recharge"};
    listener->CurrentBehavior = B::Recharge;
    Place("Recharge", 0.5f);
    Request(B::Walk);
    Frame();
    ASSERT_TRUE(control->ChangeBehaviorBlock);
    // The controller has moved on by itself; the first frame outside the list only releases.
    Place("Idle", 0.1f);
    Frame();
    EXPECT_FALSE(TriggerSet("Walk"));
    EXPECT_FALSE(control->ChangeBehaviorBlock);
    Frame();
    EXPECT_TRUE(TriggerSet("Walk"));
    EXPECT_EQ(listener->CurrentBehavior, B::Walk);
}

TEST_F(PlayerBehaviorControlTest, ShotWithAnEmptyMagazinePlaysIdleButIsAccepted) {
    struct Case {
        int bullets;
        bool shot, idle;
    };
    for (Case c : {Case{3, true, false}, Case{1, true, false}, Case{0, false, true}, Case{-1, false, false}}) {
        SCOPED_TRACE("bulletCount " + std::to_string(c.bullets));
        ClearTriggers();
        Place("Idle", 0.2f);
        listener->CurrentBehavior = B::Idle;
        ammo->bulletCount = c.bullets;
        Request(B::Shot);
        Frame();
        EXPECT_EQ(TriggerSet("Shot"), c.shot);
        EXPECT_EQ(TriggerSet("Idle"), c.idle);
        EXPECT_EQ(listener->CurrentBehavior, B::Shot);
    }
}

TEST_F(PlayerBehaviorControlTest, NothingChangesWhileTheWeaponIsBeingPutAway) {
    Place("Idle", 0.2f);
    listener->CurrentBehavior = B::Hide;
    for (B b : {B::Walk, B::Shot, B::Recharge, B::Idle}) {
        Request(b);
        Frame();
    }
    for (auto& p : animator->controller->parameters) EXPECT_FALSE(TriggerSet(p.name.c_str())) << p.name;
    EXPECT_EQ(listener->CurrentBehavior, B::Hide);
}

TEST_F(PlayerBehaviorControlTest, UnknownRequestsAndStatesAreIgnored) {
    // A request no row has, and a state no row names.
    control->Triggers.resize(3);
    Place("Shot", 0.2f);
    listener->CurrentBehavior = B::Idle;
    Request(B::Recharge);
    Frame();
    for (auto& p : animator->controller->parameters) EXPECT_FALSE(TriggerSet(p.name.c_str())) << p.name;
    EXPECT_EQ(listener->CurrentBehavior, B::Idle);
    EXPECT_EQ(control->GetCurrentBehavior().TriggerName, "None");
    // With no row for the state, the request is taken and no "None" trigger is touched.
    Request(B::Walk);
    Frame();
    EXPECT_TRUE(TriggerSet("Walk"));
}

TEST_F(PlayerBehaviorControlTest, LaterRowNamesTheCurrentStateEarlierRowAnswersTheRequest) {
    control->Triggers = {{"Idle", "Idle", B::Idle}, {"Walk", "Idle", B::Walk}, {"Run", "Run", B::Shot},
                         {"Shot", "Shot", B::Shot}};
    Place("Idle");
    EXPECT_EQ(control->GetCurrentBehavior().Behavior, B::Walk);
    listener->NextBehavior = B::Shot;
    EXPECT_EQ(control->GetNextBehavior().TriggerName, "Run");
    listener->NextBehavior = B::Recharge;
    EXPECT_EQ(control->GetNextBehavior().Behavior, B::None);
}

TEST_F(PlayerBehaviorControlTest, FullMagazineCancelsTheReloadEveryFrame) {
    ammo->maximalBulletGun = 6;
    ammo->bulletCount = 6;
    Place("Recharge", 1.3f);
    Request(B::Recharge);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        listener->CurrentBehavior = B::Recharge;
        animator->SetTrigger("Recharge");
        Frame();
        EXPECT_FALSE(TriggerSet("Recharge"));
        EXPECT_EQ(listener->CurrentBehavior, B::Idle);
    }
    // One round short of full: the reload goes on.
    ammo->bulletCount = 5;
    listener->CurrentBehavior = B::Recharge;
    animator->SetTrigger("Recharge");
    Frame();
    EXPECT_TRUE(TriggerSet("Recharge"));
    EXPECT_EQ(listener->CurrentBehavior, B::Recharge);
}

TEST_F(PlayerBehaviorControlTest, EmptyMagazineCancelsShotTriggersWhileTheShotPlays) {
    Place("Shot", 2.4f);
    Request(B::Shot);
    struct Case {
        int bullets;
        bool cancelled;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE("bulletCount " + std::to_string(c.bullets));
        ammo->bulletCount = c.bullets;
        listener->CurrentBehavior = B::Shot;
        animator->SetTrigger("Shot");
        animator->SetTrigger("AimingShot");
        Frame();
        EXPECT_EQ(TriggerSet("Shot"), !c.cancelled);
        EXPECT_EQ(TriggerSet("AimingShot"), !c.cancelled);
        EXPECT_EQ(listener->CurrentBehavior, c.cancelled ? B::Idle : B::Shot);
    }
}

class PlayAnimationIdleOtherTest : public HandsFixture {};

TEST_F(PlayAnimationIdleOtherTest, VariationAfterFiveIdleSecondsEveryStepUntilIdleEnds) {
    hands->SetActive(false);   // only the idle variation acts on the controller here
    auto* idle = hands->AddComponent<PlayAnimationIdleOther>();
    hands->SetActive(true);
    Place("Idle", 0.0f);
    Steps(249, kDt);
    EXPECT_FALSE(TriggerSet("IdleOther"));
    EXPECT_NEAR(idle->timer, 4.98f, 1e-3f);
    // 250 steps of 0.02 s sum to a hair under 5 s in floats, so the variation comes with the next.
    Steps(2, kDt);
    EXPECT_TRUE(TriggerSet("IdleOther")) << "at 5 s";
    for (int i = 0; i < 3; ++i) {
        animator->ResetTrigger("IdleOther");
        Steps(1, kDt);
        EXPECT_TRUE(TriggerSet("IdleOther")) << "set again every step";
    }
    Place("IdleOther", 0.1f);
    Steps(1, kDt);
    EXPECT_FALSE(TriggerSet("IdleOther"));
    EXPECT_EQ(idle->timer, 0);
    Place("Idle", 0.5f);
    Steps(10, kDt);
    EXPECT_FALSE(TriggerSet("IdleOther")) << "the timer starts over";
}

} // namespace
