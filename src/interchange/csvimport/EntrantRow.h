#pragma once

#include "interchange/csvimport/ImportTarget.h"

// One row of a Session-Detail report: the session's event, track, run and run type, and one entrant with
// its names, team, engine, rookie flag and session results.
struct EntrantRecord
{
    // The report's fields from StartPosition on, in their order; the row converted those before `end`.
    enum Field {
        StartPosition = 12,
        Rank,
        Laps,
        BestLapTime = 16,
        BestSpeed,
        BestLap,
        PrevBestTime,
        GapToLeader = 22,
        GapToPrevious,
        ElapsedTime,
        PitStops,
        Status,
        EntrantPoints,
        DriverPoints,
        ChassisPoints,
        FieldCount = 31
    };

    int line = 0;
    bool empty = true;
    QString eventName;
    QString trackName;
    QString runName;
    QString runType;
    QString number;
    QString lastName;
    QString firstName;
    QString teamName;
    QString engine;
    bool rookie = false;
    int end = StartPosition; // the first field that did not convert
    qint32 startPosition = 0;
    qint32 rank = 0;
    qint32 laps = 0;
    qint64 bestLapTime = 0;
    double bestSpeed = 0.0;
    qint32 bestLap = 0;
    qint64 prevBestTime = 0;
    QString gapToLeader;
    QString gapToPrevious;
    qint64 elapsedTime = 0;
    qint32 pitStops = 0;
    QString status;
    qint32 entrantPoints = 0;
    qint32 driverPoints = 0;
    qint32 chassisPoints = 0;
    ReportWarnings warnings;

    bool has(Field field) const { return field < end; }
};

namespace EntrantRow {
// Times become ticks at ticksPerMs per millisecond.
EntrantRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs);
void apply(const EntrantRecord &record, ImportTarget &target);
} // namespace EntrantRow
