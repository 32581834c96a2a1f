// Timed routines and delayed calls: when each wait resumes, what stops a routine, Invoke by name.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Routine.h"

namespace {
// Global so that a routine can copy it at the moment it resumes; its value then tells which part
// of the frame woke the routine.
std::string gPhase;   // the last frame hooks that ran: "fixed", "update" or "late"

// Made first, so its hooks run before everyone's and tell the routines where in the frame they are.
class PhaseMarker : public Behaviour {
public:
    void FixedUpdate() override { gPhase = "fixed"; }
    void Update() override { gPhase = "update"; }
    void LateUpdate() override { gPhase = "late"; }
    GS_FIELDS(PhaseMarker)
};

// One component carries all the routine bodies, and they leave their results in its fields and in
// trail, so a test can compare order and frame numbers after stepping the engine.
class RoutineProbe : public Behaviour {
public:
    int64_t resumedFrame = -1;
    std::string resumedPhase;
    bool began = false, finished = false;
    int bumps = 0, steps = 0;
    std::vector<std::string> trail;
    std::function<void(RoutineProbe&)> onUpdate;

    void Update() override {
        if (onUpdate) onUpdate(*this);
    }

    // The wait is passed by value, so the coroutine keeps its own copy while suspended. began is
    // set before the wait and the rest after it, which lets a test tell a routine that is waiting
    // from one that never started.
    Routine WaitOnce(WaitAwaiter wait) {
        began = true;
        co_await wait;
        resumedFrame = Time::frameCount;
        resumedPhase = gPhase;
        finished = true;
    }
    // Counts before it waits, so the start itself gives step 1 and each frame adds one: after 6
    // frames steps is 7. It has no end of its own and runs until something stops it.
    Routine EveryFrame() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Child(int frames) {
        trail.push_back("child begins");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        trail.push_back("child ends " + std::to_string(Time::frameCount));
    }
    // Records the frame at each point so that a lost frame shows between the child's end and the
    // parent going on. Started at frame 1 with childFrames 2, the child ends in frame 2, the
    // parent goes on in the same frame and ends in frame 3.
    Routine Parent(int childFrames) {
        trail.push_back("parent begins");
        co_await Child(childFrames);
        trail.push_back("parent goes on " + std::to_string(Time::frameCount));
        co_await NextFrame();
        trail.push_back("parent ends " + std::to_string(Time::frameCount));
    }
    Routine SwitchOffOwnObject() {
        trail.push_back("before");
        co_await NextFrame();
        gameObject().SetActive(false);
        trail.push_back("after switch-off");   // runs: a stop takes effect at the next wait
        co_await NextFrame();
        trail.push_back("never");
    }
    Routine StopsItselfInsideChild() {
        co_await StopOwnerFromChild();
        trail.push_back("never");
    }
    // Stops the parent as well, since both belong to this component. The child still runs to its
    // co_return, but the parent is not resumed, so its "never" stays out of the trail.
    Routine StopOwnerFromChild() {
        StopAllRoutines();
        trail.push_back("child after stop");
        co_return;
    }
    Routine Launcher() {
        trail.push_back("launcher");
        StartRoutine(Child(1));
        trail.push_back("launched");
        co_await NextFrame();
        trail.push_back("launcher again");
    }

    void Bump() { ++bumps; }
    void StartCounting() { StartRoutine(EveryFrame()); }
    void Take(int) {}
    // Invoke looks methods up by these names. Take is listed so that a name can be found and still
    // fail for want of its argument.
    GS_METHODS(RoutineProbe, Bump, StartCounting, Take)
    GS_FIELDS(RoutineProbe, bumps)
};

EngineSettings Headless() {
    EngineSettings s;
    s.services = {"none"};
    return s;
}

// Each test gets its own engine, with one frame already run so that the probe is past its start-up
// before the test begins. Members are built before the constructor body, so the engine exists when
// the objects are created.
class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        GameObject::Create("Marker")->AddComponent<PhaseMarker>();
        object = GameObject::Create("Probe");
        probe = object->AddComponent<RoutineProbe>();
        engine.Step(0.02f);   // everything started; frameCount is 1 from here
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    Engine engine{Headless()};
    GameObject* object = nullptr;
    RoutineProbe* probe = nullptr;
};

struct WaitCase {
    const char* name;
    // A factory, because the awaiter is to be made only when the test body runs, after the engine
    // is up and the time scale is set.
    std::function<WaitAwaiter()> wait;
    float timeScale;
    int64_t frame;       // frame in which it resumes, -1 for never (within 10 frames)
    const char* phase;   // the frame hooks that ran just before
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }


class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Started between frames at frame 1, 0.02 s into the game; frames of 0.02 s.
TEST_P(WaitTest, ResumesAtItsPointOfTheFrame) {
    const WaitCase& c = GetParam();
    Time::timeScale = c.timeScale;
    probe->StartRoutine(probe->WaitOnce(c.wait()));
    EXPECT_TRUE(probe->began);
    EXPECT_FALSE(probe->finished);
    Steps(10);
    EXPECT_EQ(probe->resumedFrame, c.frame);
    if (c.frame >= 0) {
        EXPECT_EQ(probe->resumedPhase, c.phase);
    }
}

bool FrameAtLeast4() { return Time::frameCount >= 4; }

// Game time starts at 0.02 s and frame 1 brings it to 0.04, so Wait(0.06f) is due at 0.08 and
// resumes in frame 3. At half speed a frame adds 0.01 s, so the same wait needs 6 frames and the
// fixed step comes in the second frame. Paused, nothing counted in game time resumes, while frame
// waits, real time and conditions go on as before.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        WaitCase{"next_frame", [] { return NextFrame(); }, 1, 1, "update"},
        WaitCase{"end_of_frame", [] { return EndOfFrame(); }, 1, 1, "late"},
        WaitCase{"fixed_step", [] { return FixedStep(); }, 1, 1, "fixed"},
        WaitCase{"wait_zero", [] { return Wait(0); }, 1, 1, "update"},
        WaitCase{"wait_scaled", [] { return Wait(0.06f); }, 1, 3, "update"},
        WaitCase{"wait_scaled_tenth", [] { return Wait(0.1f); }, 1, 5, "update"},
        WaitCase{"wait_realtime", [] { return WaitRealtime(0.06f); }, 1, 3, "update"},
        WaitCase{"wait_until", [] { return WaitUntil(FrameAtLeast4); }, 1, 4, "update"},
        WaitCase{"wait_while", [] { return WaitWhile([] { return !FrameAtLeast4(); }); }, 1, 4, "update"},
        WaitCase{"half_speed_wait_scaled", [] { return Wait(0.06f); }, 0.5f, 6, "update"},
        WaitCase{"half_speed_wait_realtime", [] { return WaitRealtime(0.06f); }, 0.5f, 3, "update"},
        WaitCase{"half_speed_fixed_step", [] { return FixedStep(); }, 0.5f, 2, "fixed"},
        WaitCase{"paused_next_frame", [] { return NextFrame(); }, 0, 1, "update"},
        WaitCase{"paused_end_of_frame", [] { return EndOfFrame(); }, 0, 1, "late"},
        WaitCase{"paused_fixed_step", [] { return FixedStep(); }, 0, -1, ""},
        WaitCase{"paused_wait_scaled", [] { return Wait(0.06f); }, 0, -1, ""},
        WaitCase{"paused_wait_realtime", [] { return WaitRealtime(0.06f); }, 0, 3, "update"},
        WaitCase{"paused_wait_until", [] { return WaitUntil(FrameAtLeast4); }, 0, 4, "update"}),
    [](const auto& info) { return std::string(info.param.name); });

// A wait begun in Update starts partway through its frame. The fixed steps of that frame are over,
// so FixedStep resumes one frame later, while the late hooks are still to come, so EndOfFrame
// resumes in the same frame with framesLater 0.
TEST_F(RoutineTest, WaitsBegunInsideUpdateCountFromThatFrame) {
    struct Case {
        const char* name;
        std::function<WaitAwaiter()> wait;
        int64_t framesLater;   // after the frame it was started in
        const char* phase;
    };
    std::vector<Case> cases = {{"next_frame", [] { return NextFrame(); }, 1, "update"},
                               {"end_of_frame", [] { return EndOfFrame(); }, 0, "late"},
                               {"fixed_step", [] { return FixedStep(); }, 1, "fixed"},
                               {"wait_zero", [] { return Wait(0); }, 1, "update"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = GameObject::Create(c.name)->AddComponent<RoutineProbe>();
        Steps(1);   // started
        // Clears itself after one call; otherwise every later Update would start another routine
        // and overwrite the recorded frame.
        p->onUpdate = [&c](RoutineProbe& self) {
            self.StartRoutine(self.WaitOnce(c.wait()));
            self.onUpdate = {};
        };
        int64_t startFrame = Time::frameCount;   // the frame the next Step runs
        Steps(3);
        EXPECT_EQ(p->resumedFrame - startFrame, c.framesLater);
        EXPECT_EQ(p->resumedPhase, c.phase);
        Destroy(&p->gameObject());
        Steps(1);
    }
}

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    RoutineHandle h = probe->StartRoutine(probe->WaitOnce(NextFrame()));
    EXPECT_TRUE(h);
    EXPECT_TRUE(probe->began);
    EXPECT_FALSE(probe->finished);
    EXPECT_TRUE(IsRoutineRunning(h));
    Steps(1);
    EXPECT_TRUE(probe->finished);
    EXPECT_FALSE(IsRoutineRunning(h));
    EXPECT_EQ(engine.routines().liveCount(), 0);
}

TEST_F(RoutineTest, AwaitedChildRunsUnderTheParentAndHandsBackTheFrameItEnds) {
    probe->StartRoutine(probe->Parent(2));
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"parent begins", "child begins"}));
    Steps(3);
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"parent begins", "child begins", "child ends 2", "parent goes on 2",
                                                      "parent ends 3"}));
    EXPECT_EQ(engine.routines().liveCount(), 0);
}

TEST_F(RoutineTest, ChildThatEndsAtOnceDoesNotMakeTheParentWait) {
    probe->StartRoutine(probe->Parent(0));
    // No Step is run: child and parent both get this far inside StartRoutine, with frameCount
    // still 1.
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"parent begins", "child begins", "child ends 1", "parent goes on 1"}));
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItAwaits) {
    RoutineHandle h = probe->StartRoutine(probe->Parent(3));
    // An awaited child counts as a live routine of its own, so the pair makes 2.
    EXPECT_EQ(engine.routines().liveCount(), 2);
    probe->StopRoutine(h);
    EXPECT_EQ(engine.routines().liveCount(), 0);
    Steps(5);
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"parent begins", "child begins"}));
}

TEST_F(RoutineTest, RoutineStartingAnotherRunsItAtOnce) {
    probe->StartRoutine(probe->Launcher());
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"launcher", "child begins", "launched"}));
    Steps(1);
    // Both waits are due in frame 1, and the launcher resumes first although the child reached its
    // wait before it.
    EXPECT_EQ(probe->trail,
              (std::vector<std::string>{"launcher", "child begins", "launched", "launcher again", "child ends 1"}));
}

TEST_F(RoutineTest, WhatStopsARoutineAndWhatDoesNot) {
    struct Case {
        const char* name;
        std::function<void(RoutineProbe&)> act;
        bool keepsRunning;
    };
    std::vector<Case> cases = {
        {"disabling the component", [](RoutineProbe& p) { p.SetEnabled(false); }, true},
        {"deactivating the object", [](RoutineProbe& p) { p.gameObject().SetActive(false); }, false},
        {"deactivating a parent",
         [](RoutineProbe& p) {
             auto* parent = GameObject::Create("Parent");
             p.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         },
         false},
        {"destroying the object", [](RoutineProbe& p) { Destroy(&p.gameObject()); }, false},
        {"destroying the component", [](RoutineProbe& p) { Destroy(&p); }, false},
        {"StopAllRoutines", [](RoutineProbe& p) { p.StopAllRoutines(); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create(c.name);
        auto* p = go->AddComponent<RoutineProbe>();
        auto* other = go->AddComponent<RoutineProbe>();
        RoutineHandle h = p->StartRoutine(p->EveryFrame());
        RoutineHandle otherH = other->StartRoutine(other->EveryFrame());
        Ref<GameObject> alive(go);
        Steps(1);
        // This may destroy p, so the code after it reads p only in the case that keeps running,
        // and asks about the others through their handles.
        c.act(*p);
        Steps(1);
        if (c.keepsRunning) {
            int before = p->steps;
            Steps(2);
            EXPECT_TRUE(IsRoutineRunning(h));
            EXPECT_EQ(p->steps, before + 2);
        } else {
            Steps(2);
            EXPECT_FALSE(IsRoutineRunning(h));
        }
        if (std::string(c.name) == "StopAllRoutines") {
            EXPECT_TRUE(IsRoutineRunning(otherH)) << "only its own";
        }
        if (alive) {
            // The root comes first: in the parent case it is the inactive parent, and the object
            // under it cannot be active until that is. In the other cases the root is the object
            // itself.
            alive->transform().root()->gameObject().SetActive(true);
            alive->SetActive(true);
            Steps(1);
            if (!c.keepsRunning) {
                EXPECT_FALSE(IsRoutineRunning(h)) << "not revived by reactivation";
            }
            Destroy(&alive->transform().root()->gameObject());
        }
        Steps(1);
    }
    EXPECT_EQ(engine.routines().liveCount(), 0);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    RoutineHandle a = probe->StartRoutine(probe->EveryFrame());
    RoutineHandle b = probe->StartRoutine(probe->WaitOnce(Wait(0.04f)));
    probe->StopRoutine(a);
    EXPECT_FALSE(IsRoutineRunning(a));
    EXPECT_TRUE(IsRoutineRunning(b));
    Steps(3);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_TRUE(probe->finished);
    probe->StopRoutine(a);   // a stale handle is harmless
    probe->StopRoutine({});
}

TEST_F(RoutineTest, RoutineThatSwitchesOffItsOwnObjectStopsSafely) {
    probe->StartRoutine(probe->SwitchOffOwnObject());
    Steps(3);
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"before", "after switch-off"}));
    EXPECT_EQ(engine.routines().liveCount(), 0);
    object->SetActive(true);
    probe->StartRoutine(probe->StopsItselfInsideChild());
    Steps(2);
    EXPECT_EQ(probe->trail, (std::vector<std::string>{"before", "after switch-off", "child after stop"}));
    EXPECT_EQ(engine.routines().liveCount(), 0);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    LogCapture log;
    object->SetActive(false);
    // Calling WaitOnce only makes the coroutine. Its body waits for StartRoutine to run it, so a
    // refused start leaves began false.
    RoutineHandle h = probe->StartRoutine(probe->WaitOnce(NextFrame()));
    EXPECT_FALSE(h);
    EXPECT_FALSE(probe->began);
    EXPECT_TRUE(log.Contains("a routine cannot start on Probe"));
}

// Probe i starts a wait of i % 5 + 1 frames when i is even. For i = 8 that is 0.08 s from 0.02,
// due at 0.10, which frame 4 reaches, and 8 % 5 + 1 is 4.
TEST_F(RoutineTest, ManyRoutinesOfManyOwnersKeepTheirOwnWaits) {
    std::vector<RoutineProbe*> probes;
    for (int i = 0; i < 50; ++i) {
        auto* p = GameObject::Create("P")->AddComponent<RoutineProbe>();
        p->StartRoutine(p->EveryFrame());
        if (i % 2 == 0) p->StartRoutine(p->WaitOnce(Wait(0.02f * static_cast<float>(i % 5 + 1))));
        probes.push_back(p);
    }
    for (int i = 0; i < 50; i += 3) Destroy(&probes[static_cast<size_t>(i)]->gameObject());
    Steps(6);
    for (int i = 0; i < 50; ++i) {
        // Every third probe was destroyed above, so its pointer must not be followed.
        if (i % 3 == 0) continue;
        auto* p = probes[static_cast<size_t>(i)];
        EXPECT_EQ(p->steps, 7) << i;
        if (i % 2 == 0) {
            EXPECT_EQ(p->resumedFrame, i % 5 + 1) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Delayed calls.

TEST_F(RoutineTest, InvokeCallsOnceAfterItsDelayInGameTime) {
    probe->Invoke("Bump", 0.1f);
    EXPECT_TRUE(probe->IsInvoking("Bump"));
    // Asked for at 0.02 s, the call is due at 0.12. Four frames reach 0.10, the fifth reaches
    // 0.12.
    Steps(4);
    EXPECT_EQ(probe->bumps, 0);
    Steps(1);
    EXPECT_EQ(probe->bumps, 1);
    EXPECT_FALSE(probe->IsInvoking("Bump"));
    Steps(10);
    EXPECT_EQ(probe->bumps, 1);

    Time::timeScale = 0;
    probe->Invoke("Bump", 0.02f);
    Steps(10);
    EXPECT_EQ(probe->bumps, 1) << "delayed calls count scaled time";
    Time::timeScale = 1;
    Steps(1);
    EXPECT_EQ(probe->bumps, 2);
}

// The 0.05 s interval is not a whole number of 0.02 s frames, so the count shows that each due
// time follows from the last due time. Counting from the frame that made the call would stretch
// each gap to 0.06 s and give 16 calls rather than 19.
TEST_F(RoutineTest, InvokeRepeatingUntilCancelled) {
    probe->InvokeRepeating("Bump", 0.1f, 0.05f);
    Steps(50);   // one second: at 0.1, 0.15, ... 1.0
    EXPECT_EQ(probe->bumps, 19);
    EXPECT_TRUE(probe->IsInvoking("Bump"));
    probe->CancelInvoke("Bump");
    EXPECT_FALSE(probe->IsInvoking("Bump"));
    Steps(10);
    EXPECT_EQ(probe->bumps, 19);
}

TEST_F(RoutineTest, CancelInvokeWithoutANameCancelsEveryCallOfThisComponentOnly) {
    auto* other = GameObject::Create("Other")->AddComponent<RoutineProbe>();
    probe->Invoke("Bump", 0.02f);
    probe->InvokeRepeating("Bump", 0.02f, 0.02f);
    other->Invoke("Bump", 0.02f);
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking("Bump"));
    EXPECT_TRUE(other->IsInvoking("Bump"));
    Steps(2);
    EXPECT_EQ(probe->bumps, 0);
    EXPECT_EQ(other->bumps, 1);
}

// An unknown name is refused at the Invoke itself. Take exists, so its failure is looked for after
// a frame in which the call was due, and the count of 2 means that each error is logged once.
TEST_F(RoutineTest, InvokeOfAnUnknownOrUncallableMethodIsAnError) {
    LogCapture log;
    probe->Invoke("Missing", 0);
    EXPECT_FALSE(probe->IsInvoking("Missing"));
    EXPECT_TRUE(log.Contains("RoutineProbe has no method \"Missing\""));
    probe->Invoke("Take", 0);   // needs an argument
    Steps(1);
    EXPECT_TRUE(log.Contains("Take takes 1 argument(s)"));
    EXPECT_EQ(log.Count("Invoke:"), 2);
}

// StartCounting adds a routine while the scheduler is working through the calls that are due, and
// the two Bumps after it must still run. The new routine's first wait carries over to a later
// frame, so steps is 1.
TEST_F(RoutineTest, CallsDueTogetherAllRunEvenWhenOneStartsARoutine) {
    probe->Invoke("StartCounting", 0.02f);
    probe->Invoke("Bump", 0.02f);
    probe->Invoke("Bump", 0.02f);
    Steps(1);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->bumps, 2);
}

TEST_F(RoutineTest, CallsOfADestroyedComponentAreDropped) {
    probe->InvokeRepeating("Bump", 0.02f, 0.02f);
    // Taken while the component exists. After Destroy the scheduler is asked by handle, because
    // probe can no longer be used.
    Handle h = probe->GetHandle();
    EXPECT_TRUE(engine.routines().IsInvoking(h, "Bump"));
    Destroy(object);
    Steps(3);
    EXPECT_FALSE(engine.routines().IsInvoking(h, "Bump"));
}
} // namespace
