#pragma once

#include "session/CompetitorInfo.h"

#include <functional>

// The session values the stint edits convert times with.
struct StintClock
{
    int ticksPerMs = 1;
    qint64 sessionStartTOD = 0;      // ticks since midnight at elapsed time 0
    double sessionStartDateTime = 0; // date-time at elapsed time 0
    int pitInTimeline = -1;          // PitLaneStartIndex
    int pitOutTimeline = -1;         // PitLaneEndIndex

    qint64 ticksPerDay() const { return qint64(86400000) * std::max(1, ticksPerMs); }
    // StartTOD / EndTOD of an elapsed time.
    double timeOfDay(qint64 elapsed) const
    {
        return sessionStartDateTime + double(elapsed) / double(ticksPerDay());
    }
};

// One input box: the prompt and the offered text; returns the answer (the offer when cancelled).
using StintQuestion = std::function<QString(const QString &prompt, const QString &offered)>;

// The elapsed time of the car's crossing of the timeline in that lap; none when the lap or the timeline
// is outside the car's laps or the crossing has no time.
std::optional<qint32> StintPitCrossing(const TCompetitorInfo &car, int lap, int timeline);

// The index of the car's first stint with that start lap, end lap and driver; -1 when none.
int FindStint(const TCompetitorInfo &car, int startLap, int endLap, const QString &driver);

// The boxes of "Edit Stint" for a field of the report ("TOD_IN", "Elapsed_IN", "Lap_IN", "TOD_OUT",
// "Elapsed_OUT", "Lap_OUT", empty: the whole stint), asked in order on a copy of the stint: start lap, start
// time, driver, end lap, end time. A changed lap offers its pit-out (start) or pit-in (end) crossing. An
// answer that is not a lap or not a time keeps the value; a time of day before the session start is the
// next day. Returns the edited copy.
TStint AskStintEdit(const TStint &stint, const TCompetitorInfo &car, const QString &field,
                    const StintClock &clock, const StintQuestion &ask);
// The boxes of "Insert Stint" on a copy of the stint: as a whole edit, but a time of day before the
// session start stays negative.
TStint AskStintInsert(const TStint &stint, const TCompetitorInfo &car, const StintClock &clock,
                      const StintQuestion &ask);

// The edited copy replaces the stint at `index`, then the neighbours follow.
void ApplyStintEdit(TCompetitorInfo &car, int index, const TStint &edited, const StintClock &clock);
// The new stint goes after the one at `index`, then its neighbours follow.
void InsertStint(TCompetitorInfo &car, int index, const TStint &inserted, const StintClock &clock);
// The stint at `index` joins its previous stint (the first joins the second, keeping its start and
// driver); the only stint just goes.
void DeleteStint(TCompetitorInfo &car, int index);
// The previous stint ends before the stint at `index` starts, the next one starts after it ends (unless it
// started before that end).
void AlignNeighbours(TCompetitorInfo &car, int index, const StintClock &clock);
