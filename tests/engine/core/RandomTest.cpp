// The seeded random source: deterministic, integer ranges without the top, float ranges with both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Time.h"

namespace {
std::vector<uint32_t> Draws(uint32_t seed, int n) {
    Random::InitState(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    EXPECT_EQ(Draws(42, 100), Draws(42, 100));
    EXPECT_NE(Draws(42, 100), Draws(43, 100));
    auto zero = Draws(0, 100);
    EXPECT_GT(std::count_if(zero.begin(), zero.end(), [](uint32_t v) { return v != 0; }), 90) << "seed 0 still mixes";
}

TEST(RandomTest, EngineSeedsTheSource) {
    EngineSettings s;
    s.services = {"none"};
    s.seed = 1234;
    std::vector<int> first, second;
    {
        Engine e(s);
        for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    }
    {
        Engine e(s);
        for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(RandomTest, IntegerRangesExcludeTheTop) {
    struct Case {
        int min, max;
    };
    Random::InitState(7);
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{-5, -1}}) {
        SCOPED_TRACE(c.min);
        std::vector<int> seen(static_cast<size_t>(c.max - c.min), 0);
        for (int i = 0; i < 4000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[static_cast<size_t>(v - c.min)];
        }
        for (int n : seen) EXPECT_GT(n, 4000 / static_cast<int>(seen.size()) / 2) << "every value comes up, evenly";
    }
}

TEST(RandomTest, EmptyIntegerRangeGivesItsMinimum) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-1, -9), -1);
}

TEST(RandomTest, WidestIntegerRangeStaysInside) {
    Random::InitState(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// value() maps the top 24 bits of one draw onto [0, 1]. These streams were picked by a search
// for an early draw of all zeros or all ones in those bits; the test checks that first, then
// replays the stream to that draw so each end comes out by construction.
struct EndDraw {
    uint32_t seed;
    int skip;       // draws before it
    uint32_t top;   // its top 24 bits
};
constexpr EndDraw kLowest{789109, 27, 0};
constexpr EndDraw kHighest{135139, 26, 0xFFFFFF};

void ReplayTo(const EndDraw& d) {
    Random::InitState(d.seed);
    for (int i = 0; i < d.skip; ++i) Random::NextUInt();
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    for (const EndDraw& d : {kLowest, kHighest}) {
        ReplayTo(d);
        ASSERT_EQ(Random::NextUInt() >> 8, d.top) << "seed " << d.seed;
    }
    ReplayTo(kLowest);
    EXPECT_EQ(Random::value(), 0.0f);
    ReplayTo(kHighest);
    EXPECT_EQ(Random::value(), 1.0f);
    struct Case {
        float min, max;
    };
    for (Case c : {Case{0, 1}, Case{0.1f, 0.3f}, Case{-3.7f, 12.9f}, Case{1e-3f, 1e-3f + 1e-6f}, Case{5, 5}}) {
        SCOPED_TRACE(c.max);
        ReplayTo(kLowest);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        ReplayTo(kHighest);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
    }
}

TEST(RandomTest, FloatRangesNeverLeaveTheirBounds) {
    Random::InitState(5);
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}
} // namespace
