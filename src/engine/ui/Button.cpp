#include "platform/UI.h"

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    onDown.InvokeFrom(this);
}

void Button::OnPointerUp(const PointerEventData& e) {
    // Every accepted press gets its release, even when the button was disabled meanwhile:
    // a held fire button must not stay held.
    if (pressCount_ == 0) return;
    Selectable::OnPointerUp(e);
    onUp.InvokeFrom(this);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.InvokeFrom(this);
}

void Button::OnDisable() {
    int held = pressCount_;
    Selectable::OnDisable();
    for (int i = 0; i < held; ++i) onUp.InvokeFrom(this);
}
