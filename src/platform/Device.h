#pragma once
// Device services: the local date and time (through an injectable clock, so tests and --clock
// can set it), network reachability, opening a web address, the application identifier; and the
// door through which other threads (ad networks, analytics) hand work to the game thread.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Ref.h"

// A signed length of time in 100-nanosecond ticks.
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t ticks = 0;   // [100 ns]

    static TimeSpan FromDays(double days);   // rounded to the nearest tick, saturating
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }
    TimeSpan Duration() const { return {ticks < 0 ? -ticks : ticks}; }

    TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    TimeSpan operator-() const { return {-ticks}; }
    auto operator<=>(const TimeSpan&) const = default;
};

// A date and time on the local clock (no time zone), from 0001-01-01 00:00:00 to
// 9999-12-31 23:59:59.9999999, held as 100-nanosecond ticks since 0001-01-01 00:00. Stored
// moments use two texts: "yyyy/MM/dd HH:mm:ss" (24-hour) and the decimal tick count.
class DateTime {
public:
    static constexpr uint64_t MaxTicks = 3'155'378'975'999'999'999ull;   // 9999-12-31 23:59:59.9999999

    DateTime() = default;   // 0001-01-01 00:00:00
    static DateTime FromTicks(uint64_t ticks);   // above MaxTicks gives MaxTicks
    // Nothing when a part is out of range (month 1..12, day within the month, hour 0..23, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    static DateTime Now();   // the device clock: the system's local time, or what tests/--clock set

    // "yyyy/MM/dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss": exactly these digits, one separator kind,
    // a real calendar date. Nothing for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    // Decimal digits only (no sign or spaces), at most MaxTicks. Nothing for anything else.
    static std::optional<DateTime> ParseTicks(std::string_view text);

    uint64_t Ticks() const { return ticks_; }
    std::string TicksText() const;     // decimal, as ParseTicks reads it
    std::string ToString() const;      // "yyyy/MM/dd HH:mm:ss"
    std::string ToIsoString() const;   // "yyyy-MM-dd HH:mm:ss"

    int Year() const;
    int Month() const;         // 1..12
    int Day() const;           // 1..31
    int Hour() const;          // 0..23
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;     // 0 Sunday .. 6 Saturday
    DateTime Date() const;     // midnight at the start of the same day

    // Moves along the calendar; results outside the range stop at its ends.
    DateTime Add(TimeSpan span) const;
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }

    TimeSpan operator-(const DateTime& earlier) const;
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    auto operator<=>(const DateTime&) const = default;

private:
    uint64_t ticks_ = 0;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    static NetworkReachability internetReachability();
    static bool IsNetworkReachable() { return internetReachability() != NetworkReachability::NotReachable; }
    // Opens an http:// or https:// address in the device's browser. Anything else (another
    // scheme, no host, spaces, control or shell characters) is refused with a warning line and
    // false. Headless runs record the address instead of opening it.
    static bool OpenURL(std::string_view url);
    static std::string applicationIdentifier();   // the store's package name, "com.graveshift.game"
    static std::string platformName();            // "Linux", "Android", ...
};

// Work from other threads reaches game state only through here: it runs on the game thread at
// the start of the next frame, in posting order.
class GameThread {
public:
    static bool Post(std::function<void()> work);   // any thread; false when no engine runs
    static bool IsCurrent();                        // true on the game thread of a running engine

    // Runs `work(target)` on the game thread if the target still lives by then.
    template <class T, class F>
    static bool PostTo(Ref<T> target, F&& work) {
        return Post([target, work = std::forward<F>(work)]() mutable {
            if (T* t = target.Get()) work(*t);
        });
    }
};
