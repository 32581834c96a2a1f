// The in-level tutorial: whether a scene marks it done, the hidden buttons, the steps revealed
// at the markers, and the finish that stores it.
#include "game/levelflow/GameTuortialScript.h"
#include "game/levelflow/TuortialDestination.h"
#include "game/menus/TuortialManager.h"

#include "support/EngineFixture.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"

namespace {

// The engine starts with just the prefs service, which is enough because the tests call the
// tutorial's entry points directly and read back active flags and the stored value.
class TuortialTest : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"prefs"}); }
    // Builds the objects from JSON text, so each test states the hierarchy it needs. String fields
    // such as "Run" name objects within that same hierarchy.
    GameObject* Make(const std::string& json) { return Instantiate(Prefab{"tests/tutorial.json", Json::parse(json)}); }
};

TEST_F(TuortialTest, ASceneWithoutTheTutorialMarksItDoneAndOneWithItLeavesTheFlag) {
    struct Case { bool show; int stored, after; };
    // Only the pair false/0 changes the flag: a scene that shows no tutorial turns a stored 0 into
    // 1. A scene that shows it leaves both 0 and 1 as they were.
    for (Case c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{true, 1, 1}, Case{false, 1, 1}}) {
        Prefs::SetInt("Tuortial", c.stored);
        GameObject* go = Make(std::string(R"({ "components": [ { "type": "GameTuortialScript", "Showtortial": )") +
                              (c.show ? "true" : "false") + "} ] }");
        Steps(1);
        EXPECT_EQ(Prefs::GetInt("Tuortial", -1), c.after) << c.show << " " << c.stored;
        // The step after Destroy gives the old script a frame to go before the next case stores
        // its own flag.
        Destroy(go);
        Steps(1);
    }
}

TEST_F(TuortialTest, TheStepsRevealTheButtonsAtTheMarkersAndTheFinishStoresTheFlag) {
    // Destination lists the markers in the order they are visited. Each marker's tt picks the
    // button its entry reveals: D0 gives Switch, D1 gives Fire.
    GameObject* go = Make(R"({ "name": "T", "components": [ { "type": "TuortialManager",
        "Destination": ["D0", "D1"], "JoyStick": "Joy", "Run": "Run", "SwitchGun": "Switch", "firebutton": "Fire",
        "GameButtons": ["Run", "Switch", "Fire"] } ],
      "children": [ { "name": "D0", "active": false, "components": [ { "type": "TuortialDestination", "tt": "SwitchGun" } ] },
                    { "name": "D1", "active": false, "components": [ { "type": "TuortialDestination", "tt": "firebutton" } ] },
                    { "name": "Joy" }, { "name": "Run" }, { "name": "Switch" }, { "name": "Fire" } ] })");
    // Any object entering a marker advances the tutorial.
    Collider* visitor = GameObject::Create("Visitor")->AddComponent<BoxCollider>();
    // Reads the child's own active flag. Transform's Find also returns inactive children, which
    // this needs, but a misspelt name would be dereferenced as null.
    auto shown = [&](const char* n) { return go->transform().Find(n)->gameObject().activeSelf(); };
    Steps(1);
    EXPECT_FALSE(shown("Run"));
    EXPECT_FALSE(shown("Fire"));
    go->GetComponent<TuortialManager>()->tuortialClick();
    EXPECT_FALSE(shown("Joy"));
    EXPECT_TRUE(shown("Run"));
    EXPECT_TRUE(shown("D0"));
    // The trigger callback is called by hand, so no physics step is involved and its effects are
    // checked in the same frame.
    go->transform().Find("D0")->gameObject().GetComponent<TuortialDestination>()->OnTriggerEnter(
        *visitor);
    EXPECT_FALSE(shown("D0"));
    EXPECT_TRUE(shown("Switch"));
    EXPECT_TRUE(shown("D1"));
    // One marker is still open here. The flag turns to 1 only with the entry into D1, the last
    // one.
    EXPECT_EQ(Prefs::GetInt("Tuortial", 0), 0);
    go->transform().Find("D1")->gameObject().GetComponent<TuortialDestination>()->OnTriggerEnter(
        *visitor);
    EXPECT_FALSE(shown("D1"));
    EXPECT_TRUE(shown("Fire"));
    EXPECT_EQ(Prefs::GetInt("Tuortial", 0), 1);
}

TEST_F(TuortialTest, ADoneTutorialHidesNothingAndIgnoresTheCutscenesCall) {
    // The flag has to be stored before the manager's first frame, so that it starts up with the
    // tutorial already done.
    Prefs::SetInt("Tuortial", 1);
    GameObject* go = Make(R"({ "name": "T", "components": [ { "type": "TuortialManager", "Destination": ["D0"],
        "JoyStick": "Joy", "Run": "Run", "GameButtons": ["Run"] } ],
      "children": [ { "name": "D0", "active": false }, { "name": "Joy" }, { "name": "Run" } ] })");
    Steps(1);
    go->GetComponent<TuortialManager>()->tuortialClick();
    EXPECT_TRUE(go->transform().Find("Run")->gameObject().activeSelf());
    EXPECT_TRUE(go->transform().Find("Joy")->gameObject().activeSelf());
    EXPECT_FALSE(go->transform().Find("D0")->gameObject().activeSelf());
}

} // namespace
