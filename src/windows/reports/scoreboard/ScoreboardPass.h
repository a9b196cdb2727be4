#pragma once

#include "mainwindow/results/TeamCarGaps.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QHash>
#include <QList>
#include <QString>

// What one scoreboard refresh reads, taken once per pass: the displayed lists, the session's units and
// flags, the reference lap and leader, the team and qualifying cars. Every field and cell of the pass is
// computed from this and the car; nothing is looked up again per cell.
struct ScoreboardPass
{
    static constexpr qint64 NoTime = 3599999;
    static constexpr qint64 NoRank = 99999;

    const ArrayOfCompetitors *competitors = nullptr;
    const TArrayOfScoreboard *displayOrder = nullptr;
    const TArrayOfScoreboard *bestTimeOrder = nullptr;
    const TArrayOfScoreboard *trackAndPitOrder = nullptr;

    QString runType;     // "R" race, "Q" qualifying, other letters practice
    QString sessionCode; // "VQ03"
    QString series;
    bool oval = false;
    double length = 0;  // the track length in miles, or kilometres in a metric session
    int ticksPerMs = 1; // time units per millisecond, at least 1
    int decimals = 3;
    bool showMinutes = false;
    bool showAsSpeed = false;
    Gap2UsFlags gap2Us;
    QList<int> positionPoints;

    // The reference of oval practice's speed difference; the leader with the qualifying laps and total kept
    // for the speed differences (both 0 when none is kept).
    qint64 sessionFastLapTime = 0;
    int leader = -1;
    qint64 leaderQLaps = 0;
    qint64 leaderQTotal = 0;
    int teamCar = -1;
    int qualifyingCar = -1;

    // Car numbers, trimmed, to their competitor index (the last entry of a number wins, as the registry's).
    QHash<QString, int> carByNumber;

    bool isRace() const { return runType == u"R"; }
    bool isQualifying() const { return runType == u"Q"; }
    // The competitor at that index; null outside the list.
    const TCompetitorInfo *car(qint64 index) const;
    // The competitor in that slot of an order list; null for a slot or index out of range.
    const TCompetitorInfo *carAt(const TArrayOfScoreboard *order, qint64 slot) const;
    // The speed over a time in time units (miles or kilometres per hour); 0 for a time of 0 or less.
    double speed(double time) const;
    double seconds(double time) const { return time / 1000.0 / ticksPerMs; }
};

// The pass over the display view as the program holds it: DisplayCompetitors and its orders,
// DisplaySessionInfo, Track's oval flag, the team and qualifying cars and the settings of the time texts.
ScoreboardPass DisplayScoreboardPass(bool showAsSpeed, Gap2UsFlags gap2Us, const QList<int> &positionPoints);

// Step 4 of the refresh: the session fast lap and the leader (with the qualifying laps and total kept).
// `theoreticalBest` is the reference when the board has no leader.
void ChooseLeader(ScoreboardPass &pass, qint64 theoreticalBest);

// The car-number look-up of the pass.
void IndexCarNumbers(ScoreboardPass &pass);
