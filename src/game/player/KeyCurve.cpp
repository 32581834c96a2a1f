/*
 * Finds the two keys around the time and blends their values; the early returns at both ends keep
 * the search inside the list.
 */
#include "game/player/KeyCurve.h"

float KeyCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t hi = 1;
    while (keys[hi].time < time) ++hi;
    const Key& a = keys[hi - 1];
    const Key& b = keys[hi];
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1;
    // From (0, 1) to (90, 0) at 22.5, u is 0.25, eased is 0.15625 and the result 0.84375.
    float eased = u * u * (3 - 2 * u);   // zero slope at both keys
    return a.value + (b.value - a.value) * eased;
}

KeyCurve KeyCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    KeyCurve c;
    c.keys = {{timeStart, valueStart}, {timeEnd, valueEnd}};
    return c;
}
