#pragma once
// Player input as the game reads it: the on-screen touch controls (joystick axes "Horizontal"
// and "Vertical", look-area axes "Mouse X" and "Mouse Y", buttons by name such as "Fire2"),
// the virtual-input buttons ("Reboot", "ZoomUp", "ZoomDown", "SpotOn", "Day", "Night"), and plain
// keys and axes. The window's backend (or a test, or the bot) writes the state each frame before
// any hook runs; game code only reads it.
#include <string>
#include <string_view>

// Touch-control axes and buttons (the HUD's joystick, look area and round buttons).
class TouchControls {
public:
    static float GetAxis(std::string_view name);          // [-1, 1] for the joystick; look deltas per frame
    static bool GetButton(std::string_view name);         // held
    static bool GetButtonDown(std::string_view name);     // went down this frame
    static bool GetButtonUp(std::string_view name);       // went up this frame
};

// Virtual-input buttons pressed by on-screen elements of props and cameras.
class VirtualInput {
public:
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

// Plain input: keys by name ("space", "f", "escape", "1"), and axes of the plain input map.
class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    static float GetAxis(std::string_view name);
};

// The writable side: backends, tests and the bot set values here. Presses and releases are
// seen as "down"/"up" in the frame after they were set, once.
class InputState {
public:
    enum class Source { Touch, Virtual, Key };
    static void SetAxis(Source source, std::string_view name, float value);
    static void SetButton(Source source, std::string_view name, bool held);
    static float Axis(Source source, std::string_view name);
    static bool Held(Source source, std::string_view name);
    static bool Down(Source source, std::string_view name);
    static bool Up(Source source, std::string_view name);
    // Called by the engine at the start of each frame: latches this frame's downs and ups.
    static void BeginFrame();
    static void Reset();
};
