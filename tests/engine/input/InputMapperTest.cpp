// Desktop, touch and gamepad input as the game reads it, driven by synthetic SDL events.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputService.h"
#include "support/EngineFixture.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace {
// Only the key symbol tells one key from another here; the scancode is not set, so the mapping
// under test has to go by symbol.
SDL_Event Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event MouseButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    return e;
}
// Movement is relative, with positive dy pointing down the screen. The default id stands for an
// ordinary mouse; SDL_TOUCH_MOUSEID marks motion that SDL made from a finger.
SDL_Event MouseMove(int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 on both axes, so equal steps in x
// and y are different pixel distances on a wide screen.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Takes v from -1 to 1 and scales it to SDL's 16-bit range: 1 becomes 32767 and 0.1 becomes 3276,
// the fraction being cut off. PadButton uses the same controller id, so both act as one pad.
SDL_Event PadAxis(SDL_GameControllerAxis axis, float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(v * 32767);
    return e;
}
SDL_Event PadButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 3;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
} // namespace

// Runs a real engine with the preference and input services but no window events: Send hands an
// event straight to the service, and Frame steps the engine so that the new state can be read.
// Assertions therefore follow a Frame, not a Send.
class InputMapping : public EngineFixture {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        // At 160 dpi one dp is one pixel, which keeps the distances in the touch tests easy to
        // follow.
        Screen::dpi = 160;
        // The current layout is shared state that some tests replace, so each test starts by
        // putting the default back.
        TouchControlsLayout::Set(TouchControlsLayout::Default());
        StartEngine({"prefs", "input"});
        input = engine->GetService<InputService>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use input without checking it.
        ASSERT_NE(input, nullptr);
    }
    void Send(const SDL_Event& e) { input->HandleEvent(e); }
    void Frame() { engine->Step(1.0f / 60.0f); }
    InputService* input = nullptr;
};

TEST_F(InputMapping, KeysDriveTheJoystickAxesAndPlainKeys) {
    Send(Key(SDLK_w, true));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKeyDown("w"));
    // W is still down, so both axes are pressed: (1, 1) scaled to length 1 gives 0.7071 on each.
    Send(Key(SDLK_d, true));
    Frame();
    // Diagonals are as long as straight moves.
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(TouchControls::GetAxis("Vertical"), std::sqrt(0.5f), 1e-4f);
    // The down edge lasts one frame; W is still held, but it went down a frame earlier.
    EXPECT_FALSE(Input::GetKeyDown("w"));
    // Three events reach the same frame. Both letters are released before it, so only the left
    // arrow counts: -1 across and 0 forward.
    Send(Key(SDLK_w, false));
    Send(Key(SDLK_d, false));
    Send(Key(SDLK_LEFT, true));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Vertical"), 0);
    EXPECT_TRUE(Input::GetKeyUp("w"));
}

TEST_F(InputMapping, DesktopBindingsPressTheNamedButtons) {
    struct Case {
        SDL_Keycode key;
        const char* button;
    };
    const Case cases[] = {{SDLK_LSHIFT, "Run"}, {SDLK_SPACE, "Jump"}, {SDLK_c, "Crouch"}, {SDLK_r, "Reload"},
                          {SDLK_1, "Weapon0"}, {SDLK_2, "Weapon1"}, {SDLK_8, "Weapon7"}, {SDLK_0, "Weapon9"},  {SDLK_f, "Flashlight"}, {SDLK_ESCAPE, "Pause"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Send(Key(c.key, true));
        Frame();
        EXPECT_TRUE(TouchControls::GetButtonDown(c.button));
        Send(Key(c.key, false));
        Frame();
        EXPECT_TRUE(TouchControls::GetButtonUp(c.button));
        EXPECT_FALSE(TouchControls::GetButton(c.button));
    }
    // The flashlight is also the props' virtual button.
    Send(Key(SDLK_f, true));
    Frame();
    EXPECT_TRUE(VirtualInput::GetButtonDown("SpotOn"));
}

TEST_F(InputMapping, MouseLooksOnlyWhileCapturedAndClicksFire) {
    Send(MouseMove(50, 0));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 0) << "a free pointer does not turn the view";
    input->mapper().SetMouseCaptured(true);
    // The motions of one frame are added up: 30 + 20 = 50 px across, and -20 px vertically, which
    // turns into +2 because the sign is flipped.
    Send(MouseMove(30, -20));
    Send(MouseMove(20, 0));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 5.0f);   // 50 px x 0.1
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse Y"), 2.0f);   // moving up looks up
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 0) << "look is per frame, not accumulated";
    // A click that begins and ends between two frames still fires once.
    Send(MouseButton(SDL_BUTTON_LEFT, true));
    Send(MouseButton(SDL_BUTTON_LEFT, false));
    Frame();
    // The left button presses two names at once, and game code may read either.
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire2"));
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire"));
    Send(MouseButton(SDL_BUTTON_RIGHT, true));
    Frame();
    EXPECT_TRUE(TouchControls::GetButton("Aim"));
    // Mouse events made from fingers are ignored: fingers have their own events.
    Send(MouseMove(100, 0, SDL_TOUCH_MOUSEID));
    // The pointer is still captured from earlier in the test, so the zero can only come from the
    // touch id.
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 0);
}

TEST_F(InputMapping, SensitivityAndInvertYComeFromThePreferences) {
    Prefs::SetFloat("LookSensitivityX", 2.0f);
    Prefs::SetFloat("LookSensitivityY", 0.5f);
    Prefs::SetInt("LookInvertY", 1);
    // The mapper works from its own settings, so a changed preference has no effect until it is
    // reloaded.
    input->ReloadSettings();
    input->mapper().SetMouseCaptured(true);
    // Across: 10 px x 0.1 x 2.0 = 2.0. Vertically: 10 px up x 0.1 x 0.5 = 0.5, which the inversion
    // turns into -0.5.
    Send(MouseMove(10, -10));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse Y"), -0.5f);
    // A stored value outside its range is clamped, with a warning naming the key.
    LogCapture log;
    Prefs::SetFloat("LookSensitivityX", 500.0f);
    input->ReloadSettings();
    // 500 is cut to the upper limit of 10 and not thrown away for the default.
    EXPECT_FLOAT_EQ(input->mapper().settings.lookSensitivityX, 10.0f);
    EXPECT_TRUE(log.Contains("LookSensitivityX"));
}

TEST_F(InputMapping, FingersOnJoystickLookAreaAndButtonsAtOnce) {
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    const TouchRegion* stick = nullptr;
    for (auto& r : layout.regions)
        if (r.kind == TouchRegionKind::Joystick) stick = &r;
    ASSERT_NE(stick, nullptr);
    // Finger x is a fraction of the width, so the radius is scaled by 720 / 1280 = 0.5625 across.
    // Vertically the shorter side is the height, so stick->radius is used as it is.
    float radiusX = stick->radius * 720.0f / 1280.0f;   // the radius is of the shorter side
    // Finger 1 pushes the stick fully up; finger 2 holds fire; finger 3 drags the look area.
    Send(Finger(SDL_FINGERDOWN, 1, stick->center.x, stick->center.y));
    Send(Finger(SDL_FINGERMOTION, 1, stick->center.x, stick->center.y - stick->radius));
    // This point has to lie on the default layout's Fire2 button and the next one in its look
    // area; moving either region breaks the test.
    Send(Finger(SDL_FINGERDOWN, 2, 0.86f, 0.72f));
    Send(Finger(SDL_FINGERDOWN, 3, 0.6f, 0.3f));
    Send(Finger(SDL_FINGERMOTION, 3, 0.6f + 40.0f / 1280.0f, 0.3f));
    Frame();
    EXPECT_NEAR(TouchControls::GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), 0.0f, 1e-3f);
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));
    EXPECT_NEAR(TouchControls::GetAxis("Mouse X"), 40 * 0.25f, 1e-3f);   // 40 dp at 160 dpi
    // Half-way right: past the dead zone, rescaled so the edge is still 1.
    Send(Finger(SDL_FINGERMOTION, 1, stick->center.x + radiusX * 0.5f, stick->center.y));
    Frame();
    float dz = input->mapper().settings.deadZone;
    // The dead zone is taken off and the rest stretched back to 0..1. With a dead zone of 0.2, for
    // example, half-way would read 0.3 / 0.8 = 0.375.
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), (0.5f - dz) / (1 - dz), 1e-3f);
    // Inside the dead zone the stick reads zero.
    Send(Finger(SDL_FINGERMOTION, 1, stick->center.x + radiusX * dz * 0.5f, stick->center.y));
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0);
    Send(Finger(SDL_FINGERUP, 2, 0.86f, 0.72f));
    Frame();
    EXPECT_FALSE(TouchControls::GetButton("Fire2"));
    EXPECT_TRUE(TouchControls::GetButtonUp("Fire2"));
    // Finger 3 is still down but has not moved in this frame, and look counts movement only.
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Mouse X"), 0);
}

TEST_F(InputMapping, TinyButtonsStillTakeAFingerOf48Dp) {
    TouchControlsLayout layout;
    TouchRegion r;
    r.name = "Heal";
    r.center = {0.5f, 0.5f};
    r.radius = 0.001f;   // drawn tiny by mistake
    layout.regions.push_back(r);
    // 24 dp from the centre at 320 dpi is 48 px: still on the button; 30 dp is not.
    EXPECT_EQ(layout.HitTest({0.5f + 47.0f / 1280.0f, 0.5f}, 1280, 720, 320), 0);
    // HitTest returns the region's index in the layout, or -1 for a miss. The drawn radius is only
    // 0.001 x 720 = 0.72 px, so the hit 47 px out comes from the minimum size alone.
    EXPECT_EQ(layout.HitTest({0.5f + 60.0f / 1280.0f, 0.5f}, 1280, 720, 320), -1);
    TouchControlsLayout::Set(layout);
    Send(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    Frame();
    EXPECT_TRUE(TouchControls::GetButtonDown("Heal"));
}

TEST_F(InputMapping, GamepadSticksTriggersAndButtons) {
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f));    // a resting stick's drift, inside the dead zone
    Frame();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0);
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    // SDL's stick y axis is negative when pushed away, so the mapper has to flip it to get forward
    // as +1.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f));   // stick pushed away: forward
    Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f));
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f));
    Send(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    Frame();
    EXPECT_NEAR(TouchControls::GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0);
    // The stick gives a turning rate and not a distance: 90 per second over one 1/60 s frame is
    // 1.5.
    EXPECT_NEAR(TouchControls::GetAxis("Mouse X"), 90.0f / 60.0f, 1e-3f);   // full tilt for one 1/60 s frame
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));
    EXPECT_TRUE(TouchControls::GetButtonDown("Jump"));
    // The trigger is analogue but acts as a button, so 0.9 must count as pressed and 0.2 as
    // released.
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f));
    Frame();
    EXPECT_FALSE(TouchControls::GetButton("Fire2"));
}

TEST_F(InputMapping, FocusLossReleasesEverythingHeld) {
    input->mapper().SetMouseCaptured(true);
    Send(Key(SDLK_w, true));
    Send(MouseButton(SDL_BUTTON_RIGHT, true));
    Frame();
    EXPECT_TRUE(TouchControls::GetButton("Aim"));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(e);
    Frame();
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_FALSE(TouchControls::GetButton("Aim"));
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Vertical"), 0);
}

TEST_F(InputMapping, DayAndNightAreHeldByTheirKeysAndByTouchButtonsOfTheirNames) {
    struct Case {
        SDL_Keycode key;
        const char* button;
        const char* other;
    };
    for (const Case& c : {Case{SDLK_l, "Day", "Night"}, Case{SDLK_n, "Night", "Day"}}) {
        SCOPED_TRACE(c.button);
        Send(Key(c.key, true));
        Frame();
        // A second frame with no new event tells a held button from one that is true only in the
        // frame of the press.
        Frame();
        EXPECT_TRUE(VirtualInput::GetButton(c.button)) << "held for as long as the key is";
        EXPECT_FALSE(VirtualInput::GetButton(c.other));
        Send(Key(c.key, false));
        Frame();
        EXPECT_FALSE(VirtualInput::GetButton(c.button));
        EXPECT_TRUE(VirtualInput::GetButtonUp(c.button));
    }
    // A phone's HUD may lay them out as touch buttons.
    TouchControlsLayout layout;
    TouchRegion night;
    // The name alone ties the region to the virtual button; nothing else here mentions Night's
    // key.
    night.name = "Night";
    night.center = {0.9f, 0.1f};
    layout.regions.push_back(night);
    // Replaces the whole layout, so this region is the only thing a finger can touch from here on.
    TouchControlsLayout::Set(layout);
    Send(Finger(SDL_FINGERDOWN, 4, 0.9f, 0.1f));
    Frame();
    EXPECT_TRUE(VirtualInput::GetButton("Night"));
    EXPECT_FALSE(VirtualInput::GetButton("Day"));
    Send(Finger(SDL_FINGERUP, 4, 0.9f, 0.1f));
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Night"));
    // Focus loss lets go of a held key's virtual button too.
    Send(Key(SDLK_l, true));
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(e);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Day"));
}

TEST_F(InputMapping, AFreePointerClicksTheUIAndEscapeFreesTheCapturedPointerBeforeItPauses) {
    Cursor::SetLocked(true);   // a level's controls show
    // Free (a dialogue, or after Escape): a click is the UI's, never a shot, and takes the pointer back.
    Send(MouseButton(SDL_BUTTON_LEFT, true));
    Frame();
    EXPECT_FALSE(TouchControls::GetButton("Fire2"));
    Send(MouseButton(SDL_BUTTON_LEFT, false));
    Frame();
    EXPECT_TRUE(input->mapper().wantsCapture());
    // Captured: Escape lets the pointer go and is no pause.
    input->mapper().SetMouseCaptured(true);
    Send(Key(SDLK_ESCAPE, true));
    Frame();
    EXPECT_FALSE(TouchControls::GetButtonDown("Pause"));
    Send(Key(SDLK_ESCAPE, false));
    Frame();
    EXPECT_FALSE(TouchControls::GetButtonUp("Pause"));
    EXPECT_FALSE(input->mapper().wantsCapture());
    input->mapper().SetMouseCaptured(false);   // as the window lets it go
    // Free: Escape (or P) is the pause key.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_p}) {
        Send(Key(k, true));
        Frame();
        EXPECT_TRUE(TouchControls::GetButtonDown("Pause")) << k;
        Send(Key(k, false));
        Frame();
    }
    // Captured, a held button is a game button and lets go even if the pointer is freed meanwhile.
    input->mapper().SetMouseCaptured(true);
    Send(MouseButton(SDL_BUTTON_LEFT, true));
    Frame();
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));
    input->mapper().SetMouseCaptured(false);
    Send(MouseButton(SDL_BUTTON_LEFT, false));
    Frame();
    EXPECT_FALSE(TouchControls::GetButton("Fire2"));
    Cursor::SetLocked(false);
}
