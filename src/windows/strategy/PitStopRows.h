#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"
#include "ui/grid/ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>

struct TLapInfo;

// The pit stop analysis table: one row per pit-lane passage of each chosen car (and, as an option, one for
// its arrival at the chequered flag), with its lap and position, pit-lane and stationary time, in-lap and
// out-lap times, the laps since the stop before split into green and yellow, the stint's fuel, the lap
// times around the stop, flag, tyre, the in-lap's and out-lap's section times and the engine; totals,
// averages and time lost follow. Times are seconds, "TOD" seconds since midnight; a value the session does
// not hold stays null, and a missing lap, section or leader costs that field, never the row or the table.

// The options the table is built with (the window's check items).
struct PitStopOptions
{
    bool showAll = false;          // "Show All Cars"
    bool timeLostVsLeader = false; // "Timelost vs. Leader"
    bool addStopAtChecker = true;  // "Add Pit Stop At Checker"
    bool excludeNonGreen = false;  // "Exclude non-Green Stops"
    bool customFilter = false;     // "Custom Filter"
    QString customFilterText;
    bool prePitLaps = true;  // "Show Pre Pit Laptimes"
    bool postPitLaps = true; // "Show Post Pit Laptimes"
    bool floating = false;   // the window floats: its caption lists the chosen cars

    bool operator==(const PitStopOptions &) const = default;
};

// What a build reads of the session.
struct PitStopInputs
{
    const ArrayOfCompetitors &competitors;
    const TSessionInfo &session;
    const TTrackData &track;
    const DynArray<DynArray<TLapInfo>> &lapOrder;
    QString followedCars;
    int pitLaneStart = -1; // index of the pit-in line among the timelines
    int pitLaneEnd = -1;   // index of the pit-out line
    PitStopOptions options;
};

// The fields of the table, in the grid's default column order: 33 fixed ones, "IN-" and "OUT-" per track
// section as the track has them now, then "Engine".
QList<ResultTable::Field> PitStopFields(const TTrackData &track);
// An empty table of those fields, indexed by "Car", "Lap", "ElapsedTime" and "TOD", ordered by
// "ElapsedTime".
void MakePitStopTable(ResultTable &table, const TTrackData &track);

struct PitStopBuild
{
    QString caption; // "Pit Stops " and, floating without "Show All Cars", the chosen cars' numbers
    QString filter;  // "Flag='G'", the custom filter, or empty for none
    // A car's stops no longer begin with the ones the progress kept (a stop was deleted or changed): the
    // table holds rows a build from nothing would not; make it anew.
    bool stale = false;
    QList<int> written; // the rows this fill wrote (the others were finished and kept)
};

// What the fills of one table kept per car: how many of its stops lead with finished rows, the last of
// their laps, and the driver and engine those rows were written with. The next fill of the same table
// starts after them, so a refresh works on the new stops only.
struct PitStopProgress
{
    struct Car
    {
        int finishedStops = 0;
        int lastFinishedLap = -1;
        QString driver;
        QString engine;
    };
    QHash<QString, Car> cars;
};

// The numbers of the cars a build writes: checked or followed ones, or every car with "Show All Cars".
QStringList PitStopCars(const PitStopInputs &inputs);

// Fills the table in place: a row per (Car, Lap), new stops appended, unfinished rows rewritten, rows whose
// "Pit+4" is set (finished) kept as they are but for the car's driver and engine; nothing is deleted.
// Totals are not computed here. With `progress` (empty for a new table) the stops it counts as finished are
// not looked at again. A build of many stops into an empty table reads the cars' laps on up to
// `readingThreads` threads (0: as many as the machine runs at once, up to four) and writes the same table.
PitStopBuild BuildPitStopRows(const PitStopInputs &inputs, ResultTable &table,
                              PitStopProgress *progress = nullptr, int readingThreads = 0);

// The pit-lane entry and exit meet the timing lines on the stop's own lap: the pit control line is the
// control line, or the pit-out line lies after the pit-in line.
bool PitStopSameLapLayout(const TTrackData &track, int pitLaneStart, int pitLaneEnd);

// Total = InLap + PitLane + OutLap where all three are above 0; Average = Total (per lap) when the pit
// control line is the control line, else Total / 2; TimeLost = Total − BaseLap, or Total − 2 × BaseLap,
// where Total and BaseLap are above 0. Every row.
void ApplyPitStopTotals(ResultTable &table, bool sameLine);
// The same for one row.
void ApplyPitStopTotals(ResultTable &table, int row, bool sameLine);
// The same for the rows listed (a fill's `written`), the fields looked up once for all of them.
void ApplyPitStopTotals(ResultTable &table, const QList<int> &rows, bool sameLine);
