#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns about the car's running since its last pit stop.

CellOut WriteDistanceSincePit(const WriterArgs &args); // "MSP": miles, or kilometres when metric
CellOut WriteOutingLaps(const WriterArgs &args);       // "Outing Laps": one "|" per LapFactor laps
