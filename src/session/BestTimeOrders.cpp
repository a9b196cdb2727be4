#include "session/BestTimeOrders.h"

#include "common/Saturate.h"
#include "session/DisplayView.h"
#include "session/InsertionOrder.h"
#include "session/ModelSettings.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// What both best-time orders read of a car: its time, where 0 means none, then its laps and elapsed time.
struct BestTimeKey
{
    int64_t time;
    int32_t laps;
    int64_t elapsed;
};

constexpr auto byTime = [](const BestTimeKey &a, const BestTimeKey &b) {
    if (a.time > 0 && (b.time == 0 || a.time < b.time))
        return Placing::Ahead;
    if (a.time != 0 || b.time != 0)
        return Placing::Stop;
    if (a.laps != b.laps)
        return AheadIf(a.laps > b.laps);
    return AheadIf(a.elapsed < b.elapsed);
};

// Without negative times the rule is an order: timed cars by time, then the others by laps and elapsed time.
constexpr auto byTimeSortKey = [](const BestTimeKey &key) -> std::optional<SortValue> {
    if (key.time < 0)
        return std::nullopt;
    if (key.time > 0)
        return SortValue{0, key.time, 0};
    return SortValue{1, -int64_t(key.laps), key.elapsed};
};

// A lap of a qualifying run: green, timed and not run in another car's tow.
bool countsForRun(const TCompetitorInfo &car, int lap)
{
    if (!car.LapList.isValidIndex(lap))
        return false;
    const TLapTimes &l = car.LapList[lap];
    return l.LapTime > 0 && l.LapStatus == QLatin1String("T") && l.TrackStatus == QLatin1String("G") &&
           l.GapOnTrack > TowThreshold;
}

} // namespace

bool BestTimeOrderFollowsBestLaps()
{
    return LiveSessionInfo.RunType == u"R";
}

void SortByOverallBestTime()
{
    InsertionOrder(
        BestTimeOrder, *DisplayCompetitors,
        [](const TCompetitorInfo &c) {
            return !c.CarNumber.isEmpty() && !(c.OverallBestTime <= 0 && c.ElapsedTime < 0);
        },
        [](const TCompetitorInfo &c) {
            return BestTimeKey{c.OverallBestTime, c.Laps, c.ElapsedTime};
        },
        byTime, byTimeSortKey,
        [](TCompetitorInfo &c, int k) {
            c.OverallRank = k;
            BestTimeOrder[k].Value = c.Laps;
        });
}

void SortByBestNonTowLap()
{
    InsertionOrder(
        NonTowLapOrder, *DisplayCompetitors,
        [](const TCompetitorInfo &c) {
            return !c.CarNumber.isEmpty() && !(c.BestNonTowTime <= 0 && c.ElapsedTime < 0);
        },
        [](const TCompetitorInfo &c) {
            return BestTimeKey{c.BestNonTowTime, c.Laps, c.ElapsedTime};
        },
        byTime, byTimeSortKey, [](TCompetitorInfo &c, int k) { c.NonTowRank = k; });
}

void CalcRollingLapAverage(TCompetitorInfo &competitor, int32_t FromLap)
{
    const int runLaps = LiveSessionInfo.QLaps;
    TCompetitorInfo &c = competitor;
    // The fixed 4 is the search window of a whole-session search, whatever the run length.
    const int first = FromLap != 0 && FromLap <= c.Laps - 4 ? FromLap : std::max(1, c.Laps - runLaps + 1);
    // A run of no laps is no run: it would otherwise store a total of 0.
    for (int s = first; runLaps >= 1 && s <= c.Laps; ++s) {
        if (!countsForRun(c, s))
            continue;
        int64_t total = 0;
        int added = 0;
        for (int lap = s; added < runLaps && countsForRun(c, lap); ++lap, ++added)
            total = SaturatingAdd<int64_t>(total, c.LapList[lap].LapTime);
        if (added == runLaps && (c.QTime == 0 || total < c.QTime)) {
            c.QTime = int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
            c.QFirstLap = s;
        }
    }

    if (c.QFirstLap < 1 || !c.LapList.isValidIndex(int64_t(c.QFirstLap) + runLaps)) {
        c.QStatus = QStringLiteral("N/A");
        return;
    }
    c.QLaps = runLaps;
    if (c.QualifyingLaps.size() < runLaps + 1)
        c.QualifyingLaps.setLength(runLaps + 1);
    for (int k = 0; k <= runLaps; ++k)
        c.QualifyingLaps[k] = c.LapList[c.QFirstLap - 1 + k];
    c.QStatus = QStringLiteral("Calc.");
}

void SortByRollingAverage()
{
    if (LiveCompetitors.isEmpty())
        return;
    const int runLaps = LiveSessionInfo.QLaps;
    ArrayOfCompetitors &cars = LiveCompetitors;
    const auto complete = [runLaps](const TCompetitorInfo &c) { return c.QTime >= 1 && c.QLaps == runLaps; };
    const auto goesAhead = [&](const TCompetitorInfo &a, const TCompetitorInfo &b) {
        if (complete(a) && (b.QLaps < runLaps || b.QTime == 0 || a.QTime < b.QTime ||
                            (a.QTime == b.QTime && a.Rank < b.Rank)))
            return Placing::Ahead;
        return AheadIf(a.QLaps < runLaps && b.QLaps < runLaps && a.Rank < b.Rank);
    };

    // First pass: ranked cars by insertion. A car never timed and standing in the pit, and a car numbered
    // "P...", wait for the second pass.
    int n = InsertionOrder(
        QualifyingOrder, cars,
        [](TCompetitorInfo &c) {
            const bool takesPart = !c.CarNumber.isEmpty() &&
                                   (c.ElapsedTime >= 0 || c.Status.isEmpty() || !c.Status.startsWith(u'I'));
            c.QualifyingPosition = takesPart && !c.Number.startsWith(u'P') ? 1 : 0;
            return c.QualifyingPosition != 0;
        },
        goesAhead, [](TCompetitorInfo &, int) {});
    QualifyingOrder.setLength(cars.size() + 1);
    for (int i = 0; i < cars.size(); ++i) {
        if (cars[i].QualifyingPosition != 0)
            continue;
        ++n;
        QualifyingOrder[n].Index = i;
        QualifyingOrder[n].Value = 0;
    }

    QualifyingOrder.setLength(n + 1);
    BestTimeOrder.setLength(n + 1);
    for (int k = 1; k <= n; ++k) {
        TCompetitorInfo &car = cars[QualifyingOrder[k].Index];
        car.QualifyingPosition = k;
        QualifyingOrder[k].Value = car.QLaps;
        BestTimeOrder[k].Index = QualifyingOrder[k].Index;
        BestTimeOrder[k].Value = car.QLaps;
    }
}
