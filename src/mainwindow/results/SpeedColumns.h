#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of best times, lap speeds, pace to the leader, rolling laps and speed
// traps. "Pace", "RollAvg" and "RollLap" show speeds instead of times with Show As Speed.

CellOut WriteBestTime(const WriterArgs &args);    // "BestTime": the overall best lap time
CellOut WriteBestSpeed(const WriterArgs &args);   // "BestSpeed": speed of the best lap
CellOut WriteLastSpeed(const WriterArgs &args);   // "LastSpeed": speed of the last lap
CellOut WriteRollingAverage(const WriterArgs &args); // "RollAvg": average of the latest laps
CellOut WriteRollingLap(const WriterArgs &args);  // "RollLap": the lap up to the latest line
CellOut WritePace(const WriterArgs &args);        // "Pace": last lap against the leader's
CellOut WriteTopSpeed(const WriterArgs &args);    // "TopSpeed": fastest trap of the car's best sections
CellOut WriteLastTrap(const WriterArgs &args);    // "LastTrap": fastest trap of the last lap
