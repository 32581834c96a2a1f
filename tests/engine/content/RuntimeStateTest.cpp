// Run-time state apart from settings: a component's GS_STATE fields are dumped and copied with
// a live object like its settings, but a content file that sets one is refused, naming the
// file, the object, the component and the field.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/ContentFiles.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "platform/Scene.h"
#include "support/TempFolder.h"

namespace {

// A turret: how far it shoots is authored; what it has hit and where it aims is its own.
class StateTurret : public Behaviour {
public:
    float reach = 10;     // setting [m]
    int hits = 0;         // run-time state
    Vector3 aim{0, 0, 0}; // run-time state
    Ref<Transform> lastTarget;   // run-time state
    GS_STATE(StateTurret, hits, aim, lastTarget)
    GS_FIELDS(StateTurret, reach)
};

// Inherits the turret's fields, state included, and adds a setting of its own.
class StateCannon : public StateTurret {
public:
    int shells = 3;
    GS_FIELDS_BASE(StateCannon, StateTurret, shells)
};

class RuntimeStateTest : public testing::Test {
protected:
    ~RuntimeStateTest() override {
        engine.reset();
        ContentFiles::SetRoot(GS_CONTENT_DIR);
    }
    // Starts an engine on a content folder whose only scene holds `objects`.
    void StartWith(const std::string& objects) {
        engine.reset();
        content.Write("scenes/build.json", R"({"scenes": ["yard"]})");
        content.Write("scenes/yard.json", "{ \"objects\": [" + objects + "] }");
        EngineSettings s;
        s.services = {"none"};
        s.contentDir = content.path();
        engine = std::make_unique<Engine>(s);
    }
    TempFolder content{"gs-state"};
    std::unique_ptr<Engine> engine;
};

TEST_F(RuntimeStateTest, ContentThatSetsRunTimeStateIsRefusedNamingTheField) {
    struct Case {
        const char* component;   // the component entry as a level file would write it
        const char* field;       // the field the message names; nullptr: it loads
    };
    const Case cases[] = {
        {R"({"type": "StateTurret", "reach": 25})", nullptr},
        {R"({"type": "StateTurret", "hits": 4})", "hits"},
        {R"({"type": "StateTurret", "reach": 25, "aim": [0, 1, 0]})", "aim"},
        {R"({"type": "StateTurret", "lastTarget": "."})", "lastTarget"},
        {R"({"type": "StateCannon", "shells": 5, "reach": 2})", nullptr},
        {R"({"type": "StateCannon", "hits": 1})", "hits"},   // inherited state is state too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        StartWith(std::string(R"({ "name": "Turret", "components": [ )") + c.component + " ] }");
        bool loaded = engine->LoadSceneNow("yard");
        if (!c.field) {
            EXPECT_TRUE(loaded) << engine->lastLoadError();
            continue;
        }
        EXPECT_FALSE(loaded) << "a scene with run-time state in its file must not start";
        const std::string& e = engine->lastLoadError();
        EXPECT_NE(e.find("scenes/yard.json"), std::string::npos) << e;
        EXPECT_NE(e.find("object \"Turret\""), std::string::npos) << e;
        EXPECT_NE(e.find("field \"" + std::string(c.field) + "\": is run-time state, not a setting"), std::string::npos) << e;
    }
}

TEST_F(RuntimeStateTest, ACopyOfALiveObjectTakesItsStateAndTheDumpShowsIt) {
    StartWith(R"({ "name": "Turret", "components": [ {"type": "StateCannon", "reach": 25} ],
                  "children": [ {"name": "Barrel"} ] })");
    ASSERT_TRUE(engine->LoadSceneNow("yard")) << engine->lastLoadError();
    GameObject* turret = GameObject::Find("Turret");
    ASSERT_TRUE(turret);
    auto* cannon = turret->GetComponent<StateCannon>();
    ASSERT_TRUE(cannon);
    EXPECT_EQ(cannon->hits, 0);
    cannon->hits = 7;
    cannon->aim = Vector3(1, 2, 3);
    cannon->shells = 1;
    cannon->lastTarget = turret->transform().Find("Barrel");

    GameObject* copy = Instantiate(*turret);
    ASSERT_TRUE(copy) << "a live object's state is not content: the copy must build";
    auto* c = copy->GetComponent<StateCannon>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->hits, 7);
    EXPECT_EQ(c->aim, Vector3(1, 2, 3));
    EXPECT_EQ(c->shells, 1);
    EXPECT_EQ(c->reach, 25);
    EXPECT_EQ(c->lastTarget.Get(), copy->transform().Find("Barrel")) << "a reference into the copy is the copy's own";

    const std::string dump = engine->loader().Dump();
    EXPECT_NE(dump.find("hits=7"), std::string::npos) << dump;
    EXPECT_NE(dump.find("reach=25"), std::string::npos) << dump;
}

TEST(RuntimeStateFields, TheStateIsListedOnceAndMarked) {
    const TypeInfo& t = StateCannon::StaticType();
    int hits = 0;
    for (const TypeInfo* type = &t; type; type = type->base)
        for (const FieldInfo& f : type->fields) {
            if (f.name == "hits") ++hits;
            EXPECT_EQ(f.runtimeState, f.name == "hits" || f.name == "aim" || f.name == "lastTarget") << f.name;
        }
    EXPECT_EQ(hits, 1) << "a derived type does not list its base's state again";
}

// The game's components say what a level may set: a few of each kind, by the registry.
TEST(RuntimeStateFields, GameComponentsKeepTheirStateApartFromTheirSettings) {
    struct Case {
        const char* type;
        const char* field;
        bool state;
    };
    const Case cases[] = {
        {"GunControlSystem", "timer", true},       {"GunControlSystem", "angelx", true},
        {"GunControlSystem", "startPosition", true}, {"GunControlSystem", "listBullet", true},
        {"GunControlSystem", "range", false},      {"GunControlSystem", "gunDamage", false},
        {"GunControlSystem", "seletedRay", false},  // its length is the rays of one shot
        {"LvLManager", "WaveNum", true},           {"LvLManager", "_KillCounter", true},
        {"LvLManager", "My_EnemyInstiater", true}, {"LvLManager", "SpawnWait", false},
        {"LvLManager", "waves", false},            {"Health", "health", false},
        {"Health", "totalhp", true},               {"EnemyInstiate", "ActiveEnemies", true},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::Find(c.type);
        ASSERT_TRUE(t) << c.type;
        const FieldInfo* f = t->FindField(c.field);
        ASSERT_TRUE(f) << c.type << "." << c.field;
        EXPECT_EQ(f->runtimeState, c.state) << c.type << "." << c.field;
    }
}

} // namespace
