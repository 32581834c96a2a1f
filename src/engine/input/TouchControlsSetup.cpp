/*
 * Keeps the touch regions lined up with the on-screen widgets they belong to. Placed() copies the
 * configured regions and overwrites the placement of those that name a widget with the widget's
 * current rectangle. OnEnable installs the result, LateUpdate replaces it when a widget has moved,
 * appeared or gone, and OnDisable returns to the default layout.
 */
#include <algorithm>

#include "engine/ui/UIService.h"
#include "platform/Input.h"
#include "platform/UI.h"

std::vector<TouchRegion> TouchControlsSetup::Placed() const {
    std::vector<TouchRegion> placed = regions;
    const Vector2 screen = UI::screenSize();
    // Without a screen size the fractions below would divide by zero, so the configured placement
    // is used.
    if (screen.x <= 0 || screen.y <= 0) return placed;
    bool laidOut = false;
    for (TouchRegion& r : placed) {
        if (r.widget.empty()) continue;
        Transform* t = transform().Find(r.widget);
        const RectTransform* rt = t ? t->gameObject().GetComponent<RectTransform>() : nullptr;
        const bool shown = rt && t->gameObject().activeInHierarchy();
        UIRect box = shown ? rt->screenRect() : UIRect{};
        // A widget shown since the last layout has no rectangle yet: lay the UI out now, so a
        // finger that comes down in the same frame as the controls finds them.
        if (shown && (box.width <= 0 || box.height <= 0) && !laidOut) {
            // One extra layout serves the whole pass, even when several widgets, or one that
            // really is empty, have no size.
            laidOut = true;
            if (UIService* ui = UIService::Current()) ui->Layout();
            box = rt->screenRect();
        }
        // A missing or inactive widget has an empty box too, so its region takes no touches.
        r.hidden = box.width <= 0 || box.height <= 0;
        r.widgetActs = t && t->gameObject().GetComponent<Button>() != nullptr;
        if (r.hidden) continue;
        // The UI counts from the lower left, fingers from the upper left.
        Vector2 c = box.center();
        // On a 1280 by 720 screen a box centred at (960, 180) gives (0.75, 0.75).
        r.center = {c.x / screen.x, 1 - c.y / screen.y};
        r.size = {box.width / screen.x, box.height / screen.y};
        // Half the box's shorter side over the screen's shorter side, the measure HitTest
        // multiplies back.
        r.radius = std::min(box.width, box.height) * 0.5f / std::min(screen.x, screen.y);
    }
    return placed;
}

void TouchControlsSetup::OnEnable() {
    TouchControlsLayout layout;
    layout.regions = Placed();
    TouchControlsLayout::Set(std::move(layout));
}

void TouchControlsSetup::LateUpdate() {
    std::vector<TouchRegion> placed = Placed();
    const auto& current = TouchControlsLayout::Current().regions;
    // Compares the name and the values Placed() can change. Exact equality is enough, as an
    // unmoved widget yields the same numbers again.
    auto same = [](const TouchRegion& a, const TouchRegion& b) {
        return a.name == b.name && a.center == b.center && a.size == b.size && a.radius == b.radius &&
               a.hidden == b.hidden && a.widgetActs == b.widgetActs;
    };
    // The four-iterator form also treats lists of different length as unequal.
    if (std::equal(placed.begin(), placed.end(), current.begin(), current.end(), same)) return;
    TouchControlsLayout layout;
    layout.regions = std::move(placed);
    TouchControlsLayout::Set(std::move(layout));
}

void TouchControlsSetup::OnDisable() { TouchControlsLayout::Set(TouchControlsLayout::Default()); }
