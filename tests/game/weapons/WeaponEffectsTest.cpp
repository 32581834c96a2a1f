// Light effects of the weapons: the curve-driven light, the flashlight, the explosion flash and
// the scaled start of an explosion effect.
#include "game/player/SoundCounter.h"
#include "game/weapons/ExplosionEffectMultiplier.h"
#include "game/weapons/ExplosionFlash.h"
#include "game/weapons/LightCurves.h"
#include "game/weapons/SpotLightOnOff.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

// Runs the light effects in fixed 0.02 s steps, so a number of steps stands for a known time and
// checks can sit just before and just after an effect ends. The curve is also evaluated directly,
// and the explosion scaling is started by a direct call. Sounds are counted by a watcher attached
// to the source before the effect is triggered.
constexpr float kDt = 0.02f;

class WeaponEffectsTest : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"audio"}); }
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(WeaponEffectsTest, CurveDefaultsToEaseInOutFromZeroToOne) {
    KeyCurve c = LightCurves().LightCurve;
    EXPECT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_LT(c.Evaluate(0.1f), 0.1f) << "eases in";
    EXPECT_GT(c.Evaluate(0.9f), 0.9f) << "eases out";
    EXPECT_EQ(c.Evaluate(2), 1);
    // Keys are time and value pairs. Time 2 lies midway between the keys at 1 and 3, so the result
    // is midway between 0 and 4.
    KeyCurve three{{{0, 2}, {1, 0}, {3, 4}}};
    EXPECT_FLOAT_EQ(three.Evaluate(1), 0);
    EXPECT_FLOAT_EQ(three.Evaluate(2), 2);
}

TEST_F(WeaponEffectsTest, LightFollowsItsCurveOnceAndKeepsTheLastValue) {
    auto* go = GameObject::Create("Flash");
    // Kept inactive until the multiplier is set, so the component wakes with its final settings.
    go->SetActive(false);
    auto* light = go->AddComponent<Light>();
    auto* curve = go->AddComponent<LightCurves>();
    curve->GraphIntensityMultiplier = 4;
    go->SetActive(true);
    EXPECT_EQ(light->intensity, 0) << "the curve's start value at creation";
    // With a multiplier of 4, the middle of the one-second curve gives 0.5 * 4 = 2.
    Steps(25, kDt);   // 0.5 s
    EXPECT_NEAR(light->intensity, 2.0f, 0.05f);
    // 49 steps make 0.98 s, still short of the end; the ten after them pass it.
    Steps(24, kDt);
    float last = light->intensity;
    Steps(10, kDt);
    EXPECT_FALSE(curve->canUpdate);
    EXPECT_NEAR(light->intensity, 4, 0.01f);
    EXPECT_GE(light->intensity, last);
    float held = light->intensity;
    Steps(10, kDt);
    EXPECT_EQ(light->intensity, held);
    // Shown again, it starts over.
    go->SetActive(false);
    go->SetActive(true);
    Steps(1, kDt);
    EXPECT_TRUE(curve->canUpdate);
    EXPECT_LT(light->intensity, 0.1f);
}

TEST_F(WeaponEffectsTest, LoopingLightStartsOverAtTheEnd) {
    auto* go = GameObject::Create("Flash");
    go->AddComponent<Light>();
    auto* curve = go->AddComponent<LightCurves>();
    curve->IsLoop = true;
    curve->GraphTimeMultiplier = 0.2f;
    // 12 steps are 0.24 s, past the 0.2 s loop. Without a restart the time since startTime would
    // exceed 0.2 s, so the check below shows that startTime moved.
    Steps(12, kDt);
    EXPECT_TRUE(curve->canUpdate);
    EXPECT_LT(Time::time - curve->startTime, 0.2f);
}

TEST_F(WeaponEffectsTest, FlashlightTogglesWithAClick) {
    auto* go = GameObject::Create("Torch");
    auto* spot = go->AddComponent<SpotLightOnOff>();
    spot->spotLight = go->AddComponent<Light>();
    spot->soundClick = MakeSource("sounds/Click.json", &go->transform());
    auto* clicks = SoundCounter::Watch(spot->soundClick.Get());
    // The light starts enabled, so the first click turns it off and the second on. Releasing the
    // button in between makes the second a new press.
    for (bool expected : {false, true}) {
        InputState::SetButton(InputState::Source::Virtual, "SpotOn", true);
        Steps(1, kDt);
        InputState::SetButton(InputState::Source::Virtual, "SpotOn", false);
        Steps(3, kDt);
        EXPECT_EQ(spot->spotLight->enabled(), expected);
    }
    EXPECT_EQ(clicks->plays, 2);
}

TEST_F(WeaponEffectsTest, ExplosionLightGoesOutAfterItsLife) {
    auto* go = GameObject::Create("Blast");
    auto* light = go->AddComponent<Light>();
    auto* flash = go->AddComponent<ExplosionFlash>();
    flash->timeLife = 0.5f;
    // 24 steps are 0.48 s, inside the 0.5 s life; two more make 0.52 s.
    Steps(24, kDt);
    EXPECT_TRUE(light->enabled());
    Steps(2, kDt);
    EXPECT_FALSE(light->enabled());
}

TEST_F(WeaponEffectsTest, ExplosionEffectScalesEveryParticleSystemAndPlaysItsSound) {
    auto* root = GameObject::Create("Explosion");
    auto* boom = root->AddComponent<ExplosionEffectMultiplier>();
    boom->multiplier = 2;
    boom->soundExplosion = MakeSource("sounds/weapons/grenade_explosion.json", &root->transform());
    auto* sounds = SoundCounter::Watch(boom->soundExplosion.Get());
    auto* fire = root->AddComponent<ParticleSystem>();
    auto* smokeObject = GameObject::Create("Smoke", &root->transform());
    smokeObject->SetActive(false);   // also the hidden ones
    auto* smoke = smokeObject->AddComponent<ParticleSystem>();
    for (auto* p : {fire, smoke}) {
        // Off, so that the isPlaying check below depends on ExecPartSystem starting the system.
        p->playOnAwake = false;
        p->startSize = {0.5f, 1};
        p->startSpeed = {2, 4};
        p->startLifetime = {1, 2};
    }
    boom->ExecPartSystem();
    // Size and speed take the full multiplier, lifetime 1 + (2 - 1) / 2 = 1.5 times, so 1 to 2
    // becomes 1.5 to 3.
    for (auto* p : {fire, smoke}) {
        EXPECT_FLOAT_EQ(p->startSize.min, 1);
        EXPECT_FLOAT_EQ(p->startSize.max, 2);
        EXPECT_FLOAT_EQ(p->startSpeed.max, 8);
        EXPECT_FLOAT_EQ(p->startLifetime.min, 1.5f) << "lifetime by half the multiplier's change";
        EXPECT_FLOAT_EQ(p->startLifetime.max, 3);
    }
    EXPECT_TRUE(fire->isPlaying());
    Steps(1, kDt);
    EXPECT_EQ(sounds->plays, 1);
}

} // namespace
