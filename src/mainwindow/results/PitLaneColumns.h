#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of the pit lane: pit-lane and stop times, and the car's running since its
// last pit stop.

CellOut WriteDistanceSincePit(const WriterArgs &args); // "MSP": miles, or kilometres when metric
CellOut WriteOutingLaps(const WriterArgs &args);       // "Outing Laps": one "|" per LapFactor laps
CellOut
WriteThisPitLaneTime(const WriterArgs &args); // "ThisPit": latest passage, or the time in the lane so far
CellOut WritePreviousPitLaneTime(const WriterArgs &args); // "LastPit": the passage before
CellOut WritePitStopTime(const WriterArgs &args);         // "PitStopTime": stationary time of the latest stop
