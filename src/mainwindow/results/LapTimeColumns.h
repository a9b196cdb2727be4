#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of lap counts, lap times, times of day, stint times and the running
// deltas of the lap in progress. Times are written with ResultsTimeText of the row's session copy.

CellOut WriteFastLap(const WriterArgs &args);         // "FL": lap number of the fastest lap
CellOut WriteLaps(const WriterArgs &args);            // "Laps"
CellOut WriteFastTime(const WriterArgs &args);        // "FastTime"
CellOut WriteLastLapTime(const WriterArgs &args);     // "LapTime", "LastTime"
CellOut WriteLastToFast(const WriterArgs &args);      // "± FLT": last lap minus the fastest lap
CellOut WriteOptimalLap(const WriterArgs &args);      // "Optimal": the best sections joined as one lap
CellOut WriteBestRollingLap(const WriterArgs &args);  // "BRollLap": time, or a speed with Show As Speed
CellOut WritePrevBestTime(const WriterArgs &args);    // "PTime": best lap of an earlier session
CellOut WriteLastToPrevBest(const WriterArgs &args);  // "± PT"
CellOut WriteElapsedTime(const WriterArgs &args);     // "ElapsedTime" of the latest crossing, h:mm:ss
CellOut WriteTimeOfDay(const WriterArgs &args);       // "TOD" of the latest crossing
CellOut WriteStintTime(const WriterArgs &args);       // "STINT": "*" past three hours, "/" close to it
CellOut WriteTimeToLine(const WriterArgs &args);      // "TimeToLine"
CellOut WriteProjectedDelta(const WriterArgs &args);  // "FLDelta"
CellOut WriteDeltaToP1(const WriterArgs &args);       // "P1Delta"
CellOut WriteDeltaToFastLap(const WriterArgs &args);  // "Delta"

// The stint time at which the STINT column marks a car with "*", seconds (three hours).
inline constexpr double StintLimitSeconds = 10800.0;
