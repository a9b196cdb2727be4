#pragma once

#include "ui/chart/ChartDoc.h"

// Brings a kept lap chart up to the first `laps` points of each series of `whole` as a lap chart's builder
// does: each series cut back to the points it keeps, given the laps since, and recorded as kept but for its
// newest lap, which may still change.
inline void KeepLaps(ChartDoc &kept, const ChartDoc &whole, int laps)
{
    if (kept.seriesCount() == 0) {
        kept = whole;
        for (int k = 0; k < kept.seriesCount(); ++k)
            kept.series(k).clear();
    }
    for (int k = 0; k < whole.seriesCount(); ++k) {
        ChartSeries &series = kept.series(k);
        series.cutBack(int(series.keptCount()));
        for (int lap = series.count(); lap < laps; ++lap) {
            if (lap == laps - 1)
                series.recordKept();
            const ChartPoint &point = whole.series(k).points[lap];
            series.add(point.x, point.y, point.color);
        }
    }
}
