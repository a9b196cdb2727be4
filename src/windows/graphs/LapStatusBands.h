#pragma once

#include "ui/chart/ChartScale.h"

#include <QList>

class GraphWindowState;

// "Lap Status": behind a race chart, one yellow band per lap run under yellow, two laps wide and centred on
// the lap (the first and last lap of a lap axis get a one-lap band). The flag of a lap is the own car's when
// it has one for that lap, else that of the lap's leader of the own car's class, else, without an own car,
// the lap leader's exactly "Y". On the time axes the bands run between the lap leaders' times at the laps
// before and after. Sorted lap charts and "Exclude Tow" get none, the gap analysis always.
//
// With "Extrapolate Laps" the gap analysis also marks the present: a black bar five pixels wide at the own
// car's laps, elapsed time or time of day, or the session's (the lap before the leader's).
//
// Reads the session model and changes nothing in it: a lap leader without a time of day is placed at its
// elapsed time after the session start on a copy. The range is the bottom axis's as shown.
QList<ChartBand> LapStatusBands(const GraphWindowState &window, const AxisRange &bottom);

// The chart's bands anew for its bottom axis as it stands: after every build and every change of that axis.
void UpdateLapStatusBands(GraphWindowState &window);
