// While the physics service runs, particles collide with its solid colliders of their layer
// mask and pass through triggers; the service leaves with its world, and leaves alone a world
// someone else installed.
#include "engine/physics/PhysicsTestScene.h"
#include "platform/Render.h"

namespace {

using PhysicsParticleWorldTest = PhysicsScene;

// Counts the particle contacts an object hears of.
struct Heard : Behaviour {
    std::vector<std::string> from;
    void OnParticleCollision(GameObject& other) override { from.push_back(other.name); }
    GS_FIELDS(Heard)
};

TEST_F(PhysicsParticleWorldTest, LinecastsHitTheFirstSolidOfTheMaskAndPassTriggers) {
    ParticleCollisionWorld* world = ParticleCollisionWorld::Get();
    ASSERT_NE(world, nullptr) << "installed by the physics service";
    Box("Zone", {0, 0, 2}, {2, 2, 0.5f}, 0)->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Near", {0, 0, 4}, {2, 2, 0.5f}, 12);
    Box("Far", {0, 0, 6}, {2, 2, 0.5f}, 0);
    engine.Step(0.02f);
    struct Case {
        int mask;
        const char* hit;   // nullptr: nothing
        float z;
    };
    const Case cases[] = {
        {~0, "Near", 3.75f},
        {1 << 0, "Far", 5.75f},   // the near wall's layer is not in the mask
        {1 << 5, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ParticleCollisionWorld::Hit hit;
        bool any = world->Linecast({0, 0, 0}, {0, 0, 10}, c.mask, hit);
        ASSERT_EQ(any, c.hit != nullptr);
        if (!c.hit) continue;
        ASSERT_TRUE(hit.object);
        EXPECT_EQ(hit.object->name, c.hit);
        EXPECT_NEAR(hit.point.z, c.z, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
    ParticleCollisionWorld::Hit hit;
    EXPECT_FALSE(world->Linecast({0, 0, 0}, {0, 0, 3.5f}, ~0, hit)) << "a segment ends where it ends";
}

TEST_F(PhysicsParticleWorldTest, AParticleSystemsParticlesHitAWallAndBothHearOfIt) {
    GameObject* wall = Box("Wall", {0, 0, 3}, {4, 4, 0.2f});
    auto* wallHeard = wall->AddComponent<Heard>();
    auto* fx = GameObject::Create("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startSpeed = {10, 10};
    ps->startLifetime = {2, 2};
    ps->coneAngle = 0;
    ps->shapeRadius = 0;
    ps->collision = true;
    ps->lifetimeLoss = 1;
    ps->sendCollisionMessages = true;
    auto* fxHeard = fx->AddComponent<Heard>();
    ps->Play();
    ps->Emit(4);   // four on one path: they reach the wall in the same step
    Run(0.6f);
    EXPECT_EQ(wallHeard->from, std::vector<std::string>(4, "Fx")) << "one message per particle";
    EXPECT_EQ(fxHeard->from, std::vector<std::string>(4, "Wall"));
    EXPECT_EQ(ps->particleCount(), 0) << "their lives were spent on the hit";
}

TEST(PhysicsParticleWorldLifetime, TheServiceUninstallsItsOwnWorldOnlyAtShutdown) {
    EngineSettings s;
    s.services = {"physics"};
    {
        Engine engine(s);
        EXPECT_NE(ParticleCollisionWorld::Get(), nullptr);
    }
    EXPECT_EQ(ParticleCollisionWorld::Get(), nullptr) << "no dangling world after the engine";

    struct Other : ParticleCollisionWorld {
        bool Linecast(const Vector3&, const Vector3&, int, Hit&) override { return false; }
    } other;
    {
        Engine engine(s);
        ParticleCollisionWorld::Set(&other);   // a test's own world replaces it
    }
    EXPECT_EQ(ParticleCollisionWorld::Get(), &other) << "someone else's world stays";
    ParticleCollisionWorld::Set(nullptr);
}

} // namespace
