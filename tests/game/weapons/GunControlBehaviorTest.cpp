// Shot timing from the shooting animations: one shot per cycle of a looping state at its
// fraction, one per play of a single-shot state, the second action once per shot, and the
// effects, bullets and rounds each shot sets off.
#include "game/player/HandsFixture.h"
#include "game/player/SoundCounter.h"
#include "game/weapons/GunControlBehavior.h"

namespace {

// An effects controller that counts its calls.
class CountingEffects : public ParticleSystemControlBase {
public:
    int seconds = 0;
    void ParticleSystemAction() override { ++seconds; }
    GS_FIELDS_BASE(CountingEffects, ParticleSystemControlBase, seconds)
};

class GunControlBehaviorTest : public HandsFixture {
protected:
    std::set<std::string> Services() const override { return {"anim", "audio"}; }
    void SetUp() override {
        HandsFixture::SetUp();
        control->SetEnabled(false);
        listener->SetEnabled(false);
        effects = hands->AddComponent<CountingEffects>();
        muzzle = hands->AddComponent<ParticleSystem>();
        muzzle->Stop();   // it played on waking
        muzzle->Clear();
        effects->PartSystem = muzzle;
        effects->EnableParticleSystem = true;
        bullets = hands->AddComponent<GunControlSystem>();
        bullets->SetEnabled(false);   // its own update would cast; here only its armed flag is read
        timing = hands->AddComponent<GunControlBehavior>();
        timing->partSysContr = effects;
        timing->gunContrlSys = bullets;
        shot = MakeSource("sounds/weapons/pistol_shot.json", &hands->transform());
        timing->animList = {{"Shot", 0.2f, 0.5f, shot}, {"AimingShot", 0.1f, 0.6f, shot}};
        sounds = SoundCounter::Watch(shot);
        ammo->bulletCount = 30;
        Frame();
    }
    // One frame at a given state and time.
    void At(const char* state, float t) {
        Place(state, t);
        Frame();
    }
    int Taken() const { return 30 - ammo->bulletCount; }

    CountingEffects* effects = nullptr;
    ParticleSystem* muzzle = nullptr;
    GunControlSystem* bullets = nullptr;
    GunControlBehavior* timing = nullptr;
    AudioSource* shot = nullptr;
    SoundCounter* sounds = nullptr;
};

TEST_F(GunControlBehaviorTest, LoopingStateFiresOncePerCycleAtItsFraction) {
    // Every state of the test controller loops.
    struct Step {
        float t;
        int rounds;     // taken so far
        int seconds;    // second actions so far
    };
    const Step steps[] = {{0.1f, 0, 0}, {0.2f, 1, 0}, {0.3f, 1, 0}, {0.55f, 1, 1}, {0.9f, 1, 1}, {1.05f, 1, 1},
                          {1.25f, 2, 1}, {1.6f, 2, 2}, {2.3f, 3, 2},  {3.4f, 4, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        At("Shot", s.t);
        EXPECT_EQ(Taken(), s.rounds);
        EXPECT_EQ(effects->seconds, s.seconds);
    }
    EXPECT_EQ(sounds->plays, 4);
    EXPECT_TRUE(muzzle->isPlaying());
    EXPECT_TRUE(bullets->Shot) << "armed for the bullets' own update";
}

TEST_F(GunControlBehaviorTest, ChangingListedStateStartsTheCountOver) {
    At("Shot", 0.3f);
    EXPECT_EQ(Taken(), 1);
    At("AimingShot", 0.15f);
    EXPECT_EQ(timing->currentAnimation, "AimingShot");
    EXPECT_EQ(Taken(), 2);
    At("Idle", 0.5f);
    EXPECT_EQ(timing->iteration, 0);
    EXPECT_FALSE(timing->action);
}

TEST_F(GunControlBehaviorTest, WithoutBulletsOrMuzzleAShotStillTakesItsRound) {
    timing->GunConrlSysEnable = false;
    effects->EnableParticleSystem = false;
    At("Shot", 0.25f);
    EXPECT_EQ(Taken(), 1);
    EXPECT_FALSE(bullets->Shot);
    EXPECT_FALSE(muzzle->isPlaying());
}

class SingleShotTimingTest : public GunControlBehaviorTest {
protected:
    // Single-shot states need a controller whose Shot does not loop.
    void SetUp() override {
        GunControlBehaviorTest::SetUp();
        std::string error;
        animator->controller = AnimatorController::Parse(
            R"({"parameters":[{"name":"Shot","type":"Trigger"}],"entry":"Idle",
                "states":[{"name":"Idle","loop":true},{"name":"Shot"}]})",
            "anim/single.json", error);
        ASSERT_TRUE(animator->controller) << error;
        Frame();
    }
};

TEST_F(SingleShotTimingTest, OncePerPlayRearmedPastNinetyPercent) {
    struct Step {
        const char* state;
        float t;
        int rounds;
    };
    const Step steps[] = {{"Shot", 0.1f, 0}, {"Shot", 0.25f, 1}, {"Shot", 0.6f, 1}, {"Shot", 0.85f, 1},
                          {"Shot", 0.0f, 1},  {"Shot", 0.3f, 1},  {"Idle", 0.1f, 1}, {"Shot", 0.3f, 2},
                          {"Shot", 0.95f, 2}, {"Shot", 0.1f, 2},  {"Shot", 0.3f, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.state) + " " + std::to_string(s.t));
        At(s.state, s.t);
        EXPECT_EQ(Taken(), s.rounds);
    }
}

} // namespace
