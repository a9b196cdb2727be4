#pragma once

#include "session/CompetitorInfo.h"

struct ChartSeries;
struct GraphBuild;
struct LapChartOptions;

// The gap analysis's projections and imaginary cars, drawn with its reference and gap rules (build.gap).

// A car's line carried on for ExtrapolateLaps laps past its last one at its rolling average, in a lighter
// shade of the series' colour; only for a car on track ("Active") with a last lap time.
void ExtrapolateCar(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                    const TCompetitorInfo &car);

// The window's VirtualCars after the car series: a car shifted by a number of seconds (number + "G" +
// seconds), the lines 1, 2 ... laps behind a car (number + "L") and behind the lap leaders ("L"). As many
// lap lines as span the largest gap drawn, and one more than the most laps a car was down. In a kept chart
// (`keep`) each line takes only the points of its new laps.
void DrawVirtualCars(GraphBuild &build, const LapChartOptions &options, bool keep);

// The number of lap lines for a car: none when its average lap rounds to 0 ticks or less, and never more
// than its laps.
int LapLineCount(const GraphBuild &build, const TCompetitorInfo &car);
