// Day and night from the virtual-input buttons: the sun, the sky pivot and the ambient light.
#include "game/levelflow/ChangeOfDayAndNight.h"

#include "platform/Input.h"
#include "support/EngineFixture.h"

namespace {

// Drives the day and night switch through virtual buttons and reads back the three things it
// changes: the sun's enabled flag, the sky pivot's rotation and the two global light intensities.
// SetUp() gives them values that belong to neither day nor night, so a test can tell "unchanged"
// from either state. Hold() sets a button, and the effect is read after at least one step.
class ChangeOfDayAndNightTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        auto* sunObject = GameObject::Create("Sun");
        sun = sunObject->AddComponent<Light>();
        sun->lightType = LightType::Directional;
        auto* sky = GameObject::Create("Sky");
        sky->transform().SetLocalEulerAngles({10, 20, 0});
        cycle = sky->AddComponent<ChangeOfDayAndNight>();
        cycle->dirLight = sun;
        // Halfway between night's 0 and day's 1, so a switch in either direction shows.
        RenderSettings::ambientIntensity = 0.5f;
        RenderSettings::reflectionIntensity = 0.5f;
    }
    void TearDown() override {
        // Button states are static and outlive the engine; a button left held would act in the
        // next test.
        InputState::Reset();
        EngineFixture::TearDown();
    }
    static void Hold(const char* button, bool held) { InputState::SetButton(InputState::Source::Virtual, button, held); }
    // The sky pivot's rotation compared with an Euler rotation, as an angle between them.
    float AngleTo(const Vector3& euler) const {
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // abs() is needed because q and -q are the same rotation, and min() keeps a rounding error
        // above 1 from making acos() return NaN.
        Quaternion a = cycle->transform().localRotation(), b = Math::Euler(euler);
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
    Light* sun = nullptr;
    ChangeOfDayAndNight* cycle = nullptr;
};

TEST_F(ChangeOfDayAndNightTest, NeitherButtonHeldChangesNothing) {
    Steps(5);
    EXPECT_TRUE(sun->enabled());
    EXPECT_LT(AngleTo({10, 20, 0}), 0.01f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.5f);
}

TEST_F(ChangeOfDayAndNightTest, NightThenDaySwitchTheSunThePivotAndTheLight) {
    Hold("Night", true);
    Steps(1);
    EXPECT_FALSE(sun->enabled());
    EXPECT_LT(AngleTo({270, 0, 0}), 0.01f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0);
    EXPECT_FLOAT_EQ(RenderSettings::reflectionIntensity, 0);
    Hold("Night", false);
    Steps(3);
    EXPECT_FALSE(sun->enabled()) << "the level stays at night when the button is let go";

    Hold("Day", true);
    Steps(1);
    EXPECT_TRUE(sun->enabled());
    EXPECT_LT(AngleTo({154, 2.33f, 0}), 0.01f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1);
    EXPECT_FLOAT_EQ(RenderSettings::reflectionIntensity, 1);
}

TEST_F(ChangeOfDayAndNightTest, BothHeldDayWins) {
    Hold("Day", true);
    Hold("Night", true);
    Steps(2);
    EXPECT_TRUE(sun->enabled());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1);
}

// A night level opens dark without a button; the day button still brings the light back.
TEST_F(ChangeOfDayAndNightTest, ALevelThatStartsAtNightIsDarkFromItsFirstFrame) {
    // The fixture's own cycle shares this sun, but with no button held it changes nothing, so the
    // dark comes from startAtNight.
    auto* sky = GameObject::Create("NightSky");
    auto* night = sky->AddComponent<ChangeOfDayAndNight>();
    night->dirLight = sun;
    night->startAtNight = true;
    Steps(1);
    EXPECT_FALSE(sun->enabled());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0);
    Hold("Day", true);
    Steps(1);
    EXPECT_TRUE(sun->enabled());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1);
}

} // namespace
