#pragma once

#include "session/CompetitorInfo.h"

#include <QString>

// The title of the lap windows' prompts that invalidate a lap.
inline const QString InvalidateLapTitle = QStringLiteral("Invalidate Lap");

// A car's fast lap kept right when the user takes laps out of its results: marking a lap invalid, finding
// the fast lap again and rebuilding the orders that rank by it. Works on the car given; only the session
// model changes (the session database keeps the lap as logged).
class FastLapService
{
public:
    // `ticksPerMs` of the live session: a car without a qualifying lap gets one hour as its fast time.
    explicit FastLapService(int ticksPerMs);

    struct Outcome
    {
        int oldFastLap = 0;
        int newFastLap = 0;
        bool fastLapChanged = false; // the lap was the fast lap, so it was looked for again
        QString message;             // what the user is told
    };
    // Marks lap `lap` (an index of the car's LapList, in range) invalid; when it was the fast lap, finds the
    // new one over laps 1 to the car's Laps, lets an overall best time taken from the lap follow it and
    // rebuilds the orders for `runType`. Marks the laps edited.
    Outcome invalidateLap(TCompetitorInfo &car, int lap, const QString &runType) const;

    // With the tow filter the window ranks best laps without tow: lap `lap` (in range) is marked "TOWLAP"
    // and every car's best lap without tow is found again. Marks the laps edited.
    void markTowLap(TCompetitorInfo &car, int lap) const;

    // Takes back the car's marks: with the tow filter its "TOWLAP" laps, re-validated; else its
    // "INVALIDATED" laps, its fast lap found again over every lap (an overall best time follows a faster
    // one) and the orders rebuilt for `runType`. A lap back from a mark is "P" when the car stopped in it,
    // else "T". Marks the laps edited.
    void resetMarks(TCompetitorInfo &car, bool towFilter, const QString &runType) const;

    // The fastest lap from 1 to min(lastLap, last LapList index) with a time of at least 1 becomes FastLap,
    // FastTime and the BestLap copy; the earliest of equal times wins. Without one: FastLap 0, FastTime one
    // hour, and BestLap a copy of entry 0. Invalidated laps are passed over when `skipInvalidated`.
    void recomputeFastLap(TCompetitorInfo &car, int lastLap, bool skipInvalidated) const;

    // A race ranks best times overall; any other session rebuilds its running order.
    static void rebuildOrders(const QString &runType);

private:
    qint64 m_hour;
};
