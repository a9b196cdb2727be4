#pragma once

#include "interchange/reports/ReportExportFrame.h"
#include "interchange/reports/SectorQueries.h"

// "Sector Average": for every track section of the chosen kinds, in track order, a block that ranks the
// cars (or with "By Driver" the cars and drivers) of the session database by the average of their best N
// green times there, N from the laps text ("10", or "50%" of each car's times): rank, car, driver, with
// "Include Engine" the engine, the average (a speed for speed sections; empty without times, ranked last)
// and Diff to the first row. The blocks stand side by side from the start cell, each followed by a black
// separator column, one more empty column before it with "Include TOD". Each block is one guarded block.
ReportOutcome ExportSectorAverages(ReportWorkbookLink &link, DbConnection &db, const QString &sessionCode,
                                   const ReportExportSettings &settings, const ReportStyle &style);

// The offset from the start column of the block of the `index`-th chosen section (0 first).
int SectorAverageBlockStart(int index, const ReportExportSettings &settings);
