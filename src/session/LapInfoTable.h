#pragma once

#include <QtGlobal>

// LapOrderTable: row k lists the cars by their position at the end of lap k, for the lap and line charts,
// the graphs and the exports. Works on the live model.

// Races only: sizes the table for the scheduled laps or the leader's laps and fills each row from the Rank
// of the cars' lap records (SortByTime: orders every lap anew by elapsed time instead). Keeps the record of
// each lap's leader in LapTemplate.
void BuildLapInfoTable(bool SortByTime);
// BuildLapInfoTable(false) in steps, for a caller that must not hold the display for the whole table of a
// long race: BeginLapInfoTable sizes the table (false outside a race: there is nothing to fill), then each
// FillLapInfoTableRows gives the `rows` rows from `next` on their slot per car, fills them and moves `next`
// past them, true while rows are left.
bool BeginLapInfoTable();
bool FillLapInfoTableRows(qsizetype &next, qsizetype rows);

// A car's lap Lap changed in what its row holds (its rank, flag, status or time): the next
// UpdateLapInfoTable refills that row.
void NoteLapForLapInfoTable(qint32 Lap);
// Every lap may have changed (their flags stamped anew): the next UpdateLapInfoTable builds the table whole.
void RebuildLapInfoTableWhole();

// The passes' work on new laps: refills the rows noted since the table was last built or updated and the
// rows of lap records listed since, each from the Rank of the cars' lap records, so a pass does not grow
// with the race; the table ends as BuildLapInfoTable(false) would leave it. A table not built yet, built for
// another field or car order, short of the race's laps or wanted whole is built whole. Races only.
void UpdateLapInfoTable();

// A new stamp each time row Row of LapOrderTable is filled or emptied here, so a window can tell the rows
// changed since it last read them without comparing their entries; 0 for a row never filled here.
quint64 LapOrderRowStamp(qsizetype Row);

// Orders row Lap by the cars' elapsed times at the end of that lap and writes each placed car's position
// into its lap record's Rank; cars without a time for the lap leave their slots empty. A negative Lap
// orders every lap from 1 on.
void SortLapInfoByLap(qint32 Lap);
