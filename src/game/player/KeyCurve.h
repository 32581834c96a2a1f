#pragma once
// A curve of one value over another (a light's intensity over time, a push over a slope): keys of
// (time, value), eased in and out between neighbours (flat at every key), held flat before the
// first key and after the last.
#include <vector>

#include "platform/Fields.h"

struct KeyCurve {
    struct Key {
        float time = 0;    // increasing from key to key
        float value = 0;
        GS_RECORD(KeyCurve::Key, time, value)
    };
    std::vector<Key> keys;

    float Evaluate(float time) const;
    static KeyCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    GS_RECORD(KeyCurve, keys)
};
