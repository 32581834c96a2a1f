/*
 * Checks that DateTime::Now follows whatever DeviceClock was last told: a fixed moment, a start
 * moment that then runs with engine steps, or the system time plus an offset. The clock's mode is
 * process-wide state, so the fixture's TearDown resets the device services to keep one test's
 * calendar out of the next.
 */
#include "engine/device/DeviceClock.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/DeviceServices.h"
#include "platform/Time.h"

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceServices::Reset(); }
    // Dereferences the parse result unchecked, so the text must be a valid date in the form used
    // here.
    DateTime At(const char* text) { return *DateTime::Parse(text); }
};

TEST_F(DeviceClockTest, FixedMomentStandsStillUntilMoved) {
    DeviceClock::SetFixed(At("2024/05/01 20:00:00"));
    EXPECT_EQ(DateTime::Now().ToString(), "2024/05/01 20:00:00");
    EXPECT_EQ(DateTime::Now().ToString(), "2024/05/01 20:00:00");
    // 20:00 plus 30 hours is 50 hours after midnight on 1 May, which is 02:00 on 3 May.
    DeviceClock::Advance(TimeSpan::FromHours(30));
    EXPECT_EQ(DateTime::Now().ToString(), "2024/05/03 02:00:00");
}

TEST_F(DeviceClockTest, StartedClockRunsWithTheEnginesUnscaledTime) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    DeviceClock::StartAt(At("2024/12/31 23:59:59"));
    Time::timeScale = 0;   // a paused game: the calendar still moves
    // Eight steps of 0.25 s make 2 s, enough to cross the year's end. 0.25 is exact in binary, so
    // the tick comparison below can ask for equality.
    for (int i = 0; i < 8; ++i) engine.Step(0.25f);
    EXPECT_EQ(DateTime::Now().ToString(), "2025/01/01 00:00:01");
    EXPECT_EQ(DateTime::Now().Ticks(), At("2024/12/31 23:59:59").AddSeconds(2).Ticks());
}

TEST_F(DeviceClockTest, SystemAndOffsetFollowTheSystemsLocalTime) {
    DateTime before = DeviceClock::SystemNow();
    DateTime now = DateTime::Now();
    EXPECT_EQ(DeviceClock::mode(), DeviceClock::Mode::System);
    EXPECT_LT((now - before).Duration().TotalSeconds(), 2.0);

    DeviceClock::SetOffset(TimeSpan::FromDays(-3));
    double days = (DateTime::Now() - DeviceClock::SystemNow()).TotalDays();
    // The two clock reads happen at slightly different instants; 1e-4 days allows about 8.6 s
    // between them.
    EXPECT_NEAR(days, -3.0, 1e-4);
    // With an offset in force Advance adds to it: -3 days plus 1 leaves -2.
    DeviceClock::Advance(TimeSpan::FromDays(1));
    EXPECT_NEAR((DateTime::Now() - DeviceClock::SystemNow()).TotalDays(), -2.0, 1e-4);

    DeviceServices::Reset();
    EXPECT_EQ(DeviceClock::mode(), DeviceClock::Mode::System);
}

} // namespace
