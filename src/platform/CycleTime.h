#pragma once
// Where an animation state is in its cycles. A state's normalised time t counts plays (1.0 = one
// play; it keeps growing while a looping state repeats or a finished state lingers). The cycle
// index k is t truncated toward zero, and an action at fraction p of a cycle compares t with
// k + p. A state without length has an infinite time; each caller says what that counts as.
#include <cmath>

struct CycleTime {
    // What an infinite (or undefined) normalised time counts as.
    enum class Infinite {
        Endless,       // the index is the time itself: every point of the cycle is still ahead
        BeforeFirst,   // cycle -1, before the first play: no point of any cycle has been reached
    };
    template <class T>
    static T Index(T normalizedTime, Infinite rule = Infinite::Endless) {
        if (!std::isfinite(normalizedTime)) return rule == Infinite::Endless ? normalizedTime : T(-1);
        return std::trunc(normalizedTime);
    }
    // k + p for the cycle t is in.
    template <class T, class F>
    static T Point(T normalizedTime, F fraction, Infinite rule = Infinite::Endless) {
        return Index(normalizedTime, rule) + static_cast<T>(fraction);
    }
};
