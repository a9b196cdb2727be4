#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns that show where a car stands and how far it can still go.

CellOut WriteLapsLed(const WriterArgs &args);       // "Led"
CellOut WriteStartPosition(const WriterArgs &args); // "St"
CellOut WriteOverallRank(const WriterArgs &args);   // "OR": rank by best lap
CellOut WriteLapsDown(const WriterArgs &args);      // "LD", "LapsDown": laps behind the leader in a race
CellOut WriteStatus(const WriterArgs &args);        // "Status"
CellOut WriteTrackFlag(const WriterArgs &args);     // "Flag"
CellOut WriteLastLapRank(const WriterArgs &args);   // "LLR"
CellOut WriteMaxLaps(const WriterArgs &args);       // "MaxL": laps done plus laps still possible
CellOut WriteLapsToGo(const WriterArgs &args);      // "L2G"
CellOut WritePasses(const WriterArgs &args);        // "Passes"
