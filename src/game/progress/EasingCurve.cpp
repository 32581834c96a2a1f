#include "game/progress/EasingCurve.h"

#include <algorithm>
#include <cmath>

float EasingCurve::Evaluate(float t) const {
    const size_t n = keys.size();
    if (n == 0) return std::clamp(t, 0.0f, 1.0f);
    if (n == 1 || t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    size_t i = 1;
    while (i < n - 1 && keys[i].x < t) ++i;   // keys[i-1].x < t <= keys[i].x
    // Slopes of the neighbouring segments, then Fritsch-Carlson tangents: the mean slope, zero
    // at a turning point, each limited below to three times the segment's slope.
    auto slope = [&](size_t k) {
        float dx = keys[k + 1].x - keys[k].x;
        return dx > 0 ? (keys[k + 1].y - keys[k].y) / dx : 0.0f;
    };
    auto tangent = [&](size_t k) {
        if (k == 0) return slope(0);
        if (k == n - 1) return slope(n - 2);
        float a = slope(k - 1), b = slope(k);
        if (a * b <= 0) return 0.0f;
        return (a + b) / 2;
    };
    const Vector2 p0 = keys[i - 1], p1 = keys[i];
    const float h = p1.x - p0.x;
    if (h <= 0) return p1.y;
    float m0 = tangent(i - 1), m1 = tangent(i);
    const float d = slope(i - 1);
    if (d == 0) return p0.y;
    // Keep the segment monotone.
    m0 = std::clamp(m0 / d, 0.0f, 3.0f) * d;
    m1 = std::clamp(m1 / d, 0.0f, 3.0f) * d;
    const float s = (t - p0.x) / h, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0.y + (s3 - 2 * s2 + s) * h * m0 + (-2 * s3 + 3 * s2) * p1.y + (s3 - s2) * h * m1;
}
