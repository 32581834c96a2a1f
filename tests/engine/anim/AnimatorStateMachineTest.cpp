// The Animator's state machine: triggers, conditions, exit times, any-state transitions,
// cross-fades, state info, speeds and time.
#include "engine/anim/AnimFixture.h"

#include "platform/Time.h"

namespace {

// Frames are 0.02 s throughout; clip lengths are chosen so normalised times land on round values.
constexpr float kDt = 0.02f;

// Idle loops (1 s); Shot (0.5 s) plays once and returns. Aim follows a bool, Walk and Special a
// float and an int; Hide is reachable from any state, once.
const char* kGun = R"({
  "parameters": [ { "name": "Shot", "type": "Trigger" }, { "name": "Hide", "type": "Trigger" },
                  { "name": "Aiming", "type": "Bool" }, { "name": "Speed", "type": "Float" },
                  { "name": "Variant", "type": "Int" } ],
  "states": [
    { "name": "Idle", "loop": true, "clip": { "length": 1 },
      "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ] },
                       { "to": "Aim", "conditions": [ { "param": "Aiming" } ] },
                       { "to": "Walk", "conditions": [ { "param": "Speed", "mode": "Greater", "threshold": 0.5 } ] },
                       { "to": "Special", "conditions": [ { "param": "Variant", "mode": "Equals", "threshold": 2 } ] } ] },
    { "name": "Shot", "clip": { "length": 0.5 }, "transitions": [ { "to": "Idle", "exitTime": 1 } ] },
    { "name": "Aim", "loop": true, "transitions": [ { "to": "Idle", "conditions": [ { "param": "Aiming", "mode": "IfNot" } ] } ] },
    { "name": "Walk", "loop": true,
      "transitions": [ { "to": "Idle", "conditions": [ { "param": "Speed", "mode": "Less", "threshold": 0.5 } ] } ] },
    { "name": "Special",
      "transitions": [ { "to": "Idle", "conditions": [ { "param": "Variant", "mode": "NotEqual", "threshold": 2 } ] } ] },
    { "name": "Hide", "clip": { "length": 0.5 } } ],
  "anyState": [ { "to": "Hide", "conditions": [ { "param": "Hide" } ], "canTransitionToSelf": false } ] })";

} // namespace

// Adds nothing to AnimFixture: the name groups these tests.
class AnimatorStateMachine : public AnimFixture {};

// Follows a trigger through its whole life: set, used by a transition in the next step, and
// cleared by that transition.
TEST_F(AnimatorStateMachine, TriggerWithoutExitTimeSwitchesInTheFrameItIsSetAndIsConsumed) {
    auto* a = MakeAnimator(kGun);
    Steps(3, kDt);
    EXPECT_EQ(Current(*a), "Idle");
    a->SetTrigger("Shot");
    // GetBool works for triggers as well and shows whether one is still waiting. It is used this
    // way throughout the tests, and reading it does not clear it.
    EXPECT_TRUE(a->GetBool("Shot"));
    Steps(1, kDt);
    EXPECT_EQ(Current(*a), "Shot");
    EXPECT_FLOAT_EQ(Time0(*a), 0.0f);     // entered this frame
    EXPECT_FALSE(a->GetBool("Shot"));     // the transition took it
    // Shot plays once (0.5 s) and its exit time brings Idle back.
    Steps(24, kDt);
    EXPECT_EQ(Current(*a), "Shot");
    // The frame that entered Shot left it at 0, so 24 more frames are 0.48 s, or 0.96 of the clip.
    // The 25th reaches 1.0, the exit time.
    EXPECT_NEAR(Time0(*a), 0.96f, 1e-4);
    Steps(1, kDt);
    EXPECT_EQ(Current(*a), "Idle");
}

// On a looping state an exit time below 1 is a point in each cycle, not one moment in the state's
// life, so a trigger that comes too late for this cycle waits for the next.
TEST_F(AnimatorStateMachine, TriggerWithExitTimeOnALoopingStateWaitsForThatPointOfTheCycle) {
    const char* json = R"({
      "parameters": [ { "name": "Shot", "type": "Trigger" } ],
      "states": [ { "name": "Idle", "loop": true, "clip": { "length": 1 },
                    "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ], "exitTime": 0.5 } ] },
                  { "name": "Shot", "clip": { "length": 1 } } ] })";
    struct Case {
        float setAt;       // Idle's time when the trigger is set
        int switchFrame;   // the frame after which Shot is current
    };
    // Set before the half-way point of a cycle: switches at 0.5; set after it: at 1.5.
    for (Case c : {Case{0.1f, 25}, Case{0.5f, 75}, Case{0.7f, 75}, Case{1.2f, 75}}) {
        SCOPED_TRACE(c.setAt);
        auto* a = MakeAnimator(json);
        // Zero means "not switched yet" and also keeps the loop running, which works because
        // frames are counted from 1.
        int switched = 0;
        for (int frame = 1; frame <= 100 && !switched; ++frame) {
            // Before frame n is stepped, Idle has played (n - 1) * 0.02 s. The small tolerance is
            // there because that product need not equal setAt exactly in floating point.
            if (std::abs((frame - 1) * kDt - c.setAt) < 1e-4f) a->SetTrigger("Shot");
            engine->Step(kDt);
            if (Current(*a) == "Shot") {
                switched = frame;
            } else if ((frame - 1) * kDt >= c.setAt) {
                EXPECT_TRUE(a->GetBool("Shot")) << "the trigger waits, set";
            }
        }
        // Set at 0.1, the switch comes at 0.5 s, which is frame 25. Set at exactly 0.5, the point
        // has already been passed by the previous frame, so it takes until 1.5 s, frame 75.
        EXPECT_EQ(switched, c.switchFrame);
        Destroy(&a->gameObject());
    }
}

TEST_F(AnimatorStateMachine, ExitTimeOnANonLoopingStateFiresWhenReachedOrLaterWhenConditionsComeTrue) {
    // Reload plays once, with two ways out: one needs both the trigger and 0.9 of the play, the
    // other only a time far past the clip's end. The clip lasts 0.5 s, so one frame is 0.04 of
    // normalised time.
    const char* json = R"({
      "parameters": [ { "name": "Done", "type": "Trigger" } ],
      "states": [ { "name": "Reload", "clip": { "length": 0.5 },
                    "transitions": [ { "to": "Idle", "conditions": [ { "param": "Done" } ], "exitTime": 0.9 },
                                     { "to": "Hold", "exitTime": 3 } ] },
                  { "name": "Idle", "loop": true }, { "name": "Hold" } ] })";
    auto* a = MakeAnimator(json);
    // Set long before the exit time to show that both requirements must be met and that the
    // trigger is kept until then.
    a->SetTrigger("Done");
    Steps(22, kDt);   // 0.88 of the play: not yet
    EXPECT_EQ(Current(*a), "Reload");
    Steps(1, kDt);    // 0.92
    EXPECT_EQ(Current(*a), "Idle");

    // Finished and lingering: the exit time has passed, so the trigger switches at once.
    a->Play("Reload");
    Steps(50, kDt);   // normalised 2.0
    EXPECT_EQ(Current(*a), "Reload");
    // A state that does not loop goes on counting after its end: 50 frames are 1 s, twice the
    // clip. The 0.9 point lies behind it, yet it still counts as reached.
    EXPECT_NEAR(Time0(*a), 2.0f, 1e-4);
    a->SetTrigger("Done");
    Steps(1, kDt);
    EXPECT_EQ(Current(*a), "Idle");

    // An exit time past 1 with no condition fires once the lingering state reaches it.
    a->Play("Reload");
    // 74 frames give 2.96, just short of 3, and one more gives 3.0. The trigger was used up above,
    // so the first transition cannot get in the way.
    Steps(74, kDt);
    EXPECT_EQ(Current(*a), "Reload");
    Steps(1, kDt);
    EXPECT_EQ(Current(*a), "Hold");
}

TEST_F(AnimatorStateMachine, TriggerStaysSetUntilATransitionUsesItAndResetTriggerClearsIt) {
    auto* a = MakeAnimator(kGun);
    a->SetBool("Aiming", true);   // Aim has no transition on Shot
    Steps(1, kDt);
    ASSERT_EQ(Current(*a), "Aim");
    a->SetTrigger("Shot");
    // The trigger outlasts 30 frames in a state with no use for it, so triggers have no time
    // limit.
    Steps(30, kDt);
    EXPECT_TRUE(a->GetBool("Shot"));
    EXPECT_EQ(Current(*a), "Aim");
    a->SetBool("Aiming", false);
    Steps(1, kDt);                // back to Idle this frame...
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_TRUE(a->GetBool("Shot"));
    Steps(1, kDt);                // ...and the waiting trigger fires from Idle in the next
    EXPECT_EQ(Current(*a), "Shot");
    EXPECT_FALSE(a->GetBool("Shot"));

    a->Play("Idle");
    a->SetTrigger("Shot");
    // Set and cleared with no step in between, so Idle never sees the trigger. The five frames
    // after it would be enough to show a switch.
    a->ResetTrigger("Shot");
    Steps(5, kDt);
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_FALSE(a->GetBool("Shot"));
}

TEST_F(AnimatorStateMachine, BoolFloatAndIntConditionsHoldWhileTrueAndAreNotConsumed) {
    // Plain function pointers are enough here because none of the lambdas captures anything.
    struct Case {
        const char* name;
        void (*set)(Animator&);
        void (*unset)(Animator&);
        const char* state;
    };
    // Each unset value must meet the way back as well as break the way in: 0.2 is below the 0.5 of
    // Walk's Less, and 3 differs from the 2 of Special's NotEqual.
    const Case cases[] = {
        {"bool", [](Animator& a) { a.SetBool("Aiming", true); }, [](Animator& a) { a.SetBool("Aiming", false); }, "Aim"},
        {"float", [](Animator& a) { a.SetFloat("Speed", 0.8f); }, [](Animator& a) { a.SetFloat("Speed", 0.2f); }, "Walk"},
        {"int", [](Animator& a) { a.SetInteger("Variant", 2); }, [](Animator& a) { a.SetInteger("Variant", 3); }, "Special"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = MakeAnimator(kGun);
        Steps(2, kDt);
        EXPECT_EQ(Current(*a), "Idle");
        c.set(*a);
        Steps(1, kDt);
        EXPECT_EQ(Current(*a), c.state);
        Steps(10, kDt);
        EXPECT_EQ(Current(*a), c.state);   // still holds: a value is not used up like a trigger
        c.unset(*a);
        // One frame is enough in each direction, since these transitions have neither an exit time
        // nor a duration.
        Steps(1, kDt);
        EXPECT_EQ(Current(*a), "Idle");
        Destroy(&a->gameObject());
    }
    auto* a = MakeAnimator(kGun);
    a->SetFloat("Speed", 0.5f);   // Greater is strict
    // 1 is not the 2 that Special asks for, so neither number opens a way out of Idle, and both
    // can be read back unchanged.
    a->SetInteger("Variant", 1);
    Steps(2, kDt);
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(a->GetInteger("Variant"), 1);
}

TEST_F(AnimatorStateMachine, AnyStateTransitionsComeFirstAndCanTransitionToSelfDecidesRestarts) {
    // Any-state before the current state's own transitions, whatever the state.
    auto* a = MakeAnimator(kGun);
    Steps(1, kDt);
    a->SetTrigger("Shot");
    // Set second on purpose: if the order of the calls decided, Shot would win.
    a->SetTrigger("Hide");
    Steps(1, kDt);
    EXPECT_EQ(Current(*a), "Hide");
    EXPECT_TRUE(a->GetBool("Shot"));   // not used by the transition that started
    a->SetTrigger("Hide");             // already in Hide: no restart, the trigger waits
    Steps(10, kDt);
    EXPECT_EQ(Current(*a), "Hide");
    // Time kept running for all ten frames, 0.2 s of 0.5 s. A restart by the second trigger would
    // have put it back near 0.
    EXPECT_NEAR(Time0(*a), 10 * kDt / 0.5f, 1e-4);
    EXPECT_TRUE(a->GetBool("Hide"));

    // With a bool condition that stays true: entered once (also while fading into it), or
    // restarted every frame.
    struct Case {
        bool toSelf;
        float duration;
        float timeAfter10Frames;
        bool fading;
    };
    // Entering takes the first of the ten frames, which leaves nine, so 0.18. When going to itself
    // is allowed, the bool that stays true enters Die again in each frame and its time stays at 0;
    // with a duration, each restart also begins a new fade, so that case is still fading at the
    // end.
    for (Case c : {Case{false, 0, 9 * kDt, false}, Case{true, 0, 0, false}, Case{false, 0.1f, 9 * kDt, false},
                   Case{true, 0.1f, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.toSelf << " " << c.duration);
        // The duration and the flag go in as text. std::to_string writes 0 as 0.000000, which is
        // still a valid JSON number.
        std::string json = R"({ "parameters": [ { "name": "Dead", "type": "Bool" } ],
          "states": [ { "name": "Idle", "loop": true }, { "name": "Die", "clip": { "length": 1 } } ],
          "anyState": [ { "to": "Die", "conditions": [ { "param": "Dead" } ], "duration": )" +
                           std::to_string(c.duration) + R"(, "canTransitionToSelf": )" + (c.toSelf ? "true" : "false") +
                           " } ] }";
        auto* d = MakeAnimator(json);
        d->SetBool("Dead", true);
        Steps(10, kDt);
        EXPECT_EQ(d->IsInTransition(0), c.fading);
        // During a fade the state being entered is the next one, not the current one, so both the
        // name and the time have to be read from that side.
        EXPECT_EQ(c.fading ? Next(*d) : Current(*d), "Die");
        auto info = c.fading ? d->GetNextAnimatorStateInfo(0) : d->GetCurrentAnimatorStateInfo(0);
        EXPECT_NEAR(info.normalizedTime, c.timeAfter10Frames, 1e-4);
        Destroy(&d->gameObject());
    }
}

// A fade blends two states, so a third cannot simply be added. The new fade needs one of the two
// as its start, and the one that carries more of the pose is kept.
TEST_F(AnimatorStateMachine, AnAnyStateTransitionInterruptingAFadeGoesOnFromTheHeavierState) {
    const char* json = R"({ "parameters": [ { "name": "Shot", "type": "Trigger" }, { "name": "Hide", "type": "Trigger" } ],
      "states": [ { "name": "Idle", "loop": true, "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ], "duration": 0.2 } ] },
                  { "name": "Shot", "loop": true }, { "name": "Hide" } ],
      "anyState": [ { "to": "Hide", "conditions": [ { "param": "Hide" } ], "duration": 0.2 } ] })";
    // The first fade lasts ten frames. Three frames in, Idle still has the larger share and stays
    // current; eight frames in, Shot has it and becomes the start of the fade to Hide.
    for (auto [framesIntoFade, from] : {std::pair{3, "Idle"}, std::pair{8, "Shot"}}) {
        SCOPED_TRACE(framesIntoFade);
        auto* a = MakeAnimator(json);
        a->SetTrigger("Shot");
        // The extra frame is the one in which the trigger starts the fade with a weight of 0.
        Steps(1 + framesIntoFade, kDt);
        ASSERT_TRUE(a->IsInTransition(0));
        a->SetTrigger("Hide");
        Steps(1, kDt);
        // The state that was dropped leaves no trace: Current is the heavier one and Next is Hide.
        EXPECT_EQ(Current(*a), from);
        EXPECT_EQ(Next(*a), "Hide");
    }
}

TEST_F(AnimatorStateMachine, IsNameMatchesTheFullAndTheShortNameOnly) {
    auto* a = MakeAnimator(kGun);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("BaseLayer.Idle"));
    EXPECT_TRUE(info.IsName("Idle"));
    // The names that must fail include another state, the right short name under a wrong layer,
    // the layer alone, different case, and empty text.
    for (const char* other : {"Shot", "BaseLayer.Shot", "Other.Idle", "BaseLayer", "idle", ""}) EXPECT_FALSE(info.IsName(other)) << other;
    // The hash made from a name by StringToHash is the one the info carries, so code may compare
    // numbers in place of text.
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("BaseLayer.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_NE(info.fullPathHash, info.shortNameHash);
    EXPECT_TRUE(info.loop);

    // The layer's own name makes the full name; no next state matches anything.
    auto* b = MakeAnimator(R"({ "layer": "Arms", "states": [ { "name": "Idle" } ] })");
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Arms.Idle"));
    EXPECT_FALSE(b->GetCurrentAnimatorStateInfo(0).IsName("BaseLayer.Idle"));
    // Outside a fade there is no next state. The call is still allowed and returns an info that
    // matches no name, so callers need not ask IsInTransition first.
    EXPECT_FALSE(b->GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(b->GetCurrentAnimatorStateInfo(1).IsName("Idle"));   // there is one layer
}

TEST_F(AnimatorStateMachine, NormalizedTimeGrowsPastOneForLoopingAndForFinishedLingeringStates) {
    auto* a = MakeAnimator(kGun);
    Steps(125, kDt);   // 2.5 s of a 1 s loop
    auto idle = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    // The whole part counts finished cycles and the fraction is the place within the current one:
    // 2.5 is half-way through the third. Wrapping it at 1 would break code that acts once per
    // cycle.
    EXPECT_NEAR(idle.normalizedTime, 2.5f, 1e-3);
    EXPECT_FLOAT_EQ(idle.length, 1.0f);

    a->SetTrigger("Hide");   // Hide: 0.5 s, not looping, no way out
    // Stepped apart from the rest because this frame only enters Hide at time 0. The 75 that
    // follow are then 1.5 s of a 0.5 s clip, which gives 3.0.
    Steps(1, kDt);
    Steps(75, kDt);          // 1.5 s
    auto hide = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(hide.IsName("BaseLayer.Hide"));
    EXPECT_FALSE(hide.loop);
    EXPECT_NEAR(hide.normalizedTime, 3.0f, 1e-3);
}

TEST_F(AnimatorStateMachine, NextStateAdvancesDuringAFadeThatLastsItsDurationInSeconds) {
    // Shot's speed of 3 is there to be ignored by the fade, and its offset of 0.1 makes it start
    // partway through its clip. Both clips last 1 s, so normalised time and seconds are the same
    // number.
    const char* json = R"({ "parameters": [ { "name": "Shot", "type": "Trigger" }, { "name": "Back", "type": "Trigger" },
                                            { "name": "Jump", "type": "Trigger" } ],
      "states": [ { "name": "Idle", "loop": true, "clip": { "length": 1 },
                    "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ], "duration": 0.2, "offset": 0.1 },
                                     { "to": "Jump", "conditions": [ { "param": "Jump" } ] } ] },
                  { "name": "Jump" },
                  { "name": "Shot", "speed": 3, "clip": { "length": 1 },
                    "transitions": [ { "to": "Idle", "conditions": [ { "param": "Back" } ], "duration": 0.1 } ] } ] })";
    struct Case {
        float animatorSpeed;
        int fadeFrames;   // 0.2 s of the animator's clock; the states' own speeds do not matter
    };
    // At speed 1 the 0.2 s fade takes ten frames of 0.02 s. At speed 2 each frame counts as 0.04
    // s, so five are enough.
    for (Case c : {Case{1, 10}, Case{2, 5}}) {
        SCOPED_TRACE(c.animatorSpeed);
        auto* a = MakeAnimator(json);
        a->speed = c.animatorSpeed;
        Steps(5, kDt);
        EXPECT_FALSE(a->IsInTransition(0));
        // The helper gives this text when no next state exists, so the absence of a fade can be
        // compared like any name.
        EXPECT_EQ(Next(*a), "<none>");
        a->SetTrigger("Shot");
        Steps(1, kDt);
        ASSERT_TRUE(a->IsInTransition(0));
        EXPECT_EQ(Current(*a), "Idle");
        EXPECT_EQ(Next(*a), "Shot");
        EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5);   // starts at its offset

        // Kept so that the check below measures only what Idle gains during the fade.
        float idleBefore = Time0(*a);
        a->SetTrigger("Back");   // a state's own transitions wait for the fade
        a->SetTrigger("Jump");   // even the state being left: Idle's way to Jump is not taken
        // Stops one frame before the end, the last moment at which both states are still active.
        Steps(c.fadeFrames - 1, kDt);
        ASSERT_TRUE(a->IsInTransition(0));
        EXPECT_NEAR(Time0(*a) - idleBefore, (c.fadeFrames - 1) * kDt * c.animatorSpeed, 1e-4);   // both advance
        // Offset plus elapsed time at three times the rate: at speed 1 it is 0.1 + 9 * 0.02 * 3 =
        // 0.64, and at speed 2 it is 0.1 + 4 * 0.04 * 3 = 0.58.
        EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.1f + (c.fadeFrames - 1) * kDt * c.animatorSpeed * 3, 1e-4);
        EXPECT_TRUE(a->GetBool("Back"));
        EXPECT_TRUE(a->GetBool("Jump"));
        EXPECT_EQ(Next(*a), "Shot");

        Steps(1, kDt);   // the fade ends; Shot's own transition takes the waiting trigger at once
        EXPECT_EQ(Current(*a), "Shot");
        // Shot keeps its time when it turns from next into current. Both cases arrive at 0.7,
        // since the fade covers 0.2 s of the animator's clock either way.
        EXPECT_NEAR(Time0(*a), 0.1f + c.fadeFrames * kDt * c.animatorSpeed * 3, 1e-4);
        EXPECT_FALSE(a->GetBool("Back"));
        // Back has a duration too, so Shot is current while Idle is already the next state, both
        // within the frame that ended the first fade.
        EXPECT_EQ(Next(*a), "Idle");
        Destroy(&a->gameObject());
    }
}

TEST_F(AnimatorStateMachine, StateSpeedTimesAnimatorSpeedSetsTheRateOfNormalisedTime) {
    struct Case {
        float stateSpeed, animatorSpeed, after02s;
    };
    // The two speeds multiply: 2 and 1.5 make 3, so 0.2 s of frames become 0.6 s of clip. An
    // animator speed of 0 stops time altogether.
    for (Case c : {Case{1, 1, 0.2f}, Case{2, 1, 0.4f}, Case{1, 0.5f, 0.1f}, Case{2, 1.5f, 0.6f}, Case{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.stateSpeed << " x " << c.animatorSpeed);
        auto* a = MakeAnimator(R"({ "states": [ { "name": "Run", "loop": true, "clip": { "length": 0.5 }, "speed": )" +
                               std::to_string(c.stateSpeed) + " } ] }");
        a->speed = c.animatorSpeed;
        Steps(10, kDt);
        auto info = a->GetCurrentAnimatorStateInfo(0);
        // Normalised time is seconds divided by clip length, and dividing by 0.5 is the factor of
        // 2.
        EXPECT_NEAR(info.normalizedTime, c.after02s * 2, 1e-4);   // the clip is 0.5 s
        // The info reports the two speeds separately, the state's own as speed and the animator's
        // as speedMultiplier, and not their product.
        EXPECT_FLOAT_EQ(info.speed, c.stateSpeed);
        EXPECT_FLOAT_EQ(info.speedMultiplier, c.animatorSpeed);
        Destroy(&a->gameObject());
    }
}

TEST_F(AnimatorStateMachine, AtTimeScaleZeroNothingChangesUnlessTheAnimatorRunsOnRealTime) {
    // Two animators with the same controller run side by side, so any difference between them
    // comes from the update mode alone.
    auto* scaled = MakeAnimator(kGun, "Scaled");
    auto* real = MakeAnimator(kGun, "Real");
    real->updateMode = AnimatorUpdateMode::UnscaledTime;
    Steps(5, kDt);
    Time::timeScale = 0;
    scaled->SetTrigger("Shot");
    Steps(10, kDt);
    EXPECT_EQ(Current(*scaled), "Idle");
    EXPECT_NEAR(Time0(*scaled), 5 * kDt, 1e-5);
    EXPECT_TRUE(scaled->GetBool("Shot"));   // waits for the game to go on
    // Five frames before the pause and ten during it: real time takes no notice of the scale.
    EXPECT_NEAR(Time0(*real), 15 * kDt, 1e-4);

    Time::timeScale = 0.5f;
    // The trigger set during the pause fires in the first frame with a scale above 0, and that
    // frame enters Shot at 0. The ten frames after it are what the next check measures.
    Steps(1, kDt);
    EXPECT_EQ(Current(*scaled), "Shot");
    Steps(10, kDt);
    EXPECT_NEAR(Time0(*scaled), 10 * kDt * 0.5f / 0.5f, 1e-4);   // half speed through a 0.5 s clip
    // 5 + 10 + 1 + 10 frames, each a full 0.02 s although the game runs at half speed.
    EXPECT_NEAR(Time0(*real), 26 * kDt, 1e-4);
}

// No frame is stepped after any Play call here, so the checks show that Play works at once and
// does not wait for the next update.
TEST_F(AnimatorStateMachine, PlayJumpsToAStateAndEndsAFade) {
    const char* json = R"({ "parameters": [ { "name": "Shot", "type": "Trigger" } ],
      "states": [ { "name": "Idle", "loop": true, "transitions": [ { "to": "Shot", "conditions": [ { "param": "Shot" } ], "duration": 0.5 } ] },
                  { "name": "Shot", "clip": { "length": 0.5 } } ] })";
    auto* a = MakeAnimator(json);
    a->SetTrigger("Shot");
    Steps(2, kDt);
    ASSERT_TRUE(a->IsInTransition(0));
    // The arguments are state, layer and normalised start time. Idle is also the state being left,
    // so the jump must end the fade and set a new time, not merely keep the current state.
    a->Play("BaseLayer.Idle", 0, 0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_FLOAT_EQ(Time0(*a), 0.25f);
    a->Play("Shot");
    EXPECT_EQ(Current(*a), "Shot");

    LogCapture log;
    a->Play("Reload");
    a->Play("Idle", 2);
    // A wrong state name and a wrong layer are both logged and otherwise ignored: Shot, set by the
    // last valid call, is still current.
    EXPECT_EQ(Current(*a), "Shot");
    EXPECT_TRUE(log.Contains("anim/test.json has no state \"Reload\""));
    EXPECT_TRUE(log.Contains("no layer 2"));
}

TEST_F(AnimatorStateMachine, ParameterMistakesAreWarnedOncePerAnimatorAndChangeNothing) {
    // Made before the capture begins, so nothing logged while the controller loads can affect the
    // line count below.
    auto* a = MakeAnimator(kGun);
    LogCapture log;
    for (int i = 0; i < 3; ++i) a->SetTrigger("Fire");
    a->SetTrigger("");   // the game's tables use "" for "no trigger"
    a->ResetTrigger("");
    a->SetBool("Shot", true);   // a trigger, not a bool
    a->SetFloat("Variant", 2);  // an int, not a float
    EXPECT_EQ(log.Count("Fire"), 1);
    EXPECT_TRUE(log.Contains("Animator on \"Hands\": SetTrigger: anim/test.json has no parameter \"Fire\""));
    EXPECT_TRUE(log.Contains("\"Shot\" is a parameter of type Trigger"));
    EXPECT_TRUE(log.Contains("\"Variant\" is a parameter of type Int"));
    // Three mistakes, three lines: the repeated "Fire" is logged once, and the two calls with
    // empty text add nothing.
    EXPECT_EQ(log.Lines().size(), 3u);
    // A call of the wrong type must not get through by conversion: the trigger stays unset and the
    // int keeps its 0 instead of taking the 2.
    EXPECT_FALSE(a->GetBool("Shot"));
    EXPECT_EQ(a->GetInteger("Variant"), 0);
    Steps(2, kDt);
    EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorStateMachine, ShownAgainAModelStartsOverFromItsEntryStateUnlessToldToKeepIt) {
    const char* json = R"({ "parameters": [ { "name": "Aiming", "type": "Bool" } ], "entry": "Get",
      "states": [ { "name": "Idle", "loop": true }, { "name": "Get", "clip": { "length": 0.2 }, "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ] })";
    // Runs the same hide and show twice, so the flag is the only difference between starting over
    // and going on.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        auto* a = MakeAnimator(json);
        a->keepStateOnDisable = keep;
        EXPECT_EQ(Current(*a), "Get");
        // Get lasts 0.2 s, so the tenth frame enters Idle at 0 and the other five bring it to 0.1
        // s.
        Steps(15, kDt);
        a->SetBool("Aiming", true);
        ASSERT_EQ(Current(*a), "Idle");
        a->gameObject().SetActive(false);
        Steps(3, kDt);
        a->gameObject().SetActive(true);
        // Read directly after showing the object, before any step, so the restart belongs to
        // becoming active and not to the next update.
        EXPECT_EQ(Current(*a), keep ? "Idle" : "Get");
        // Starting over resets the parameters too: Aiming goes back to its default of false.
        EXPECT_EQ(a->GetBool("Aiming"), keep);
        Steps(1, kDt);
        // Kept, Idle is on its sixth frame, because the three hidden ones do not count, and
        // without a clip its length is 1 s. Restarted, Get has played one frame, which is 0.1 of
        // its 0.2 s.
        EXPECT_NEAR(Time0(*a), keep ? 6 * kDt : kDt / 0.2f, 1e-4);   // hidden, it stood still
        Destroy(&a->gameObject());
    }
}

namespace {
// Sets the trigger in Update and looks at the state in LateUpdate of the same frame.
struct TriggerProbe : Behaviour {
    // Set by the test after the component is added and before the first step, since both callbacks
    // use it without a check.
    Ref<Animator> animator;
    bool fire = false;
    bool sawShotInLateUpdate = false;
    void Update() override {
        if (fire) animator->SetTrigger("Shot");
        // Cleared at once so that a single request sets the trigger in one frame only.
        fire = false;
    }
    void LateUpdate() override { sawShotInLateUpdate = animator->GetCurrentAnimatorStateInfo(0).IsName("Shot"); }
};

// Fires once per cycle of a looping state, at half of each cycle, the way the weapons do.
struct HalfCycleShooter : Behaviour {
    Ref<Animator> animator;
    // The cycle whose half is awaited next. It runs ahead of the state by one after a shot, which
    // blocks a second shot in the same cycle.
    int iteration = 0;
    int shots = 0;
    void LateUpdate() override {
        auto info = animator->GetCurrentAnimatorStateInfo(0);
        if (!info.IsName("Fire")) {
            // Leaving the state starts the count over, matching normalised time, which begins at 0
            // when the state is entered again.
            iteration = 0;
            return;
        }
        float t = info.normalizedTime;
        // Cutting off the fraction gives the number of finished cycles. At t = 0.6, k is 0 and the
        // shot is taken, so iteration becomes 1. At 0.8, k is still 0 and no longer matches. At
        // 1.5, k is 1 and the next shot follows.
        int k = static_cast<int>(t);
        if (k == iteration && t >= k + 0.5f) {
            ++shots;
            iteration = k + 1;
        }
    }
};
} // namespace

// Game code sets triggers in Update and reads the state in LateUpdate, so the animator has to
// advance between the two for the answer to arrive in the same frame.
TEST_F(AnimatorStateMachine, AnimatorsAdvanceAfterUpdateAndBeforeLateUpdate) {
    auto* a = MakeAnimator(kGun);
    // Since the probe is the younger object, running in order of creation would update the
    // animator first and show the change a frame late. The test passes only if animators have a
    // fixed place after all Update calls.
    auto* probe = GameObject::Create("Probe")->AddComponent<TriggerProbe>();   // created after the animator
    probe->animator = a;
    Steps(2, kDt);
    EXPECT_FALSE(probe->sawShotInLateUpdate);
    probe->fire = true;
    Steps(1, kDt);
    EXPECT_TRUE(probe->sawShotInLateUpdate);
}

TEST_F(AnimatorStateMachine, AnActionAtHalfOfALoopingCycleHappensOncePerCycle) {
    // At 0.2 s per cycle a frame is 0.1 of a cycle, so each cycle is sampled several times past
    // its half and a shooter that did not count would fire again and again.
    auto* a = MakeAnimator(R"({ "states": [ { "name": "Fire", "loop": true, "clip": { "length": 0.2 } } ] })");
    auto* shooter = a->gameObject().AddComponent<HalfCycleShooter>();
    shooter->animator = a;
    Steps(4, kDt);   // 0.4 of the first cycle
    EXPECT_EQ(shooter->shots, 0);
    Steps(2, kDt);   // 0.6
    EXPECT_EQ(shooter->shots, 1);
    Steps(25, kDt);  // 3.1 cycles: halves 0.5, 1.5 and 2.5 passed
    EXPECT_EQ(shooter->shots, 3);
    Steps(100, kDt);
    // 131 frames in all are 2.62 s or 13.1 cycles, so the halves from 0.5 to 12.5 have passed: 13
    // shots, with none lost or doubled over a longer run.
    EXPECT_EQ(shooter->shots, 13);
}

// Without the service an animator can still be created and asked for its state; it just does not
// move.
TEST(AnimatorWithoutService, SaysOnceThatNothingPlays) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    LogCapture log;
    // Two separate animators but one message expected, so the warning is given once for the engine
    // and not once for each animator.
    for (int i = 0; i < 2; ++i) {
        auto* a = GameObject::Create("Zombie")->AddComponent<Animator>();
        std::string error;
        // Parse takes the JSON directly, so no file has to exist; the path is passed along only as
        // a name.
        a->controller = AnimatorController::Parse(R"({ "states": [ { "name": "Idle", "loop": true } ] })", "anim/z.json", error);
        engine.Step(0.02f);
        // A frame was stepped, yet time is still 0: the state exists, but nothing advances it.
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    }
    EXPECT_EQ(log.Count("the \"anim\" service is not running"), 1);
}
