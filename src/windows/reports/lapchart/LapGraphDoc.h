#pragma once

#include "ui/chart/ChartDoc.h"
#include "windows/reports/lapchart/LapGraphSeries.h"

// What the user set for a series in the series dialog; unset parts follow the car.
struct LapGraphLooks
{
    QString title;
    std::optional<TColor> color;
    bool visible = true;
};

// The lap position graph as a chart: title "Lap Chart", axes "Lap" and "Position" with position 1 at the
// top (positions are drawn below zero and labelled as positions), a line of width 3 per series in the car's
// own colour unless it is the default car colour (then the chart's own for its place).
// Every point is recorded as kept: a lap's position, once read, stays.
ChartDoc LapGraphDoc(const QList<LapGraphSeries> &series, const QList<LapGraphLooks> &looks,
                     TColor defaultCarColor);
// Brings a graph LapGraphDoc made of the same series up to their points: each series is given the laps read
// since, so that a view paints only them. False, the doc left as it was, when the graph has other series or
// more points than a series.
bool AddLapGraphPoints(ChartDoc &doc, const QList<LapGraphSeries> &series);

// The car's colour from the competitor list: -1 when the car is not in the list.
TColor LapGraphCarColor(const QString &number);
