#pragma once
// What a player must be able to see and press on a shown panel, checked on the laid-out UI: no
// element runs off the screen, no label spills out of its box, no two controls or labels overlap,
// and every control is a touch target of at least 48 dp. Each fault comes back as one line naming
// the object, so a failing test says what to move.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace panelchecks {

inline bool IsUnder(const GameObject& child, const GameObject& parent) {
    for (Transform* t = child.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &parent) return true;
    return false;
}

inline std::string Describe(const UIRect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

inline bool Overlap(const UIRect& a, const UIRect& b, float margin = 1) {
    return a.x + margin < b.x + b.width && b.x + margin < a.x + a.width && a.y + margin < b.y + b.height &&
           b.y + margin < a.y + a.height;
}

// The visible labels (non-empty text) and controls below `root`.
struct Element {
    GameObject* go;
    UIRect rect;
    bool control;   // Selectable: pressed by a finger
};

inline std::vector<Element> Visible(GameObject& root) {
    std::vector<Element> out;
    std::vector<Transform*> todo{&root.transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        for (Transform* c : t->children()) todo.push_back(c);
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        auto* sel = go.GetComponent<Selectable>();
        auto* text = go.GetComponent<Text>();
        if (sel || (text && !text->text.empty())) out.push_back({&go, rt->screenRect(), sel != nullptr});
    }
    return out;
}

// Every fault of the panel under `root` on a screen of `screen` pixels.
inline std::vector<std::string> Faults(GameObject& root, Vector2 screen) {
    std::vector<std::string> faults;
    const float minTarget = Screen::DpToPixels(48) - 0.5f;
    auto elements = Visible(root);
    for (const Element& e : elements) {
        const std::string name = e.go->Path() + " " + Describe(e.rect);
        if (e.rect.x < -0.5f || e.rect.y < -0.5f || e.rect.x + e.rect.width > screen.x + 0.5f ||
            e.rect.y + e.rect.height > screen.y + 0.5f)
            faults.push_back(name + " runs off the screen");
        if (e.control && (e.rect.width < minTarget || e.rect.height < minTarget))
            faults.push_back(name + " is smaller than 48 dp (" + std::to_string(static_cast<int>(minTarget)) + " px)");
        if (auto* text = e.go->GetComponent<Text>(); text && !text->text.empty()) {
            auto* rt = e.go->GetComponent<RectTransform>();
            text->LineCount();   // lays it out
            if (text->layout_ && (text->layout_->height > rt->size().y + 0.5f || text->layout_->widest > rt->size().x + 0.5f))
                faults.push_back(name + " does not fit its text \"" + text->text.substr(0, 40) + "\"");
        }
    }
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element &a = elements[i], &b = elements[j];
            // A control's own label sits on it; a label inside another box belongs to it.
            if (IsUnder(*a.go, *b.go) || IsUnder(*b.go, *a.go)) continue;
            if (Overlap(a.rect, b.rect))
                faults.push_back(a.go->Path() + " " + Describe(a.rect) + " overlaps " + b.go->Path() + " " +
                                 Describe(b.rect));
        }
    return faults;
}

} // namespace panelchecks
