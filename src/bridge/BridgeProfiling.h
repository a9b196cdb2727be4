#pragma once

#include <QElapsedTimer>
#include <QString>

// Where the message threads spend their time: cutting lines, parsing JSON, handling records and, within
// that, writing the database. Ticks are nanoseconds of one stopwatch. Only touched under the message lock.
struct BridgeProfiling
{
    static constexpr int ReportEvery = 5000; // handled records between two reports

    BridgeProfiling() { stopwatch.start(); }
    qint64 now() const { return stopwatch.nsecsElapsed(); }

    // The day-log text of a report ("*** Profiling (n msgs): Read ..."), after which every counter starts
    // again at 0; the start stamps keep their values.
    QString takeReport();

    QElapsedTimer stopwatch;
    qint64 ProfReadTicks = 0;
    qint64 ProfReadCount = 0;
    qint64 ProfParseTicks = 0;
    qint64 ProfParseCount = 0;
    qint64 ProfParseT0 = 0;
    qint64 ProfDispatchTicks = 0;
    qint64 ProfDispatchCount = 0;
    qint64 ProfDispatchT0 = 0;
    qint64 ProfDBTicks = 0;
    qint64 ProfDBCount = 0;
    qint64 ProfDBT0 = 0;
};
