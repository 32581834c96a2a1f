// Calendar arithmetic on the proleptic Gregorian calendar, tick-exact.
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/device/DeviceClock.h"
#include "platform/Device.h"

namespace {
constexpr int64_t kDaysTo1970 = 719'162;   // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down:
    // year -1 gives era -1 rather than 0, which keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};
// The inverse of DaysFromCivil, working in the same March-based years and 400-year eras of 146097
// days.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days so that a plain division by 365 finds the year. The last term is for
    // the final day of an era: doe 146096 gives 145999 / 365 = 399, where without it the result
    // would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February. These belong to the next
    // civil year, which is why the return adds one for m <= 2.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month indexes the table directly, so it must already be within 1..12.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds to the nearest tick and saturates instead of overflowing; NaN becomes a zero span.
TimeSpan FromUnits(double amount, double ticksPerUnit) {
    if (std::isnan(amount)) return {0};
    double t = std::round(amount * ticksPerUnit);
    // The largest int64_t has no exact double and rounds up to 2^63, so the test below must be >=:
    // casting 2^63 itself would be undefined.
    constexpr double kMax = static_cast<double>(std::numeric_limits<int64_t>::max());
    if (t >= kMax) return {std::numeric_limits<int64_t>::max()};
    // The lower limit is the negated maximum, not the most negative value, so a saturated span can
    // still be negated.
    if (t <= -kMax) return {-std::numeric_limits<int64_t>::max()};
    return {static_cast<int64_t>(t)};
}

Civil CivilOf(uint64_t ticks) {
    // The cast comes before the subtraction so that days before 1970 turn negative instead of
    // wrapping around as unsigned.
    return CivilFromDays(static_cast<int64_t>(ticks / TimeSpan::TicksPerDay) - kDaysTo1970);
}
int64_t TicksOfDay(uint64_t ticks) { return static_cast<int64_t>(ticks % TimeSpan::TicksPerDay); }

// The caller guarantees that at + count lies inside s. After a false return, out may hold the
// digits read so far.
bool ReadDigits(std::string_view s, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// With a four-digit year this gives the 19 characters that Parse accepts, with either separator.
// Fractions of a second are dropped, so a round trip through text loses them.
std::string Format(const DateTime& t, char dateSeparator) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d %02d:%02d:%02d", t.Year(), dateSeparator, t.Month(),
                  dateSeparator, t.Day(), t.Hour(), t.Minute(), t.Second());
    return buf;
}
} // namespace

TimeSpan TimeSpan::FromDays(double days) { return FromUnits(days, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double hours) { return FromUnits(hours, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return FromUnits(minutes, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return FromUnits(seconds, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return FromUnits(ms, TicksPerMillisecond); }

DateTime DateTime::FromTicks(uint64_t ticks) {
    DateTime t;
    // Add relies on this limit: it subtracts ticks_ from MaxTicks and must not wrap below zero.
    t.ticks_ = ticks > MaxTicks ? MaxTicks : ticks;
    return t;
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is tested before DaysInMonth runs, because that function uses it as an index.
    // 2024-02-29 passes and 2023-02-29 is refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return {};
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return {};
    if (millisecond < 0 || millisecond > 999) return {};
    // Day 0 is 0001-01-01: DaysFromCivil gives -719162 for it and the constant brings that back to
    // zero.
    int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                    second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
    return FromTicks(static_cast<uint64_t>(ticks));
}

DateTime DateTime::Now() { return DeviceClock::Now(); }

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    // The fixed length makes the fixed positions below valid indexes.
    if (s.size() != 19) return {};
    char sep = s[4];
    // Both date separators must match, so a mix of / and - is refused. Ranges such as month 13 are
    // left to FromParts.
    if ((sep != '/' && sep != '-') || s[7] != sep || s[10] != ' ' || s[13] != ':' || s[16] != ':') return {};
    int y, mo, d, h, mi, se;
    if (!ReadDigits(s, 0, 4, y) || !ReadDigits(s, 5, 2, mo) || !ReadDigits(s, 8, 2, d) || !ReadDigits(s, 11, 2, h) ||
        !ReadDigits(s, 14, 2, mi) || !ReadDigits(s, 17, 2, se))
        return {};
    return FromParts(y, mo, d, h, mi, se);
}

std::optional<DateTime> DateTime::ParseTicks(std::string_view s) {
    if (s.empty() || s.size() > 20) return {};
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return {};
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so v cannot overflow or pass MaxTicks. With a limit of 25 and
        // v = 2, digit 5 passes since (25 - 5) / 10 is 2, while digit 6 fails since (25 - 6) / 10
        // is 1.
        if (v > (MaxTicks - digit) / 10) return {};
        v = v * 10 + digit;
    }
    return FromTicks(v);
}

std::string DateTime::TicksText() const { return std::to_string(ticks_); }
std::string DateTime::ToString() const { return Format(*this, '/'); }
std::string DateTime::ToIsoString() const { return Format(*this, '-'); }

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(ticks_) / TimeSpan::TicksPerHour); }
// Takes whole minutes since midnight, then drops the full hours: 13:45 is minute 825, and 825 % 60
// is 45.
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(ticks_) / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(ticks_) / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TicksOfDay(ticks_) / TimeSpan::TicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
DateTime DateTime::Date() const { return FromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay); }

// Saturates at both ends of the range instead of wrapping.
DateTime DateTime::Add(TimeSpan span) const {
    if (span.ticks >= 0) {
        uint64_t up = static_cast<uint64_t>(span.ticks);
        // Compares with the room left up to MaxTicks, so the sum is formed once it is known to
        // fit.
        return FromTicks(up > MaxTicks - ticks_ ? MaxTicks : ticks_ + up);
    }
    uint64_t down = static_cast<uint64_t>(-(span.ticks + 1)) + 1;   // safe for the most negative span
    return FromTicks(down > ticks_ ? 0 : ticks_ - down);
}

// The result is signed: negative when the argument is the later moment.
TimeSpan DateTime::operator-(const DateTime& earlier) const {
    return {static_cast<int64_t>(ticks_) - static_cast<int64_t>(earlier.ticks_)};
}
