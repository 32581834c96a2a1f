#pragma once
// A curve of one value over time for lights: keys of (time, value), eased in and out between
// neighbours (flat at every key), held flat before the first key and after the last.
#include <vector>

#include "platform/Fields.h"

struct IntensityCurve {
    struct Key {
        float time = 0;    // [s, increasing]
        float value = 0;
        GS_RECORD(IntensityCurve::Key, time, value)
    };
    std::vector<Key> keys;

    float Evaluate(float time) const;
    static IntensityCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    GS_RECORD(IntensityCurve, keys)
};
