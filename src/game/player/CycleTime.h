#pragma once
// Actions timed from an animation state's normalised time t (1.0 = one play; it keeps growing
// while a looping state repeats or a finished state lingers). The cycle index k is t truncated
// toward zero, and an action at fraction p of the cycle compares t with k + p.
#include <cmath>

struct CycleTime {
    static float Index(float normalizedTime) { return std::trunc(normalizedTime); }
    // k + p for the cycle t is in.
    static float Point(float normalizedTime, float fraction) { return Index(normalizedTime) + fraction; }
};
