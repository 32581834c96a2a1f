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
    GameObject* floor = GameObject::Create("Floor");
    auto* floorCatcher = floor->AddComponent<Catcher>();
    world.floor = floor;
    ParticleCollisionWorld::Set(&world);
    auto* selfCatcher = ps->gameObject().AddComponent<Catcher>();
    ps->transform().SetPositionAndRotation({0, 1, 0}, Math::Euler(90, 0, 0));   // +Z turned to point down
    ps->shape = ParticleShape::Cone;
    ps->coneAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = {10, 10};
    ps->collision = true;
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
