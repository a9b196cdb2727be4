#pragma once

#include "interchange/csvimport/ReportRow.h"
#include "storage/DbRow.h"

#include <optional>

class DbConnection;
struct TCompetitorInfo;

// Where applied report rows go: the live session model (its globals) and, while a database is given, the
// session tables. Collects the warnings of rows the model's limits drop.
struct ImportTarget
{
    DbConnection *database = nullptr;
    ReportWarnings warnings;
    DbColumnTrail crossingColumns; // of the LineCrossingLog rows, which all set the same columns
    DbColumnTrail sessionLogColumns;
    DbColumnTrail sectionLogColumns;
    // A row that could not be written where the pass cannot go on without it: the first one ends the pass.
    std::optional<ReportWarning> failure;

    void warn(int line, const QString &kind) { warnings.append({line, kind}); }
    void fail(int line, const QString &reason)
    {
        if (!failure)
            failure = ReportWarning{line, reason};
    }
};

// Limits that keep a hostile report from growing the model without bound.
inline constexpr int MaxImportLap = 10000;
inline constexpr int MaxImportSections = 1000;
inline constexpr int MaxImportTimelines = 256;
inline constexpr int MaxImportPosition = 65535;     // ranks and positions, as the feed's own cap
inline constexpr qint64 MaxImportTime = 2147483647; // ticks: a time of the reports fits 32 bits

// The live competitor with that car number, added when new while the order lists have room for it; null
// for an empty number, or with a warning when no car can be added.
TCompetitorInfo *ImportCar(const QString &number, ImportTarget &target, int line);
