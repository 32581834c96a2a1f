// Scenes and object templates from data: building, switching scenes, prefabs, copies of live
// objects, and the messages for every kind of broken file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/ContentFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/TempContent.h"
#include "engine/core/Engine.h"
#include "platform/Scene.h"

namespace loader_test {
// The order of the names matters to the tests: a scene that writes "Sad" must be refused with the
// text "is not one of: Calm, Angry". A bare number is refused as well when it matches no value, as
// 7 does in the enum_value case.
enum class Mood { Calm, Angry };
GS_ENUM_NAMES(Mood, Calm, Angry)
} // namespace loader_test

namespace {
using namespace loader_test;
using Log = std::vector<std::string>;
// Hooks append here as they run, including those that run while an engine is being destroyed. That
// is why the fixture destroys its engine before it clears the log.
Log gLog;

// A typed target for references. It overrides no hook, so it adds nothing to gLog and the expected
// logs have no line for it; the id tells which of several peers a reference reached.
class LoaderPeer : public Behaviour {
public:
    int id = 0;
    GS_FIELDS(LoaderPeer, id)
};

// Derives from Component directly, not from Behaviour, so it has no enabled switch. The
// plain_component_disabled case relies on that to have "enabled": false refused.
class LoaderPlain : public Component {
public:
    GS_FIELDS(LoaderPlain)
};

// Logs its object's lifecycle hooks as "Object.Hook".
class LoaderProbe : public Behaviour {
public:
    // The default differs from the 80, 60 and 90 used in the data, so a field that was not read
    // shows up as 100.
    int health = 100;
    Mood mood = Mood::Calm;
    Color tint;
    // The type of the field decides what a path ends in: the object itself, its Transform, or a
    // LoaderPeer on it. So "Enemy" in a peer field needs an object of that name that also has a
    // LoaderPeer.
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<LoaderPeer> peer;
    std::vector<Ref<LoaderPeer>> peers;
    Asset<Prefab> spawn;

    // Holds a position no test uses until Awake overwrites it, so a hook that did not run cannot
    // pass for a correct placement. It and onUpdate are left out of GS_FIELDS because they are
    // test state, not scene data.
    Vector3 awakePosition{-1, -1, -1};
    std::function<void()> onUpdate;

    // The position is taken inside the hook, not afterwards, because the Instantiate tests have to
    // prove that a copy is already in place when its Awake runs.
    void Awake() override {
        awakePosition = transform().position();
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Writes no log line, unlike the other hooks. The expected logs can then list lifecycle hooks
    // alone, and an empty log after a Step means that nothing woke, started, stopped or went.
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    GS_FIELDS(LoaderProbe, health, mood, tint, target, anchor, peer, peers, spawn)

private:
    // Uses the name the object has when the hook runs. Two copies of one template log identical
    // lines, such as "Walker.OnEnable", so a test can tell them apart only by their order.
    void Note(const char* hook) { gLog.push_back(gameObject().name + "." + hook); }
};

// The comments inside the text are part of the test: this scene has to load, so both comment
// styles must be accepted. Title comes before Music on purpose, because one test needs Title's
// Update to run first.
const char* kMenu = R"({
  // The title screen; the music goes on into the game.
  "objects": [
    { "name": "Title", "components": [ { "type": "LoaderProbe" } ] },
    /* kept across loads by the test */
    { "name": "Music", "components": [ { "type": "LoaderProbe" } ] }
  ]
})";

// References here point forward: Player is built before Enemy, yet names Enemy and Enemy/Head, so
// they can only be resolved once the later objects exist. Head is inactive and Enemy's probe is
// disabled, which covers both ways a probe can be kept from starting.
const char* kArena = R"({
  "objects": [
    { "name": "Player", "tag": "Player", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
      "components": [
        { "type": "LoaderProbe", "health": 80, "mood": "Angry", "tint": "#ff000080",
          "target": "Player/Camera", "anchor": "/Enemy/Head", "peer": "Enemy", "peers": ["Enemy", "Player/Camera"] }
      ],
      "children": [ { "name": "Camera", "position": [0, 1.5, 0], "components": [ { "type": "LoaderPeer", "id": 2 } ] } ] },
    { "name": "Enemy", "layer": 8,
      "components": [ { "type": "LoaderPeer", "id": 1 }, { "type": "LoaderProbe", "enabled": false } ],
      "children": [ { "name": "Head", "active": false, "components": [ { "type": "LoaderProbe" } ] } ] }
  ]
})";

// The paths start from the object that holds them: "." is the Walker itself and "Body/Head" is
// looked up below it. No path mentions the name Walker, so instances can be renamed and still
// refer to their own parts.
const char* kWalker = R"({
  "name": "Walker", "layer": "Enemy",
  "components": [ { "type": "LoaderProbe", "health": 60, "target": ".", "anchor": "Body/Head", "peer": "Body" } ],
  "children": [ { "name": "Body", "components": [ { "type": "LoaderPeer", "id": 7 } ],
                  "children": [ { "name": "Head" } ] } ]
})";

EngineSettings Settings(const std::string& dir) {
    EngineSettings s;
    s.services = {"none"};
    s.contentDir = dir;
    return s;
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // Writes the files but does not start the engine, so a test can add or replace content first
    // and then call StartEngine. Each test gets a new fixture, and with it a new folder.
    SceneLoaderTest() {
        gLog.clear();
        // The position in this list is the build index: menu is 0 and arena is 1.
        content.Write("scenes/build.json", R"({"scenes": ["menu", "arena"]})");
        content.Write("scenes/menu.json", kMenu);
        content.Write("scenes/arena.json", kArena);
        content.Write("prefabs/walker.json", kWalker);
        content.Write("data/layers.json", R"({"layers": {"Enemy": 8, "Player": 9}})");
    }
    ~SceneLoaderTest() override {
        // Goes first because destroying the engine runs the remaining OnDisable and OnDestroy
        // hooks, which still write to gLog. The content folder is still there at this point, since
        // members are destroyed after this body.
        engine.reset();
        // The root is set through a static call and so outlasts the engine. It is put back here
        // because the temporary folder is about to be removed, and later tests in the same program
        // must not be left pointing at it.
        ContentFiles::SetRoot(GS_CONTENT_DIR);
        gLog.clear();
    }
    void StartEngine() { engine = std::make_unique<Engine>(Settings(content.dir())); }
    Log Take() {
        // A vector that was moved from is valid but its content is unspecified, so the clear that
        // follows is what guarantees that the next call starts from an empty log.
        Log out = std::move(gLog);
        gLog.clear();
        return out;
    }
    // Gives nullptr when the object is missing as well as when it has no LoaderProbe. The pointer
    // is borrowed from the scene and must not be used after that scene has been replaced.
    static LoaderProbe* Probe(const char* path) {
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<LoaderProbe>() : nullptr;
    }

    TempContent content;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoaderTest, SceneBuildsObjectsFieldsAndReferences) {
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("arena")) << engine->lastLoadError();
    GameObject* player = GameObject::Find("Player");
    GameObject* enemy = GameObject::Find("Enemy");
    ASSERT_TRUE(player && enemy);
    EXPECT_EQ(player->tag, "Player");
    // The scene gives Player's layer by name, which data/layers.json maps to 9, while Enemy's is
    // given directly as the number 8. Both forms have to end up as a plain index.
    EXPECT_EQ(player->layer, 9);
    EXPECT_EQ(enemy->layer, 8);
    EXPECT_EQ(player->transform().position(), Vector3(1, 2, 3));
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);
    // The file gives scale as the single number 2, which stands for all three axes.
    EXPECT_EQ(player->transform().localScale(), Vector3(2, 2, 2));
    GameObject* camera = GameObject::Find("Player/Camera");
    ASSERT_NE(camera, nullptr);
    // Player is at height 2 with scale 2 and the camera's local height is 1.5, so the world height
    // is 2 + 2 * 1.5 = 5. Leaving out the parent's scale would give 3.5.
    EXPECT_NEAR(camera->transform().position().y, 5, 1e-4) << "children sit in their parent's space";

    auto* probe = player->GetComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->health, 80);
    EXPECT_EQ(probe->mood, Mood::Angry);
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, so the channel is 128 /
    // 255 and not exactly one half.
    EXPECT_EQ(probe->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(probe->target.Get(), camera);
    Transform* head = enemy->transform().Find("Head");
    EXPECT_EQ(probe->anchor.Get(), head) << "an absolute path, to an inactive object";
    EXPECT_EQ(probe->peer.Get(), enemy->GetComponent<LoaderPeer>());
    ASSERT_EQ(probe->peers.size(), 2u);
    EXPECT_EQ(probe->peers[0]->id, 1);
    EXPECT_EQ(probe->peers[1]->id, 2);

    EXPECT_FALSE(enemy->GetComponent<LoaderProbe>()->enabled());
    EXPECT_FALSE(head->gameObject().activeSelf());
    // Every Awake of the scene runs at the load, disabled components' too; no Start before the next frame.
    EXPECT_EQ(Take(), (Log{"Player.Awake", "Player.OnEnable", "Enemy.Awake"}));
    engine->Step(0.02f);
    // Only Player starts. Enemy's probe is awake but disabled, and Head's probe sits on an
    // inactive object, so it did not even wake at the load.
    EXPECT_EQ(Take(), (Log{"Player.Start"}));
}

TEST_F(SceneLoaderTest, ScenesByBuildIndexAndByName) {
    StartEngine();
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_EQ(engine->SceneIndexOf("arena"), 1);
    ASSERT_TRUE(engine->LoadSceneNow(1));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "arena");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    // An object carries the build index of the scene it was loaded with, and the next line checks
    // that children get it too, not just the roots.
    EXPECT_EQ(GameObject::Find("Player")->scene(), 1);
    EXPECT_EQ(GameObject::Find("Player/Camera")->scene(), 1);
    ASSERT_TRUE(engine->LoadSceneNow("menu"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(GameObject::Find("Player"), nullptr);
    EXPECT_NE(GameObject::Find("Title"), nullptr);

    LogCapture log;
    // The list has indexes 0 and 1, so 5 is refused. The check on the active scene below shows
    // that a refused index leaves menu running.
    EXPECT_FALSE(engine->LoadSceneNow(5));
    EXPECT_TRUE(log.Contains("no scene with build index 5 (scenes/build.json lists 2)"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
}

TEST_F(SceneLoaderTest, LoadSceneSwitchesAtTheEndOfTheFrameKeepingWhatWasKept) {
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("menu"));
    GameObject* loose = GameObject::Create("Loose");   // made at run time, in the menu scene
    Ref<GameObject> looseRef(loose);
    GameObject* music = GameObject::Find("Music");
    DontDestroyOnLoad(music);
    EXPECT_EQ(music->scene(), -1);
    // Lets Title and Music run their Start and then drops those lines, so that the log further
    // down holds nothing but the switch of scenes.
    engine->Step(0.02f);
    Take();

    std::vector<SceneInfo> loaded;
    // The listener writes into the same log as the hooks, which fixes its place among them: after
    // every Awake of the new scene. It captures locals by reference and sceneLoaded is static, so
    // it has to be removed before this test returns.
    int token = SceneManager::sceneLoaded.AddListener([&](SceneInfo s) {
        loaded.push_back(s);
        gLog.push_back("sceneLoaded");
    });
    // Becomes true when Music's Update can still find Title after Title has asked for the new
    // scene. This works because Title was created first and so updates first in the frame.
    bool titleUpdatedAfterRequest = false;
    Probe("Title")->onUpdate = [&] { SceneManager::LoadScene("arena"); };
    Probe("Music")->onUpdate = [&] { titleUpdatedAfterRequest = GameObject::Find("Title") != nullptr; };
    engine->Step(0.02f);
    SceneManager::sceneLoaded.RemoveListener(token);

    EXPECT_TRUE(titleUpdatedAfterRequest) << "the old scene lives to the end of the frame";
    // Music has no line here, neither for leaving nor for waking again, which is the proof that it
    // was carried over. The old scene's hooks finish before the first Awake of the new one.
    EXPECT_EQ(Take(), (Log{"Title.OnDisable", "Title.OnDestroy", "Player.Awake", "Player.OnEnable", "Enemy.Awake",
                           "sceneLoaded"}));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].buildIndex, 1);
    EXPECT_EQ(loaded[0].name, "arena");
    EXPECT_EQ(GameObject::Find("Title"), nullptr);
    EXPECT_FALSE(looseRef) << "objects made at run time belong to the scene";
    EXPECT_EQ(GameObject::Find("Music"), music);
    engine->Step(0.02f);
    EXPECT_EQ(Take(), (Log{"Player.Start"})) << "kept objects do not start again";
}

TEST_F(SceneLoaderTest, ObjectsMadeBeforeAnySceneAndScenesOutsideTheBuildListAreReplacedToo) {
    content.Write("scenes/extra.json", R"({"objects": [{"name": "Extra"}]})");
    StartEngine();
    Ref<GameObject> early(GameObject::Create("Early"));
    ASSERT_TRUE(engine->LoadSceneNow("extra"));
    EXPECT_FALSE(early);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
    Ref<GameObject> extra(GameObject::Find("Extra"));
    ASSERT_TRUE(extra);
    // This is the same value that DontDestroyOnLoad gives to a kept object, yet extra must go at
    // the next load. So -1 alone cannot be what marks an object as kept.
    EXPECT_EQ(extra->scene(), -1);
    ASSERT_TRUE(engine->LoadSceneNow("menu"));
    EXPECT_FALSE(extra) << "not kept just because its scene has no build index";
}

// ---------------------------------------------------------------------------------------------
// Broken files: each is refused with a message naming the file, the object and the field, and
// the running scene goes on untouched.

struct BrokenCase {
    // Also becomes the last part of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    const char* scene;                       // text of scenes/broken.json, or nullptr for none
    // Further files to write, from content path to text, such as a template that the broken scene
    // uses.
    std::map<std::string, std::string> files;
    std::vector<std::string> fragments;      // each must be in the error
    // Comes last and has a default so that most cases can leave it out. The cases for an absent
    // file and for a path outside the content folder set it, and give no scene text.
    const char* sceneName = "broken";
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }


class BrokenSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, IsRefusedAndTheRunningSceneGoesOn) {
    const BrokenCase& c = GetParam();
    if (c.scene) content.Write("scenes/broken.json", c.scene);
    for (auto& [path, text] : c.files) content.Write(path, text);
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("arena"));
    // Runs the Start hooks of arena now and drops their lines. Any line that appears after this
    // comes from the refused load, which is what the check for an empty log relies on.
    engine->Step(0.02f);
    Take();
    size_t objectsBefore = gs::AllObjects().size();

    LogCapture log;
    EXPECT_FALSE(engine->LoadSceneNow(c.sceneName));
    for (auto& f : c.fragments) {
        EXPECT_NE(engine->lastLoadError().find(f), std::string::npos) << "missing: " << f << "\nin: " << engine->lastLoadError();
    }
    EXPECT_TRUE(log.Contains("scene \"" + std::string(c.sceneName) + "\" not started"));
    EXPECT_TRUE(Take().empty()) << "no hook ran, old or new";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "arena");
    // Objects leave at the end of a frame, so the count is compared only after one more step.
    // Anything half built that had been left behind would make it larger than before.
    engine->Step(0.02f);
    EXPECT_EQ(gs::AllObjects().size(), objectsBefore) << "nothing of the broken scene is left";
    EXPECT_NE(Probe("Player"), nullptr);
    // Checks the reference and not just the object: the failed load must not have cleared or
    // redirected what the running scene points at.
    EXPECT_EQ(Probe("Player")->target.Get(), GameObject::Find("Player/Camera"));
}

// One object "A" with a LoaderProbe; the %s takes the text of one or more fields. A new use of
// this pattern must not add another percent sign, since it is passed to snprintf as the format.
const char* kTwoComponents = R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", %s}]}]})";
std::string WithField(const char* field) {
    char buf[512];
    // snprintf cuts the result at 511 characters. A field text long enough for that would leave
    // invalid JSON, and the case would then fail with a different message from the one it expects.
    std::snprintf(buf, sizeof buf, kTwoComponents, field);
    return buf;
}
// Kept alive for the cases' const char* fields.
const std::string kUnknownField = WithField(R"("helth": 3)");
const std::string kWrongType = WithField(R"("health": "lots")");
// A well-formed JSON number that is above 2147483647, the largest 32-bit int, so the refusal must
// come from the range check and not from the parser.
const std::string kOverflow = WithField(R"("health": 3000000000)");
const std::string kEnumValue = WithField(R"("mood": 7)");
const std::string kEnumName = WithField(R"("mood": "Sad")");
const std::string kColour = WithField(R"("tint": [1.5, 0, 0])");
const std::string kRefNothing = WithField(R"("target": "A/Missing")");
// The object exists but carries only the LoaderProbe, so the path is found and the component is
// not. That has to give a different message from a path that names nothing.
const std::string kRefNoComponent = WithField(R"("peer": "A")");
// Enemy exists in arena, which is still running while this scene is built. The reference must be
// refused all the same, or the new scene would point at an object that is about to be destroyed.
const std::string kRefOldScene = WithField(R"("target": "/Enemy")");
// The expected message names "peers[1]": elements are counted from 0, so that is the 5 and not the
// "A".
const std::string kListElement = WithField(R"("peers": ["A", 5])");
const std::string kBadHandle = WithField(R"("target": {"$handle": ["x", "y"]})");
// Two wrong values in one component. Both must be reported, so loading has to go on checking after
// the first error.
const std::string kTwoErrors = WithField(R"("health": true, "tint": "blue")");

INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"unknown_component",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                   {},
                   {R"(scenes/broken.json: object "A/B", component Nope: unknown component type "Nope")"}},
        BrokenCase{"unknown_field", kUnknownField.c_str(), {},
                   {R"(scenes/broken.json: object "A", component LoaderProbe, field "helth": LoaderProbe has no field "helth")"}},
        BrokenCase{"wrong_value_type", kWrongType.c_str(), {},
                   {R"(object "A", component LoaderProbe, field "health": expected an integer, got "lots")"}},
        BrokenCase{"int_overflow", kOverflow.c_str(), {}, {R"(field "health": value out of range)"}},
        BrokenCase{"enum_value", kEnumValue.c_str(), {},
                   {R"(field "mood": value out of range: 7 is not one of the enumeration's values)"}},
        BrokenCase{"enum_name", kEnumName.c_str(), {}, {R"(field "mood": "Sad" is not one of: Calm, Angry)"}},
        BrokenCase{"colour_channel", kColour.c_str(), {},
                   {R"(field "tint": value out of range: colour channels are 0 to 1)"}},
        BrokenCase{"reference_names_nothing", kRefNothing.c_str(), {},
                   {R"(scenes/broken.json: object "A", component LoaderProbe, field "target": reference "A/Missing" names nothing)"}},
        BrokenCase{"reference_lacks_component", kRefNoComponent.c_str(), {},
                   {R"(field "peer": reference "A" has no LoaderPeer)"}},
        BrokenCase{"reference_into_the_scene_being_replaced", kRefOldScene.c_str(), {},
                   {R"(field "target": reference "/Enemy" names nothing)"}},
        BrokenCase{"list_element", kListElement.c_str(), {}, {R"(field "peers[1]": expected a reference path)"}},
        BrokenCase{"malformed_handle", kBadHandle.c_str(), {}, {R"(field "target": expected a handle)"}},
        BrokenCase{"every_error_is_listed", kTwoErrors.c_str(), {},
                   {R"(field "health": expected an integer)", R"(field "tint": expected a colour)"}},
        BrokenCase{"layer_out_of_range", R"({"objects": [{"name": "A", "layer": 40}]})", {},
                   {R"(object "A", field "layer": value out of range: a layer is 0 to 31, got 40)"}},
        BrokenCase{"layer_negative", R"({"objects": [{"name": "A", "layer": -1}]})", {}, {"a layer is 0 to 31, got -1"}},
        BrokenCase{"layer_name", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", {},
                   {R"(field "layer": no layer is named "Nowhere")"}},
        BrokenCase{"unknown_object_field", R"({"objects": [{"name": "A", "colour": 1}]})", {},
                   {R"(object "A", field "colour": unknown object field)"}},
        BrokenCase{"position_not_a_vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {},
                   {R"(object "A", field "position": expected a vector)"}},
        BrokenCase{"component_without_type", R"({"objects": [{"name": "A", "components": [{"health": 1}]}]})", {},
                   {R"(object "A", field "components[0]": a component needs a "type")"}},
        BrokenCase{"components_not_a_list", R"({"objects": [{"name": "A", "components": {}}]})", {},
                   {R"(field "components": expected a list of components)"}},
        BrokenCase{"plain_component_disabled",
                   R"({"objects": [{"name": "A", "components": [{"type": "LoaderPlain", "enabled": false}]}]})",
                   {},
                   {R"(component LoaderPlain, field "enabled": LoaderPlain cannot be disabled)"}},
        BrokenCase{"malformed_json", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}", {},
                   {"scenes/broken.json:3:18: not valid JSON"}},
        BrokenCase{"not_a_scene", R"({"objects": 5})", {},
                   {R"(scenes/broken.json: a scene is an object with a list "objects")"}},
        BrokenCase{"missing_file", nullptr, {}, {"scenes/absent.json: file not found"}, "absent"},
        BrokenCase{"scene_path_escapes", nullptr, {}, {"not a content path"}, "../outside"},
        BrokenCase{"missing_prefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", {},
                   {R"(scenes/broken.json, field "prefab": prefabs/none.json: file not found)"}},
        BrokenCase{"prefab_path_escapes", R"({"objects": [{"prefab": "../outside.json"}]})", {},
                   {R"(field "prefab": ../outside.json: not a content path)"}},
        BrokenCase{"broken_prefab", R"({"objects": [{"prefab": "prefabs/lame.json", "name": "L1"}]})",
                   {{"prefabs/lame.json", R"({"name": "Lame", "components": [{"type": "LoaderProbe", "speed": 1}]})"}},
                   {R"(prefabs/lame.json: object "Lame", component LoaderProbe, field "speed": LoaderProbe has no field "speed" (in an instance of it in scenes/broken.json))"}},
        BrokenCase{"prefab_reference_to_no_root_of_the_scene",
                   R"({"objects": [{"prefab": "prefabs/pointer.json"}, {"name": "Stage"}]})",
                   {{"prefabs/pointer.json", R"({"name": "Pointer", "components": [{"type": "LoaderProbe", "target": "/Stage/Gone"}]})"}},
                   {R"(prefabs/pointer.json: object "Pointer", component LoaderProbe, field "target": reference "/Stage/Gone" names nothing (in an instance of it in scenes/broken.json))"}},
        BrokenCase{"prefab_instance_name_not_text", R"({"objects": [{"prefab": "prefabs/walker.json", "name": 5}]})", {},
                   {R"(object "Walker", field "name": expected a text, got 5)"}},
        BrokenCase{"override_in_prefab_instance",
                   R"({"objects": [{"prefab": "prefabs/walker.json", "name": "W", "components": [{"type": "LoaderProbe", "health": "x"}]}]})",
                   {},
                   {R"(scenes/broken.json: object "W", component LoaderProbe, field "health": expected an integer)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, BrokenSceneRequestedDuringAFrameLeavesTheRunningOne) {
    content.Write("scenes/broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("arena"));
    engine->Step(0.02f);
    Take();
    LogCapture log;
    // Only asks for the scene; the file is read during the Step below. The refusal can therefore
    // be seen in the log but not as a return value, unlike with LoadSceneNow.
    SceneManager::LoadScene("broken");
    engine->Step(0.02f);
    EXPECT_TRUE(log.Contains("scene \"broken\" not started"));
    EXPECT_TRUE(log.Contains("unknown component type \"Nope\""));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "arena");
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    engine->Step(0.02f);
    EXPECT_NE(Probe("Player"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Templates.

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndReferToThemselves) {
    // W1 changes the template in each way an instance can here: a patched field, an added
    // component, an added child, a new name and a position. W2 changes only its name, so it shows
    // that none of W1's changes reach the shared template.
    content.Write("scenes/horde.json", R"({"objects": [
      {"prefab": "prefabs/walker.json", "name": "W1", "position": [5, 0, 0],
       "components": [{"type": "LoaderProbe", "health": 90}, {"type": "LoaderPeer", "id": 3}],
       "children": [{"name": "Hat"}]},
      {"prefab": "prefabs/walker.json", "name": "W2"},
      {"name": "Boss", "components": [{"type": "LoaderProbe", "target": "W1/Body/Head", "spawn": "prefabs/walker.json"}]}
    ]})");
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("horde")) << engine->lastLoadError();
    GameObject* w1 = GameObject::Find("W1");
    GameObject* w2 = GameObject::Find("W2");
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(w1->layer, 8);
    EXPECT_EQ(w1->transform().position(), Vector3(5, 0, 0));
    auto* p1 = w1->GetComponent<LoaderProbe>();
    auto* p2 = w2->GetComponent<LoaderProbe>();
    EXPECT_EQ(w1->GetComponents<LoaderProbe>().size(), 1u) << "an override patches, it does not add";
    EXPECT_EQ(p1->health, 90);
    EXPECT_EQ(p2->health, 60);
    EXPECT_EQ(p1->target.Get(), w1);
    EXPECT_EQ(p2->target.Get(), w2) << "each instance refers to itself";
    EXPECT_EQ(p1->anchor.Get(), w1->transform().Find("Body/Head"));
    // W1 now has a LoaderPeer of its own with id 3, but the template's path says "Body", so the
    // reference must still reach the one with id 7.
    EXPECT_EQ(p1->peer->id, 7);
    EXPECT_EQ(p1->peer.Get(), w1->transform().Find("Body")->gameObject().GetComponent<LoaderPeer>());
    EXPECT_EQ(w1->GetComponent<LoaderPeer>()->id, 3) << "an added component";
    EXPECT_NE(w1->transform().Find("Hat"), nullptr) << "an added child";
    EXPECT_EQ(w2->transform().Find("Hat"), nullptr);

    auto* boss = Probe("Boss");
    EXPECT_EQ(boss->target.Get(), &w1->transform().Find("Body/Head")->gameObject());
    ASSERT_TRUE(boss->spawn);
    EXPECT_EQ(boss->spawn->assetPath, "prefabs/walker.json");
    std::string error;
    EXPECT_EQ(Prefab::LoadAsset("prefabs/walker.json", error), boss->spawn) << "read once, shared";
}

// A template's absolute reference may name a root that comes later in the scene holding it (a
// screen pointing at its stage): the scene resolves it once the whole file is built.
TEST_F(SceneLoaderTest, APrefabMayReferToARootLaterInItsScene) {
    content.Write("prefabs/pointer.json", R"({"name": "Pointer", "components": [{"type": "LoaderProbe", "target": "/Stage/Model"}]})");
    // Canvas comes before Stage on purpose: when the Pointer instance is built, no Stage exists
    // yet. The matching error case names "/Stage/Gone", to show that waiting for the whole file
    // still ends in an error if nothing turns up.
    content.Write("scenes/stage.json", R"({"objects": [
      {"name": "Canvas", "children": [{"prefab": "prefabs/pointer.json"}]},
      {"name": "Stage", "children": [{"name": "Model"}]}
    ]})");
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("stage")) << engine->lastLoadError();
    EXPECT_EQ(Probe("Canvas/Pointer")->target.Get(), GameObject::Find("Stage/Model"));
}

TEST_F(SceneLoaderTest, InstantiatePlacesTheCopyBeforeItsAwake) {
    StartEngine();
    std::string error;
    auto walker = Prefab::LoadAsset("prefabs/walker.json", error);
    ASSERT_TRUE(walker) << error;
    GameObject* holder = GameObject::Create("Holder");
    // Moves the parent away from the origin so that world and local positions differ. If {1, 2, 3}
    // were taken as local, the copy would wake at (11, 2, 3).
    holder->transform().SetPosition({10, 0, 0});
    Take();

    GameObject* w = Instantiate(*walker, {1, 2, 3}, Math::Euler(0, 90, 0), &holder->transform());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->transform().parent(), &holder->transform());
    auto* probe = w->GetComponent<LoaderProbe>();
    EXPECT_EQ(probe->awakePosition, Vector3(1, 2, 3));
    EXPECT_NEAR(w->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(probe->target.Get(), w);
    EXPECT_EQ(Take(), (Log{"Walker.Awake", "Walker.OnEnable"})) << "at once";
    engine->Step(0.02f);
    EXPECT_EQ(Take(), (Log{"Walker.Start"}));

    holder->SetActive(false);
    GameObject* asleep = Instantiate(*walker, &holder->transform());
    ASSERT_NE(asleep, nullptr);
    EXPECT_FALSE(asleep->activeInHierarchy());
    EXPECT_EQ(Take(), (Log{"Walker.OnDisable"})) << "only the earlier copy's; the new one sleeps";
    holder->SetActive(true);
    // The first line belongs to the earlier copy, which is already awake and is only enabled
    // again. The other two belong to the copy made under the inactive holder, whose Awake had to
    // wait until now.
    EXPECT_EQ(Take(), (Log{"Walker.OnEnable", "Walker.Awake", "Walker.OnEnable"}));
}

TEST_F(SceneLoaderTest, InstantiateOfABrokenTemplateLogsAndReturnsNothing) {
    content.Write("prefabs/lame.json", R"({"name": "Lame", "components": [{"type": "LoaderProbe", "speed": 1}]})");
    StartEngine();
    std::string error;
    auto lame = Prefab::LoadAsset("prefabs/lame.json", error);
    // Loading succeeds although the template has an unknown field: fields are checked when an
    // instance is built, because that is when they are applied to a component. A missing file,
    // tested at the end, already fails in LoadAsset.
    ASSERT_TRUE(lame);
    size_t before = gs::AllObjects().size();
    LogCapture log;
    EXPECT_EQ(Instantiate(*lame), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate prefabs/lame.json: prefabs/lame.json: object \"Lame\", component LoaderProbe, "
                             "field \"speed\": LoaderProbe has no field \"speed\""));
    // Runs the end of a frame before counting, so that parts of the failed instance have had the
    // chance to go.
    engine->Step(0.02f);
    EXPECT_EQ(gs::AllObjects().size(), before);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Prefab::LoadAsset("prefabs/none.json", error));
    EXPECT_NE(error.find("prefabs/none.json: file not found"), std::string::npos);
}

TEST_F(SceneLoaderTest, CopyOfALiveObjectRemapsItsOwnReferencesAndKeepsOthers) {
    StartEngine();
    GameObject* base = GameObject::Create("Base");
    auto* basePeer = base->AddComponent<LoaderPeer>();
    GameObject* turret = GameObject::Create("Turret");
    GameObject* barrel = GameObject::Create("Barrel", &turret->transform());
    barrel->AddComponent<LoaderPeer>()->id = 5;
    GameObject* spare = GameObject::Create("Spare", &turret->transform());
    spare->SetActive(false);
    auto* probe = turret->AddComponent<LoaderProbe>();
    auto* off = turret->AddComponent<LoaderPeer>();
    off->SetEnabled(false);
    probe->health = 42;   // changed at run time: the copy takes the current value
    probe->target = barrel;
    probe->anchor = &turret->transform();
    probe->peer = basePeer;
    // Mixes a peer inside the turret with one outside it in a single list, because the choice
    // between remapping and keeping has to be made for each element.
    probe->peers = {barrel->GetComponent<LoaderPeer>(), basePeer};
    turret->transform().SetPosition({3, 0, 0});
    Take();

    GameObject* copy = Instantiate(*turret);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, turret);
    auto* cp = copy->GetComponent<LoaderProbe>();
    GameObject* copyBarrel = &copy->transform().Find("Barrel")->gameObject();
    EXPECT_NE(copyBarrel, barrel);
    EXPECT_EQ(cp->health, 42);
    EXPECT_EQ(cp->target.Get(), copyBarrel) << "inside the copy: the copy's own";
    EXPECT_EQ(cp->anchor.Get(), &copy->transform());
    EXPECT_EQ(cp->peer.Get(), basePeer) << "outside the copy: the same object";
    ASSERT_EQ(cp->peers.size(), 2u);
    EXPECT_EQ(cp->peers[0].Get(), copyBarrel->GetComponent<LoaderPeer>());
    EXPECT_EQ(cp->peers[1].Get(), basePeer);
    EXPECT_EQ(copyBarrel->GetComponent<LoaderPeer>()->id, 5);
    EXPECT_FALSE(copy->GetComponent<LoaderPeer>()->enabled());
    EXPECT_FALSE(copy->transform().Find("Spare")->gameObject().activeSelf());
    EXPECT_EQ(copy->transform().position(), Vector3(3, 0, 0));
    EXPECT_EQ(Take(), (Log{"Turret.Awake", "Turret.OnEnable"}));
    EXPECT_EQ(probe->target.Get(), barrel) << "the original is untouched";

    GameObject* placed = Instantiate(*turret, {0, 0, 9}, Quaternion(1, 0, 0, 0));
    ASSERT_NE(placed, nullptr);
    // The turret itself stands at (3, 0, 0), so a copy that woke before being moved would have
    // recorded that position instead.
    EXPECT_EQ(placed->GetComponent<LoaderProbe>()->awakePosition, Vector3(0, 0, 9)) << "placed before its Awake";
}

TEST_F(SceneLoaderTest, DumpListsObjectsComponentsAndFields) {
    StartEngine();
    ASSERT_TRUE(engine->LoadSceneNow("arena"));
    std::string dump = engine->loader().Dump();
    EXPECT_NE(dump.find("scene arena (index 1)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Player tag=Player layer=Player"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[LoaderProbe] health=80 mood=\"Angry\""), std::string::npos) << dump;
    // The scene file wrote "Player/Camera"; the dump gives the full path with a leading slash,
    // whatever form the file used.
    EXPECT_NE(dump.find("target=\"/Player/Camera\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("[LoaderProbe] (disabled)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Head (inactive)"), std::string::npos) << dump;
}
} // namespace
