// Destinations report the player's arrival (modes 1 to 3 at once, transport after its arrival
// scene, which anything entering plays), and the level-start object shows its objects.
#include "game/level/Destination.h"

#include "game/level/LvLManager.h"
#include "game/menus/LevelChoice.h"
#include "platform/Physics.h"
#include "support/EngineFixture.h"

namespace {

// Checks when a destination reports that it was reached. The tests call OnTriggerEnter directly
// with a player-tagged or an untagged collider, so no physics service is needed. The mode in
// LevelChoice::Current() picks the path, and the reports come back through the static
// DestinationCompleted event into reached. Mode and event live outside the fixture, so TearDown
// resets the one and leaves the other. A separate test at the end covers the level-start object.
class DestinationTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"prefs"});
        root = Instantiate(Prefab{"tests/dest.json", Json::parse(R"({ "name": "Dest", "components": [
            { "type": "Destination", "Transport_C_S_Delay": 2, "OBject": "Obj", "CamOn": "Cam", "Cone": "Cone" } ],
            "children": [ { "name": "Obj", "active": false }, { "name": "Cam", "active": false },
                          { "name": "Cone", "active": false } ] })")});
        dest = root->GetComponent<Destination>();
        player = GameObject::Create("Player")->AddComponent<BoxCollider>();
        player->gameObject().tag = "Player";
        enemy = GameObject::Create("Enemy")->AddComponent<BoxCollider>();
        token = LvLManager::DestinationCompleted.AddListener([this](GameObject* g) { reached.push_back(g); });
    }
    void TearDown() override {
        LvLManager::DestinationCompleted.RemoveListener(token);
        LevelChoice::Current().Reset();
        EngineFixture::TearDown();
    }
    bool Shown(const char* n) { return root->transform().Find(n)->gameObject().activeSelf(); }
    GameObject* root = nullptr;
    Destination* dest = nullptr;
    Collider* player = nullptr;
    Collider* enemy = nullptr;
    std::vector<GameObject*> reached;
    int token = 0;
};

TEST_F(DestinationTest, InModesOneToThreeOnlyThePlayerCompletesItAtOnce) {
    for (int mode : {1, 2, 3}) {
        reached.clear();
        LevelChoice::Current().currentModeSelect = mode;
        dest->OnTriggerEnter(*enemy);
        EXPECT_TRUE(reached.empty()) << mode;
        dest->OnTriggerEnter(*player);
        // Comparing with a list of one checks two things: a single report per entry, and that it
        // carries the destination's root, not the collider's object.
        EXPECT_EQ(reached, std::vector<GameObject*>{root}) << mode;
    }
    // Mode 10 is outside both the direct modes and transport, so even the player's entry reports
    // nothing.
    LevelChoice::Current().currentModeSelect = 10;
    reached.clear();
    dest->OnTriggerEnter(*player);
    EXPECT_TRUE(reached.empty());
}

TEST_F(DestinationTest, InTransportLevelsTheArrivalScenePlaysFirstAndOnlyThePlayerCompletes) {
    LevelChoice::Current().currentModeSelect = 4;
    dest->OnTriggerEnter(*enemy);
    EXPECT_TRUE(Shown("Cone") && Shown("Cam") && Shown("Obj"));
    // The delay of 2 s is 100 steps of 0.02 s; one more step is past its end.
    Steps(101, 0.02f);
    EXPECT_FALSE(Shown("Cone") || Shown("Cam"));
    EXPECT_TRUE(Shown("Obj")) << "left shown";
    EXPECT_TRUE(reached.empty()) << "an enemy plays the scene but does not complete";
    dest->OnTriggerEnter(*player);
    Steps(50, 0.02f);
    // The second entry comes 1 s into the first one's delay. After 60 more steps the first is at
    // 2.2 s and has reported, while the second is at 1.2 s; the last 60 steps bring that to 2.4 s.
    dest->OnTriggerEnter(*player);
    Steps(60, 0.02f);
    EXPECT_EQ(reached.size(), 1u);
    Steps(60, 0.02f);
    EXPECT_EQ(reached.size(), 2u) << "each entry reports on its own";
}

TEST(OnLevelStartTest, ShowingItShowsItsObjects) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    // The root starts inactive, so that A can be seen hidden before SetActive(true) shows the root
    // and triggers the component.
    GameObject* go = Instantiate(Prefab{"tests/start.json", Json::parse(R"({ "name": "S", "active": false,
        "components": [ { "type": "OnLevelStart", "Object": ["A", "B"] } ],
        "children": [ { "name": "A", "active": false }, { "name": "B", "active": false } ] })")});
    EXPECT_FALSE(go->transform().Find("A")->gameObject().activeSelf());
    go->SetActive(true);
    EXPECT_TRUE(go->transform().Find("A")->gameObject().activeSelf());
    EXPECT_TRUE(go->transform().Find("B")->gameObject().activeSelf());
}

} // namespace
