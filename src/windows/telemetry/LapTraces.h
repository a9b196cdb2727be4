#pragma once

#include "session/RecordLayout.h"
#include "ui/chart/ChartSeries.h"

#include <QList>
#include <QString>

struct ChartedCar;
struct GraphBuild;
struct TelemetryChannel;

// How a recorded lap is laid down: against lap distance, repeated `laps` times end to end `lapMetres`
// apart, or once against time of day.
struct LapTraceSettings
{
    bool distance = true;
    int laps = 1;
    double lapMetres = 0;
};

// The points of one channel of a recorded lap, in sample order. Against lap distance each copy stops at the
// first sample below the first sample's distance (the next lap's samples); against time of day the walk
// stops at the first sample outside the first-to-last time span. x is metres or a fraction of a day.
QList<ChartPoint> LapTracePoints(const TTelemetryList &samples, const TelemetryChannel &channel,
                                 const LapTraceSettings &settings);

// One series of the chart: the car's recorded lap (`samples`) in one channel, titled with `prefix` ("BL"
// for a best lap as base lap, whose trace takes the base-lap colour; "L <n>" for lap n). No list: nothing,
// and no series used. A list of no samples, or of 99999 and more, gives an empty series.
void BuildLapTrace(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel,
                   const TTelemetryList *samples, const QString &prefix);
