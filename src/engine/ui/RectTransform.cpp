/*
 * Maps points between a rectangle's local space, with the pivot at its origin, and screen pixels.
 * The matrices and size are cached from the last layout, and the setters change both the layout
 * inputs and the cached values.
 */
#include <algorithm>
#include <cmath>

#include "platform/UI.h"

RectTransform::Affine RectTransform::Affine::Inverse() const {
    float det = a * d - b * c;
    // A rectangle scaled to nothing has no inverse; the zero matrix sends every point to the
    // origin and avoids the division.
    if (std::abs(det) < 1e-12f) return Affine{0, 0, 0, 0, 0, 0};
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // With scale 2 and shift 10 the inverse shift is -5, so screen 30 comes back as local 10.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

RectTransform::Affine RectTransform::Affine::operator*(const Affine& o) const {
    // The product applies o first and this matrix second.
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

UIRect RectTransform::rect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }

Vector2 RectTransform::screenPosition() const { return {toScreen_.tx, toScreen_.ty}; }

UIRect RectTransform::screenRect() const {
    UIRect r = rect();
    Vector2 corners[4] = {LocalToScreen({r.x, r.y}), LocalToScreen({r.x + r.width, r.y}),
                          LocalToScreen({r.x, r.y + r.height}), LocalToScreen({r.x + r.width, r.y + r.height})};
    Vector2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The determinant scales areas, so its root scales lengths: 2 across and 8 up give 4.
float RectTransform::scaleFactor() const { return std::sqrt(std::abs(toScreen_.a * toScreen_.d - toScreen_.b * toScreen_.c)); }

Vector2 RectTransform::ScreenToLocal(Vector2 px) const { return toScreen_.Inverse().Apply(px); }
Vector2 RectTransform::LocalToScreen(Vector2 local) const { return toScreen_.Apply(local); }

bool RectTransform::ContainsScreenPoint(Vector2 px) const {
    if (size_.x <= 0 || size_.y <= 0) return false;
    return rect().Contains(ScreenToLocal(px));
}

void RectTransform::SetScreenPosition(Vector2 px) {
    Vector2 inParent = parentToScreen_.Inverse().Apply(px);
    anchoredPosition = inParent - anchorReference_;
    // Keep the cached placement in step so reads in the same frame see the move.
    Vector2 delta = px - screenPosition();
    toScreen_.tx += delta.x;
    toScreen_.ty += delta.y;
}

void RectTransform::SetSize(Vector2 size) {
    // With size 300 and sizeDelta -20 the span is 320, so asking for 200 stores -120.
    Vector2 span = size_ - sizeDelta;   // the anchors' span at the last layout
    sizeDelta = size - span;
    size_ = size;
}
