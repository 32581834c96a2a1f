/*
 * Formats prefs values as text and parses that text again, expecting the same value back: floats
 * bit for bit, ints at both ends of the 32-bit range.
 */
#include "engine/prefs/PrefsValue.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <limits>

namespace {

TEST(PrefsValueTest, FloatsPrintShortestAndReadBackToTheSameBits) {
    struct Case {
        float value;
        const char* text;
    };
    // 16777216 is 2^24, past which floats skip whole numbers. The smallest denormal is about
    // 1.4e-45, yet "1e-45" is already enough to read back to it.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {-2.5f, "-2.5"},
        {-0.0f, "-0"},
        {16777216.0f, "16777216"},
        {FLT_MAX, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatPrefsValue(c.value), c.text);
        std::string error;
        auto back = ParsePrefsValue(PrefsType::Float, c.text, error);
        ASSERT_TRUE(back) << error;
        // Bits are compared because -0.0f == 0.0f is true, so a lost sign would pass a plain
        // comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(*back)), std::bit_cast<uint32_t>(c.value));
    }
}

TEST(PrefsValueTest, IntExtremesParseAndPrint) {
    for (int32_t v : {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()}) {
        std::string error;
        auto parsed = ParsePrefsValue(PrefsType::Int, FormatPrefsValue(v), error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(std::get<int32_t>(*parsed), v);
    }
}

} // namespace
