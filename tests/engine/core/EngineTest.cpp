// The frame loop and the object model: hook order, activation cascades, destruction, fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {
using Log = std::vector<std::string>;
Log gLog;

// Writes "label.Hook" for every hook it gets; optional actions run inside some hooks.
class EngineProbe : public Behaviour {
public:
    std::string label = "?";
    // Each action runs after its hook has been logged, so hooks set off from inside an action
    // appear below the one that caused them.
    std::function<void(EngineProbe&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    EngineProbe() = default;
    // The Awake action has to come in through the constructor: on an active object AddComponent
    // runs Awake before it returns, so setting onAwake afterwards would be too late. The other
    // actions can be set on the returned pointer.
    explicit EngineProbe(std::string l, std::function<void(EngineProbe&)> awake = {})
        : label(std::move(l)), onAwake(std::move(awake)) {}

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

    GS_FIELDS(EngineProbe, label)

private:
    void Note(const char* hook, const std::function<void(EngineProbe&)>& action = {}) {
        // Logged before the action runs, since the action may add components, switch objects off
        // or ask for a Destroy, and the lines from that must follow this one.
        gLog.push_back(label + "." + hook);
        if (action) action(*this);
    }
};

// Counts the fixed steps and frame updates it sees, with the clocks as they were.
class StepCounter : public Behaviour {
public:
    // fixedThisFrame counts the steps since the last Update, which stores it in fixedPerFrame and
    // sets it back to 0. This gives a count per frame only because fixed steps run before Update
    // within a frame.
    int fixedSteps = 0, updates = 0, fixedThisFrame = 0;
    std::vector<int> fixedPerFrame;
    std::vector<float> fixedDeltas, fixedTimes, updateDeltas;
    // Inside a fixed step Time::deltaTime and Time::time describe the step and not the frame, so
    // they are recorded here and compared with the frame's values from Update.
    void FixedUpdate() override {
        ++fixedSteps;
        ++fixedThisFrame;
        EXPECT_TRUE(Time::inFixedTimeStep);
        fixedDeltas.push_back(Time::deltaTime);
        fixedTimes.push_back(Time::time);
    }
    void Update() override {
        ++updates;
        EXPECT_FALSE(Time::inFixedTimeStep);
        updateDeltas.push_back(Time::deltaTime);
        fixedPerFrame.push_back(fixedThisFrame);
        fixedThisFrame = 0;
    }
    GS_FIELDS(StepCounter)
};

EngineSettings Headless() {
    EngineSettings s;
    s.services = {"none"};
    return s;
}

class EngineTest : public ::testing::Test {
protected:
    // The clear here is needed as well as the one in the destructor. The engine is a member, so it
    // is destroyed after the destructor's body has run, and its last hooks write to gLog after
    // that clear; the next test starts by dropping them.
    EngineTest() { gLog.clear(); }
    ~EngineTest() override { gLog.clear(); }
    // The log since the last call, optionally without the per-frame hooks.
    Log Take(bool withFrameHooks = true) {
        Log out;
        for (auto& line : gLog) {
            // The dot is part of each suffix, so ".Update" matches neither "FixedUpdate" nor
            // "LateUpdate" and all three have to be listed.
            bool frameHook = line.ends_with(".FixedUpdate") || line.ends_with(".Update") || line.ends_with(".LateUpdate");
            if (withFrameHooks || !frameHook) out.push_back(line);
        }
        // Lines that were filtered out are dropped too; a later call cannot get them back.
        gLog.clear();
        return out;
    }
    Engine engine{Headless()};
};

TEST_F(EngineTest, HooksRunInCreationOrderAcrossObjects) {
    auto* x = GameObject::Create("X");
    auto* y = GameObject::Create("Y");
    x->AddComponent<EngineProbe>("X1");
    y->AddComponent<EngineProbe>("Y1");
    // Added to X after Y already has a component, so the creation order X1, Y1, X2 differs from an
    // order grouped by object. The expected logs can then tell the two apart.
    x->AddComponent<EngineProbe>("X2");
    // Awake and OnEnable run at creation, one component at a time.
    EXPECT_EQ(Take(), (Log{"X1.Awake", "X1.OnEnable", "Y1.Awake", "Y1.OnEnable", "X2.Awake", "X2.OnEnable"}));

    // A frame of 0.02 s is exactly one fixed step, so each probe gets one FixedUpdate. Each phase
    // goes through all components before the next phase begins.
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"X1.Start", "Y1.Start", "X2.Start",                     //
                           "X1.FixedUpdate", "Y1.FixedUpdate", "X2.FixedUpdate",  //
                           "X1.Update", "Y1.Update", "X2.Update",                 //
                           "X1.LateUpdate", "Y1.LateUpdate", "X2.LateUpdate"}));
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"X1.FixedUpdate", "Y1.FixedUpdate", "X2.FixedUpdate", "X1.Update", "Y1.Update",
                           "X2.Update", "X1.LateUpdate", "Y1.LateUpdate", "X2.LateUpdate"}))
        << "Start runs once";

    Destroy(y);
    Destroy(x);
    engine.Step(0.02f);
    Log log = Take(false);
    // Objects go in the order in which Destroy was called, Y before X, and not in creation order.
    // Within X, both components are disabled before either is destroyed.
    EXPECT_EQ(log, (Log{"Y1.OnDisable", "Y1.OnDestroy", "X1.OnDisable", "X2.OnDisable", "X1.OnDestroy", "X2.OnDestroy"}));
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<EngineProbe>("S");
    engine.Step(0.02f);
    spawner->onUpdate = [](EngineProbe& self) {
        self.gameObject().AddComponent<EngineProbe>("New");
        // Clears the action so that only one component is added; otherwise every later frame would
        // add another.
        self.onUpdate = {};
    };
    Take();
    engine.Step(0.02f);
    // New wakes in the middle of S's Update but gets neither Start nor LateUpdate in this frame. A
    // component must have started before it receives any frame hook.
    EXPECT_EQ(Take(), (Log{"S.FixedUpdate", "S.Update", "New.Awake", "New.OnEnable", "S.LateUpdate"}));
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"New.Start", "S.FixedUpdate", "New.FixedUpdate", "S.Update", "New.Update", "S.LateUpdate",
                           "New.LateUpdate"}));
}

TEST_F(EngineTest, DeactivatingAParentDisablesOnlyTheChildrenThatWereActive) {
    auto* parent = GameObject::Create("P");
    auto* on = GameObject::Create("On", &parent->transform());
    auto* off = GameObject::Create("Off", &parent->transform());
    // Switched off before it has any component, so its probe will not wake when it is added. Off
    // differs from On in its own switch, which is what must survive when the parent is turned off
    // and on.
    off->SetActive(false);
    parent->AddComponent<EngineProbe>("P");
    on->AddComponent<EngineProbe>("On");
    off->AddComponent<EngineProbe>("Off");
    EXPECT_EQ(Take(), (Log{"P.Awake", "P.OnEnable", "On.Awake", "On.OnEnable"})) << "an inactive object sleeps";

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Log{"P.OnDisable", "On.OnDisable"}));
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(on->activeInHierarchy());
    EXPECT_FALSE(off->activeSelf());
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty()) << "no hook runs on inactive objects, Start waits too";

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"P.OnEnable", "On.OnEnable"})) << "Awake runs once";
    EXPECT_TRUE(on->activeInHierarchy());
    EXPECT_FALSE(off->activeInHierarchy());

    off->SetActive(true);
    EXPECT_EQ(Take(), (Log{"Off.Awake", "Off.OnEnable"}));
    engine.Step(0.02f);
    // No step ran while the parent was active before now, so all three Start hooks are still due.
    // They run in the order the components were created.
    EXPECT_EQ(Take(false), (Log{"P.Start", "On.Start", "Off.Start"}));
}

TEST_F(EngineTest, DisabledBehaviourOnActivatedObjectAwakesButWaitsForItsEnable) {
    auto* go = GameObject::Create("O");
    go->SetActive(false);
    auto* probe = go->AddComponent<EngineProbe>("B");
    // Both switches are off here. Turning on the object is enough for Awake, but OnEnable and
    // Start also need the component itself to be enabled.
    probe->SetEnabled(false);
    EXPECT_TRUE(Take().empty());

    go->SetActive(true);
    EXPECT_EQ(Take(), (Log{"B.Awake"}));
    EXPECT_FALSE(probe->isActiveAndEnabled());
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty()) << "Start waits until the component is first enabled";

    probe->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"B.OnEnable"}));
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));

    probe->SetEnabled(false);
    probe->SetEnabled(false);   // no change, no hook
    EXPECT_EQ(Take(), (Log{"B.OnDisable"}));
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    probe->SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"B.OnEnable", "B.FixedUpdate", "B.Update", "B.LateUpdate"})) << "no second Start";
}

TEST_F(EngineTest, StartWaitsForAComponentSwitchedOffBeforeItsFirstFrame) {
    auto* probe = GameObject::Create("O")->AddComponent<EngineProbe>("B");
    probe->SetEnabled(false);
    engine.Step(0.02f);
    // The component was enabled when created, so Awake and OnEnable ran at once and OnDisable
    // followed. The step in between adds no Start, because the component was off by the time the
    // frame came.
    EXPECT_EQ(Take(), (Log{"B.Awake", "B.OnEnable", "B.OnDisable"}));
    probe->gameObject().SetActive(false);
    probe->SetEnabled(true);   // enabled while its object sleeps: nothing yet
    EXPECT_TRUE(Take().empty());
    probe->gameObject().SetActive(true);
    engine.Step(0.02f);
    // The second step is there to show that the delayed Start does not run again.
    engine.Step(0.02f);
    EXPECT_EQ(Take(false), (Log{"B.OnEnable", "B.Start"}));
}

TEST_F(EngineTest, ReparentingFollowsTheNewParentsActiveState) {
    auto* sleeping = GameObject::Create("Sleeping");
    sleeping->SetActive(false);
    auto* child = GameObject::Create("Child");
    child->AddComponent<EngineProbe>("C");
    Take();

    // A change of parent counts like a change of the active state: the child's own switch stays
    // on, but it now sits below an inactive object and has to be disabled.
    child->transform().SetParent(&sleeping->transform());
    EXPECT_EQ(Take(), (Log{"C.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    child->transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"C.OnEnable"}));

    // Made under a sleeping parent: awakes when it is moved out.
    auto* late = GameObject::Create("Late", &sleeping->transform());
    late->AddComponent<EngineProbe>("L");
    EXPECT_TRUE(Take().empty());
    late->transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"L.Awake", "L.OnEnable"}));
}

TEST_F(EngineTest, ObjectDeactivatedInAwakeKeepsItsOtherComponentsAsleep) {
    auto* go = GameObject::Create("O");
    go->SetActive(false);
    // When A switches off its object, activation is only halfway through the components. A gets no
    // OnEnable after its Awake and B is not woken at all; the second SetActive picks up from there
    // and does not repeat A's Awake.
    go->AddComponent<EngineProbe>("A", [](EngineProbe& self) { self.gameObject().SetActive(false); });
    go->AddComponent<EngineProbe>("B");
    go->SetActive(true);
    EXPECT_EQ(Take(), (Log{"A.Awake"}));
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);
    EXPECT_EQ(Take(), (Log{"A.OnEnable", "B.Awake", "B.OnEnable"}));
}

// ---------------------------------------------------------------------------------------------
// Destruction.

TEST_F(EngineTest, DestroyedObjectLivesUntilTheEndOfTheFrame) {
    auto* go = GameObject::Create("Doomed");
    auto* child = GameObject::Create("Child", &go->transform());
    auto* probe = go->AddComponent<EngineProbe>("D");
    child->AddComponent<EngineProbe>("C");
    Ref<GameObject> ref(go);
    Ref<EngineProbe> childProbe(child->GetComponent<EngineProbe>());
    probe->onUpdate = [](EngineProbe& self) { Destroy(&self.gameObject()); };
    // LateUpdate runs in the same frame, after the Destroy asked for in Update, so the references
    // must still be valid here.
    probe->onLateUpdate = [&](EngineProbe&) {
        EXPECT_TRUE(ref) << "still valid in the frame it was destroyed";
        EXPECT_FALSE(ref->IsDestroyed());
    };
    Take();
    engine.Step(0.02f);
    Log log = Take(false);
    // Both OnDisable hooks run before the first OnDestroy, with the parent ahead of its child in
    // each round.
    EXPECT_EQ(log, (Log{"D.Start", "C.Start", "D.OnDisable", "C.OnDisable", "D.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childProbe) << "children go with their parent";
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

TEST_F(EngineTest, DelayedDestroyCountsGameTime) {
    struct Case {
        float timeScale;
        int framesAlive;   // 0.02 s frames after which it still lives
    };
    // At scale 1 the delay of 0.1 s takes 0.1 / 0.02 = 5 frames, so the object still lives after
    // 4. At scale 0.5 each frame adds only 0.01 s, which makes 10 frames, and it still lives after
    // 9.
    for (Case c : {Case{1, 4}, Case{0.5f, 9}}) {
        SCOPED_TRACE(c.timeScale);
        Time::timeScale = c.timeScale;
        Ref<GameObject> ref(GameObject::Create("Later"));
        Destroy(ref.Get(), 0.1f);
        for (int i = 0; i < c.framesAlive; ++i) engine.Step(0.02f);
        EXPECT_TRUE(ref);
        engine.Step(0.02f);
        EXPECT_FALSE(ref);
    }
    Time::timeScale = 0;
    Ref<GameObject> paused(GameObject::Create("Paused"));
    Destroy(paused.Get(), 0.01f);
    for (int i = 0; i < 20; ++i) engine.Step(0.02f);
    EXPECT_TRUE(paused) << "no game time passes at time scale 0";
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    auto* go = GameObject::Create("O");
    auto* a = go->AddComponent<EngineProbe>("A");
    go->AddComponent<EngineProbe>("B");
    engine.Step(0.02f);
    Take();
    Destroy(a);
    EXPECT_EQ(go->GetComponent<EngineProbe>(), a) << "still there until the end of the frame";
    engine.Step(0.02f);
    Log log = Take();
    EXPECT_EQ(log, (Log{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                        "A.OnDisable", "A.OnDestroy"}));
    ASSERT_NE(go->GetComponent<EngineProbe>(), nullptr);
    EXPECT_EQ(go->GetComponent<EngineProbe>()->label, "B");
    // What is left is B and the Transform, which counts as a component of the object.
    EXPECT_EQ(go->components().size(), 2u);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Log{"B.FixedUpdate", "B.Update", "B.LateUpdate"}));
}

TEST_F(EngineTest, DestroyAskedForInAwakeOrStartWaitsForTheEndOfTheFrame) {
    Ref<GameObject> early(GameObject::Create("Early"));
    early->AddComponent<EngineProbe>("E", [](EngineProbe& self) { Destroy(&self.gameObject()); });
    EXPECT_EQ(Take(), (Log{"E.Awake", "E.OnEnable"}));
    EXPECT_TRUE(early);
    auto* starter = GameObject::Create("Starter")->AddComponent<EngineProbe>("S");
    starter->onStart = [](EngineProbe& self) { Destroy(&self); };
    Take();
    engine.Step(0.02f);
    // Asking for destruction in Awake or Start takes nothing away from the current frame: both
    // probes still get all of their frame hooks. They then go in the order in which they were
    // asked for, E first.
    EXPECT_EQ(Take(), (Log{"E.Start", "S.Start", "E.FixedUpdate", "S.FixedUpdate", "E.Update", "S.Update",
                           "E.LateUpdate", "S.LateUpdate", "E.OnDisable", "E.OnDestroy", "S.OnDisable", "S.OnDestroy"}));
    EXPECT_FALSE(early);
    EXPECT_NE(GameObject::Find("Starter"), nullptr) << "only the component went";
}

TEST_F(EngineTest, DestroyRequestedInsideOnDestroyRunsInTheSameFrame) {
    Ref<GameObject> second(GameObject::Create("Second"));
    second->AddComponent<EngineProbe>("S");
    auto* first = GameObject::Create("First")->AddComponent<EngineProbe>("F");
    // The request arrives while the engine is already working through its list of things to
    // destroy, so that work has to go on until no new requests are left.
    first->onDestroy = [&](EngineProbe&) { Destroy(second.Get()); };
    Take();
    Destroy(&first->gameObject());
    engine.Step(0.02f);
    EXPECT_FALSE(second);
    EXPECT_EQ(Take(false), (Log{"S.Start", "F.Start", "F.OnDisable", "F.OnDestroy", "S.OnDisable", "S.OnDestroy"}));
}

TEST_F(EngineTest, ObjectThatNeverWokeIsDestroyedWithoutHooks) {
    auto* go = GameObject::Create("Asleep");
    go->SetActive(false);
    go->AddComponent<EngineProbe>("Z");
    // The probe on this object had no Awake, so it must not get an OnDestroy either: the hooks
    // come in pairs.
    Destroy(go);
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(EngineTest, TransformCannotBeDestroyedAlone) {
    LogCapture log;
    auto* go = GameObject::Create("O");
    Ref<GameObject> ref(go);
    Destroy(&go->transform());
    engine.Step(0.02f);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(log.Contains("a Transform cannot be destroyed"));
}

TEST(EngineTeardown, RunsTheHooksOfEveryObjectEvenIfOnDestroySpawnsMore) {
    gLog.clear();
    {
        // Built inside a block of its own and not through the fixture, because the test has to
        // look at the log after the engine is gone.
        Engine engine(Headless());
        auto* probe = GameObject::Create("O")->AddComponent<EngineProbe>("O");
        probe->onDestroy = [](EngineProbe&) {
            // New objects grow the engine's object list while it tears the scene down.
            for (int i = 0; i < 64; ++i) GameObject::Create("Late")->AddComponent<EngineProbe>("Late");
        };
        GameObject::Create("Other")->AddComponent<EngineProbe>("Other");
        // Drops the lines from creation, so everything counted below was logged during teardown.
        gLog.clear();
    }
    auto count = [](const std::string& line) { return std::count(gLog.begin(), gLog.end(), line); };
    EXPECT_EQ(count("O.OnDestroy"), 1);
    EXPECT_EQ(count("Other.OnDestroy"), 1);
    EXPECT_EQ(count("Late.Awake"), 64);
    EXPECT_EQ(count("Late.OnDestroy"), 64) << "what teardown made is torn down too";
    gLog.clear();
}

// ---------------------------------------------------------------------------------------------
// Fixed steps and clocks.

struct FixedCase {
    const char* name;
    float dt;
    int frames;
    float timeScale;
    // Equals frames * dt * timeScale / 0.02. For example, 90 frames of 1/90 s are one second and
    // give 50 steps, or 25 at half speed.
    int expectedSteps;
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }


class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
    const FixedCase& c = GetParam();
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    Time::timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) engine.Step(c.dt);
    EXPECT_EQ(counter->fixedSteps, c.expectedSteps);
    EXPECT_EQ(counter->updates, c.frames);
    // Time scale changes how many steps run, not how long each one is, so the step length is 0.02
    // even in slow motion.
    for (float d : counter->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    // The first step ends at 0.02 and not at 0, hence i + 1. The times stay evenly spaced even
    // when a frame runs several steps or none.
    for (size_t i = 0; i < counter->fixedTimes.size(); ++i)
        EXPECT_NEAR(counter->fixedTimes[i], 0.02 * static_cast<double>(i + 1), 1e-5) << "step " << i;
    // Frames longer than the maximum are cut to it, so the expected clock values are worked out
    // from the cut length.
    float dt = std::min(c.dt, engine.settings().maximumDeltaTime);
    for (float d : counter->updateDeltas) EXPECT_FLOAT_EQ(d, dt * c.timeScale);
    EXPECT_NEAR(Time::time, c.frames * dt * c.timeScale, 1e-4);
    EXPECT_NEAR(Time::unscaledTime, c.frames * dt, 1e-4);
    EXPECT_EQ(Time::frameCount, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(FixedCase{"fifty_hz", 0.02f, 50, 1, 50}, FixedCase{"ninety_hz", 1.0f / 90, 90, 1, 50},
                      FixedCase{"thirty_hz", 1.0f / 30, 30, 1, 50}, FixedCase{"twenty_hz", 0.05f, 20, 1, 50},
                      FixedCase{"half_speed", 0.02f, 50, 0.5f, 25}, FixedCase{"paused", 0.02f, 50, 0, 0},
                      FixedCase{"slow_motion_ninety_hz", 1.0f / 90, 90, 0.5f, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, FixedStepsPerFrameFollowTheFrameTime) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    for (int i = 0; i < 6; ++i) engine.Step(1.0f / 30);
    // Time left over is carried to the next frame. Frames of 1/30 s add up to 1.67, 3.33, 5, 6.67,
    // 8.33 and 10 steps, so the whole steps gained are 1, 2, 2, 1, 2, 2.
    EXPECT_EQ(counter->fixedPerFrame, (std::vector<int>{1, 2, 2, 1, 2, 2}));
    counter->fixedPerFrame.clear();
    for (int i = 0; i < 4; ++i) engine.Step(0.05f);
    // Each frame is worth 2.5 steps, so the half left by one frame makes the next one run 3. The
    // six frames above add up to exactly 10 steps, so this starts with nothing carried over.
    EXPECT_EQ(counter->fixedPerFrame, (std::vector<int>{2, 3, 2, 3}));
}

TEST_F(EngineTest, LongFramesCatchUpOnlyAFewStepsAndDoNotSpiral) {
    auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
    engine.Step(0.02f);
    counter->fixedPerFrame.clear();
    int limit = engine.settings().maxFixedStepsPerFrame;
    engine.Step(0.3f);    // 15 steps due
    engine.Step(5.0f);    // clamped to the longest accepted frame
    engine.Step(0.02f);   // back to normal: one step, no backlog
    // The last 1 is the point of the test: steps beyond the limit are dropped and not carried on,
    // otherwise the normal frame would run more than one.
    EXPECT_EQ(counter->fixedPerFrame, (std::vector<int>{limit, limit, 1}));
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.02f);
    // The 0.3 s frame counts in full although not all of its steps ran, while the 5 s frame counts
    // only as maximumDeltaTime.
    EXPECT_NEAR(Time::unscaledTime, 0.02 + 0.3 + engine.settings().maximumDeltaTime + 0.02, 1e-4);
}

// A service may use the ones created before it until its own destructor is done: the input
// service leaves the window's event listeners there. So they go newest first.
TEST(EngineTeardown, DestroysServicesInTheReverseOrderOfTheirCreation) {
    struct Teardown {
        std::vector<std::string> order;
        // Names of the services that still exist, oldest first. The record is declared outside the
        // engine's block because the services write to it from their destructors.
        std::vector<std::string> alive;
    } seen;
    struct Recorder : EngineService {
        Recorder(Teardown& t, std::string n) : seen(t), name(std::move(n)) { seen.alive.push_back(name); }
        ~Recorder() override {
            // Every service created before this one must still be there.
            seen.order.push_back(name + (seen.alive.back() == name ? "" : " (after a newer one went)"));
            seen.alive.pop_back();
        }
        const char* Name() const override { return name.c_str(); }
        Teardown& seen;
        std::string name;
    };
    {
        Engine engine(Headless());
        for (const char* name : {"window", "input", "render", "ui"}) engine.AddService(std::make_unique<Recorder>(seen, name));
    }
    EXPECT_EQ(seen.order, (std::vector<std::string>{"ui", "render", "input", "window"}));
}
} // namespace
