#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns that name a car and give its standing.

CellOut WriteSelected(const WriterArgs &args);     // "CK": "X" for a car ticked for the reports
CellOut WritePosition(const WriterArgs &args);     // "P": rank, "*" gained / "-" lost on the latest lap
CellOut WritePrevPosition(const WriterArgs &args); // "PR": the rank at the previous lap, same marks
CellOut WriteBestPosition(const WriterArgs &args); // "BP": best rank, "*" while holding it
CellOut WriteCarNumber(const WriterArgs &args);    // "Nr": number, behind the car's flag letter under caution
CellOut WriteDriverName(const WriterArgs &args);   // "Name": driver name, short or full
CellOut WriteClassName(const WriterArgs &args);    // "CLASS"
CellOut WritePoints(const WriterArgs &args);       // "PTS"
