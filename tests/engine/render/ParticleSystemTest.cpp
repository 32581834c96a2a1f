// Particle emission counts, lifetimes, budgets and collisions, simulated headless.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "platform/Render.h"

namespace {
// A floor at y = 0 on every layer, for particles to hit.
class FloorWorld : public ParticleCollisionWorld {
public:
    GameObject* floor = nullptr;
    int casts = 0;
    bool Linecast(const Vector3& from, const Vector3& to, int, Hit& hit) override {
        ++casts;
        if (from.y < 0 || to.y >= 0) return false;
        float t = from.y / (from.y - to.y);
        hit.point = from + (to - from) * t;
        hit.normal = {0, 1, 0};
        hit.object = floor;
        return true;
    }
};

struct Catcher : Behaviour {
    int hits = 0;
    std::string last;
    void OnParticleCollision(GameObject& other) override {
        ++hits;
        last = other.name;
    }
    GS_FIELDS(Catcher)
};

// Grows the component list that is being walked while it is told of a hit.
struct Grower : Behaviour {
    int hits = 0;
    void OnParticleCollision(GameObject&) override {
        ++hits;
        for (int i = 0; i < 8; ++i) gameObject().AddComponent<Catcher>();
    }
    GS_FIELDS(Grower)
};
} // namespace

class Particles : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"render"});
        ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->startLifetime = {1, 1};
    }
    void TearDown() override {
        ParticleCollisionWorld::Set(nullptr);
        EngineFixture::TearDown();
    }
    // Installs `world` with a "Floor" object at y = 0 and points the system's particles straight
    // down at it (+Z turned down) at 10 m/s from `height`; returns the floor.
    GameObject* AimDownAtFloor(FloorWorld& world, float height) {
        GameObject* floor = GameObject::Create("Floor");
        world.floor = floor;
        ParticleCollisionWorld::Set(&world);
        ps->transform().SetPositionAndRotation({0, height, 0}, Math::Euler(90, 0, 0));
        ps->shape = ParticleShape::Cone;
        ps->coneAngle = 0;
        ps->shapeRadius = 0;
        ps->startSpeed = {10, 10};
        ps->collision = true;
        return floor;
    }
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, RateAndBurstsEmitTheRightCounts) {
    ps->rateOverTime = 50;
    ps->bursts = {{0.5f, 7}};
    ps->duration = 1;
    ps->maxParticles = 1000;
    ps->looping = false;
    ps->startLifetime = {10, 10};
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 24; ++i) ps->Simulate(0.02f);   // 0.48 s: no burst yet
    EXPECT_EQ(ps->particleCount(), 24);
    ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 25 + 7);
    for (int i = 0; i < 30; ++i) ps->Simulate(0.02f);   // past the end of the cycle
    EXPECT_EQ(ps->particleCount(), 50 + 7);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "a finished one-shot plays until its last particle dies";
}

TEST_F(Particles, LifetimesEndParticlesAndTheSystem) {
    ps->looping = false;
    ps->duration = 0.1f;
    ps->bursts = {{0, 10}};
    ps->startLifetime = {0.5f, 0.5f};
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(0, 0, 1, 0);
    ps->endSize = 3;
    ps->startSize = {0.2f, 0.2f};
    ps->Play();
    ps->Simulate(0.01f);
    ASSERT_EQ(ps->particleCount(), 10);
    ps->Simulate(0.24f);   // half-way through their lives
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(ps->ColorAt(p).r, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->ColorAt(p).a, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->SizeAt(p), 0.2f * 2, 1e-3f);
    ps->Simulate(0.26f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ParticleSystem::totalParticleCount(), 0);
}

TEST_F(Particles, StopKeepsTheLivingClearRemovesThem) {
    ps->rateOverTime = 100;
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10) << "no new ones, the old ones live on";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    // Play on awake and a capacity limit.
    GameObject* go = GameObject::Create("Smoke");
    auto* smoke = go->AddComponent<ParticleSystem>();   // plays on awake by default
    smoke->maxParticles = 5;
    smoke->rateOverTime = 100;
    EXPECT_TRUE(smoke->isPlaying());
    Steps(10);
    EXPECT_EQ(smoke->particleCount(), 5);
    go->SetActive(false);
    EXPECT_EQ(smoke->particleCount(), 0) << "hiding the object clears it";
}

TEST_F(Particles, QualityBudgetCapsAllSystemsTogether) {
    QualitySettings::SetQualityLevel(0);
    int budget = QualitySettings::current().particleBudget;
    auto* other = GameObject::Create("Other")->AddComponent<ParticleSystem>();
    other->playOnAwake = false;
    for (auto* s : {ps, other}) {
        s->maxParticles = budget;
        s->startLifetime = {100, 100};
        s->Emit(budget);
    }
    EXPECT_EQ(ParticleSystem::totalParticleCount(), budget);
    EXPECT_EQ(ps->particleCount() + other->particleCount(), budget);
}

TEST_F(Particles, CollisionsBounceAndTellBothObjects) {
    FloorWorld world;
    GameObject* floor = AimDownAtFloor(world, 1);
    auto* floorCatcher = floor->AddComponent<Catcher>();
    auto* selfCatcher = ps->gameObject().AddComponent<Catcher>();
    ps->bounce = 0.5f;
    ps->sendCollisionMessages = true;
    ps->Emit(1);
    for (int i = 0; i < 10; ++i) ps->Simulate(0.02f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_GE(p.position.y, 0) << "it never passes through the floor";
    EXPECT_NEAR(p.velocity.y, 5, 1e-3f) << "half its speed back up";
    EXPECT_EQ(floorCatcher->hits, 1);
    EXPECT_EQ(floorCatcher->last, "Fx");
    EXPECT_EQ(selfCatcher->hits, 1);
    EXPECT_EQ(selfCatcher->last, "Floor");
    // Without collisions on, the world is never asked.
    int casts = world.casts;
    ps->collision = false;
    ps->Simulate(0.02f);
    EXPECT_EQ(world.casts, casts);
}

// Each particle that hits is its own message to both sides, in the step it hits; a spray of N
// landing together is N hits, not one per object hit.
TEST_F(Particles, EveryParticleThatHitsSendsItsOwnMessages) {
    FloorWorld world;
    GameObject* floor = AimDownAtFloor(world, 0.1f);
    ps->lifetimeLoss = 1;   // each particle hits once, then dies
    ps->maxParticles = 20;
    auto* floorCatcher = floor->AddComponent<Catcher>();
    auto* selfCatcher = ps->gameObject().AddComponent<Catcher>();
    struct Case {
        int particles;
        bool send;
        int heard;
    };
    const Case cases[] = {{1, true, 1}, {5, true, 5}, {12, true, 12}, {5, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        floorCatcher->hits = selfCatcher->hits = 0;
        ps->sendCollisionMessages = c.send;
        ps->Emit(c.particles);
        ps->Simulate(0.02f);   // 0.2 m down: every one of them reaches the floor in this step
        EXPECT_EQ(floorCatcher->hits, c.heard);
        EXPECT_EQ(selfCatcher->hits, c.heard);
        ps->Simulate(0.02f);   // their lives were spent on the hit: gone, and no more messages
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_EQ(floorCatcher->hits, c.heard);
    }
}

// Only enabled components hear, and a component added by a hook does not upset the delivery.
TEST_F(Particles, CollisionMessagesSkipDisabledComponentsAndSurviveHooksAddingOnes) {
    FloorWorld world;
    GameObject* floor = AimDownAtFloor(world, 0.1f);
    auto* grower = floor->AddComponent<Grower>();
    auto* off = floor->AddComponent<Catcher>();
    off->SetEnabled(false);
    ps->lifetimeLoss = 1;
    ps->sendCollisionMessages = true;
    ps->Emit(2);
    ps->Simulate(0.02f);
    EXPECT_EQ(grower->hits, 2);
    EXPECT_EQ(off->hits, 0) << "a disabled component is not told";
    auto catchers = floor->GetComponents<Catcher>();
    ASSERT_EQ(catchers.size(), 1u + 16u);
    for (auto* c : catchers)
        if (c != off) EXPECT_GE(c->hits, 1) << "components added by the hook hear the later hits";
}
