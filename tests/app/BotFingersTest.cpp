// The bot's fingers reach the game the way a thumb does: through the touch regions of the
// layout in force (joystick, look area, round buttons).
#include <gtest/gtest.h>

#include "app/bot/BotFingers.h"
#include "engine/input/InputService.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "support/EngineFixture.h"

namespace {

// Checks the path from a finger call to a game control. A test puts a finger down, moves, lifts or
// taps it in screen fractions, steps the engine, then reads axes and buttons from TouchControls.
// The touch layout is static state shared with other tests, so the fixture sets the default both
// before and after each one.
class BotFingersTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"input"});
        TouchControlsLayout::Set(TouchControlsLayout::Default());
        input = engine->GetService<InputService>();
        ASSERT_TRUE(input);
    }
    void TearDown() override {
        TouchControlsLayout::Set(TouchControlsLayout::Default());
        EngineFixture::TearDown();
    }
    static Vector2 Centre(const char* region) {
        Vector2 p{-1, -1};
        // A missing region fails the test here but does not stop it, so the caller still gets a
        // point back.
        EXPECT_TRUE(BotFingers::RegionCentre(region, p)) << region;
        return p;
    }
    InputService* input = nullptr;
};

TEST_F(BotFingersTest, TheStickFingerTiltsTheJoystickItsWay) {
    BotFingers fingers(input, nullptr);
    Vector2 c = Centre("Joystick");
    Vector2 r = BotFingers::RegionRadius("Joystick");
    struct Case {
        Vector2 push;   // screen fractions of the radius, y down
        float horizontal, vertical;
    } cases[] = {{{0, -1}, 0, 1}, {{0, 1}, 0, -1}, {{1, 0}, 1, 0}, {{-1, 0}, -1, 0}};
    for (const Case& k : cases) {
        fingers.Down(BotFingers::Stick, c);
        // Each push is scaled by the radius on its own axis, so it ends on the rim, where full
        // tilt is expected. Screen y runs down and the axis up: push (0, -1) must read Vertical 1.
        fingers.Move(BotFingers::Stick, c + Vector2(k.push.x * r.x, k.push.y * r.y));
        engine->Step(0.02f);
        EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), k.horizontal, 0.01f);
        EXPECT_NEAR(TouchControls::GetAxis("Vertical"), k.vertical, 0.01f);
        fingers.Up(BotFingers::Stick);
        engine->Step(0.02f);
        EXPECT_EQ(TouchControls::GetAxis("Vertical"), 0);
    }
}

// A swipe over the look area turns by its length in density-independent pixels; a finger
// that stays still does not turn.
TEST_F(BotFingersTest, ALookSwipeTurnsByItsLength) {
    BotFingers fingers(input, nullptr);
    const auto& settings = input->mapper().settings;
    fingers.Down(BotFingers::Look, {0.6f, 0.3f});
    fingers.Move(BotFingers::Look, {0.65f, 0.28f});
    engine->Step(0.02f);
    // Pixels to density-independent pixels: at 320 dpi the factor is 0.5, so 0.05 of a 1000-pixel
    // width counts as 25 before touchLookScale.
    float dp = 160.0f / Screen::dpi;
    EXPECT_NEAR(TouchControls::GetAxis("Mouse X"), 0.05f * Screen::width * dp * settings.touchLookScale, 0.01f);
    EXPECT_NEAR(TouchControls::GetAxis("Mouse Y"), 0.02f * Screen::height * dp * settings.touchLookScale, 0.01f);
    // The finger is still down but has not moved since the last step, so the turn must drop to
    // exactly 0.
    engine->Step(0.02f);
    EXPECT_EQ(TouchControls::GetAxis("Mouse X"), 0);
    fingers.Up(BotFingers::Look);
}

TEST_F(BotFingersTest, AHeldFingerHoldsItsButtonAndATapPressesOnce) {
    BotFingers fingers(input, nullptr);
    fingers.Down(BotFingers::Fire, Centre("Fire2"));
    engine->Step(0.02f);
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));
    engine->Step(0.02f);
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));
    fingers.Up(BotFingers::Fire);
    engine->Step(0.02f);
    EXPECT_FALSE(TouchControls::GetButton("Fire2"));

    // The tap's press and release both land in one step, so down and up are true together and down
    // clears on the next.
    fingers.TapAt(Centre("Jump"));
    engine->Step(0.02f);
    EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
    EXPECT_TRUE(TouchControls::GetButtonUp("Jump"));
    engine->Step(0.02f);
    EXPECT_FALSE(TouchControls::GetButtonDown("Jump"));
    Vector2 unused;
    EXPECT_FALSE(BotFingers::RegionCentre("NoSuchButton", unused));
}

} // namespace
