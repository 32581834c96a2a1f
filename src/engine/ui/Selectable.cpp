/*
 * Counts the presses on a control and shows its state as a tint and a scale. Pointer events change
 * the count, and LateUpdate turns it into the look, so several fingers can hold one control.
 */
#include "platform/UI.h"

Graphic* Selectable::target() const {
    if (auto* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // One enabled CanvasGroup here or on an ancestor is enough to switch the control off.
    for (Transform* t = &transform(); t; t = t->parent())
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    restScale_ = transform().localScale();
}

void Selectable::OnDisable() {
    // A hidden control lets go of every finger; it shows its normal look when it comes back.
    pressCount_ = 0;
    if (scaled_) {
        transform().SetLocalScale(restScale_);
        scaled_ = false;
    }
    if (auto* g = target()) g->tint_ = Color::White();
}

void Selectable::LateUpdate() {
    Color tint = !IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor;
    if (auto* g = target()) g->tint_ = tint;
    bool wantScaled = isPressed() && pressedScale != 1 && IsInteractable();
    if (wantScaled && !scaled_) {
        // Read when the press begins, so a scale set since the last press is restored afterwards.
        // scaled_ stops the factor from being applied again every frame.
        restScale_ = transform().localScale();
        transform().SetLocalScale(restScale_ * pressedScale);
        scaled_ = true;
    } else if (!wantScaled && scaled_) {
        transform().SetLocalScale(restScale_);
        scaled_ = false;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) ++pressCount_;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // A release may arrive after OnDisable has reset the count, which must not go negative.
    if (pressCount_ > 0) --pressCount_;
}
