// The first-person body: the target speed rules, movement along the view, the look and its
// clamp and smoothing, jumping (never while crouched), falls, and death stopping it all.
#include <cmath>

#include "game/player/BodyFixture.h"

namespace {

using FirstPersonBodyControllerTest = BodyFixture;

// Reads the local rotation, so for the head it is the turn relative to the body, not the direction
// in the world.
float Yaw(const Transform& t) { return Math::EulerAngles(t.localRotation()).y; }

TEST_F(FirstPersonBodyControllerTest, TargetSpeedFollowsTheStickAndTheRunButtonOnly) {
    struct Case {
        float x, y;
        bool run, sit, scope;
        float expected;   // 1 = the previous value, kept
    };
    // Forward gives 8, strafing or backing 4, and Run doubles either. The amount of stick does not
    // count: -0.3 already gives the full 4.
    const Case cases[] = {
        {0, 1, false, false, false, 8},     {0, -1, false, false, false, 4},  {1, 0, false, false, false, 4},
        {-0.3f, 0, false, false, false, 4}, {1, 1, false, false, false, 8},   // forward overrides strafe
        {1, -1, false, false, false, 4},    {0, 1, true, false, false, 16},   {1, 0, true, false, false, 8},
        {0, -1, true, false, false, 8},     {0, 0, true, false, false, 1},    // no stick: kept, run or not
        {0, 0, false, false, false, 1},     {0, 1, false, true, false, 8},    // crouching is no slower
        {0, 1, false, false, true, 8},                                        // nor is aiming
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick (" << c.x << ", " << c.y << ") run " << c.run << " sit " << c.sit
                                        << " scope " << c.scope);
        // All three flags are written for each case, because they keep their values from one case
        // to the next.
        manager->Run = c.run;
        manager->Sit = c.sit;
        manager->Scope = c.scope;
        Stick(c.x, c.y);
        // The rules yield 4, 8 or 16, so a 1 that survives the frame proves that nothing was
        // assigned.
        body->movementSettings.CurrentTargetSpeed = 1;
        Frames(1);
        EXPECT_FLOAT_EQ(body->movementSettings.CurrentTargetSpeed, c.expected);
    }
}

TEST_F(FirstPersonBodyControllerTest, WalkingFollowsTheViewAtTheTargetSpeedAndStopsWithTheStick) {
    Look(45, 0);   // 2° per unit: a quarter turn in one frame
    Frames(1);
    Look(0, 0);
    EXPECT_NEAR(Yaw(player->transform()), 90, 0.01f);
    EXPECT_NEAR(Yaw(head->transform()), 0, 0.01f) << "the camera turns with the body, not on its own";
    Stick(0, 1);
    // Long enough to reach a steady speed; the bounds below lie around the target of 8.
    Seconds(1.5f);
    Vector3 v = rb->velocity();
    float speed = glm::length(v);
    EXPECT_GT(speed, 6.5f);
    EXPECT_LT(speed, 8.5f);
    // Dividing by the speed leaves the direction. A dot product above 0.99 means less than about
    // 8° off the body's forward.
    EXPECT_GT(glm::dot(v / speed, player->transform().forward()), 0.99f);
    // At 8 m/s the measure is 64, not 8. The quarter either way allows for the speed changing
    // between the two readings.
    EXPECT_NEAR(body->speedCur, speed * speed, 0.25f * speed * speed) << "the squared speed of the last step";
    Stick(0, 0);
    Seconds(1);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_TRUE(rb->IsSleeping()) << "an idle body on the ground is put to sleep";
    EXPECT_LT(body->speedCur, 0.01f);
}

TEST_F(FirstPersonBodyControllerTest, TurningWhileRunningTurnsTheVelocityWithTheBody) {
    Stick(0, 1);
    Seconds(1);
    Stick(0, 0);   // no push, so only the turn can change the direction
    // Taken after the stick is released and before the turn, so the comparison below covers that
    // one frame.
    float before = glm::length(rb->velocity());
    Look(45, 0);
    Frames(1);
    Look(0, 0);
    Vector3 v = rb->velocity();
    EXPECT_GT(glm::dot(glm::normalize(v), player->transform().forward()), 0.99f) << "a quarter turn, and the run with it";
    // Some speed may go to drag within the frame, but a velocity that was rebuilt from nothing
    // would fall far below this.
    EXPECT_GT(glm::length(v), 0.7f * before);
}

// The level's start point turns the body round, and a ride turns it at its corners: the look keeps
// that turn and goes on from it (it used to turn the body back to where it faced at the start).
TEST_F(FirstPersonBodyControllerTest, ATurnGivenFromOutsideStaysAndTheLookGoesOnFromIt) {
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed look" : "direct look");
        body->mouseLook.smooth = smooth;
        player->transform().SetLocalRotation(Math::Euler(0, 180, 0));
        Seconds(1);
        EXPECT_NEAR(player->transform().forward().z, -1, 1e-3f) << "the body faces where it was turned";
        Look(45, 0);   // a quarter turn to the right
        Frames(1);
        Look(0, 0);
        Seconds(2);
        EXPECT_NEAR(player->transform().forward().x, -1, 1e-3f) << "the look turned on from the given turn";
        player->transform().SetLocalRotation(Math::Euler(0, 0, 0));
        Seconds(1);
        ASSERT_NEAR(player->transform().forward().z, 1, 1e-3f);
    }
}

TEST_F(FirstPersonBodyControllerTest, LookPitchIsClampedToItsLimits) {
    struct Case {
        float minimum, maximum;
        bool clamp;
        // 60 units ask for 120°, well beyond the limits, so the clamp has to act.
        float mouseY;   // 2° per unit, up for positive
        float pitch;    // the camera's pitch after it [deg, negative up]
    };
    const Case cases[] = {
        {-90, 90, true, 60, -90},    // all the way up, no further
        {-90, 90, true, -60, 90},    // all the way down
        {-30, 45, true, 60, -30},    // the scene's own limits
        {-30, 45, true, -60, 45},
        {-90, 90, false, 10, -20},   // unclamped: the plain turn
        {-90, 90, false, 60, -120},  // over the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limits " << c.minimum << ".." << c.maximum << " clamp " << c.clamp
                                        << " Mouse Y " << c.mouseY);
        body->mouseLook.MinimumX = c.minimum;
        body->mouseLook.MaximumX = c.maximum;
        body->mouseLook.clampVerticalRotation = c.clamp;
        Look(0, c.mouseY);
        Frames(1);
        // The height of the forward vector is minus the sine of the pitch: at -30° it is +0.5,
        // looking up.
        EXPECT_NEAR(head->transform().forward().y, -std::sin(c.pitch * Math::Deg2Rad), 1e-3f);
        EXPECT_NEAR(Yaw(player->transform()), 0, 0.01f) << "pitch turns the camera only";
        // Back to level for the next case.
        body->mouseLook.clampVerticalRotation = true;
        body->mouseLook.MinimumX = -90;
        body->mouseLook.MaximumX = 90;
        // Pitch is negative upwards and Mouse Y positive upwards, so half the pitch undoes it at
        // 2° per unit: from -30°, Look(0, -15) turns 30° down, back to 0.
        Look(0, c.pitch / 2);
        Frames(1);
        Look(0, 0);
        // An ASSERT, since each case counts its pitch from level and the ones after a failed
        // return would mean nothing.
        ASSERT_NEAR(head->transform().forward().y, 0, 1e-3f);
    }
}

TEST_F(FirstPersonBodyControllerTest, SmoothingEasesTowardTheTargetAndAPausedGameDoesNotLook) {
    body->mouseLook.smooth = true;
    Look(45, 0);
    Frames(1);
    Look(0, 0);
    // 5 × 0.02 s of the way in the first frame.
    EXPECT_NEAR(Yaw(player->transform()), 9, 0.5f);
    // The axis is back at 0, yet the body keeps turning toward the remembered target. With a tenth
    // of the rest covered per frame, 100 frames leave far less than 0.1° of the 90°.
    Seconds(2);
    EXPECT_NEAR(Yaw(player->transform()), 90, 0.1f);

    Time::timeScale = 0;
    Look(45, 45);
    Frames(2);
    // Time runs again and the axes are cleared with no frame in between, so the held look is seen
    // by paused frames only. Restoring it before the checks also keeps a failure from leaving time
    // stopped.
    Time::timeScale = 1;
    Look(0, 0);
    EXPECT_NEAR(Yaw(player->transform()), 90, 0.1f);
    EXPECT_NEAR(head->transform().forward().y, 0, 1e-3f);
}

TEST_F(FirstPersonBodyControllerTest, JumpHeldJumpsWhenStandingAndNeverWhileCrouched) {
    for (bool crouched : {false, true}) {
        SCOPED_TRACE(crouched ? "crouched" : "standing");
        manager->Sit = crouched;
        Seconds(1);   // down (or up) and settled
        // Measured after settling, because crouching lowers the root itself; heights are compared
        // with this base and not with 0.
        float base = Feet();
        float highest = base;
        bool jumping = false;
        manager->Jump = true;
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            highest = std::max(highest, Feet());
            // Remembered across frames, as the body may land and end the jump before the 40 frames
            // are over.
            jumping = jumping || body->Jumping();
        }
        manager->Jump = false;
        Seconds(1.5f);
        if (crouched) {
            EXPECT_FALSE(jumping);
            EXPECT_LT(highest - base, 0.02f);
        } else {
            EXPECT_TRUE(jumping);
            // At ordinary gravity 3 m/s rises about 9 / (2 · 9.81) = 0.46 m, so 0.3 leaves room
            // for losses.
            EXPECT_GT(highest - base, 0.3f) << "30 N·s lifts 10 kg at 3 m/s";
        }
        EXPECT_TRUE(body->Grounded());
        EXPECT_FALSE(body->Jumping()) << "landing ends the jump";
    }
}

TEST_F(FirstPersonBodyControllerTest, WalkingOffALedgeFallsWithoutGroundAndLands) {
    // A 2 m high platform ending 1 m ahead.
    Box("Platform", {0, 1, -4}, {4, 2, 10});
    // Onto the platform's top: centre 1 plus half of its height 2 gives y = 2.
    player->transform().SetPosition({0, 2, 0});
    Seconds(0.5f);
    ASSERT_TRUE(body->Grounded());
    Stick(0, 1);
    bool fell = false;
    for (int i = 0; i < 100 && !fell; ++i) {
        Frames(1);
        // Losing contact alone is not enough. The feet must also be 0.2 m below the edge, so a
        // brief gap while still on the platform does not count as a fall.
        fell = !body->Grounded() && Feet() < 1.8f;
    }
    ASSERT_TRUE(fell);
    EXPECT_FLOAT_EQ(rb->drag, 0) << "no ground, no drag";
    Stick(0, 0);
    Seconds(2);
    EXPECT_TRUE(body->Grounded());
    EXPECT_NEAR(Feet(), 0, 0.03f);
    EXPECT_FLOAT_EQ(rb->drag, 5);
}

TEST_F(FirstPersonBodyControllerTest, DeathStopsTheBodyTheLookTheFootstepsAndTheCrouch) {
    health->health = 0;
    // Taken before any input is given, so all movement after death counts.
    Vector3 at = player->transform().position();
    Stick(0, 1);
    Look(45, 20);
    manager->Jump = true;
    manager->Sit = true;
    // Stick, look, jump and crouch are all held for 50 frames, so standing still cannot come from
    // a lack of input.
    Seconds(1);
    EXPECT_LT(glm::length(player->transform().position() - at), 0.01f);
    EXPECT_NEAR(Yaw(player->transform()), 0, 0.01f);
    EXPECT_FALSE(sit->SetPositionSit);
    EXPECT_TRUE(standUp->enabled());
    EXPECT_EQ(Plays("Walk") + Plays("Jump"), 0);
}

} // namespace
