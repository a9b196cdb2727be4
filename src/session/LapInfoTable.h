#pragma once

#include <QtGlobal>

// LapOrderTable: row k lists the cars by their position at the end of lap k, for the lap and line charts,
// the graphs and the exports. Works on the live model.

// Races only: sizes the table for the scheduled laps or the leader's laps and fills each row from the Rank
// of the cars' lap records (SortByTime: orders every lap anew by elapsed time instead). Keeps the record of
// each lap's leader in LapTemplate.
void BuildLapInfoTable(bool SortByTime);

// Orders row Lap by the cars' elapsed times at the end of that lap and writes each placed car's position
// into its lap record's Rank; cars without a time for the lap leave their slots empty. A negative Lap
// orders every lap from 1 on.
void SortLapInfoByLap(qint32 Lap);
