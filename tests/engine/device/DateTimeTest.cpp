/*
 * Checks a calendar moment held as a tick count, where zero is the first instant of year 1 and one
 * second is 10,000,000 ticks. Text is parsed to ticks, and the ticks are turned back into text,
 * digits and calendar parts. Parsing yields an empty result for bad input, while arithmetic that
 * would leave the calendar stops at its first or last moment instead.
 */
#include <gtest/gtest.h>

#include "platform/Device.h"

namespace {

struct KnownMoment {
    const char* text;
    uint64_t ticks;
};

TEST(DateTime, KnownMomentsHaveTheirTickCounts) {
    const KnownMoment cases[] = {
        {"0001/01/01 00:00:00", 0ull},
        {"1970/01/01 00:00:00", 621355968000000000ull},
        {"2000/02/29 12:34:56", 630874244960000000ull},   // a leap day of a century divisible by 400
        {"2024/05/01 08:30:00", 638501490000000000ull},
        {"9999/12/31 23:59:59", 3155378975990000000ull},
    };
    for (auto& c : cases) {
        auto t = DateTime::Parse(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->Ticks(), c.ticks) << c.text;
        EXPECT_EQ(t->ToString(), c.text) << "formatting gives back the stored form";
        auto back = DateTime::ParseTicks(t->TicksText());
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, *t);
    }
}

TEST(DateTime, PartsAndTheDashedForm) {
    auto t = DateTime::Parse("2024-02-29 23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Year(), 2024);
    EXPECT_EQ(t->Month(), 2);
    EXPECT_EQ(t->Day(), 29);
    EXPECT_EQ(t->Hour(), 23);
    EXPECT_EQ(t->Minute(), 59);
    EXPECT_EQ(t->Second(), 58);
    EXPECT_EQ(t->ToIsoString(), "2024-02-29 23:59:58");
    EXPECT_EQ(t->ToString(), "2024/02/29 23:59:58");
    EXPECT_EQ(DateTime::Parse("2024/05/01 00:00:00")->DayOfWeek(), 3);   // a Wednesday
    EXPECT_EQ(DateTime().DayOfWeek(), 1);                                // 0001-01-01 was a Monday
    EXPECT_EQ(t->Date().ToString(), "2024/02/29 00:00:00");
}

// One digit too few, a blank, a letter or a stray separator is enough for a refusal, so the layout
// has a fixed width and each part is checked against its range, the day against its month and
// year.
TEST(DateTime, RefusesTextThatIsNotACalendarMoment) {
    const char* bad[] = {
        "",
        "2023/02/29 10:00:00",    // not a leap year
        "1900/02/29 10:00:00",    // century, not divisible by 400
        "2024/13/01 00:00:00",
        "2024/00/10 00:00:00",
        "2024/01/32 00:00:00",
        "2024/04/31 00:00:00",
        "2024/01/01 24:00:00",
        "2024/01/01 23:60:00",
        "2024/01/01 23:59:60",
        "0000/01/01 00:00:00",    // there is no year 0
        "2024-01/01 00:00:00",    // mixed separators
        "2024/01/01T00:00:00",
        "2024/1/01 00:00:00",
        " 2024/01/01 00:00:0",
        "2024/01/01 00:00:00 ",   // trailing text
        "2024/01/01 0a:00:00",
        "yyyy/MM/dd HH:mm:ss",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
}

TEST(DateTime, TickTextIsDigitsWithinTheCalendar) {
    EXPECT_EQ(DateTime::ParseTicks("3155378975999999999")->Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::ParseTicks("0")->Ticks(), 0u);
    // 3155378976000000000 is one above MaxTicks, and 18446744073709551616 is 2 to the power 64,
    // which would wrap round to 0 in a 64-bit sum and pass as the first moment.
    const char* bad[] = {"", "-1", "+5", "12a", " 1", "1 ", "3155378976000000000", "18446744073709551616",
                         "99999999999999999999999"};
    for (const char* text : bad) EXPECT_FALSE(DateTime::ParseTicks(text)) << '"' << text << '"';
}

TEST(DateTime, ArithmeticFollowsTheCalendarAndStopsAtItsEnds) {
    auto t = *DateTime::Parse("2024/02/28 23:00:00");
    EXPECT_EQ(t.AddDays(1).ToString(), "2024/02/29 23:00:00");
    EXPECT_EQ(t.AddDays(2).ToString(), "2024/03/01 23:00:00");
    // 28 February is day 59 of the year, so going back 59 days lands on 31 December of the year
    // before.
    EXPECT_EQ(t.AddHours(-24 * 59).ToString(), "2023/12/31 23:00:00");
    EXPECT_EQ(t.AddSeconds(3600.5).ToString(), "2024/02/29 00:00:00");
    EXPECT_EQ(t.AddSeconds(3600.5).Millisecond(), 500);

    auto claimed = *DateTime::Parse("2024/05/01 20:00:00");
    auto later = claimed.AddHours(30);
    EXPECT_DOUBLE_EQ((later - claimed).TotalHours(), 30.0);
    EXPECT_DOUBLE_EQ((claimed - later).TotalHours(), -30.0) << "an earlier moment gives a negative span";
    EXPECT_DOUBLE_EQ((later - claimed).TotalDays(), 1.25);

    EXPECT_EQ(DateTime().AddDays(-1), DateTime());
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks).AddSeconds(1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromTicks(~0ull).Ticks(), DateTime::MaxTicks);
    // INT64_MIN has no positive counterpart in 64 bits, so a subtraction cannot simply negate it;
    // 1e300 days does not fit an integer, so it has to be limited before the conversion.
    EXPECT_EQ(t.Add({INT64_MIN}), DateTime()) << "the most negative span does not overflow";
    EXPECT_EQ(t.AddDays(1e300).Ticks(), DateTime::MaxTicks);
}

} // namespace
