#pragma once
// The local clock behind DateTime::Now(). The daily reward and the prize wheel read it, so tests
// and the --clock flag replace it: with a fixed moment, an offset from the system's clock, or a
// moment that then runs with the engine's unscaled clock (deterministic in headless runs).
#include <mutex>

#include "platform/Device.h"

class DeviceClock {
public:
    enum class Mode {
        System,    // the system's local time
        Offset,    // the system's local time plus an offset
        Fixed,     // one moment that stands still until changed
        Running,   // a start moment plus the engine's unscaled time since it was set
    };

    static DateTime Now();
    static Mode mode();

    static void UseSystem();
    static void SetOffset(TimeSpan offset);
    static void SetFixed(DateTime moment);
    // "Now" is `moment` at this call and runs on with Time::realtimeSinceStartup (game thread).
    static void StartAt(DateTime moment);
    // Moves the clock by `span` in any mode ("30 hours later" in tests); System becomes Offset.
    static void Advance(TimeSpan span);

    // The system's local time, whatever the mode.
    static DateTime SystemNow();
};
