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
