#pragma once

#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"

#include <QByteArray>
#include <QString>

// One `$L` message while it is handled: its fields, the car and timeline it names and what the steps decide
// for the steps after them. The steps run in the order ProcessLineCrossing gives; each lives in the file
// named after its concern.
struct LineCrossing
{
    // The working lap sizes the car's lap list: a crossing that would lengthen it past the laps a session can
    // hold fails the message before anything grows.
    static constexpr int MaxLaps = 10000;

    QByteArray message;          // as received, for the repeat trace
    QString sessionCode;         // field 3 after the session-code rule
    QString number;              // field 4
    QByteArray transponderField; // field 5 as sent; "-1" turns off the late-crossing placement
    int32_t transponder = -1;    // field 5; -1 when "-1" or not hexadecimal
    QString timeline;            // field 6
    QString source;              // field 7
    int64_t elapsed = 0;         // field 8 decoded; 0 when unreadable
    QString flag;                // field 9; a late crossing takes the flag of its flag period
    QString crossingStatus;      // field 10 or its default; may become "P"
    int timelineIndex = -1;      // in Track.TimeLines
    int index = -1;              // of the car in LiveCompetitors
    QString priorCar;            // the timeline's LastNumber before this crossing
    int workingLap = 0;          // the lap of the car the crossing belongs to
    bool late = false;           // of a lap the car has left: stored there, the car's latest line kept
    TCrossingInfo crossing;      // built up by the steps, then stored in the lap and the timeline's list

    TCompetitorInfo &car() const { return LiveCompetitors[index]; }
    TTimeLine &line() const { return Track.TimeLines[timelineIndex]; }
    // Elapsed ticks up to which the session clock has run.
    static double sessionTicks();
};

// Part of the track and the session the first crossings teach: a lost timeline distance and the start time.
void LearnFromCrossing(LineCrossing &crossing);
// The working lap: the car's current lap, or for a crossing that arrives late the lap it belongs in.
void PlaceLateCrossing(LineCrossing &crossing);
// The gap to the car that crossed the line before, the car's own gap and prior car, the minimum tow gap,
// and the lap and crossing lists sized for the working lap.
void UpdateGapOnTrack(TTimeGear &decoder, LineCrossing &crossing);
// The timeline's latest crossing (validating the timelines at its first one) and the car's.
void UpdateTimelineState(TTimeGear &decoder, LineCrossing &crossing);
// The car's lap list holds `lap`, and that lap a crossing slot for the timeline; a lap outside 0..MaxLaps
// throws before anything grows.
void SizeCrossingLap(TCompetitorInfo &car, int lap, int timelineIndex);

// A crossing of a control line ends the car's lap: brake and throttle time, lap count, lap start, lap index.
void EndLapAtControlLine(LineCrossing &crossing);
// The crossing status, and from it whether the car is "In Pit" or "Active".
void UpdateCrossingPitStatus(LineCrossing &crossing);

// The crossing record and the car's time to line.
void FillCrossingRecord(LineCrossing &crossing);
// The LineCrossingLog row while rows are written; false when the session database has no such table, which
// ends the handling. A row the table refuses is logged and the crossing goes on.
bool WriteLineCrossingRow(TTimeGear &decoder, const LineCrossing &crossing);

// The car's latest line, caution and pit-in checks, the crossing stored in its lap, its section, the
// status lists and the model's crossing processing; a repeated crossing only moves the working lap, and a
// late one leaves the car's latest line and section as they were.
void UpdateCarLineState(TTimeGear &decoder, LineCrossing &crossing);

// The crossing in its timeline's time-ordered list, with the passes it reveals in a race; the team car.
void AddToTimelineCrossings(LineCrossing &crossing);
