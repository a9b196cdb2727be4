#pragma once

#include "feedsim/FeedLine.h"

#include <QList>

namespace feedsim {

class Random;
struct TrackLayout;

struct PlannedCrossing
{
    int timeline = -1;
    SimTime time = 0;
    double distance = 0; // metres into the lap
};

// How a car covers the stretch from its lap start (or pit box) to its next control-line crossing.
enum class Route {
    Lap,    // control line to control line on the track
    InLap,  // control line, through the pit entry, to the pit control line
    OutLap, // pit control line (or pit box), through the pit exit, to the control line
};

struct LapRequest
{
    Route route = Route::Lap;
    SimTime start = 0;
    bool fromGarage = false; // an out-lap that starts standing in the pit box
    double boxDistance = -1; // where an out-lap stands in the pit lane, metres; -1: the pit box
    double stopSeconds = 0;  // time standing in the pit box on an out-lap
    double paceFactor = 1.0; // lap time relative to the track's base lap
    double legDeviation = 0.002;
};

// The timeline crossings of one lap, planned when the lap begins.
struct LapPlan
{
    Route route = Route::Lap;
    SimTime start = 0;
    double startDistance = 0;
    SimTime stopStart = -1; // standing in the pit box from stopStart to stopEnd
    SimTime stopEnd = -1;
    double stopDistance = 0;
    QList<PlannedCrossing> crossings; // the last one ends the lap (control line or pit control line)

    SimTime end() const { return crossings.isEmpty() ? start : crossings.last().time; }
    // Shifts the crossings after the pit box so the lap ends at `end` (a car held up behind another).
    void stretchTo(SimTime end);
    // Lap distance and speed (metres per second) of the car at `time`.
    void positionAt(SimTime time, double &distance, double &speed, int &leg) const;
};

LapPlan planLap(const TrackLayout &track, const LapRequest &request, Random &random);
// A car's run to the control line at a rolling start: it comes up to the line at the pace of its first
// lap and crosses it at `crossing`, the field having taken the green flag at `green`.
LapPlan planRollingStart(const TrackLayout &track, SimTime green, SimTime crossing, double paceFactor);

} // namespace feedsim
