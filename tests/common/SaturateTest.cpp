/*
 * Checks conversions and integer arithmetic that stop at the limit of the result type where plain
 * C++ would overflow. Doubles are either cut toward zero or rounded.
 */
#include "common/Saturate.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(Saturate, TruncatesWithinRangeAndClampsBeyondIt)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SaturatingTrunc<int32_t>(-7.9), -7);
    // The fraction is cut before the range matters, so this still fits.
    EXPECT_EQ(SaturatingTrunc<int32_t>(2147483647.9), 2147483647);
    EXPECT_EQ(SaturatingTrunc<int32_t>(3.0e10), 2147483647);
    EXPECT_EQ(SaturatingTrunc<int32_t>(-3.0e10), -2147483647 - 1);
    // NaN has no nearest limit and becomes 0.
    EXPECT_EQ(SaturatingTrunc<int32_t>(std::nan("")), 0);
    EXPECT_EQ(SaturatingTrunc<int64_t>(inf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingTrunc<int64_t>(-inf), std::numeric_limits<int64_t>::min());
    // Just below 2^63, about 9.223e18, so it is converted and not clamped.
    EXPECT_EQ(SaturatingTrunc<int64_t>(9.2e18), int64_t(9200000000000000000));
    EXPECT_EQ(SaturatingTrunc<uint16_t>(-1.0), 0);
}

TEST(Saturate, RoundsHalvesToEven)
{
    // A half goes to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    EXPECT_EQ(SaturatingRound<int32_t>(2.5), 2);
    EXPECT_EQ(SaturatingRound<int32_t>(3.5), 4);
    EXPECT_EQ(SaturatingRound<int32_t>(-2.5), -2);
    EXPECT_EQ(SaturatingRound<int32_t>(1.0e12), 2147483647);
}

TEST(Saturate, Issue14IntegerArithmeticTakesTheNearestLimit)
{
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(SaturatingAdd<int64_t>(max, 1), max);
    EXPECT_EQ(SaturatingAdd<int64_t>(min, -1), min);
    // Both operands are limits, but their sum fits and stays exact.
    EXPECT_EQ(SaturatingAdd<int64_t>(max, min), -1);
    EXPECT_EQ(SaturatingSub<int64_t>(min, 1), min);
    EXPECT_EQ(SaturatingSub<int64_t>(max, -1), max);
    // The smallest value cannot be negated in 32 bits, so subtracting it cannot be done as adding
    // its opposite.
    EXPECT_EQ(SaturatingSub<int32_t>(0x7FFFFFFF, -0x7FFFFFFF - 1), 0x7FFFFFFF);
    EXPECT_EQ(SaturatingMul<int64_t>(max, 3), max);
    EXPECT_EQ(SaturatingMul<int64_t>(min, 3), min);
    EXPECT_EQ(SaturatingMul<int64_t>(-5, 3), -15);
}
