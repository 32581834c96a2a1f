#pragma once
// Player input as the game reads it: the on-screen touch controls (joystick axes "Horizontal"
// and "Vertical", look-area axes "Mouse X" and "Mouse Y", buttons by name such as "Fire2"),
// the virtual-input buttons ("Reboot", "ZoomUp", "ZoomDown", "SpotOn", "Day", "Night"), and plain
// keys and axes. The window's backend (or a test, or the bot) writes the state each frame before
// any hook runs; game code only reads it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Scene.h"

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

// The desktop pointer: while locked (in play) it is hidden and its movement looks around; menus
// leave it free. Escape frees it until the next click; touch screens ignore it.
// The player's control settings, kept in the preferences store under these keys. A settings
// screen writes them and calls Reload() so the controls follow at once.
class InputSettings {
public:
    static constexpr const char* LookSensitivityX = "LookSensitivityX";   // float [0.05, 10], default 1
    static constexpr const char* LookSensitivityY = "LookSensitivityY";   // float [0.05, 10], default 1
    static constexpr const char* LookInvertY = "LookInvertY";             // int 0/1, default 0
    static constexpr const char* JoystickDeadZone = "JoystickDeadZone";   // float [0, 0.9], default 0.15
    static void Reload();
};

class Cursor {
public:
    static void SetLocked(bool locked);
    static bool locked();
};

// ---------------------------------------------------------------------------------------------
// The on-screen touch controls: named regions of the screen that fingers press. The HUD sets
// the layout to match its widgets; until then the default layout stands (a joystick bottom left,
// the look area over the right half, round buttons under the right thumb).

enum class TouchRegionKind { Joystick, LookArea, Button };
GS_ENUM_NAMES(TouchRegionKind, Joystick, LookArea, Button)
enum class TouchRegionShape { Circle, Rect };
GS_ENUM_NAMES(TouchRegionShape, Circle, Rect)

// Positions are fractions of the screen from its top-left corner, x right and y down (as
// fingers report them).
struct TouchRegion {
    std::string name;                  // a button's name ("Fire2"); for others a label
    TouchRegionKind kind = TouchRegionKind::Button;
    TouchRegionShape shape = TouchRegionShape::Circle;
    Vector2 center{0.5f, 0.5f};        // [0, 1] of the screen's width and height
    float radius = 0.08f;              // circle: fraction of the screen's shorter side; never under 24 dp
    Vector2 size{0.2f, 0.2f};          // rect: fractions of the width and height; never under 48 dp
    std::string axisX = "Horizontal";  // joystick and look-area axes
    std::string axisY = "Vertical";
    // The UI widget the region stands for, a path below the TouchControlsSetup's object
    // ("FireButton"). Its laid-out rectangle then sets the centre, radius and size, every frame.
    std::string widget;
    GS_RECORD(TouchRegion, name, kind, shape, center, radius, size, axisX, axisY, widget)

    // Run-time state of a widget's region (not data).
    bool hidden = false;       // its widget is hidden or has no area: no finger lands on it
    bool widgetActs = false;   // its widget is a UI button, which answers the finger itself: the
                               // region only keeps that finger from looking around or steering
};

class TouchControlsLayout {
public:
    std::vector<TouchRegion> regions;   // earlier regions win where they overlap

    // The region under a point (normalised, top-left origin), or -1. Small regions are
    // grown to the 48 dp a finger needs; hidden ones take no finger.
    int HitTest(Vector2 point, int screenWidth, int screenHeight, float dpi) const;
    static TouchControlsLayout Default();
    static void Set(TouchControlsLayout layout);
    static const TouchControlsLayout& Current();
    static constexpr float kMinTargetDp = 48;
};

// Puts its regions in force while enabled (a HUD's controls, a test's layout). A region with a
// widget follows that widget's rectangle as the UI lays it out (inside the screen's safe area),
// so moving, resizing or hiding a button moves, resizes or hides its region with it.
class TouchControlsSetup : public Behaviour {
public:
    std::vector<TouchRegion> regions;
    void OnEnable() override;
    void LateUpdate() override;   // follows the widgets
    void OnDisable() override;    // back to the default layout
    GS_FIELDS(TouchControlsSetup, regions)

private:
    // The regions as they stand now: the data's, with each widget's rectangle laid over.
    std::vector<TouchRegion> Placed() const;
};
