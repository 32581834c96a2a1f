/*
 * Feeds text assignments of the form name=value to typed settings and checks the values, the
 * refusal messages and the help listing. The settings are namespace-scope objects that every test
 * here shares, so the fixture resets them after each test and each one starts from the defaults.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

// Constructing a setting is enough for Apply and HelpText to find it by name. The numeric ones
// take the default, then the lowest and highest value.
Setting<int> testSteps("test.steps", 8, 1, 64, "catch-up steps");
Setting<float> testSpeed("test.speed", 2.0f, 0.1f, 10.0f, "look speed");
Setting<bool> testFog("test.fog", true, "distance fog");
Setting<std::string> testName("test.name", std::string("Guest"), "a text");

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override { Settings::ResetAll(); }
};

TEST_F(SettingsTest, AssignmentsSetValuesOfEveryType) {
    std::string error;
    EXPECT_TRUE(Settings::Apply("test.steps=16", error)) << error;
    EXPECT_TRUE(Settings::Apply("test.speed=0.5", error)) << error;
    EXPECT_TRUE(Settings::Apply("test.fog=off", error)) << error;
    EXPECT_TRUE(Settings::Apply("test.name=Ada Lovelace", error)) << error;
    EXPECT_EQ(testSteps.value(), 16);
    EXPECT_FLOAT_EQ(testSpeed, 0.5f);
    EXPECT_FALSE(testFog.value());
    EXPECT_EQ(testName.value(), "Ada Lovelace");
    Settings::ResetAll();
    EXPECT_EQ(testSteps.value(), 8);
    EXPECT_TRUE(testFog.value());
}

TEST_F(SettingsTest, BadAssignmentsAreRefusedAndChangeNothing) {
    struct Case {
        const char* text;
        const char* messagePart;
    };
    // 0 and 65 lie one step outside 1..64, and 8x must fail as a whole rather than be read as 8.
    // nan compares false with both bounds, so a plain range check could let it through.
    for (auto c : {Case{"test.steps=0", "1..64"}, Case{"test.steps=65", "1..64"}, Case{"test.steps=8x", "a number"},
                   Case{"test.steps=", "a number"}, Case{"test.speed=nan", "number"}, Case{"test.fog=maybe", "on or off"},
                   Case{"no.such=1", "no setting is named"}, Case{"test.steps", "name=value"}, Case{"=3", "name=value"}}) {
        std::string error;
        EXPECT_FALSE(Settings::Apply(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.text << ": " << error;
    }
    EXPECT_EQ(testSteps.value(), 8);
    EXPECT_FLOAT_EQ(testSpeed.value(), 2.0f);
    EXPECT_TRUE(testFog.value());
}

TEST_F(SettingsTest, HelpListsEverySettingWithRangeAndDefault) {
    std::string help = Settings::HelpText();
    EXPECT_NE(help.find("test.steps = 8  [1..64]  (default 8)\n    catch-up steps"), std::string::npos) << help;
    EXPECT_NE(help.find("test.fog = on  [on|off]"), std::string::npos) << help;
    // The steps setting is declared before fog, so declaration order alone would not pass this.
    EXPECT_LT(help.find("test.fog"), help.find("test.steps")) << "sorted by name";
}

} // namespace
