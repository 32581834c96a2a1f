// Effects during parts of animation states: once per play of a looping state, inside the part of
// a single play, and all off for good at death.
#include "game/enemies/EnemyPlayPartEffect.h"

#include "support/EngineFixture.h"

namespace {

// Steps the component through chosen moments of two animation states and reads which particle
// system plays. The fixture puts animator, health and effects on one object, with a row for each
// state; At() places a state at a normalised time and runs one step, so the component reacts to
// exactly that moment. Spit loops and Vomit plays once, which is what separates the two timing
// tests. The whole part of the time is the play's number and the fraction the place in it: 1.4 is
// 0.4 into the second play.
const char* kController = R"({ "states": [ { "name": "Idle", "loop": true }, { "name": "Spit", "loop": true },
                                           { "name": "Vomit" } ] })";

class EnemyPlayPartEffectTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"anim"});
        auto* go = GameObject::Create("Zombie");
        animator = go->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(kController, "anim/test.json", error);
        ASSERT_TRUE(animator->controller) << error;
        health = go->AddComponent<EnemyHealth>();
        spit = GameObject::Create("SpitFx", &go->transform())->AddComponent<ParticleSystem>();
        vomit = GameObject::Create("VomitFx", &go->transform())->AddComponent<ParticleSystem>();
        for (auto* fx : {spit, vomit}) fx->Stop();   // they played on waking
        effects = go->AddComponent<EnemyPlayPartEffect>();
        effects->animator = animator;
        effects->EnmHealth = health;
        effects->animList = {{"Spit", 0.2f, 0.6f, spit}, {"Vomit", 0.3f, 0.5f, vomit}};
        Steps(1);
        // The first step runs at normal speed; from here time stands still. Otherwise a step could
        // carry a state past a boundary such as 0.6 before the check.
        animator->speed = 0;
    }
    // One fixed step with the state held at a normalised time.
    void At(const char* state, float t) {
        animator->Play(state, 0, t);
        Steps(1);
    }
    Animator* animator = nullptr;
    EnemyHealth* health = nullptr;
    ParticleSystem *spit = nullptr, *vomit = nullptr;
    EnemyPlayPartEffect* effects = nullptr;
};

TEST_F(EnemyPlayPartEffectTest, ANewComponentHasOneEmptyRow) {
    EnemyPlayPartEffect fresh;
    ASSERT_EQ(fresh.animList.size(), 1u);
    EXPECT_EQ(fresh.nI, 0);
}

TEST_F(EnemyPlayPartEffectTest, ALoopingStateStartsTheEffectOncePerPlayAndStopsItAtThePartsEnd) {
    struct Point {
        float t;
        bool playing;
    };
    // 0.2 to 0.6 of every play: starts at 0.2, 1.2, 2.2 and stops at 0.6, 1.6, 2.6.
    for (Point p : {Point{0.1f, false}, Point{0.2f, true}, Point{0.5f, true}, Point{0.6f, false}, Point{0.9f, false},
                    Point{1.1f, false}, Point{1.2f, true}, Point{1.4f, true}, Point{1.65f, false}, Point{2.25f, true},
                    Point{2.62f, false}}) {
        SCOPED_TRACE(p.t);
        At("Spit", p.t);
        EXPECT_EQ(spit->isPlaying(), p.playing);
    }
    // The points reach into three plays, numbered from 0, and nI ends at the number of the last.
    EXPECT_EQ(effects->nI, 2);
    EXPECT_FALSE(vomit->isPlaying()) << "another state's row is untouched";
}

TEST_F(EnemyPlayPartEffectTest, ASinglePlayShowsTheEffectInsideItsPartInTheFirstPlayOnly) {
    struct Point {
        float t;
        bool playing;
    };
    // The part includes its start and excludes its end: 0.3 plays, 0.5 does not.
    for (Point p : {Point{0.25f, false}, Point{0.3f, true}, Point{0.45f, true}, Point{0.5f, false}, Point{0.8f, false}}) {
        SCOPED_TRACE(p.t);
        At("Vomit", p.t);
        EXPECT_EQ(vomit->isPlaying(), p.playing);
    }
    // The step at 0.5 stopped the effect, so it is started by hand: only then would an unwanted
    // stop at 1.7, outside the part, show.
    vomit->Play();
    At("Vomit", 1.4f);   // past its first play: nothing changes, even outside the part
    EXPECT_TRUE(vomit->isPlaying());
    At("Vomit", 1.7f);
    EXPECT_TRUE(vomit->isPlaying());
}

TEST_F(EnemyPlayPartEffectTest, DeathStopsEveryEffectAtOnceAndForGood) {
    At("Spit", 0.3f);
    // Vomit's state is not the one playing, so its effect is started by hand to show that death
    // stops every row.
    vomit->Play();
    ASSERT_TRUE(spit->isPlaying());
    health->health = 0;
    Steps(1);
    EXPECT_FALSE(spit->isPlaying());
    EXPECT_FALSE(vomit->isPlaying());
    // Both times lie inside their parts and would start the effects on a living enemy.
    At("Spit", 1.3f);
    At("Vomit", 0.4f);
    EXPECT_FALSE(spit->isPlaying());
    EXPECT_FALSE(vomit->isPlaying());
}

} // namespace
