/*
 * Turns SDL keyboard, mouse, touch and gamepad events into the named buttons and axes that
 * InputState holds. HandleEvent updates the raw state of each device and then calls Publish, which
 * works out through ActionHeld which actions are held and reports those that changed. Movement is
 * only summed up by the events; EndFrame turns the sums, the sticks and the fingers' positions
 * into axis values and clears the sums, so it belongs once in each frame, after that frame's
 * events. The Bindings table links devices to actions, and the current TouchControlsLayout does
 * the same for fingers.
 */
#include "engine/input/InputMapper.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Debug.h"
#include "platform/Prefs.h"

namespace {
// One action of the desktop and gamepad mapping; its name is the touch-control button name.
struct Binding {
    const char* action;
    std::vector<SDL_Keycode> keys;
    std::vector<int> mouseButtons;
    std::vector<SDL_GameControllerButton> padButtons;
    SDL_GameControllerAxis padTrigger = SDL_CONTROLLER_AXIS_INVALID;
};

// Built at the first call and shared by ActionNames, ActionHeld and Publish, so a new row is
// listed, tested and published without further code. One key or button may serve several rows, as
// the left mouse button does for "Fire2" and "Fire".
const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> b = [] {
        std::vector<Binding> v = {
            // The HUD's fire button is "Fire2"; "Fire" is the same trigger for code that names it so.
            {"Fire2", {}, {SDL_BUTTON_LEFT}, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
            {"Fire", {}, {SDL_BUTTON_LEFT}, {}, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
            {"Aim", {}, {SDL_BUTTON_RIGHT}, {}, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
            {"Run", {SDLK_LSHIFT, SDLK_RSHIFT}, {}, {SDL_CONTROLLER_BUTTON_LEFTSTICK}},
            {"Jump", {SDLK_SPACE}, {}, {SDL_CONTROLLER_BUTTON_A}},
            {"Crouch", {SDLK_c, SDLK_LCTRL}, {}, {SDL_CONTROLLER_BUTTON_B}},
            {"Reload", {SDLK_r}, {}, {SDL_CONTROLLER_BUTTON_X}},
            {"WeaponNext", {}, {}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_Y}},
            {"WeaponPrevious", {}, {}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}},
            {"Flashlight", {SDLK_f}, {}, {SDL_CONTROLLER_BUTTON_DPAD_UP}},
            {"Heal", {SDLK_h}, {}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}},
            {"Pause", {SDLK_ESCAPE, SDLK_p}, {}, {SDL_CONTROLLER_BUTTON_START}},
            // The level's day and night switch (virtual-input buttons of its lighting prop).
            {"Day", {SDLK_l}, {}, {}},
            {"Night", {SDLK_n}, {}, {}},
        };
        // The number row counts from 1 as the HUD's weapon strip does from its left end: key 1 is
        // the first weapon ("Weapon0", the pistol), ..., key 8 the eighth; 9 and 0 name the
        // slots after them.
        static const char* const slots[] = {"Weapon0", "Weapon1", "Weapon2", "Weapon3", "Weapon4",
                                            "Weapon5", "Weapon6", "Weapon7", "Weapon8", "Weapon9"};
        const SDL_Keycode digits[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_0};
        for (int i = 0; i < 10; ++i) v.push_back({slots[i], {digits[i]}, {}, {}});
        return v;
    }();
    return b;
}

constexpr float kTriggerPressed = 0.5f;   // of full travel
// The order is the index into `standard` in EndFrame: 0 and 1 take the stick, 2 and 3 the look.
const char* const kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// `clamped` is only ever set, never cleared, so the caller starts it at false. NaN and both
// infinities give `lo`, because std::clamp would let a NaN through.
float Clamp(float v, float lo, float hi, bool& clamped) {
    if (!std::isfinite(v)) {
        clamped = true;
        return lo;
    }
    float c = std::clamp(v, lo, hi);
    clamped = clamped || c != v;
    return c;
}
} // namespace

InputMapper::Settings InputMapper::LoadSettings() {
    Settings s;
    auto load = [](const char* key, float def, float lo, float hi) {
        float v = Prefs::GetFloat(key, def);
        bool clamped = false;
        float c = Clamp(v, lo, hi, clamped);
        // A value that is no number says nothing about the player's wish, so the default replaces
        // the lower bound Clamp returned. A stored sensitivity of 25 becomes 10, a stored NaN the
        // default; both are logged.
        if (!std::isfinite(v)) c = def;
        if (clamped)
            Debug::LogWarning(std::string("input: the stored \"") + key + "\" (" + std::to_string(v) + ") is outside " +
                              std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(c));
        return c;
    };
    // The value `s` was created with serves as the default for a missing preference.
    s.lookSensitivityX = load(kPrefLookSensitivityX, s.lookSensitivityX, 0.05f, 10);
    s.lookSensitivityY = load(kPrefLookSensitivityY, s.lookSensitivityY, 0.05f, 10);
    s.deadZone = load(kPrefJoystickDeadZone, s.deadZone, 0, 0.9f);
    s.invertY = Prefs::GetInt(kPrefLookInvertY, 0) != 0;
    return s;
}

const std::vector<std::string>& InputMapper::ActionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& b : Bindings()) n.push_back(b.action);
        return n;
    }();
    return names;
}

// The lower-case SDL name, such as "left shift", is the form held in keys_. Events, bindings and
// the literals in KeyboardStick must all agree on it, or a held key is not found.
std::string InputMapper::KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of a non-ASCII key name can be.
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

void InputMapper::SetScreen(int width, int height, float dpi) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // 160 dpi is the density at which one dp is one pixel; it stands in when the real one is not
    // known.
    dpi_ = dpi > 0 ? dpi : 160;
}

void InputMapper::Reset() {
    // Keys are also published under their own names, which Publish does not cover, so they are
    // released here while keys_ still lists them. published_ is left alone: Publish needs it to
    // see which actions go from held to released.
    for (auto& k : keys_) InputState::SetButton(InputState::Source::Key, k, false);
    keys_.clear();
    mouseButtons_ = {};
    fingers_.clear();
    pads_.clear();
    mouseDx_ = mouseDy_ = wheel_ = 0;
    touchLookDp_ = {0, 0};
    Publish();   // every held button is released
}

// Every event type handled here ends in Publish, even when its case breaks early; that is
// harmless, since Publish reports changes only. Other types return without it.
void InputMapper::HandleEvent(const SDL_Event& e) {
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            bool down = e.type == SDL_KEYDOWN;
            // Escape first hands the pointer back, so the HUD's buttons can be clicked; with the
            // pointer free it is a pause key.
            if (e.key.keysym.sym == SDLK_ESCAPE && (down ? mouseCaptured_ : escapeFreed_)) {
                // escapeFreed_ marks that this press was used to free the pointer, so its release
                // is swallowed as well. Press while captured: both flags are set. Release:
                // escapeFreed_ is cleared and escaped_ stays. The next press with the pointer free
                // goes through as an ordinary key.
                escaped_ = escaped_ || down;
                escapeFreed_ = down;
                break;
            }
            if (down) keys_.insert(name);
            else keys_.erase(name);
            InputState::SetButton(InputState::Source::Key, name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseCaptured_) break;   // fingers come as finger events
            // Several motion events can arrive within a frame, so they add up until EndFrame uses
            // them.
            mouseDx_ += static_cast<float>(e.motion.xrel);
            mouseDy_ += static_cast<float>(e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button;
            // SDL counts buttons from 1; extra buttons beyond the array are ignored.
            if (b < 1 || b >= static_cast<int>(mouseButtons_.size())) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && !mouseCaptured_) {
                // A free pointer's click belongs to the UI under it (a dialogue's next button, a
                // HUD button): it is never a shot. In a level it also takes the pointer back.
                if (Cursor::locked()) escaped_ = false;
                break;
            }
            // A release gets here even with the pointer free, so a button pressed while it was
            // captured cannot stay held.
            mouseButtons_[static_cast<size_t>(b)] = down;
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports the opposite sign; turning it back makes positive mean the
            // same on every system.
            float y = static_cast<float>(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            wheel_ += y;
            // One notch is one zoom step: a press and release within the frame.
            const char* zoom = y > 0 ? "ZoomUp" : (y < 0 ? "ZoomDown" : nullptr);
            if (zoom) {
                InputState::SetButton(InputState::Source::Virtual, zoom, true);
                InputState::SetButton(InputState::Source::Virtual, zoom, false);
            }
            break;
        }
        case SDL_FINGERDOWN: {
            Vector2 p(e.tfinger.x, e.tfinger.y);
            Finger f;
            // The region is chosen once, at the touch, and kept while the finger slides, so a
            // thumb may leave a joystick's circle and still steer it. A negative region means that
            // the finger controls nothing.
            f.region = layout.HitTest(p, width_, height_, dpi_);
            f.start = f.last = f.now = p;
            fingers_[e.tfinger.fingerId] = f;
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            // After a Reset a finger may still be on the screen; its motion is ignored until it
            // touches anew.
            if (it == fingers_.end()) break;
            Finger& f = it->second;
            Vector2 p(e.tfinger.x, e.tfinger.y);
            // Finger positions are fractions of the screen, so a move of 0.1 on a 1080 pixel width
            // is 108 pixels before ToDp. The step is taken from f.now, which must therefore be
            // updated afterwards.
            if (f.region >= 0 && f.region < static_cast<int>(layout.regions.size()) &&
                layout.regions[static_cast<size_t>(f.region)].kind == TouchRegionKind::LookArea)
                touchLookDp_ += Vector2(ToDp((p.x - f.now.x) * static_cast<float>(width_)),
                                        ToDp((p.y - f.now.y) * static_cast<float>(height_)));
            f.now = p;
            break;
        }
        case SDL_FINGERUP: fingers_.erase(e.tfinger.fingerId); break;
        // Forgetting the pad also drops what it held, and the Publish below releases those
        // actions.
        case SDL_CONTROLLERDEVICEREMOVED: pads_.erase(e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
            // The axis runs from -32768 to 32767, so its lowest value would come out just under -1
            // without the clamp. The pad's entry is made by its first event.
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                pads_[e.caxis.which].axes[e.caxis.axis] = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                pads_[e.cbutton.which].buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        case SDL_WINDOWEVENT:
            // Keys and buttons held when the window lost focus never send their release.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Reset();
                mouseCaptured_ = false;
            }
            break;
        default: return;
    }
    Publish();
}

// One held source is enough: a finger, a key, a mouse button or any of the pads. A name without a
// row in Bindings can be held by touch only.
bool InputMapper::ActionHeld(const std::string& action) const {
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    for (auto& [id, f] : fingers_)
        if (f.region >= 0 && f.region < static_cast<int>(layout.regions.size())) {
            const TouchRegion& r = layout.regions[static_cast<size_t>(f.region)];
            // A UI button's region only holds the finger; the button's own press is the one
            // the game hears, so one touch never acts twice.
            if (r.kind == TouchRegionKind::Button && !r.widgetActs && r.name == action) return true;
        }
    for (auto& b : Bindings()) {
        if (action != b.action) continue;
        for (auto k : b.keys)
            if (keys_.count(KeyName(k))) return true;
        for (int m : b.mouseButtons)
            if (mouseButtons_[static_cast<size_t>(m)]) return true;
        for (auto& [id, pad] : pads_) {
            for (auto pb : b.padButtons)
                if (pad.buttons[static_cast<size_t>(pb)]) return true;
            // The INVALID test has to come first, since that value is negative and cannot be an
            // index. The trigger must pass the threshold: exactly 0.5 is not pressed yet.
            if (b.padTrigger != SDL_CONTROLLER_AXIS_INVALID && pad.axes[static_cast<size_t>(b.padTrigger)] > kTriggerPressed)
                return true;
        }
    }
    return false;
}

// Passes on changes only, compared with what was last sent. A name seen for the first time is sent
// even when it is not held, so InputState learns of it.
void InputMapper::Publish() {
    auto publish = [&](InputState::Source source, const std::string& name, bool held) {
        auto it = published_.find(name);
        bool was = it != published_.end() && it->second;
        if (was == held && it != published_.end()) return;
        published_[name] = held;
        InputState::SetButton(source, name, held);
    };
    // All devices are published under the Touch source, because the actions carry the names of the
    // touch buttons.
    for (auto& b : Bindings()) publish(InputState::Source::Touch, b.action, ActionHeld(b.action));
    // Adds buttons that only the layout knows. A name that is also in Bindings gives the same
    // answer again, so the second call sends nothing.
    for (auto& r : TouchControlsLayout::Current().regions)
        if (r.kind == TouchRegionKind::Button) publish(InputState::Source::Touch, r.name, ActionHeld(r.name));
    // The flashlight, the scope's zoom and the day/night switch are virtual-input buttons of the
    // game's props.
    bool spot = ActionHeld("Flashlight");
    // Combined over all pads before publishing, so an idle pad does not release what another one
    // holds.
    bool padZoomUp = false, padZoomDown = false;
    for (auto& [id, pad] : pads_) {
        padZoomUp = padZoomUp || pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT];
        padZoomDown = padZoomDown || pad.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT];
    }
    // Each name has its own memory of the last state. ZoomUp and ZoomDown follow the pads alone
    // here; the wheel sends its short presses straight from HandleEvent.
    auto publishVirtual = [&](const char* name, bool held, bool& last) {
        if (held == last) return;
        last = held;
        InputState::SetButton(InputState::Source::Virtual, name, held);
    };
    publishVirtual("SpotOn", spot, spotOn_);
    publishVirtual("ZoomUp", padZoomUp, zoomUp_);
    publishVirtual("ZoomDown", padZoomDown, zoomDown_);
    // Day and night: their keys, or touch buttons of those names.
    publishVirtual("Day", ActionHeld("Day"), day_);
    publishVirtual("Night", ActionHeld("Night"), night_);
}

// Works on the length, not on each axis, so the direction is kept. The rest of the travel is
// stretched to start at 0, which avoids a jump at the edge: with a dead zone of 0.2 a length of
// 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A length over 1 comes out as 1.
Vector2 InputMapper::DeadZone(Vector2 v) const {
    float len = glm::length(v);
    // The upper limit keeps 1 - dz from reaching zero in the division below.
    float dz = std::clamp(settings.deadZone, 0.0f, 0.9f);
    // Also catches a zero vector with no dead zone, which would otherwise be divided by its length
    // of 0.
    if (len <= dz) return {0, 0};
    float scaled = std::min(1.0f, (len - dz) / (1 - dz));
    return v / len * scaled;
}

Vector2 InputMapper::KeyboardStick() const {
    // Gives a bool, so holding both "d" and "right" counts once; opposite keys cancel out.
    auto held = [&](const char* a, const char* b) { return keys_.count(a) || keys_.count(b); };
    Vector2 v(static_cast<float>(held("d", "right")) - static_cast<float>(held("a", "left")),
              static_cast<float>(held("w", "up")) - static_cast<float>(held("s", "down")));
    float len = glm::length(v);
    // "w" and "d" together give (1, 1) with length 1.41; scaled to about (0.71, 0.71), a diagonal
    // is no faster than a straight line.
    return len > 1 ? v / len : v;
}

void InputMapper::EndFrame(float dt) {
    const TouchControlsLayout& layout = TouchControlsLayout::Current();
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Sums per axis name; the four standard axes always get a value.
    std::array<float, 4> standard{};
    // Values for a standard axis are collected, because several sources share it and a later
    // SetAxis could replace an earlier one; other names go out directly.
    auto add = [&](const std::string& name, float v) {
        for (size_t i = 0; i < 4; ++i)
            if (name == kAxisNames[i]) {
                standard[i] += v;
                return;
            }
        InputState::SetAxis(InputState::Source::Touch, name, v);
    };

    Vector2 stick = KeyboardStick();
    Vector2 look(0, 0);
    // Mouse and touch y grow downwards while looking up is positive, hence the minus. Both are
    // distances already covered in this frame, so neither is multiplied by dt.
    if (mouseCaptured_) look += Vector2(mouseDx_, -mouseDy_) * settings.mouseScale;
    look += Vector2(touchLookDp_.x, -touchLookDp_.y) * settings.touchLookScale;
    for (auto& [id, pad] : pads_) {
        stick += DeadZone({pad.axes[SDL_CONTROLLER_AXIS_LEFTX], -pad.axes[SDL_CONTROLLER_AXIS_LEFTY]});
        // A held stick is a speed, not a distance: dt makes the turn per second the same at any
        // frame rate.
        look += DeadZone({pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], -pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]}) *
                (settings.gamepadLookSpeed * dt);
    }
    for (auto& [fid, f] : fingers_) {
        if (f.region < 0 || f.region >= static_cast<int>(layout.regions.size())) continue;
        const TouchRegion& r = layout.regions[static_cast<size_t>(f.region)];
        if (r.kind != TouchRegionKind::Joystick) continue;
        // The radius is a fraction of the shorter screen side: 0.1 on 1920 by 1080 is 108 pixels.
        // It is never less than half the smallest target size, which also keeps the divisor above
        // small values on tiny screens.
        float radiusPx = std::max(r.radius * std::min(w, h), TouchControlsLayout::kMinTargetDp * dpi_ / 160.0f * 0.5f);
        // Measured from the region's centre and not from where the finger landed, so a touch near
        // the rim deflects the stick at once.
        Vector2 d((f.now.x - r.center.x) * w, -(f.now.y - r.center.y) * h);   // screen y runs down
        Vector2 v = d / radiusPx;
        if (glm::length(v) > 1) v = glm::normalize(v);
        v = DeadZone(v);
        // The movement joystick joins the keyboard and the pads, so that the limit below applies
        // to their sum.
        if (r.axisX == "Horizontal" && r.axisY == "Vertical") stick += v;
        else {
            add(r.axisX, v.x);
            add(r.axisY, v.y);
        }
    }
    // Keyboard, pads and touch together may not move faster than one full stick; shorter vectors
    // keep their analogue strength.
    if (glm::length(stick) > 1) stick = glm::normalize(stick);
    // Applied to the sum, so one sensitivity and one inversion hold for mouse, touch area and pad
    // alike.
    look.x *= settings.lookSensitivityX;
    look.y *= settings.lookSensitivityY * (settings.invertY ? -1.0f : 1.0f);
    standard[0] += stick.x;
    standard[1] += stick.y;
    // Added rather than assigned, since a touch joystick with "Mouse X" or "Mouse Y" as its axis
    // has already put its share there.
    standard[2] += look.x;
    standard[3] += look.y;
    // The same totals are written under both sources, so neither keeps a value from an earlier
    // frame.
    for (size_t i = 0; i < 4; ++i) {
        InputState::SetAxis(InputState::Source::Touch, kAxisNames[i], standard[i]);
        InputState::SetAxis(InputState::Source::Key, kAxisNames[i], standard[i]);
    }
    InputState::SetAxis(InputState::Source::Key, "Mouse ScrollWheel", wheel_ * 0.1f);
    // These are sums for one frame; left in place, the last movement would go on turning the view.
    // Finger and stick positions stay, because they hold until the next event.
    mouseDx_ = mouseDy_ = wheel_ = 0;
    touchLookDp_ = {0, 0};
    for (auto& [fid, f] : fingers_) f.last = f.now;
}
