// Footsteps every 0.5 s walking, 0.8 s aiming and 0.28 s running; none at a speed measure of
// exactly 2; one jump sound and one landing per jump.
#include "game/player/BodyFixture.h"

namespace {

using PlayerWalkTest = BodyFixture;

TEST_F(PlayerWalkTest, FootstepsComeAtTheirPaceForWalkingAimingAndRunning) {
    struct Case {
        const char* name;
        bool run, scope;
        const char* sound;   // the source that plays
        const char* silent;  // the one that does not
        float wait;          // between steps [s]
    };
    const Case cases[] = {
        {"walking", false, false, "Walk", "Run", 0.5f},
        {"aiming", false, true, "Walk", "Run", 0.8f},
        {"running", true, false, "Run", "Walk", 0.28f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->Run = c.run;
        manager->Scope = c.scope;
        Stick(0, 1);
        Seconds(1);   // up to speed; the pace is set
        logs[c.sound]->frames.clear();
        logs[c.silent]->frames.clear();
        Seconds(4);
        const auto& f = logs[c.sound]->frames;
        ASSERT_GE(f.size(), 4u);
        for (size_t i = 1; i < f.size(); ++i) {
            float gap = static_cast<float>(f[i] - f[i - 1]) * kDt;
            // The step timer counts whole fixed steps: the sound comes on the first one at or past the wait.
            EXPECT_GE(gap, c.wait - 1e-4f) << "step " << i;
            EXPECT_LE(gap, c.wait + kDt + 1e-4f) << "step " << i;
        }
        EXPECT_EQ(Plays(c.silent), 0);
        Reset();
    }
}

TEST_F(PlayerWalkTest, ASpeedMeasureOfExactlyTwoPlaysNoStep) {
    // The body stands still; the speed measure is written by hand, as the body would write it.
    body->SetEnabled(false);
    for (float speed : {2.0f, 2.001f}) {
        SCOPED_TRACE(speed);
        logs["Walk"]->frames.clear();
        for (int i = 0; i < 60; ++i) {
            body->speedCur = speed;
            Frames(1);
        }
        if (speed > 2) EXPECT_GE(Plays("Walk"), 2);
        else EXPECT_EQ(Plays("Walk"), 0);
    }
}

TEST_F(PlayerWalkTest, AJumpSoundsOnceAndLandsOnceNoSoonerThanWaitJump) {
    manager->Jump = true;
    Frames(2);
    manager->Jump = false;
    Seconds(2);
    ASSERT_EQ(Plays("Jump"), 1);
    ASSERT_EQ(Plays("Landing"), 1);
    float airborne = static_cast<float>(logs["Landing"]->frames[0] - logs["Jump"]->frames[0]) * kDt;
    EXPECT_GE(airborne, walk->waitJump);
    EXPECT_FALSE(walk->jump);
    EXPECT_FALSE(walk->jumpPlay);
}

TEST_F(PlayerWalkTest, NoStepsInTheAirWalkingOrRunning) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "walking");
        const char* step = running ? "Run" : "Walk";
        manager->Run = running;
        Stick(0, 1);
        Seconds(1);
        ASSERT_GT(Plays(step), 0) << "steps on the ground";
        logs["Jump"]->frames.clear();
        logs["Landing"]->frames.clear();
        manager->Jump = true;
        Frames(2);
        manager->Jump = false;
        Seconds(2);
        ASSERT_EQ(Plays("Jump"), 1);
        ASSERT_EQ(Plays("Landing"), 1);
        int64_t up = logs["Jump"]->frames[0], down = logs["Landing"]->frames[0];
        ASSERT_GT(down - up, 10) << "a real flight";
        for (int64_t f : logs[step]->frames) EXPECT_FALSE(f > up && f < down) << "a step in the air at frame " << f;
        Reset();
    }
}

TEST_F(PlayerWalkTest, ALandingWaitsForTheGround) {
    // From a jump sound the landing needs both the wait and the ground: high in the air, none.
    walk->AudioPlayJump();
    player->transform().SetPosition({0, 30, 0});
    Seconds(0.6f);
    EXPECT_EQ(Plays("Landing"), 0);
    EXPECT_TRUE(walk->jumpPlay);
    Seconds(3);
    EXPECT_EQ(Plays("Landing"), 1);
}

} // namespace
