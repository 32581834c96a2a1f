// Where an animation state is in its cycles, and what an endless state's infinite time counts as.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/CycleTime.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Rule = CycleTime::Infinite;

TEST(CycleTimeTest, IndexIsTheCompletedPlays) {
    struct Case {
        double t;
        Rule rule;
        double index;
    };
    const Case cases[] = {
        {0.0, Rule::Endless, 0},       {0.95, Rule::Endless, 0},      {1.0, Rule::Endless, 1},
        {3.4, Rule::Endless, 3},       {3.4, Rule::BeforeFirst, 3},   {-0.5, Rule::Endless, 0},
        {kInf, Rule::Endless, kInf},   {kInf, Rule::BeforeFirst, -1}, {kNaN, Rule::BeforeFirst, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CycleTime::Index(c.t, c.rule), c.index) << c.t;
    EXPECT_TRUE(std::isnan(CycleTime::Index(kNaN))) << "an undefined time stays undefined when endless";
}

TEST(CycleTimeTest, APointOfTheCycleIsReachedOnceInEachPlay) {
    // An action at 0.3 of the cycle: reached in the first play at 0.3, again in the second at 1.3.
    EXPECT_FLOAT_EQ(CycleTime::Point(0.2f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(CycleTime::Point(1.7f, 0.3f), 1.3f);
    EXPECT_LT(0.2f, CycleTime::Point(0.2f, 0.3f));
    EXPECT_GE(1.7f, CycleTime::Point(1.7f, 0.3f));
    // Endless, the point is never passed; before the first play, the time is past every point.
    EXPECT_TRUE(kInf <= CycleTime::Point(kInf, 0.9)) << "endless: the point moves with the time, never passed";
    EXPECT_TRUE(kInf >= CycleTime::Point(kInf, 0.9, Rule::BeforeFirst));
    EXPECT_EQ(CycleTime::Point(kInf, 0.5, Rule::BeforeFirst), -0.5);
}

} // namespace
