/*
 * Remembers the last announced value beside isOn, so listeners hear of a change once, whether it
 * came from a click, SetIsOn or a direct write noticed in LateUpdate.
 */
#include "platform/UI.h"

void Toggle::Awake() {
    Selectable::Awake();
    notifiedOn_ = isOn;
}

void Toggle::SetIsOn(bool value) {
    isOn = value;
    if (notifiedOn_ != isOn) {
        // Stored before the event, so a listener setting the same value again causes no second
        // announcement.
        notifiedOn_ = isOn;
        onValueChanged.InvokeFrom(this, isOn);
    }
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    notifiedOn_ = value;
}

void Toggle::LateUpdate() {
    SetIsOn(isOn);   // a change made by code is announced too
    if (auto* g = graphic.Get()) g->SetEnabled(isOn);
    Selectable::LateUpdate();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}
