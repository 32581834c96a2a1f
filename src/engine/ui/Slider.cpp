/*
 * Turns a position along the slider's rectangle into a value and shows that value through the
 * anchors of its fill and handle. Presses and drags go through SetValue, which clamps and
 * announces; LateUpdate does the same for values written directly, then refreshes the visuals.
 */
#include <algorithm>
#include <cmath>

#include "platform/UI.h"

float Slider::Clamp(float v) const {
    // std::clamp needs ordered limits, so a reversed range shrinks to minValue.
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, minValue, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (maxValue <= minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
    value = Clamp(v);
    // Compared with the last announced value and not with the old `value`, so a direct write is
    // still noticed in LateUpdate.
    if (value != notifiedValue_) {
        notifiedValue_ = value;
        onValueChanged.InvokeFrom(this, value);
    }
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    notifiedValue_ = value;
}

void Slider::Awake() {
    Selectable::Awake();
    value = Clamp(value);
    // Recorded without an event, so the starting value is not announced as a change.
    notifiedValue_ = value;
}

void Slider::ApplyVisuals() {
    float n = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    if (auto* fill = fillRect.Get()) {
        Vector2 lo = fill->anchorMin, hi = fill->anchorMax;
        // At n = 0.3 the fill covers 0 to 0.3, or 0.7 to 1 when reversed. The other axis keeps its
        // anchors.
        lo[axis] = reverse ? 1 - n : 0;
        hi[axis] = reverse ? 1 : n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (auto* handle = handleRect.Get()) {
        Vector2 lo = handle->anchorMin, hi = handle->anchorMax;
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::LateUpdate() {
    SetValue(value);   // code may have written `value`: keep it in range and announce it
    ApplyVisuals();
    Selectable::LateUpdate();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press moves the value to the finger at once, before any drag.
    if (IsInteractable()) OnDrag(e);
}

void Slider::OnBeginDrag(const PointerEventData&) {}

void Slider::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The value follows the finger along the slider's own rectangle.
    Vector2 local = rt->ScreenToLocal(e.position);
    UIRect r = rt->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // r.x is the left edge relative to the pivot: on a 200 wide slider with a centred pivot, local
    // 50 gives (50 + 100) / 200 = 0.75, or 0.25 from right to left.
    float t = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    t = std::clamp(t, 0.0f, 1.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetValue(minValue + t * (maxValue - minValue));
    ApplyVisuals();
}
