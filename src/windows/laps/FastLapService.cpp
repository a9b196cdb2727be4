/*
 * Changes the marks on a car's laps in the session model and brings the values that depend on them
 * back into line. The marking methods write LapStatus, note the lap for the lap info table and set
 * LapsEdited. Invalidated laps then lead to a new search for the fast lap and rebuilt orders,
 * while tow marks hand that work to ValidateLaps. The sequence matters: marks first, then fast
 * lap, then overall best, then orders, as each step reads what the one before it wrote.
 */
#include "windows/laps/FastLapService.h"

#include "session/BestTimeOrders.h"
#include "session/LapEdits.h"
#include "session/LapInfoTable.h"
#include "session/LapValidation.h"
#include "session/RunningOrder.h"

#include <algorithm>

// The LL suffix makes the product 64-bit; at 1000 ticks per ms an hour is 3,600,000,000 ticks,
// more than a 32-bit int holds.
FastLapService::FastLapService(int ticksPerMs)
    : m_hour(3600000LL * ticksPerMs)
{
}

FastLapService::Outcome FastLapService::invalidateLap(TCompetitorInfo &car, int lap,
                                                      const QString &runType) const
{
    Outcome outcome;
    outcome.oldFastLap = car.FastLap;
    car.LapList[lap].LapStatus = QStringLiteral("INVALIDATED");
    NoteLapForLapInfoTable(lap);
    LapsEdited = true;
    const QString number = QString::number(lap);
    // Taking out a slower lap can't move the fast lap, so the times and orders are left as they
    // are.
    if (lap != car.FastLap) {
        outcome.newFastLap = car.FastLap;
        outcome.message = QStringLiteral("Lap #") + number + QStringLiteral(" Invalidated for Car #") +
                          car.Number + QStringLiteral(". No change to Fast Lap required.");
        return outcome;
    }
    // Kept before the search overwrites FastTime. With both times at 900 and a next best lap of
    // 905, both become 905; an overall best of 890 differs from 900 and stays.
    const qint64 oldFastTime = car.FastTime;
    recomputeFastLap(car, car.Laps, true);
    // The best-time order ranks by the overall best: when it was this lap's time, it follows the new fast
    // lap.
    if (car.OverallBestTime == oldFastTime)
        car.OverallBestTime = car.FastLap > 0 ? car.FastTime : 0;
    rebuildOrders(runType);
    outcome.newFastLap = car.FastLap;
    outcome.fastLapChanged = true;
    outcome.message = QStringLiteral("Refresh displays for updated Fast Lap for Car #") + car.Number +
                      QStringLiteral(". Changed from ") + number + QStringLiteral(" to ") +
                      QString::number(car.FastLap) + u'.';
    return outcome;
}

void FastLapService::markTowLap(TCompetitorInfo &car, int lap) const
{
    car.LapList[lap].LapStatus = QStringLiteral("TOWLAP");
    NoteLapForLapInfoTable(lap);
    LapsEdited = true;
    ValidateLaps();
}

void FastLapService::resetMarks(TCompetitorInfo &car, bool towFilter, const QString &runType) const
{
    const QString mark = towFilter ? QStringLiteral("TOWLAP") : QStringLiteral("INVALIDATED");
    // Entry 0 is no lap; it only serves as the entry copied when a car has no fast lap.
    for (int i = 1; i < car.LapList.size(); ++i) {
        QString &status = car.LapList[i].LapStatus;
        if (status != mark)
            continue;
        // The mark replaced the lap's earlier status, so whether the car pitted has to come from
        // its stop list.
        const bool pitted = std::any_of(car.PitStopList.begin(), car.PitStopList.end(),
                                        [i](const TSectionTimes &stop) { return stop.Lap == i; });
        status = pitted ? QStringLiteral("P") : QStringLiteral("T");
        NoteLapForLapInfoTable(i);
    }
    LapsEdited = true;
    if (towFilter) {
        ValidateLaps();
        return;
    }
    // Runs over the whole list, not just up to car.Laps; the loop above has already cleared the
    // invalid marks, so nothing needs skipping.
    recomputeFastLap(car, int(car.LapList.size()) - 1, false);
    if (car.FastLap > 0 && (car.OverallBestTime <= 0 || car.FastTime < car.OverallBestTime))
        car.OverallBestTime = car.FastTime;
    rebuildOrders(runType);
}

void FastLapService::recomputeFastLap(TCompetitorInfo &car, int lastLap, bool skipInvalidated) const
{
    car.FastLap = 0;
    car.FastTime = m_hour;
    // An empty list gives -1 here, so the loop doesn't run and the car keeps fast lap 0 with the
    // one-hour time.
    const int last = std::min<qsizetype>(lastLap, car.LapList.size() - 1);
    for (int i = 1; i <= last; ++i) {
        const TLapTimes &lap = car.LapList[i];
        if (skipInvalidated && lap.LapStatus == u"INVALIDATED")
            continue;
        // Strictly faster: the earlier of two equal laps stays the fast lap.
        if (lap.LapTime >= 1 && lap.LapTime < car.FastTime) {
            car.FastLap = i;
            car.FastTime = lap.LapTime;
        }
    }
    if (!car.LapList.isEmpty())
        car.FastLapTimes = car.LapList[car.FastLap];
}

void FastLapService::rebuildOrders(const QString &runType)
{
    if (runType == u"R")
        SortByOverallBestTime();
    else
        BuildRunningOrder();
}
