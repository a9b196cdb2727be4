#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "ui/grid/ResultTable.h"

#include <QStringList>

// The cars the stint report lists.
struct StintReportCarOptions
{
    bool includeFollowCars = false; // "Include Follow Cars": the followed cars
    bool includeAllCars = false;    // "Include All Cars": every racing car, before the followed ones
};

// The car numbers in report order: with Include All Cars every competitor in list order whose number
// begins with neither "E" nor "SC" and whose class is set; else the followed cars; else the team car's
// number. Numbers naming no competitor are skipped.
QStringList StintReportCars(const ArrayOfCompetitors &competitors, const QString &followedCars,
                            const QString &teamCarNumber, const StintReportCarOptions &options);

// The stint table's 20 fields (TimeInWindow is always -1 and hidden) and its indexes, ordered by Lap_IN.
void MakeStintTable(ResultTable &table);

// Empties the table and writes one row per stint of the cars, keyed by Car and Lap_IN (two stints of one
// start lap share a row). A stint without times of day gets them from the session's start time of day and
// its elapsed times, in the model: the report's only write.
void BuildStintRows(ResultTable &table, ArrayOfCompetitors &competitors, const TSessionInfo &session,
                    const QStringList &cars);

// A time of day as a fraction of a day, and back.
QDateTime StintTimeOfDay(double dayFraction);
