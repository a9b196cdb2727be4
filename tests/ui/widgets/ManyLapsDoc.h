#pragma once

#include "ui/chart/ChartDoc.h"

#include <cmath>

// A lap chart of 12 cars and 1000 laps, without a legend: more points than a chart view paints with the
// chart, so its series are painted aside.
inline ChartDoc ManyLapsDoc()
{
    ChartDoc doc;
    doc.legend.visible = false;
    for (int car = 0; car < 12; ++car) {
        ChartSeries &series = doc.addSeries(SeriesKind::Line);
        series.pointsVisible = true;
        series.pointerStyle = car % PointerStyle::Count;
        series.color = RgbColor(20 * car, 0, 255 - 20 * car);
        for (int lap = 0; lap < 1000; ++lap)
            series.add(lap, 50 + 30 * std::sin(lap * 0.05 + car));
    }
    return doc;
}
