#include "core/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace qva {
namespace {

TExtendedBytes Ext(uint64_t mantissa, uint16_t signExp) {
    TExtendedBytes b{};
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(mantissa >> (8 * i));
    b[8] = uint8_t(signExp);
    b[9] = uint8_t(signExp >> 8);
    return b;
}

TEST(ExtendedFloat, KnownEncodings) {
    struct Case {
        double value;
        uint64_t mantissa;
        uint16_t signExp;
    } cases[] = {
        {1.0, 0x8000000000000000ull, 0x3FFF},
        {-2.0, 0x8000000000000000ull, 0xC000},
        {1.5, 0xC000000000000000ull, 0x3FFF},
        {0.1, 0xCCCCCCCCCCCCD000ull, 0x3FFB},
        {0.0, 0, 0},
        {-0.0, 0, 0x8000},
        {std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0x7FFF},
        {-std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0xFFFF},
        // The smallest double denormal, 2^-1074, is a normal extended.
        {std::numeric_limits<double>::denorm_min(), 0x8000000000000000ull, uint16_t(16383 - 1074)},
        {std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800ull, uint16_t(16383 + 1023)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleToExtended(c.value), Ext(c.mantissa, c.signExp));
        const double back = ExtendedToDouble(Ext(c.mantissa, c.signExp));
        EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(c.value));
    }
}

TEST(ExtendedFloat, EveryDoubleRoundTrips) {
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double d = std::bit_cast<double>(x);
        if (std::isnan(d)) continue;
        const TExtendedBytes e = DoubleToExtended(d);
        ASSERT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(e)), x);
        ASSERT_TRUE(ExtendedIsDouble(e.data()));
    }
}

TEST(ExtendedFloat, RoundsToNearestEvenAndToTheDoubleRange) {
    // 1 + 2^-53 is a tie between 1 and 1 + 2^-52: goes to the even 1.
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000400ull, 0x3FFF)), 1.0);
    // Just above the tie goes up.
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000401ull, 0x3FFF)), 1.0 + 0x1p-52);
    // 1 + 3*2^-53 ties up to the even 1 + 2^-51.
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000C00ull, 0x3FFF)), 1.0 + 0x1p-51);
    // All ones rounds up into the next binade.
    EXPECT_EQ(ExtendedToDouble(Ext(0xFFFFFFFFFFFFFFFFull, 0x3FFF)), 2.0);
    EXPECT_FALSE(ExtendedIsDouble(Ext(0xFFFFFFFFFFFFFFFFull, 0x3FFF).data()));
    // Beyond the double range.
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000000ull, 16383 + 1024)),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(ExtendedToDouble(Ext(0xFFFFFFFFFFFFFFFFull, 0x8000 | (16383 + 1023))),
              -std::numeric_limits<double>::infinity());
    // Below it: 2^-1075 is a tie between 0 and the smallest denormal, goes to zero; a bit more
    // goes to the denormal.
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000000ull, 16383 - 1075)), 0.0);
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000001ull, 16383 - 1075)), 0x1p-1074);
    EXPECT_EQ(ExtendedToDouble(Ext(0x8000000000000000ull, 1)), 0.0);
    EXPECT_TRUE(std::signbit(ExtendedToDouble(Ext(0x8000000000000000ull, 0x8001))));
    // Extended denormals (exponent 0) and unnormals read by value.
    EXPECT_EQ(ExtendedToDouble(Ext(1, 0)), 0.0);
    EXPECT_EQ(ExtendedToDouble(Ext(0x4000000000000000ull, 0x3FFF)), 0.5);
    // The largest double denormal rounding up into the smallest normal.
    EXPECT_EQ(ExtendedToDouble(Ext(0xFFFFFFFFFFFFFFFFull, 16383 - 1023)), 0x1p-1022);
}

TEST(ExtendedFloat, NaNsStayNaNs) {
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(0xC000000000000000ull, 0x7FFF))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(0x8000000000000001ull, 0xFFFF))));
    EXPECT_TRUE(std::signbit(ExtendedToDouble(Ext(0xC000000000000000ull, 0xFFFF))));
    const TExtendedBytes nan = DoubleToExtended(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan[9] & 0x7F, 0x7F);
    EXPECT_EQ(nan[8], 0xFF);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
}

}  // namespace
}  // namespace qva
