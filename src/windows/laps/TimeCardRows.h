#pragma once

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"
#include "ui/grid/ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;

// The rows of a time card: one per lap of the card's cars, keyed by car and elapsed time in seconds, written
// from the live model or from the session database's lap and section logs, and six summary rows that compare
// a single car with the session's theoretical best lap and the leader. The card (TfrmTimeCard) only puts
// these in sequence.
//
//   MakeTimeCardTable(table, Track);
//   const TimeCardFields fields(table, Track);
//   TimeCardProgress progress;
//   const TimeCardWrite written = WriteModelRows(table, fields, u"12", options, TimeCardPass::NewLaps,
//   progress);

// The card's options that change what its rows hold.
struct TimeCardOptions
{
    bool showAll = false;               // "Show All Cars"
    bool includeInvalid = false;        // "Include Invalidated Laps": rows from the session database
    bool showSpeed = false;             // "Show as Speed": every section of positive length as a speed
    bool excludeTowLaps = false;        // "Exclude Tow Laps": tow laps stay in the table, filtered out
    bool includeSessionSummary = false; // "Include Session Summary"
    bool liveUpdate = false;            // "Live Update": the display pass refreshes the card
};

// "TimeCard_<process id>_<tag>"
QString TimeCardTableName(int tag);

// Defines the card's fields (one per track section of a name other than "LAP" and of positive length,
// fixed from now on) and indexes, with "ElapsedTime" current. The table is dropped first.
void MakeTimeCardTable(ResultTable &table, const TTrackData &track);

// The numbers of the card's fields in its table, and of its section fields with the track section each
// takes its value from (found by name in the track as it is now).
struct TimeCardFields
{
    TimeCardFields(const ResultTable &table, const TTrackData &track);

    struct Section
    {
        int field = -1;
        int position = -1; // the section's place in the track, for summary rows
        int source = -1;   // the section found by its name (FindSection), for lap rows
    };

    int P, Car, Driver, Lap, LapTime, Diff, Gap, Status, Speed, LSP, Team, Engine, Flag;
    int ElapsedTime, GapOnTrack, LeaderLap, TOD, MinimumGap, MinGapOnStraight, TowLap, OT_Remain, OT_Used;
    int TrackTemp, Ambient, Humidity, Pressure, WindSpeed, WindDirection, WindChill, Brake, Throttle;
    QList<int> key; // Car;ElapsedTime
    QList<Section> sections;
    bool writesSections = false; // the track has more than one section
};

// The car numbers of a card's car text: numbers separated by commas, blanks or both; empty ones are left out.
QStringList SplitCarText(const QString &cars);

// What a card has written of one car, so a live refresh starts where the last one ended.
struct TimeCardProgress
{
    struct Laps
    {
        int next = 0;   // the entry of the lap list written last, written again (its pit mark, late sections)
        int pitLap = 0; // the pit counter before that entry
    };
    QHash<int, Laps> competitors; // by index in LiveCompetitors
    qint64 loggedIdx = -1;        // the highest IDX of the lap log rows written; -1: none
};

enum class TimeCardPass {
    Everything, // every lap again
    NewLaps,    // from the lap written last on
};

// What writing a car's rows did.
struct TimeCardWrite
{
    int competitor = -1; // the competitor written last (the summary rows' car); -1: none
    int rows = 0;        // lap rows located or added
    bool pushToPassSeen = false;
    bool tyreTypeSeen = false;
};

// The laps of every competitor with the car number from the live model. A lap without an elapsed time but
// with a time of day gets one, in the model too.
TimeCardWrite WriteModelRows(ResultTable &table, const TimeCardFields &fields, const QString &car,
                             const TimeCardOptions &options, TimeCardPass pass, TimeCardProgress &progress);

// The laps of the car number in the lap log (SessionLog) with their sections from the section log
// (SectionLog), in one query each. The car is looked up in the live model, never added.
TimeCardWrite WriteDatabaseRows(ResultTable &table, const TimeCardFields &fields, DbConnection &database,
                                const QString &car, const TimeCardOptions &options, TimeCardPass pass,
                                TimeCardProgress &progress);

// The six summary rows of car C ("BTL", "VsTL" and, when there is a leader to compare with, "P1TL",
// "VsP1TL", "P1BL", "VsP1BL").
void WriteSummaryRows(ResultTable &table, const TimeCardFields &fields, const TCompetitorInfo &C);

// Keeps the rows whose TowLap is not true (an empty one included).
ResultTable::Filter TowLapFilter(const ResultTable &table);
