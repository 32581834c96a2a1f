#pragma once
// An easing curve for the spin wheel's turn: maps the elapsed fraction of the turn (0..1) to the
// fraction of the angle covered, through authored keys joined by a smooth curve that never
// overshoots between two keys (monotone cubic), so a wheel authored to slow down never rocks
// back.
#include <string>
#include <vector>

#include "platform/Fields.h"

class EasingCurve {
public:
    std::string name;            // for the log and the tests ("ease out", "late brake")
    std::vector<Vector2> keys;   // (time [0, 1], value), times increasing; at least two

    // The value at `t`, clamped to the first and last key's times. An empty curve is linear.
    float Evaluate(float t) const;

    GS_RECORD(EasingCurve, name, keys)
};
