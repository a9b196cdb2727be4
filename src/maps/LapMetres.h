#pragma once

#include "common/Saturate.h"

#include <algorithm>

// Lap distances come from the feed and from track-definition files; the map draws in whole metres. A
// distance is truncated toward zero, NaN reads as 0 and anything beyond a million kilometres either way is
// held there, so two of them can be added or subtracted in an int.
inline constexpr int MaxLapMetres = 1000000000;

inline int WholeMetres(double metres)
{
    return std::clamp(SaturatingTrunc<int>(metres), -MaxLapMetres, MaxLapMetres);
}
