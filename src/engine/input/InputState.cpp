/*
 * Holds the process-wide input state, in one channel of named axes and buttons for each source,
 * and derives the "went down" and "went up" edges from it. SetAxis and SetButton write as events
 * arrive, BeginFrame then turns the button changes since its last call into edges, and the
 * TouchControls, VirtualInput and Input functions at the end read their own channel. Held follows
 * SetButton at once, while Down and Up stay fixed until the next BeginFrame. BeginFrame therefore
 * has to run once a frame, after that frame's events and before the game reads them.
 */
#include "platform/Input.h"

#include <map>
#include <string>

namespace {
struct HeldButton {   // named apart from the UI's Button: unity batches share a scope
    bool held = false;
    bool wasHeld = false;     // at the last frame start
    bool down = false;
    bool up = false;
    bool pressedSince = false;   // a tap that began and ended between two frames still counts
};
struct InputChannel {
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, HeldButton, std::less<>> buttons;
};
// Indexed by the Source value itself, so the enum's values must stay within 0 to 2.
InputChannel channels[3];
InputChannel& Of(InputState::Source s) { return channels[static_cast<int>(s)]; }
} // namespace

void InputState::SetAxis(Source source, std::string_view name, float value) {
    auto& axes = Of(source).axes;
    // The maps compare transparently, so looking up a string_view builds no std::string; one is
    // made only when a name is first stored.
    auto it = axes.find(name);
    if (it == axes.end()) axes.emplace(std::string(name), value);
    else it->second = value;
}

void InputState::SetButton(Source source, std::string_view name, bool held) {
    auto& buttons = Of(source).buttons;
    auto it = buttons.find(name);
    if (it == buttons.end()) it = buttons.emplace(std::string(name), HeldButton{}).first;
    it->second.held = held;
    // Stays set after a release until BeginFrame clears it; without it a press and release between
    // two frames would leave no trace.
    if (held) it->second.pressedSince = true;
}

float InputState::Axis(Source source, std::string_view name) {
    auto& axes = Of(source).axes;
    auto it = axes.find(name);
    // A name that was not written yet reads as 0, and likewise a button as not held, so readers
    // need no registration.
    return it == axes.end() ? 0.0f : it->second;
}

static const HeldButton* FindButton(InputState::Source source, std::string_view name) {
    auto& buttons = Of(source).buttons;
    auto it = buttons.find(name);
    return it == buttons.end() ? nullptr : &it->second;
}

bool InputState::Held(Source source, std::string_view name) {
    auto* b = FindButton(source, name);
    return b && b->held;
}
bool InputState::Down(Source source, std::string_view name) {
    auto* b = FindButton(source, name);
    return b && b->down;
}
bool InputState::Up(Source source, std::string_view name) {
    auto* b = FindButton(source, name);
    return b && b->up;
}

void InputState::BeginFrame() {
    for (auto& ch : channels)
        for (auto& [name, b] : ch.buttons) {
            bool tapped = b.pressedSince && !b.held;   // pressed and released between two frames
            // For a tap between two frames held and wasHeld are false and pressedSince is true, so
            // down and up are both true in this one frame, and both false in the next. For a
            // longer press down comes in the first frame and up in the frame after the release.
            b.down = !b.wasHeld && (b.held || b.pressedSince);
            b.up = (b.wasHeld && !b.held) || (!b.wasHeld && tapped);
            b.wasHeld = b.held;
            b.pressedSince = false;
        }
}

void InputState::Reset() {
    for (auto& ch : channels) {
        // Dropping the entries also drops wasHeld, so a button held at the reset gives no up edge
        // afterwards.
        ch.axes.clear();
        ch.buttons.clear();
    }
}

float TouchControls::GetAxis(std::string_view n) { return InputState::Axis(InputState::Source::Touch, n); }
bool TouchControls::GetButton(std::string_view n) { return InputState::Held(InputState::Source::Touch, n); }
bool TouchControls::GetButtonDown(std::string_view n) { return InputState::Down(InputState::Source::Touch, n); }
bool TouchControls::GetButtonUp(std::string_view n) { return InputState::Up(InputState::Source::Touch, n); }
bool VirtualInput::GetButton(std::string_view n) { return InputState::Held(InputState::Source::Virtual, n); }
bool VirtualInput::GetButtonDown(std::string_view n) { return InputState::Down(InputState::Source::Virtual, n); }
bool VirtualInput::GetButtonUp(std::string_view n) { return InputState::Up(InputState::Source::Virtual, n); }
bool Input::GetKey(std::string_view k) { return InputState::Held(InputState::Source::Key, k); }
bool Input::GetKeyDown(std::string_view k) { return InputState::Down(InputState::Source::Key, k); }
bool Input::GetKeyUp(std::string_view k) { return InputState::Up(InputState::Source::Key, k); }
float Input::GetAxis(std::string_view n) { return InputState::Axis(InputState::Source::Key, n); }
