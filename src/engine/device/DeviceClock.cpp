/*
 * Answers what time it is from one process-wide state: the system's local time, that time plus an
 * offset, a fixed moment, or a moment that runs on from when it was set. The setters switch the
 * mode and store what it needs, and Now() computes the result on demand from the stored values.
 * One mutex guards the state, so mode and values change together.
 */
#include "engine/device/DeviceClock.h"

#include <ctime>

#include "platform/Time.h"

namespace {
struct ClockState {
    std::mutex mutex;
    DeviceClock::Mode mode = DeviceClock::Mode::System;
    TimeSpan offset;            // Offset
    DateTime moment;            // Fixed, Running: the moment at `since`
    double since = 0;           // Running: Time::realtimeSinceStartup when set [s]
};
ClockState& State() {
    static ClockState s;
    return s;
}
} // namespace

DateTime DeviceClock::SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0, while FromParts takes civil numbers.
    auto t = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec > 59 ? 59 : local.tm_sec);   // a leap second reads as :59
    if (!t) return DateTime();
    // One tick is 100 ns: 123456789 ns adds 1234567 ticks.
    return t->Add({ts.tv_nsec / 100});
}

DateTime DeviceClock::Now() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    switch (s.mode) {
        // SystemNow takes no lock itself, so calling it while holding this non-recursive mutex
        // cannot deadlock.
        case Mode::Offset: return SystemNow().Add(s.offset);
        case Mode::Fixed: return s.moment;
        case Mode::Running: {
            double elapsed = Time::realtimeSinceStartup - s.since;
            // A negative elapsed time counts as zero, so the clock does not read earlier than its
            // start moment.
            return s.moment.AddSeconds(elapsed > 0 ? elapsed : 0);
        }
        case Mode::System: break;
    }
    return SystemNow();
}

DeviceClock::Mode DeviceClock::mode() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.mode;
}

void DeviceClock::UseSystem() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::System;
    s.offset = {};
}

void DeviceClock::SetOffset(TimeSpan offset) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Offset;
    s.offset = offset;
}

void DeviceClock::SetFixed(DateTime moment) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Fixed;
    s.moment = moment;
}

void DeviceClock::StartAt(DateTime moment) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Running;
    s.moment = moment;
    s.since = Time::realtimeSinceStartup;
}

void DeviceClock::Advance(TimeSpan span) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    switch (s.mode) {
        case Mode::System:
            s.mode = Mode::Offset;
            s.offset = span;
            break;
        case Mode::Offset: s.offset = s.offset + span; break;
        case Mode::Fixed:
        // since stays as it is, so time already elapsed still counts: a clock started at 10:00:00
        // and advanced one hour after 5 s reads 11:00:05.
        case Mode::Running: s.moment = s.moment.Add(span); break;
    }
}
