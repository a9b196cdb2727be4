#pragma once

struct GraphBuild;

// "Gap Analysis", a race chart: per car of the car list one line of its gap, at the end of each lap, to the
// lap leader, the current leader, a chosen car or an average-lap car (optionally slowed by the time lost
// under caution), against lap, time of day or elapsed time; then each car's extrapolated laps and the
// virtual cars (VirtualCars.h). Outside a race only the "Not available" title.
void BuildGapAnalysis(GraphBuild &build);
