#pragma once

#include "interchange/csvimport/ImportTarget.h"

// One row of a Results-Detail report: a car's final classification, for the car and its Session row.
struct ResultRecord
{
    // The converted values in the order they are stored; the row converted those before `end`.
    enum Value { StartPosition, Rank, Laps, BestLap, BestLapTime, PitStops, LastPitLap, ValueCount };

    int line = 0;
    bool empty = true;
    bool dropped = false; // a converted value lies outside what a session holds: nothing is applied
    QString number;
    QString lastName;
    QString firstName;
    QString make;
    int end = StartPosition; // the first value that did not convert
    qint32 startPosition = 0;
    qint32 rank = 0;
    qint32 laps = 0;
    qint32 bestLap = 0;
    qint64 bestLapTime = 0;
    qint32 pitStops = 0;
    qint32 lastPitLap = 0;
    QString gapToLeader;
    QString gapToPrevious;
    QString status;
    ReportWarnings warnings;

    bool has(Value value) const { return value < end; }
};

namespace ResultRow {
// A row whose position, laps, best lap, best lap time, pit stops or last pit lap is negative or beyond the
// import's limits is dropped with a warning.
ResultRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs);
// A Session row that cannot be written is a warning; the model keeps the row's values.
void apply(const ResultRecord &record, ImportTarget &target);
} // namespace ResultRow
