#pragma once

#include <cmath>
#include <concepts>
#include <limits>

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
