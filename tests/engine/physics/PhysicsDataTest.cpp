/*
 * Checks what the physics service makes of its data: the layer collision matrix, bodies and
 * colliders described in scenes, contacts of moving particles, and a shipped scene run from start
 * to end. Each test starts its own engine, which reads the layer file as it starts, so a test with
 * its own content writes that file first. A log capture is likewise set up before the engine,
 * since problems in the matrix are reported during startup.
 */
#include <filesystem>
#include <fstream>

#include "engine/physics/PhysicsTestScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/Navigation.h"
#include "support/TempFolder.h"

namespace {
// A content folder of its own, with short files written by the test.
class PhysicsContent : public TempFolder {
public:
    PhysicsContent() : TempFolder("gs-physics") {}
    // Points the engine at this folder, so it reads the test's layers and scenes instead of the
    // shipped ones.
    EngineSettings Settings() const {
        EngineSettings s;
        s.contentDir = path();
        s.services = {"physics"};
        return s;
    }
};

TEST(PhysicsData, TheShippedCollisionMatrixReads) {
    LogCapture log;
    EngineSettings s;
    s.services = {"physics"};
    Engine engine(s);
    int zone = LayerMask::NameToLayer("EnemyZone"), player = LayerMask::NameToLayer("Player");
    // An unknown name gives a negative number, and the matrix checks below would mean nothing with
    // one.
    ASSERT_GE(zone, 0);
    ASSERT_GE(player, 0);
    // The zone meets the player but neither the ground nor other zones.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(zone, player));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(zone, LayerMask::NameToLayer("Ground")));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(zone, zone));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, LayerMask::NameToLayer("Enemy")));
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST(PhysicsData, CollisionSectionProblemsNameTheFieldAndTheRestStillApplies) {
    PhysicsContent content;
    // Good and bad entries are mixed on purpose. In "ignore" only the first pair is usable; in
    // "only" just the "Zone" list is, because "Nobody" is no layer and the "Enemy" list names an
    // unknown one.
    content.Write("data/layers.json", R"({
        "layers": {"Default": 0, "Player": 8, "Enemy": 9, "Zone": 10},
        "collisions": {
            "ignore": [["Enemy", "Enemy"], ["Enemy", "Ghost"], [3], "Zone"],
            "only": {"Zone": ["Player"], "Nobody": ["Player"], "Enemy": ["Player", "Wisp"]},
            "sometimes": []
        }
    })");
    LogCapture log;
    Engine engine(content.Settings());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
    // "only" turns off each layer it does not list: Zone (10) keeps Player (8) and loses Default
    // (0).
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 0)) << "a list with an unknown layer is not half-applied";
    // Each message gives the file and the path of the field, with list positions counted from 0,
    // so "ignore[1]" is the pair with "Ghost".
    const char* expected[] = {
        "data/layers.json: field \"collisions.ignore[1]\": no layer is named \"Ghost\"",
        "data/layers.json: field \"collisions.ignore[2]\": expected a pair [layer, layer]",
        "data/layers.json: field \"collisions.ignore[3]\": expected a pair [layer, layer]",
        "data/layers.json: field \"collisions.only.Nobody\": no layer is named \"Nobody\"",
        "data/layers.json: field \"collisions.only.Enemy\": no layer is named \"Wisp\"",
        "data/layers.json: field \"collisions.sometimes\": unknown key",
    };
    for (auto* e : expected) EXPECT_TRUE(log.Contains(e)) << e;
}

TEST(PhysicsData, ScenesDescribeBodiesAndCollidersByField) {
    PhysicsContent content;
    content.Write("data/layers.json", R"({"layers": {"Default": 0, "Props": 12}})");
    content.Write("scenes/build.json", R"({"scenes": ["yard"]})");
    content.Write("scenes/yard.json", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Ramp", "components": [{"type": "MeshCollider", "primitives": [
            {"shape": "Ramp", "position": [10, 1, 0], "size": [4, 2, 4]}]}]},
        {"name": "Barrel", "layer": "Props", "position": [0, 3, 0], "components": [
            {"type": "Rigidbody", "mass": 20, "drag": 0.5, "constraints": "FreezeRotation"},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.2, "center": [0, 0.6, 0]}]},
        {"name": "Sensor", "position": [0, 0.5, 5], "components": [
            {"type": "SphereCollider", "isTrigger": true, "radius": 2}]},
        {"name": "Land", "position": [20, 0, 0], "components": [
            {"type": "TerrainCollider", "size": [10, 10], "resolutionX": 2, "resolutionZ": 2, "heights": [1, 1, 3, 3]}]}
    ]})");
    Engine engine(content.Settings());
    ASSERT_TRUE(engine.LoadSceneNow("yard")) << engine.lastLoadError();
    auto* barrel = GameObject::Find("Barrel");
    ASSERT_TRUE(barrel);
    auto* rb = barrel->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    // Three seconds, enough for the barrel to fall its 3 m and settle. Its capsule is 1.2 high and
    // centred 0.6 up, so its lowest point is the object's own origin.
    for (int i = 0; i < 150; ++i) engine.Step(0.02f);
    EXPECT_NEAR(barrel->transform().position().y, 0.0f, 0.03f);   // the capsule's bottom rests on y = 0
    RaycastHit hit;
    // The sensor is a trigger, so the ray has to ask for triggers or it would go on to the ground.
    // The sphere's top is at 0.5 + 2 = 2.5.
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "Sensor");
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    // The ramp fills y from 0 to 2 and z from -2 to 2. At z = 1 the ray is three quarters of the
    // way up, at 1.5.
    ASSERT_TRUE(Physics::Raycast({10, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Ramp");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    // The land rises from 1 at one edge to 3 at the opposite one, so its middle is at 2. (25, 5)
    // is that middle because the terrain starts at its object's position and is not centred on it.
    ASSERT_TRUE(Physics::Raycast({25, 10, 5}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The sphere also touches the ground, but the mask admits only layer 12, which leaves the
    // barrel.
    EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 1, 1 << 12).size(), 1u);
}

TEST(PhysicsData, ParticleContactsMeetSolidsOfTheMaskAndPassTriggers) {
    EngineSettings s;
    s.services = {"physics"};
    Engine engine(s);
    // The object is filled in while inactive, so the collider starts with its final size, layer
    // and trigger flag. Each box is 2 m deep around z = 5, so its near face is at z = 4.
    auto make = [](const char* name, Vector3 p, bool trigger, int layer) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        go->layer = layer;
        go->transform().SetPosition(p);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = {2, 2, 2};
        b->isTrigger = trigger;
        go->SetActive(true);
        return go;
    };
    auto* wall = make("Wall", {0, 0, 5}, false, 0);
    make("Mist", {3, 0, 5}, true, 0);
    make("Glass", {-3, 0, 5}, false, 12);
    std::vector<ParticleMove> moves = {
        {{0, 0, 0}, {0, 0, 10}},     // into the wall's face at z = 4
        {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 3}},   // stops short
        {{3, 0, 0}, {3, 0, 10}},     // through the trigger: not a contact
        {{-3, 0, 0}, {-3, 0, 10}},   // the glass, on layer 12
        {{0.2f, 0, 0}, {0.2f, 0, 10}},
    };
    ParticleContact contacts[8];
    // The mask leaves out layer 12, so the glass is passed as well as the mist. Only the first and
    // last moves touch the wall.
    int n = Physics::ParticleContacts(moves, 0, ~(1 << 12), contacts);
    ASSERT_EQ(n, 2);
    // `particle` is the index of the move in the list, which is how a caller finds the particle
    // again. The second contact is therefore 4, not 1.
    EXPECT_EQ(contacts[0].particle, 0);
    EXPECT_EQ(contacts[0].collider, wall->GetComponent<Collider>());
    EXPECT_NEAR(contacts[0].point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(contacts[0].normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(contacts[1].particle, 4);
    // With a radius, the particle's centre stops its radius short of the face.
    n = Physics::ParticleContacts(std::span(moves).first(1), 0.25f, Physics::AllLayers, contacts);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(contacts[0].point.z, 3.75f, 0.01f);
    // Every layer: the glass too; and no more contacts than the buffer holds.
    EXPECT_EQ(Physics::ParticleContacts(moves, 0, Physics::AllLayers, contacts), 3);
    // Three moves would hit, but the buffer has room for one: the count stops at its size and the
    // first move's contact is kept.
    ParticleContact one[1];
    EXPECT_EQ(Physics::ParticleContacts(moves, 0, Physics::AllLayers, one), 1);
    EXPECT_EQ(one[0].particle, 0);
}
} // namespace

namespace {
// The shipped testbed loads and behaves: crates settle, walkers get round the wall.
TEST(PhysicsData, TheTestbedSceneRuns) {
    LogCapture log;
    EngineSettings s;
    // The walkers need the nav service; the crates need only physics.
    s.services = {"physics", "nav"};
    Engine engine(s);
    ASSERT_TRUE(engine.LoadSceneNow("physics_testbed")) << engine.lastLoadError();
    for (auto* name : {"Walkers/W1", "Walkers/W2", "Walkers/W3"})
        GameObject::Find(name)->GetComponent<NavMeshAgent>()->SetDestination({16, 0, -16});
    // Twelve seconds, for the crates to settle and the walkers to arrive.
    for (int i = 0; i < 600; ++i) engine.Step(0.02f);
    EXPECT_NEAR(GameObject::Find("Crates/Crate1")->transform().position().y, 0.5f, 0.05f);
    for (auto* name : {"Walkers/W1", "Walkers/W2", "Walkers/W3"}) {
        Vector3 p = GameObject::Find(name)->transform().position();
        // All three walkers are sent to the same spot and cannot all stand on it, so each may end
        // up to 1.5 m away. The target's z is -16, hence the plus sign.
        EXPECT_LT(glm::length(Vector2(p.x - 16, p.z + 16)), 1.5f) << name;
    }
    // The capture began before the engine, so this covers startup and loading as well as the run.
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}
} // namespace
