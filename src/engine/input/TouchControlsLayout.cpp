/*
 * Decides which touch region a finger lands on and keeps the layout in force. Regions are stored
 * as fractions of the screen and turned into pixels at each hit test, so one layout serves
 * different screen sizes. The regions are searched in list order and the first hit wins, which
 * makes that order part of the layout: small controls go before the areas they overlap.
 */
#include <algorithm>
#include <cmath>

#include "platform/Input.h"

namespace {
TouchControlsLayout& CurrentLayout() {
    static TouchControlsLayout layout = TouchControlsLayout::Default();
    return layout;
}
} // namespace

// Takes a point in 0..1 from the upper left and returns the region's index, or -1 when nothing is
// hit. Hidden regions let the finger through to those behind them.
int TouchControlsLayout::HitTest(Vector2 point, int screenWidth, int screenHeight, float dpi) const {
    float w = static_cast<float>(std::max(1, screenWidth)), h = static_cast<float>(std::max(1, screenHeight));
    float minPx = kMinTargetDp * dpi / 160.0f;   // a finger's width
    Vector2 px(point.x * w, point.y * h);
    for (size_t i = 0; i < regions.size(); ++i) {
        const TouchRegion& r = regions[i];
        if (r.hidden) continue;
        Vector2 c(r.center.x * w, r.center.y * h);
        if (r.shape == TouchRegionShape::Circle) {
            // The radius is a fraction of the shorter side, so circles stay round: 0.11 on a 1280
            // by 720 screen gives 79.2 px. Regions smaller than the minimum target are enlarged
            // for the test only.
            float radius = std::max(r.radius * std::min(w, h), minPx * 0.5f);
            if (glm::length(px - c) <= radius) return static_cast<int>(i);
        } else {
            float hw = std::max(r.size.x * w, minPx) * 0.5f, hh = std::max(r.size.y * h, minPx) * 0.5f;
            if (std::abs(px.x - c.x) <= hw && std::abs(px.y - c.y) <= hh) return static_cast<int>(i);
        }
    }
    return -1;
}

TouchControlsLayout TouchControlsLayout::Default() {
    TouchControlsLayout l;
    auto button = [&](const char* name, float x, float y, float radius) {
        TouchRegion r;
        r.name = name;
        r.kind = TouchRegionKind::Button;
        r.center = {x, y};
        r.radius = radius;
        l.regions.push_back(r);
    };
    // Round buttons under the right thumb; the fire button is the largest.
    button("Fire2", 0.86f, 0.72f, 0.11f);
    button("Jump", 0.94f, 0.45f, 0.065f);
    button("Reload", 0.70f, 0.86f, 0.06f);
    button("Aim", 0.72f, 0.58f, 0.06f);
    button("Crouch", 0.94f, 0.92f, 0.055f);
    button("Run", 0.10f, 0.40f, 0.06f);
    button("Pause", 0.96f, 0.07f, 0.045f);
    TouchRegion stick;
    stick.name = "Joystick";
    stick.kind = TouchRegionKind::Joystick;
    stick.center = {0.16f, 0.74f};
    stick.radius = 0.17f;
    stick.axisX = "Horizontal";
    stick.axisY = "Vertical";
    l.regions.push_back(stick);
    // Covers the right half at full height (x from 0.5 to 1), underneath most of the buttons. It
    // must stay last, or it would take their touches.
    TouchRegion look;
    look.name = "Look";
    look.kind = TouchRegionKind::LookArea;
    look.shape = TouchRegionShape::Rect;
    look.center = {0.75f, 0.5f};
    look.size = {0.5f, 1.0f};
    look.axisX = "Mouse X";
    look.axisY = "Mouse Y";
    l.regions.push_back(look);
    return l;
}

// Overwrites the one shared object, so a reference from Current() shows the new layout, but
// references to its old regions no longer hold.
void TouchControlsLayout::Set(TouchControlsLayout layout) { CurrentLayout() = std::move(layout); }
const TouchControlsLayout& TouchControlsLayout::Current() { return CurrentLayout(); }
