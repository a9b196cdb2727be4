#pragma once

#include "session/CompetitorInfo.h"

#include <QHash>
#include <QList>
#include <optional>

// What a gap analysis measures each car against.
enum class GapReference { LapLeader, CurrentLeader, SpecificCar, AverageLap };

// The values one gap analysis build works with, shared by its car, extrapolation and virtual-car steps.
// Cars are display indices, found through `carIndex` by number; each build starts them afresh.
struct GapWork
{
    GapReference reference = GapReference::AverageLap;
    bool leaderOnTop = false;
    double ticksPerMs = 1;
    int currentLeader = -1;      // the car in first place now
    int referenceCar = -1;       // the car measured against, for the car references
    int sessionLeader = -1;      // the car of the session's LeaderNumber ("vs Lap Leader" only)
    qint64 referenceLapTime = 0; // ticks a lap of the average-lap car
    qint64 expectedLap = 0;      // the lap time the caution offset counts as normal
    qint64 greenSum = 0;         // the lap leaders' green laps
    int greenCount = 0;
    QList<qint64> cautionOffset; // per race lap, the time lost under caution up to it; entry 0 is 0
    int highestLap = 0;          // of the car series
    // The depth and the range the virtual cars' lines span: only a chart with virtual cars fills them.
    int lapsDownDepth = 0; // the most laps (plus one) a charted car was down
    double yHighest = 0;   // seconds, over the car series; both ends start at the zero line
    double yLowest = 0;
    QHash<QString, int> carIndex;   // car number -> display index
    QList<int> lapLeaders;          // per lap order table row: the display index of its first car, or -1;
                                    // NotLookedUp until asked for
    std::optional<int> leaderClass; // lapLeader() looks for the first car of this class; none: of any

    static constexpr int NotLookedUp = -2;

    // The displayed car at an index, or null.
    static const TCompetitorInfo *car(int index);
    // The record of lap j of a car, or null when its lap list has none.
    static const TLapTimes *lap(const TCompetitorInfo &car, qsizetype j);

    // The car's elapsed time at the end of its last completed lap: its own elapsed time runs on with the
    // timing lines it crosses after that (the in-lap to the pits), which would stretch its average lap.
    static qint64 completedElapsed(const TCompetitorInfo &car);
    // Maps every displayed car's number to its index (the last of two equal numbers wins, as
    // FindCompetitor's search from the end finds it).
    void indexDisplayedCars();
    // The display index of a car number, -1 when the display list does not hold it; with `add` a car the
    // session does not know yet is added to the live list first.
    int find(const QString &number, bool add);
    // Sizes the lap leaders to the lap order table, none looked up yet.
    void resetLapLeaders();
    // The display index of the first car of lap order table row j (of `leaderClass` when set, displayed),
    // -1 when the row names none before its first empty slot; looked up the first time it is asked for ("vs
    // Lap Leader" adds a leader the session does not know).
    int lapLeader(qsizetype j);
    // "vs Lap Leader": the reference becomes the leader of lap j when the lap table names one.
    void followLapLeader(int j);
    // "vs Lap Leader" follows the leader of each lap a line draws: a line resumed at lap k goes on from the
    // leader of the last lap before k that `drawn` says it drew (every one of them had its leader).
    template <class Drawn> void resumeLapLeader(qsizetype k, Drawn drawn)
    {
        if (reference != GapReference::LapLeader)
            return;
        for (qsizetype j = k - 1; j >= 1; --j) {
            if (drawn(j)) {
                followLapLeader(int(j));
                return;
            }
        }
    }
    // Whether the point of lap j, with the reference `r` found for it, is the one a later refresh draws:
    // the reference is known, and "vs Lap Leader" the lap table names the lap's leader.
    bool settled(qsizetype j, const std::optional<qint64> &r)
    {
        return r && !(reference == GapReference::LapLeader && lapLeader(j) < 0);
    }
    // The reference time at lap j: the average-lap car charged the caution offset of `offsetLap`, or the
    // reference car's lap j; none where a needed record is missing. `carBeyondTable`: past the caution
    // table the average-lap reference gives way to the reference car.
    std::optional<qint64> referenceAt(int j, qsizetype offsetLap, bool carBeyondTable) const;
    // The gap in seconds of a car at E against a reference at R, by "Leader On Top".
    double gap(qint64 e, qint64 r) const;
};
