/*
 * Turns scripted touches into SDL finger events and UI pointer calls. Down, Move and Up check the
 * stored state of their finger before they go through Send, so each finger's events keep the order
 * of press, motions and a single release. The static helpers give positions in the same top-left
 * fractions that Down and TapAt take, so their results can be passed straight on.
 */
#include "app/bot/BotFingers.h"

#include <SDL_events.h>

#include <algorithm>

#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace {
// Finger ids far from any a touch screen hands out, so a real touch never takes over one.
constexpr SDL_FingerID kFirstFingerId = 9000;

const TouchRegion* FindRegion(std::string_view name) {
    for (const TouchRegion& r : TouchControlsLayout::Current().regions)
        if (r.name == name) return &r;
    return nullptr;
}
} // namespace

Vector2 BotFingers::ScreenSize() {
    // At least one pixel each way, because RegionRadius divides by this size.
    return {static_cast<float>(std::max(1, Screen::width)), static_cast<float>(std::max(1, Screen::height))};
}

void BotFingers::Send(unsigned type, Finger f, Vector2 p, Vector2 delta) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = kFirstFingerId + f;
    e.tfinger.x = p.x;
    e.tfinger.y = p.y;
    e.tfinger.dx = delta.x;
    e.tfinger.dy = delta.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    // Either receiver may be null; the other still gets the touch.
    if (input_) input_->HandleEvent(e);
    if (!ui_) return;
    // The UI counts screen pixels from the bottom-left corner; slot f is this finger's pointer.
    Vector2 size = ui_->screenSize();
    // The y axis is flipped: on a 1000 x 500 screen, (0.25, 0.2) becomes pixel (250, 400).
    Vector2 px(p.x * size.x, (1 - p.y) * size.y);
    if (type == SDL_FINGERDOWN) ui_->PointerDown(f, px);
    else if (type == SDL_FINGERMOTION) ui_->PointerMove(f, px);
    else ui_->PointerUp(f, px);
}

void BotFingers::Down(Finger f, Vector2 p) {
    // A finger still down is lifted at its old place first, so two presses never follow each other
    // without a release.
    if (state_[f].down) Up(f);
    p = glm::clamp(p, Vector2(0, 0), Vector2(1, 1));
    state_[f] = {true, p};
    Send(SDL_FINGERDOWN, f, p, {0, 0});
}

void BotFingers::Move(Finger f, Vector2 p) {
    if (!state_[f].down) return;
    p = glm::clamp(p, Vector2(0, 0), Vector2(1, 1));
    // Compared after clamping, so pushing on against a screen edge sends nothing.
    if (p == state_[f].pos) return;
    Vector2 delta = p - state_[f].pos;
    state_[f].pos = p;
    Send(SDL_FINGERMOTION, f, p, delta);
}

void BotFingers::Up(Finger f) {
    if (!state_[f].down) return;
    state_[f].down = false;
    Send(SDL_FINGERUP, f, state_[f].pos, {0, 0});
}

void BotFingers::UpAll() {
    for (int f = 0; f < Count; ++f) Up(static_cast<Finger>(f));
}

void BotFingers::TapAt(Vector2 p) {
    Down(Tap, p);
    Up(Tap);
}

bool BotFingers::RegionCentre(std::string_view name, Vector2& p) {
    const TouchRegion* r = FindRegion(name);
    // A button that is not on the screen (the tutorial holds it back) cannot be pressed.
    if (!r || r->hidden) return false;
    p = r->center;
    return true;
}

Vector2 BotFingers::RegionRadius(std::string_view name) {
    const TouchRegion* r = FindRegion(name);
    Vector2 size = ScreenSize();
    float px = r ? r->radius * std::min(size.x, size.y) : 0;
    // No smaller than half the minimum target size, converted from dp at 160 to the inch; an
    // unknown region gets just this minimum. A larger radius of 0.1 on a 2000 x 1000 screen is 100
    // px, returned as (0.05, 0.1).
    px = std::max(px, TouchControlsLayout::kMinTargetDp * Screen::dpi / 160.0f * 0.5f);
    return {px / size.x, px / size.y};
}

bool BotFingers::WidgetCentre(const GameObject& widget, Vector2& p) {
    if (!widget.activeInHierarchy()) return false;
    const RectTransform* rt = widget.GetComponent<RectTransform>();
    if (!rt) return false;
    UIRect r = rt->screenRect();
    Vector2 size = UI::screenSize();
    Vector2 c = r.center();
    // Undoes the flip in Send, so a tap here lands on the widget's centre.
    p = {c.x / size.x, 1 - c.y / size.y};
    return true;
}
