#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns of pit stops, stints, tyre changes, green laps, driving moments and
// push-to-pass.

CellOut WritePitStops(const WriterArgs &args);      // "Pits"
CellOut WriteLastPitLap(const WriterArgs &args);    // "LPit"
CellOut WriteLapsSincePit(const WriterArgs &args);  // "LSP"
CellOut WriteLongestStint(const WriterArgs &args);  // "LSP_MAX": empty without stints
CellOut WriteLastStint(const WriterArgs &args);     // "LSP_LAST": laps of the last finished stint
CellOut WriteTireChangeLap(const WriterArgs &args); // "TCL"
CellOut WriteTimeSincePit(const WriterArgs &args);  // "TSP": live session clock since the stint began
CellOut WritePushToPass(const WriterArgs &args);    // "P2P": "*" while active, "*event/remaining"
CellOut WriteGreenLapsSinceTireChange(const WriterArgs &args); // "LST": "(n)" while no change was reported
CellOut WriteGreenLapsSincePit(const WriterArgs &args);        // "GLSP"
CellOut WriteMostGreenLapsInStint(const WriterArgs &args);     // "LSP_MAXG": empty without stints
CellOut WriteDrivingMoments(const WriterArgs &args);           // "MNT": "*lap/total" while the lap has some
