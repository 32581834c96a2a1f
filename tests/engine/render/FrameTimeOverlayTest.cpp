// The frame-time overlay's figures: what it calls a late frame, its percentiles and its rate.
#include <gtest/gtest.h>

#include "engine/render/FrameTimeOverlay.h"

TEST(FrameTimeOverlay, OnlyFramesWellPastTheBudgetAreLate) {
    struct Case {
        float ms;
        bool late;
    };
    const Case cases[] = {
        {6.0f, false},
        {11.1f, false},   // on the 90 fps cap
        {11.9f, false},   // the pacing sleep woke a little late
        {12.4f, true},    // a tenth past the budget
        {16.7f, true},    // a 60 fps frame
    };
    for (const Case& c : cases) EXPECT_EQ(FrameTimeOverlay::IsLate(c.ms), c.late) << c.ms << " ms";
}

TEST(FrameTimeOverlay, PercentilesAndRateComeFromTheKeptFrames) {
    FrameTimeOverlay o;
    EXPECT_EQ(o.Percentile(50), 0.0f);
    EXPECT_EQ(o.FramesPerSecond(), 0.0f);
    // 99 frames of 10 ms and one of 40 ms.
    for (int i = 0; i < 99; ++i) o.AddFrame(10.0f);
    o.AddFrame(40.0f);
    EXPECT_EQ(o.Percentile(50), 10.0f);
    EXPECT_EQ(o.Percentile(99), 10.0f);
    EXPECT_EQ(o.Percentile(100), 40.0f);
    // The rate is over the last 60 frames: 59 of 10 ms and the 40 ms one.
    EXPECT_NEAR(o.FramesPerSecond(), 1000.0f * 60 / (59 * 10 + 40), 0.01f);

    // The history is a ring: old frames fall out once it is full.
    for (int i = 0; i < FrameTimeOverlay::kHistory; ++i) o.AddFrame(5.0f);
    EXPECT_EQ(o.frameCount(), FrameTimeOverlay::kHistory);
    EXPECT_EQ(o.Percentile(100), 5.0f);
    EXPECT_NEAR(o.FramesPerSecond(), 200.0f, 0.01f);
}
