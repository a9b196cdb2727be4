#pragma once

struct GraphBuild;

// "Laptime Analysis": per car of the car list one line series of its lap times (or lap speeds with "Graph
// Speed") against lap, time of day or elapsed time, newest laps first up to MaxLapsToGraph, optionally
// sorted best to worst; with "By Driver" one series per driver from the session database's lap log.
void BuildLapTimeAnalysis(GraphBuild &build);

// "Laptime Analysis" with "vs LSP": per car one point series of its lap times against the laps since its
// last pit lap.
void BuildLapTimeVsLSP(GraphBuild &build);
