#pragma once

#include "interchange/csvimport/ImportTarget.h"

#include <optional>

// One row of a Passings report: one car crossing one timeline, for the car's lap and crossing lists and
// one LineCrossingLog row.
struct PassingRecord
{
    int line = 0;
    bool empty = true;
    QString number;
    QString firstName;
    QString lastName;
    QString timeline;
    std::optional<qint64> timeOfDay; // ticks; nothing when the field did not convert
    std::optional<qint64> elapsed;
    bool pit = false;          // the Pit column is exactly "True"
    std::optional<qint64> lap; // the car's laps at the crossing plus one
    QString flag;              // after the flag rule
    ReportWarnings warnings;
};

namespace PassingRow {
PassingRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs);
void apply(const PassingRecord &record, ImportTarget &target);
} // namespace PassingRow
