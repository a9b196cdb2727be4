#include "session/ProjectedOrders.h"

#include "session/DisplayView.h"
#include "session/InsertionOrder.h"

namespace {

// On the road: further round (lap, then line), then first at the same line, then first at the last lap end.
Placing raceRule(const TCompetitorInfo &a, const TCompetitorInfo &b)
{
    if (a.CrossingLap != b.CrossingLap)
        return AheadIf(a.CrossingLap > b.CrossingLap);
    const int32_t lineA = a.Telemetry.LastTimeLineIndex;
    const int32_t lineB = b.Telemetry.LastTimeLineIndex;
    if (lineA < 0 || lineB < 0)
        return Placing::Stop;
    if (lineA != lineB)
        return AheadIf(lineA > lineB);
    if (a.LastLineTime != b.LastLineTime)
        return AheadIf(a.LastLineTime < b.LastLineTime);
    return AheadIf(a.TOD < b.TOD);
}

// By projected best time; a car without one never moves forward.
Placing projectedBestRule(const TCompetitorInfo &a, const TCompetitorInfo &b)
{
    return AheadIf(a.ProjectedBestTime > 0 &&
                   (b.ProjectedBestTime == 0 || a.ProjectedBestTime < b.ProjectedBestTime));
}

} // namespace

void SortByProjectedPosition()
{
    const TSessionInfo &s = DisplaySessionInfo;
    // Before the start and under a closed course the projection means nothing: the order stays.
    if (s.TrackStatus.isEmpty() || s.TrackStatus.front() == u'C' || s.TrackStatus.front() == u'U')
        return;
    const bool race = s.RunType == u"R";
    InsertionOrder(
        ProjectedOrder, *DisplayCompetitors, [](const TCompetitorInfo &c) { return !c.CarNumber.isEmpty(); },
        race ? raceRule : projectedBestRule,
        [race](TCompetitorInfo &c, int k) {
            c.ProjectedOrderRank = k;
            if (race)
                c.ProjectedRank = k;
        });
}

int32_t ProjectedClassPosition(const TCompetitorInfo &car, const ArrayOfCompetitors &cars)
{
    const int32_t projected = car.ProjectedRank;
    if (projected < 1)
        return 0;
    const auto sameClass = [&](const TCompetitorInfo &other) {
        return car.ClassNr >= 0 ? other.ClassNr == car.ClassNr
                                : other.Class.trimmed().compare(car.Class.trimmed(), Qt::CaseInsensitive) == 0;
    };
    int32_t ahead = 0;
    for (const TCompetitorInfo &other : cars) {
        if (&other == &car || other.Number == car.Number || other.Rank < 1 || !sameClass(other))
            continue;
        if (other.Rank < projected || (other.Rank == projected && projected > car.Rank))
            ++ahead;
    }
    return ahead + 1;
}
