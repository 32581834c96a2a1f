#pragma once
// Turns SDL events (keyboard, relative mouse, fingers, game controllers) into the input state
// the game reads: touch-control axes and buttons, virtual-input buttons, plain keys and axes.
// Pure data in, data out: tests feed it synthetic SDL_Event structs without a window.
#include <SDL_events.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"

class InputMapper {
public:
    struct Settings {
        float lookSensitivityX = 1;      // multiplies horizontal look [0.05, 10]
        float lookSensitivityY = 1;      // multiplies vertical look [0.05, 10]
        bool invertY = false;            // pushing up looks down
        float deadZone = 0.15f;          // stick and touch-joystick travel ignored near the centre [0, 0.9]
        float mouseScale = 0.1f;         // look units per pixel of mouse movement
        float touchLookScale = 0.25f;    // look units per dp of finger movement
        float gamepadLookSpeed = 90;     // look units per second at full right-stick tilt
    };
    // The stored settings' keys in the preferences store.
    static constexpr const char* kPrefLookSensitivityX = InputSettings::LookSensitivityX;
    static constexpr const char* kPrefLookSensitivityY = InputSettings::LookSensitivityY;
    static constexpr const char* kPrefLookInvertY = InputSettings::LookInvertY;
    static constexpr const char* kPrefJoystickDeadZone = InputSettings::JoystickDeadZone;
    // Reads the four keys (defaults when absent), clamping values outside their ranges.
    static Settings LoadSettings();

    Settings settings;

    void SetScreen(int width, int height, float dpi);
    // Mouse movement only looks while the pointer is captured by the window.
    void SetMouseCaptured(bool captured) { mouseCaptured_ = captured; }
    bool mouseCaptured() const { return mouseCaptured_; }
    // The window should hold the pointer: the game locked it and Escape has not let it go.
    bool wantsCapture() const { return Cursor::locked() && !escaped_; }

    // Buttons change at once (a tap inside one frame still counts); axes are summed up.
    void HandleEvent(const SDL_Event& e);
    // Writes this frame's axes; dt is the frame's real length [s].
    void EndFrame(float dt);
    void Reset();

    // The actions of the desktop and gamepad bindings, as touch-control button names.
    static const std::vector<std::string>& ActionNames();
    // "w", "space", "left shift", "escape", "f3", "1": the plain key names.
    static std::string KeyName(SDL_Keycode key);

private:
    struct Finger {
        int region = -1;
        Vector2 start, last, now;   // normalised
    };
    struct Pad {
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    };
    void Publish();
    bool ActionHeld(const std::string& action) const;
    Vector2 DeadZone(Vector2 v) const;
    Vector2 KeyboardStick() const;
    float ToDp(float px) const { return px * 160.0f / dpi_; }

    std::set<std::string, std::less<>> keys_;       // held
    std::array<bool, 6> mouseButtons_{};            // SDL_BUTTON_LEFT .. X2
    float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
    std::map<SDL_FingerID, Finger> fingers_;
    Vector2 touchLookDp_{0, 0};
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<std::string, bool, std::less<>> published_;
    int width_ = 1280, height_ = 720;
    float dpi_ = 160;
    bool mouseCaptured_ = false, escaped_ = false;
    bool escapeFreed_ = false;   // the Escape held now freed the pointer: its release is not a pause
    // Virtual buttons held by a pad, a key or a touch button.
    bool zoomUp_ = false, zoomDown_ = false, spotOn_ = false, day_ = false, night_ = false;
};
