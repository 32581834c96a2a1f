/*
 * Switches a marker's mesh renderers off while its box on the screen overlaps a drawn HUD widget.
 * Late in each frame a marker projects its corners through the main camera and passes the
 * enclosing box to Covers, which compares it with a list of widget boxes shared by the markers.
 * The first query of a frame rebuilds that list from the control panel; later ones reuse it.
 */
#include "game/levelflow/HudClearance.h"

#include <algorithm>
#include <vector>

#include "game/levelflow/UIManager.h"
#include "platform/Render.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace {
// The shown widgets' boxes, gathered once a frame for every marker of the level.
struct WidgetBoxes {
    // No frame has been gathered yet, so the first query fills the list.
    int64_t frame = -1;
    std::vector<UIRect> boxes;
};
WidgetBoxes& Boxes() {
    static WidgetBoxes b;
    return b;
}

// Walks the panel with an explicit stack; the order doesn't matter, since only overlap is tested
// later. Skipping an inactive object or the crosshair drops everything below it too.
void Gather(const GameObject& panel, const GameObject* crosshair, std::vector<UIRect>& out) {
    std::vector<const Transform*> todo;
    for (const Transform* c : panel.transform().children()) todo.push_back(c);
    while (!todo.empty()) {
        const Transform* t = todo.back();
        todo.pop_back();
        const GameObject& go = t->gameObject();
        // The crosshair is where the player aims: the bar of the zombie in the sights belongs there.
        if (!go.activeInHierarchy() || &go == crosshair) continue;
        const auto* graphic = go.GetComponent<Graphic>();
        if (const auto* text = go.GetComponent<Text>(); text && text->text.empty()) continue;   // nothing drawn
        const auto* rt = go.GetComponent<RectTransform>();
        // A graphic with alpha 0.05 or less adds no box, and its children still go unopened
        // because it has a graphic.
        if (graphic && rt && graphic->isActiveAndEnabled() && graphic->color.a > 0.05f) {
            UIRect r = rt->screenRect();
            if (r.width > 0 && r.height > 0) out.push_back(r);
        }
        // A widget's own parts lie inside it; only containers without a picture are opened.
        if (!graphic)
            for (const Transform* c : t->children()) todo.push_back(c);
    }
}

// Strict comparisons: boxes sharing only an edge don't touch. With a spanning x 0 to 10 and b
// starting at 10, 10 < 10 fails.
bool Touch(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

bool HudClearance::Covers(const UIRect& box) {
    WidgetBoxes& cache = Boxes();
    if (cache.frame != Time::frameCount) {
        cache.frame = Time::frameCount;
        cache.boxes.clear();
        const UIManager* ui = UIManager::Instance.Get();
        // While the panel is hidden the list stays empty, so no marker is held back.
        if (ui && ui->GameControllPanel && ui->GameControllPanel->activeInHierarchy())
            Gather(*ui->GameControllPanel, ui->AimingImage.Get(), cache.boxes);
    }
    return std::any_of(cache.boxes.begin(), cache.boxes.end(), [&](const UIRect& w) { return Touch(box, w); });
}

void HudClearance::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Transform& t = transform();
    const Vector3 c = t.position();
    // Measured along the camera's own axes, so the box keeps its size however the marker is
    // turned.
    const Vector3 right = cam->transform().right() * halfSize.x, up = cam->transform().up() * halfSize.y;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool inFront = false;
    for (Vector3 corner : {c - right - up, c + right - up, c - right + up, c + right + up}) {
        Vector3 p = cam->WorldToScreenPoint(corner);
        inFront = inFront || p.z > 0;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Behind the camera nothing is drawn anyway.
    Show(!inFront || !Covers(UIRect{x0, y0, x1 - x0, y1 - y0}));
}

// LateUpdate no longer runs once disabled, so renderers left off would stay off.
void HudClearance::OnDisable() { Show(true); }

void HudClearance::Show(bool shown) {
    // Acts only on a change, sparing the search through the children on the other frames.
    if (hidden_ == !shown) return;
    hidden_ = !shown;
    for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(shown);
}
