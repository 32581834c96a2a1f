// Reading controllers and clips: what they hold, what a broken file says, the Animator's field in
// scene data, and the shipped samples.
#include "engine/anim/AnimFixture.h"

#include <filesystem>

namespace {

// Reuses AnimFixture so that each test can write its own JSON with WriteFile and load it back by
// the same relative path.
class AnimatorControllerLoad : public AnimFixture {
protected:
    // Writes the text and loads it back, for input that must fail. A controller that loads after
    // all is recorded as a failure without stopping the test, so the caller still receives
    // whatever message there was, possibly empty, and its own checks go on.
    std::string LoadError(const std::string& path, const std::string& text) {
        WriteFile(path, text);
        std::string error;
        auto c = AnimatorController::LoadAsset(path, error);
        EXPECT_FALSE(c) << path << " loaded";
        return error;
    }
};

} // namespace

// One controller covers all four parameter types, clips by file and inline, short and full state
// names, exit times, fades and an any-state entry, so a field that stops being read shows up here
// by name.
TEST_F(AnimatorControllerLoad, AFileBecomesStatesTransitionsParametersAndBindings) {
    // Neither curve gives a clip length, so it has to come from the keys: 0.8 from the later Arm
    // key, while the single rotation key at 0 adds nothing.
    WriteFile("anim/clips/sway.json", R"({ "curves": [ { "path": "Arm", "position": [[0, [0, 0, 0]], [0.8, [0, 1, 0]]] },
                                                      { "path": "Arm/Gun", "rotation": [[0, [0, 0, 0]]] } ] })");
    // The leading comment line is part of the input: strict JSON would refuse it. "Get" is listed
    // before "Idle" although "Idle" is the entry, which keeps list order and entry state apart in
    // the checks below.
    WriteFile("anim/hands.json", R"(// comments are allowed
      { "parameters": [ { "name": "Shot", "type": "Trigger" }, { "name": "Run", "type": "Float", "default": 1.5 },
                        { "name": "Kind", "type": "Int", "default": 3 }, { "name": "Aim", "type": "Bool", "default": true } ],
        "entry": "Idle",
        "states": [ { "name": "Get", "clip": "anim/clips/sway.json", "transitions": [ { "to": "BaseLayer.Idle", "exitTime": 1 } ] },
                    { "name": "Idle", "loop": true, "speed": 2, "clip": "anim/clips/sway.json",
                      "transitions": [ { "to": "Get", "conditions": [ { "param": "Kind", "mode": "NotEqual", "threshold": 3 } ],
                                         "exitTime": 0.75, "duration": 0.25, "offset": 0.1 } ] },
                    { "name": "Scale", "clip": { "curves": [ { "path": "Arm", "scale": [[0, [1, 1, 1]]] } ] } } ],
        "anyState": [ { "to": "Get", "conditions": [ { "param": "Shot" } ], "canTransitionToSelf": false } ] })");
    std::string error;
    auto c = AnimatorController::LoadAsset("anim/hands.json", error);
    // Must be fatal, because each check after it reads through c.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->assetPath, "anim/hands.json");
    // "entry" names the second state in the list, so the index is 1. A loader that ignored the
    // field and took the first state would give 0.
    EXPECT_EQ(c->entryState, 1);
    ASSERT_EQ(c->parameters.size(), 4u);
    // Parameters keep the order of the file, which is why index 1 is "Run", 2 is "Kind" and 3 is
    // "Aim". Each type has its own default field to read.
    EXPECT_FLOAT_EQ(c->parameters[1].defaultFloat, 1.5f);
    EXPECT_EQ(c->parameters[2].defaultInt, 3);
    EXPECT_TRUE(c->parameters[3].defaultBool);

    // States also keep file order: 0 is Get, 1 is Idle, 2 is Scale. The transition destinations
    // checked below are indices into this same list.
    const AnimatorState& idle = c->states[1];
    EXPECT_EQ(idle.fullName, "BaseLayer.Idle");
    EXPECT_TRUE(idle.loop);
    EXPECT_FLOAT_EQ(idle.speed, 2);
    EXPECT_FLOAT_EQ(idle.length(), 0.8f);                    // the last key's time
    EXPECT_EQ(idle.clip, c->states[0].clip);                 // one clip file, read once
    EXPECT_FLOAT_EQ(c->states[2].length(), 1.0f);            // a still pose plays for a second
    ASSERT_EQ(idle.transitions.size(), 1u);
    const AnimatorStateTransition& t = idle.transitions[0];
    // The file says "to": "Get", and loading turns the name into index 0.
    EXPECT_EQ(t.destination, 0);
    // Nothing in the JSON is called hasExitTime: the flag follows from "exitTime" being present,
    // which sets a transition with an exit time of 0 apart from one with none.
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.75f);
    EXPECT_FLOAT_EQ(t.duration, 0.25f);
    EXPECT_FLOAT_EQ(t.offset, 0.1f);
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::NotEqual);
    EXPECT_EQ(c->states[0].transitions[0].destination, 1);   // full names lead to states too
    EXPECT_FALSE(c->anyStateTransitions[0].canTransitionToSelf);

    // Bindings are collected over all clips and merged by path. Position for "Arm" comes from
    // sway.json and scale for "Arm" from the inline clip, yet they share one entry with both
    // channel bits set. "Arm/Gun" is the second, with rotation alone.
    ASSERT_EQ(c->bindings.size(), 2u);
    EXPECT_EQ(c->bindings[0].path, "Arm");
    EXPECT_EQ(c->bindings[0].channels, AnimatorBinding::Position | AnimatorBinding::Scale);
    EXPECT_EQ(c->bindings[1].channels, AnimatorBinding::Rotation);

    std::string again;
    EXPECT_EQ(AnimatorController::LoadAsset("anim/hands.json", again), c);   // shared while the content folder stays

    // Defaults reach a fresh animator.
    auto* a = GameObject::Create("Hands")->AddComponent<Animator>();
    // No frame is stepped after this assignment, so the values read below show that setting the
    // controller is enough to give the parameters their defaults and put the animator in its entry
    // state.
    a->controller = c;
    EXPECT_FLOAT_EQ(a->GetFloat("Run"), 1.5f);
    EXPECT_EQ(a->GetInteger("Kind"), 3);
    EXPECT_TRUE(a->GetBool("Aim"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// An author finds a mistake through the message alone, so each case pins the place (file, then
// field path with list indices) and, where a name is wrong, the names that would have been
// accepted.
TEST_F(AnimatorControllerLoad, BrokenFilesNameTheFileAndTheField) {
    // Used by the last case, where the mistake sits in a clip file that a valid controller refers
    // to. The message must then name both files: the controller first, then the clip and the place
    // in it.
    WriteFile("anim/clips/nopath.json", R"({ "curves": [ { "position": [[0, [0, 0, 0]]] } ] })");
    struct Case {
        const char* text;
        const char* expected;   // the message, or the part of it that matters
    };
    const Case cases[] = {
        {R"({ "states": [ { "name": "Idle", "transitions": [ { "to": "Run", "exitTime": 1 } ] } ] })",
         R"(: states[0].transitions[0].to: no state named "Run" (states: Idle))"},
        {R"({ "parameters": [ { "name": "Shot", "type": "Trigger" } ],
              "states": [ { "name": "Idle", "transitions": [ { "to": "Idle", "conditions": [ { "param": "Fire" } ] } ] } ] })",
         R"(: states[0].transitions[0].conditions[0].param: no parameter named "Fire" (parameters: Shot))"},
        {R"({ "states": [ { "name": "Idle" } ], "anyState": [ { "to": "Dead", "conditions": [] , "exitTime": 0 } ] })",
         R"(: anyState[0].to: no state named "Dead")"},
        {"{ \"states\": [ { \"name\": \"Idle\" }\n  ", ":2:3: not valid JSON"},
        {R"({ "states": [ { "name": "Idle", "exitTim": 1 } ] })", ": states[0].exitTim: unknown field (known here: name, clip, speed, loop, transitions)"},
        {R"({ "states": [ { "name": "A", "transitions": [ { "to": "A", "exitTime": 1, "canTransitionToSelf": false } ] } ] })",
         ": states[0].transitions[0].canTransitionToSelf: unknown field"},
        {R"({ "parameters": [ { "name": "Speed", "type": "Float" } ],
              "states": [ { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "param": "Speed" } ] } ] } ] })",
         R"(: states[0].transitions[0].conditions[0].mode: "Speed" is a Float parameter: its modes are Greater, Less)"},
        {R"({ "parameters": [ { "name": "X", "type": "Boolean" } ], "states": [ { "name": "A" } ] })",
         R"(: parameters[0].type: expected one of Float, Int, Bool, Trigger, got "Boolean")"},
        {R"({ "states": [ { "name": "A", "transitions": [ { "to": "A" } ] } ] })",
         R"(: states[0].transitions[0]: a transition needs "conditions", an "exitTime", or both)"},
        {R"({ "states": [ { "name": "A", "transitions": [ { "to": "A", "exitTime": 1, "duration": -0.1 } ] } ] })",
         ": states[0].transitions[0].duration: must be 0 or more"},
        {R"({ "entry": "Nope", "states": [ { "name": "A" } ] })", R"(: entry: no state named "Nope")"},
        {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", R"(: states[1].name: a state named "A" is already listed)"},
        {R"({ "parameters": [] })", ": states: a controller needs a list of states"},
        {R"({ "states": [ { "name": "A", "clip": { "curves": [ { "path": "Arm", "position": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]] } ] } } ] })",
         ": states[0].clip.curves[0].position[1]: key times must increase"},
        {R"({ "states": [ { "name": "A", "clip": { "curves": [ { "path": "Arm", "rotation": [[0, [0, 0]]] } ] } } ] })",
         ": states[0].clip.curves[0].rotation[0]: expected a list of 3 numbers, got [0,0]"},
        {R"({ "states": [ { "name": "A", "clip": { "length": 0.5, "curves": [ { "path": "Arm", "scale": [[0.8, [1, 1, 1]]] } ] } } ] })",
         ": states[0].clip.length: keys run to 0.8"},
        {R"({ "states": [ { "name": "A", "clip": "anim/clips/none.json" } ] })",
         ": states[0].clip: anim/clips/none.json: file not found"},
        {R"({ "states": [ { "name": "A", "clip": "anim/clips/nopath.json" } ] })",
         ": states[0].clip: anim/clips/nopath.json: curves[0]: a curve needs a \"path\""},
    };
    int n = 0;
    for (auto& c : cases) {
        // A file name per case keeps the cases apart and lets the prefix check below prove that
        // the message names the file just loaded.
        std::string path = "anim/bad" + std::to_string(n++) + ".json";
        SCOPED_TRACE(path);
        std::string error = LoadError(path, c.text);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test. A path that turned up later in the message would not pass.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;   // the file first
        // A substring is enough, so a case may leave out the tail of its message, such as the list
        // of known fields.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Follows a controller path from a component's scene data through Prefab and Instantiate, first
// with a file that works and then with one that does not.
TEST_F(AnimatorControllerLoad, TheAnimatorFieldInSceneDataLoadsTheControllerOrReportsWhereItFailed) {
    // "Open" is both a trigger and a state. The two are looked up separately: "to" among the
    // states, "param" among the parameters.
    WriteFile("anim/door.json", R"({ "parameters": [ { "name": "Open", "type": "Trigger" } ],
      "states": [ { "name": "Closed", "transitions": [ { "to": "Open", "conditions": [ { "param": "Open" } ] } ] },
                  { "name": "Open", "clip": { "length": 0.5, "curves": [ { "path": "Panel", "rotation": [[0, [0, 0, 0]], [0.5, [0, -90, 0]]] } ] } } ] })");
    WriteFile("anim/broken.json", R"({ "states": [ { "name": "Closed", "transitions": [ { "to": "Ajar", "exitTime": 1 } ] } ] })");
    WriteFile("prefabs/door.json", R"({ "name": "Door", "components": [
        { "type": "Animator", "controller": "anim/door.json", "speed": 2, "updateMode": "UnscaledTime" } ],
      "children": [ { "name": "Panel" } ] })");
    WriteFile("prefabs/brokendoor.json", R"({ "name": "Door", "components": [ { "type": "Animator", "controller": "anim/broken.json" } ] })");

    std::string error;
    auto prefab = Prefab::LoadAsset("prefabs/door.json", error);
    ASSERT_TRUE(prefab) << error;
    GameObject* door = Instantiate(*prefab);
    ASSERT_TRUE(door);
    auto* a = door->GetComponent<Animator>();
    // Both parts are needed before going on, since the lines below read through the component and
    // through its controller.
    ASSERT_TRUE(a && a->controller);
    EXPECT_EQ(a->controller->assetPath, "anim/door.json");
    EXPECT_FLOAT_EQ(a->speed, 2);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    a->SetTrigger("Open");
    Steps(7, 0.02f);   // the first frame opens; six more at double speed run 0.48 of the 0.5 s swing
    // Six frames of 0.02 s at speed 2 make 0.24 s, which is 0.48 of the clip. The turn is then
    // -43.2°, and it is read back as 316.8°, hence the 360 in the expected value.
    EXPECT_NEAR(Math::EulerAngles(door->transform().Find("Panel")->localRotation()).y, 360 - 0.48f * 90, 0.05f);

    // Capturing starts only now, so the messages checked below come from the broken door and not
    // from the working one.
    LogCapture log;
    auto brokenPrefab = Prefab::LoadAsset("prefabs/brokendoor.json", error);
    // The prefab itself still loads: its controller path is not followed until Instantiate, which
    // is where the failure has to appear.
    ASSERT_TRUE(brokenPrefab);
    EXPECT_EQ(Instantiate(*brokenPrefab), nullptr);
    // The three log checks form a trail from the outside in: the prefab file, the component field,
    // then the controller file with the place inside it. If the first one fails, the first
    // captured line is printed to help.
    EXPECT_TRUE(log.Contains("prefabs/brokendoor.json")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains("field \"controller\""));
    EXPECT_TRUE(log.Contains("anim/broken.json: states[0].transitions[0].to: no state named \"Ajar\""));
}

// Loads the real content instead of test files, so a shipped controller that no longer fits the
// format fails here with its own message.
TEST(AnimationSamples, EveryShippedControllerLoads) {
    EngineSettings s;
    s.services = {"anim"};
    Engine engine(s);
    int count = 0;
    // The iterator does not descend into subfolders, so each .json directly in the folder is taken
    // for a controller.
    for (auto& entry : std::filesystem::directory_iterator(std::string(GS_CONTENT_DIR) + "/anim")) {
        if (entry.path().extension() != ".json") continue;
        // LoadAsset takes paths relative to the content folder, so the path is rebuilt from the
        // file name and not taken from the iterator, which would include GS_CONTENT_DIR.
        std::string path = "anim/" + entry.path().filename().string();
        std::string error;
        EXPECT_TRUE(AnimatorController::LoadAsset(path, error)) << error;
        ++count;
    }
    // Without a lower bound the loop would pass on an empty folder.
    EXPECT_GE(count, 3);
}

// Plays a shipped controller from start to finish on a bare rig, so its timings and the arm's
// positions are part of what is tested: editing that content can require new numbers here.
TEST(AnimationSamples, ThePistolHandsTakeTheGunOutIdleAndPutItAway) {
    EngineSettings s;
    s.services = {"anim"};
    Engine engine(s);
    // Clip curves find children by name along the path, so the objects must be nested and spelled
    // this way. No models are needed, since only transforms are read.
    auto* hands = GameObject::Create("HandsGun");
    auto* arm = GameObject::Create("Arm", &hands->transform());
    GameObject::Create("Gun", &arm->transform());
    auto* a = hands->AddComponent<Animator>();
    std::string error;
    a->controller = AnimatorController::LoadAsset("anim/pistol_hands.json", error);
    ASSERT_TRUE(a->controller) << error;

    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Get"));
    // 35 frames are 0.7 s, a little more than the 0.6 s needed, so Idle is the current state and
    // no longer the one being faded into.
    for (int i = 0; i < 35; ++i) engine.Step(0.02f);   // 0.5 s out, 0.1 s fade
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("BaseLayer.Idle"));
    EXPECT_NEAR(arm->transform().localPosition().y, -0.3f, 0.02f);

    a->SetTrigger("Hide");
    int frames = 0;
    // The limit of 100 frames ends the loop if Hide is never reached; the frame count check below
    // then fails instead of the test hanging.
    while (!(a->GetCurrentAnimatorStateInfo(0).IsName("BaseLayer.Hide") &&
             a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 0.8f) && frames < 100) {
        engine.Step(0.02f);
        ++frames;
    }
    // Fade and clip overlap, because the next state already advances while it fades in. One frame
    // starts Hide at 0, then 0.8 of 0.5 s is 0.4 s or 20 frames, which makes 21.
    EXPECT_NEAR(frames, 21, 1);   // a 0.05 s fade, then 0.8 of the 0.5 s clip
    EXPECT_LT(arm->transform().localPosition().y, -0.7f);   // the arm has dropped out of view
}
