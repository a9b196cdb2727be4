#pragma once

struct GraphBuild;

// "Lap Analysis (Accumulative)": per car of the car list its chosen lap (best, optimal, rolling, current or
// a numbered lap) against the base lap (the P1 car's, the team car's, a given car's lap, or zero) along
// the lap: at every timeline the time (or average speed with "Graph Speed") since the first timeline as a
// difference to the base lap, against the timeline's distance, then a point at the end of the lap. With
// base "Zero" the values themselves.
void BuildLapDiffAnalysis(GraphBuild &build);

// "Lap Analysis (Section)": the same laps compared sector by sector: each sector's time (or speed) as a
// difference to the base lap's, at the sector's end distance.
void BuildLapAnalysis(GraphBuild &build);
