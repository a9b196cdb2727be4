#pragma once

#include "ui/chart/ChartDoc.h"

#include <algorithm>
#include <limits>

// Brings a kept lap chart up to the first `laps` points of each series of `whole` (all of a series of fewer)
// as a lap chart's builder does: each series cut back to the points it keeps, given the laps since, and
// recorded as kept but for its newest lap, which may still change.
inline void KeepLaps(ChartDoc &kept, const ChartDoc &whole, int laps = std::numeric_limits<int>::max())
{
    if (kept.seriesCount() == 0) {
        kept = whole;
        for (int k = 0; k < kept.seriesCount(); ++k)
            kept.series(k).clear();
    }
    for (int k = 0; k < whole.seriesCount(); ++k) {
        ChartSeries &series = kept.series(k);
        const QList<ChartPoint> &points = whole.series(k).points;
        const int end = std::min(laps, int(points.size()));
        series.cutBack(int(series.keptCount()));
        for (int lap = series.count(); lap < end; ++lap) {
            if (lap == end - 1)
                series.recordKept();
            series.add(points[lap].x, points[lap].y, points[lap].color, points[lap].label);
        }
    }
}
