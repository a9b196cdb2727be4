#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

// Double to integer without undefined behaviour: a value beyond the type takes the nearest limit and NaN
// gives 0, where a plain cast would be undefined.
template <std::integral I> constexpr I SaturatingTrunc(double value)
{
    if (value != value)
        return 0;
    if (value <= double(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    if (value >= double(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

// Rounded to the nearest integer, halves to even, then saturated.
template <std::integral I> I SaturatingRound(double value)
{
    return SaturatingTrunc<I>(std::nearbyint(value));
}

// An integer into a narrower integer type: a value beyond the type takes the nearest limit.
template <std::integral To, std::integral From> constexpr To SaturatingNarrow(From value)
{
    if (std::cmp_less(value, std::numeric_limits<To>::min()))
        return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// Integer sum, difference and product that take the nearest limit where the exact result would not fit:
// feed numbers meet other feed numbers in them, and either may be at the end of its range.
template <std::integral I> constexpr I SaturatingAdd(I a, I b)
{
    I result{};
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

template <std::integral I> constexpr I SaturatingSub(I a, I b)
{
    I result{};
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

template <std::integral I> constexpr I SaturatingMul(I a, I b)
{
    I result{};
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    return (a < 0) == (b < 0) ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}
