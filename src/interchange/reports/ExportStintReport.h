#pragma once

#include "interchange/reports/ReportExportFrame.h"

#include <QList>

// One stint of a car as the stint report lays it out: the lap it starts on and the laps whose times it
// lists, left to right.
struct StintRow
{
    int firstLap = 1;
    QList<int> laps;
    friend bool operator==(const StintRow &, const StintRow &) = default;
};

// A car's stints split at its pit stops in list order: a stop at lap L ends the stint before L; a stop at
// lap 0 or 1 makes none, and a stop at or before the current lap makes a stint without laps. The last
// stint runs to the lap before the last completed one, which the feed may still be correcting.
QList<StintRow> StintRows(const TCompetitorInfo &car);

// "Stint Lap Times Report": one row per stint, cars in running order: car, driver, the tyre of the stint's
// last lap, its first lap and its lap times, with "+1", "+2" ... titles as wide as the longest stint. The
// "P" column gets its title only.
ReportOutcome ExportStintReport(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style);
