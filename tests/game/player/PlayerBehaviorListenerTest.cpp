// The listener's choice of request from the flags, the fire button, the body's speed and the
// weapon's rounds; and the waiting time of taking out and putting away.
#include "game/levelflow/UIManager.h"
#include "game/player/HandsFixture.h"
#include "platform/Input.h"

namespace {

using B = PlayerBehavior;

// Each test sets the inputs by hand (manager flags, speed, rounds), steps a frame and reads what
// the listener derived from them. With the behaviour control off, nothing moves NextBehavior into
// CurrentBehavior, so a request stays visible, and a test that needs a shot fired or a behaviour
// accepted writes that result itself.
class PlayerBehaviorListenerTest : public HandsFixture {
protected:
    void SetUp() override {
        HandsFixture::SetUp();
        control->SetEnabled(false);   // the listener alone: nothing accepts the requests
        Frame();
        // Written after the first frame, so nothing that runs at start-up can replace these two
        // values.
        listener->Ammo = ammo;
        listener->CurrentBehavior = B::Idle;
    }
    void TearDown() override {
        // The button state is static and outlives the engine; a button still held at the end of
        // one test would fire in the next.
        InputState::Reset();
        HandsFixture::TearDown();
    }
};

TEST_F(PlayerBehaviorListenerTest, MovementStateFromSpeedRunAndScope) {
    struct Case {
        float speed;
        bool run, scope;
        B state;
    };
    // The rows pin the limits from both sides. Without run or scope, 2 is still Idle and 2.01 is
    // Walk; with run held, 1 is Idle and 1.01 is Run. Scope counts slow movement too, so 0.5 gives
    // AimingWalk. With both held, speed 4 gives Run but speed 0 gives Aiming.
    const Case cases[] = {
        {0, false, false, B::Idle},     {1.5f, false, false, B::Idle},   {2, false, false, B::Idle},
        {2.01f, false, false, B::Walk}, {0, false, true, B::Aiming},     {0.5f, false, true, B::AimingWalk},
        {9, false, true, B::AimingWalk}, {1.01f, true, false, B::Run},   {1, true, false, B::Idle},
        {4, true, true, B::Run},         {0, true, true, B::Aiming},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " run " + std::to_string(c.run) + " scope " +
                     std::to_string(c.scope));
        body->speedCur = c.speed;
        manager->Run = c.run;
        manager->Scope = c.scope;
        Frame();
        EXPECT_EQ(listener->MovementState, c.state);
    }
    // An undefined speed keeps the last state.
    body->speedCur = NAN;
    // Run and Scope are still set from the last row, whose result was Aiming. The expected value
    // below depends on that row staying last.
    Frame();
    EXPECT_EQ(listener->MovementState, B::Aiming);
}

TEST_F(PlayerBehaviorListenerTest, ActionFromFireReloadAndRounds) {
    struct Case {
        const char* name;
        bool fire, reload, scope, unlimited;
        int bullets, magazines;
        B previous;
        B action;
    };
    // Fire is decided before reload: with both held and 2 rounds the action is Shot. Fire turns
    // into Recharge only when the gun is empty and a spare magazine exists, and Unlimited skips
    // the round count. The capacity is not set here, so the reload rows need a default above 4 and
    // no higher than 8.
    const Case cases[] = {
        {"fire loaded", true, false, false, false, 5, 2, B::None, B::Shot},
        {"fire empty with spares", true, false, false, false, 0, 2, B::None, B::Recharge},
        {"fire empty without spares", true, false, false, false, 0, 0, B::Shot, B::None},
        {"fire unlimited empty", true, false, false, true, 0, 0, B::None, B::Shot},
        {"aimed fire loaded", true, false, true, false, 3, 0, B::None, B::AimingShot},
        {"aimed fire unlimited", true, false, true, true, 0, 0, B::None, B::AimingShot},
        {"aimed fire empty", true, false, true, false, 0, 1, B::None, B::Recharge},
        {"aimed fire below empty", true, false, true, false, -1, 1, B::None, B::Recharge},
        {"reload part full", false, true, false, false, 4, 1, B::None, B::Recharge},
        {"reload full", false, true, false, false, 8, 1, B::None, B::None},
        {"reload above full", false, true, false, false, 10, 1, B::None, B::None},
        {"reload no spares", false, true, false, false, 0, 0, B::None, B::None},
        {"fire and reload loaded", true, true, false, false, 2, 1, B::None, B::Shot},
        {"nothing held", false, false, false, false, 0, 3, B::Shot, B::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ShootNow = c.fire;
        manager->Reload = c.reload;
        manager->Scope = c.scope;
        ammo->Unlimited = c.unlimited;
        ammo->bulletCount = c.bullets;
        ammo->Magazine = c.magazines;
        // Seeded with Shot in two rows that expect None, to show that an old action is cleared and
        // not merely left unset.
        listener->PlayerAction = c.previous;
        Frame();
        EXPECT_EQ(listener->PlayerAction, c.action);
    }
}

TEST_F(PlayerBehaviorListenerTest, FireButtonOfTheTouchControlsFiresToo) {
    ammo->bulletCount = 3;
    // Only the touch button is pressed; the manager's ShootNow flag stays down, so the shot can
    // come from nowhere else.
    InputState::SetButton(InputState::Source::Touch, "Fire2", true);
    Frame();
    EXPECT_EQ(listener->PlayerAction, B::Shot);
    EXPECT_EQ(listener->NextBehavior, B::Shot);
    InputState::SetButton(InputState::Source::Touch, "Fire2", false);
    Frame();
    EXPECT_EQ(listener->NextBehavior, B::Shot) << "a tap is kept until the hands fire it";
    // The drop from 3 rounds to 2 is what tells the listener that the kept tap was used; without
    // it the request would still be Shot here.
    ammo->bulletCount = 2;   // the hands fired it
    Frame();
    EXPECT_EQ(listener->NextBehavior, B::Idle);
}

TEST_F(PlayerBehaviorListenerTest, AKeptPressWaitsUntilTakenOrRefusedByItsRule) {
    struct Case {
        const char* name;
        bool reloadTap;    // else a fire tap
        int bullets, magazines;
        float waited;      // seconds played after the tap, nobody taking it
        PlayerBehavior next;
        const char* refusal;
    };
    // A kept reload outlasts a full second, while a kept shot lapses after ShotBuffer; the last
    // two rows stand 0.05 s either side of that limit. A fire tap on an empty gun follows the
    // reload rule, so it also waits the full second, or is refused when there is no spare
    // magazine.
    const Case cases[] = {
        {"reload tap waits", true, 3, 2, 1.0f, B::Recharge, ""},
        {"reload tap on a full magazine", true, 8, 2, 0.1f, B::Idle, "magazine full"},
        {"reload tap without spare magazines", true, 3, 0, 0.1f, B::Idle, "no spare magazine"},
        {"fire tap on an empty gun reloads", false, 0, 2, 1.0f, B::Recharge, ""},
        {"fire tap on an empty gun, no magazines", false, 0, 0, 0.1f, B::Idle, "no spare magazine"},
        {"fire tap waits a moment", false, 3, 2, PlayerBehaviorListener::ShotBuffer - 0.05f, B::Shot, ""},
        {"fire tap too long ago", false, 3, 2, PlayerBehaviorListener::ShotBuffer + 0.05f, B::Idle, "too late"},
    };
    // The hands are early in a shot that blocks every change, so nothing is taken.
    control->BlockedAnimation = {"Shot"};
    Place("Shot", 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row such as the first ends with its press still waiting; left in place, it would
        // answer for the next row.
        listener->reloadPressed = listener->shotPressed = false;
        listener->refusal.clear();
        listener->PlayerAction = B::None;
        ammo->bulletCount = c.bullets;
        ammo->Magazine = c.magazines;
        ammo->maximalBulletGun = 8;
        // A reference, so the same lines below press and release whichever flag the row uses.
        bool& flag = c.reloadTap ? manager->Reload : manager->ShootNow;
        flag = true;
        Frame();
        flag = false;
        // Starts at kDt because the frame with the flag down has already used one step of the
        // wait.
        for (float t = kDt; t < c.waited; t += kDt) Frame();
        EXPECT_EQ(listener->NextBehavior, c.next);
        EXPECT_EQ(listener->refusal, c.refusal);
        Frame();
    }
}

TEST_F(PlayerBehaviorListenerTest, RunningWinsOverShootingAndAnyActionOverMoving) {
    ammo->bulletCount = 3;
    manager->ShootNow = true;
    manager->Run = true;
    body->speedCur = 30;
    Frame();
    EXPECT_EQ(listener->PlayerAction, B::Shot);
    // The action is still worked out as Shot; only the final request prefers Run. At speed 30 the
    // movement state becomes Walk as soon as Run is released, and then the shot wins.
    EXPECT_EQ(listener->NextBehavior, B::Run);
    manager->Run = false;
    Frame();
    EXPECT_EQ(listener->MovementState, B::Walk);
    EXPECT_EQ(listener->NextBehavior, B::Shot);
    manager->ShootNow = false;
    // Releasing fire alone would leave the press kept and the request at Shot; the spent round
    // ends it, so movement shows through.
    ammo->bulletCount = 2;   // the hands fired
    Frame();
    EXPECT_EQ(listener->NextBehavior, B::Walk);
}

// Posture has a field of its own, apart from the movement state and the action, and follows the
// flag within one frame in both directions.
TEST_F(PlayerBehaviorListenerTest, SitFlagIsThePosture) {
    manager->Sit = true;
    Frame();
    EXPECT_EQ(listener->PlayerPosition, B::Sit);
    manager->Sit = false;
    Frame();
    EXPECT_EQ(listener->PlayerPosition, B::Stand);
}

TEST_F(PlayerBehaviorListenerTest, GetAndHideLastTheWaitingTimeAndHoldTheRequest) {
    for (B waiting : {B::Get, B::Hide}) {
        SCOPED_TRACE(waiting == B::Get ? "Get" : "Hide");
        listener->CurrentBehavior = waiting;
        listener->NextBehavior = B::Idle;
        listener->Timer = 0;
        // Loaded and with fire held, the listener would ask for Shot at once, so an unchanged Idle
        // request proves that the wait holds it back.
        ammo->bulletCount = 3;
        manager->ShootNow = true;
        // 49 steps make 0.98 s, just short of the one second wait.
        Steps(49, kDt);
        EXPECT_EQ(listener->CurrentBehavior, waiting);
        EXPECT_EQ(listener->NextBehavior, B::Idle) << "fire does not change the request meanwhile";
        Steps(2, kDt);   // 50 steps of 0.02 s reach 1 s (a hair under in floats: one more)
        EXPECT_EQ(listener->CurrentBehavior, B::Idle);
        EXPECT_EQ(listener->Timer, 0);
        // The wait's end only returns the behaviour to Idle and clears the timer; the held fire is
        // checked as a request one frame later.
        Frame();
        EXPECT_EQ(listener->NextBehavior, B::Shot);
        manager->ShootNow = false;
    }
    // A pending put-away request is left alone; only the accepted behaviour is timed.
    listener->CurrentBehavior = B::Idle;
    listener->NextBehavior = B::Hide;
    listener->Timer = 0;
    // 60 steps make 1.2 s, longer than the wait, so a timer that ran on the request instead of
    // CurrentBehavior would have shown up by now.
    Steps(60, kDt);
    EXPECT_EQ(listener->NextBehavior, B::Hide);
    EXPECT_EQ(listener->Timer, 0);
}

TEST_F(PlayerBehaviorListenerTest, DeadPlayerRequestsNothing) {
    ammo->bulletCount = 3;
    Frame();
    // Health drops after a living frame has left an Idle request. Loaded with fire held, a living
    // player would get Shot, so None and Idle come from the death alone.
    health->health = 0;
    manager->ShootNow = true;
    Steps(3, kDt);
    EXPECT_EQ(listener->PlayerAction, B::None);
    EXPECT_EQ(listener->NextBehavior, B::Idle);
}

TEST_F(PlayerBehaviorListenerTest, FirstShotHidesTheFireHint) {
    auto* hud = GameObject::Create("HUD")->AddComponent<UIManager>();
    auto* hint = GameObject::Create("FireHint");
    // The listener is handed no reference to this HUD; the hint is set on the UIManager only.
    hud->FireHands = hint;
    ammo->bulletCount = 0;
    ammo->Magazine = 2;
    manager->ShootNow = true;
    Frame();
    EXPECT_TRUE(hint->activeSelf()) << "a reload request is not a shot";
    // Fire stays held throughout; the single round alone turns the request from Recharge into
    // Shot, and that hides the hint.
    ammo->bulletCount = 1;
    Frame();
    EXPECT_FALSE(hint->activeSelf());
}

} // namespace
