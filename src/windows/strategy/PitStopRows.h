#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"
#include "ui/grid/ResultTable.h"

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
};

// Fills the table in place: a row per (Car, Lap), new stops appended, unfinished rows rewritten, rows whose
// "Pit+4" is set (finished) kept as they are; nothing is deleted. Totals are not computed here.
PitStopBuild BuildPitStopRows(const PitStopInputs &inputs, ResultTable &table);

// The pit-lane entry and exit meet the timing lines on the stop's own lap: the pit control line is the
// control line, or the pit-out line lies after the pit-in line.
bool PitStopSameLapLayout(const TTrackData &track, int pitLaneStart, int pitLaneEnd);

// Total = InLap + PitLane + OutLap where all three are above 0; Average = Total (per lap) when the pit
// control line is the control line, else Total / 2; TimeLost = Total − BaseLap, or Total − 2 × BaseLap,
// where Total and BaseLap are above 0. Every row.
void ApplyPitStopTotals(ResultTable &table, bool sameLine);
// The same for one row.
void ApplyPitStopTotals(ResultTable &table, int row, bool sameLine);
