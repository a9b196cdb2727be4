/*
 * Scans a position order once to record the first car of each class, then measures other cars
 * against that stored leader. Leaders are kept as indexes into the competitor list, so the lap
 * functions check them before use and otherwise return a fallback value.
 */
#include "session/ClassLeaderOrder.h"

#include "session/ModelGlobals.h"
#include "session/RunningOrderGaps.h"

#include <algorithm>

void UpdateClassLeaders(ArrayOfLeaders &leaders, const ArrayOfCompetitors &cars,
                        const TArrayOfScoreboard &order)
{
    for (TClassLeader &leader : leaders)
        leader.LeaderIndex = -1;
    qsizetype found = 0;
    // Starts at 1 because Rank is 1-based and is compared with the slot number; stops early once
    // each class has its leader.
    for (qsizetype slot = 1; slot < order.size() && found < leaders.size(); ++slot) {
        const qint32 index = order[slot].Index;
        if (!cars.isValidIndex(index))
            continue;
        const TCompetitorInfo &car = cars[index];
        if (car.Rank != slot || !leaders.isValidIndex(car.ClassNr) || leaders[car.ClassNr].LeaderIndex >= 0)
            continue;
        leaders[car.ClassNr].LeaderIndex = index;
        ++found;
    }
}

void UpdateClassLeaders()
{
    UpdateClassLeaders(ClassLeaders, LiveCompetitors, ResultsOrder);
}

int32_t ClassLeaderLaps(const TCompetitorInfo &car, int32_t otherLaps)
{
    if (!ClassLeaders.isValidIndex(car.ClassNr))
        return otherLaps;
    const qint32 leader = ClassLeaders[car.ClassNr].LeaderIndex;
    return LiveCompetitors.isValidIndex(leader) ? LiveCompetitors[leader].Laps : otherLaps;
}

int32_t ClassLapsBLeader(const TCompetitorInfo &car)
{
    if (!ClassLeaders.isValidIndex(car.ClassNr))
        return car.LapsBLeader;
    const qint32 index = ClassLeaders[car.ClassNr].LeaderIndex;
    if (!LiveCompetitors.isValidIndex(index))
        return car.LapsBLeader;
    const TCompetitorInfo &leader = LiveCompetitors[index];
    // LapList is indexed by lap number, so entry Laps is the last completed lap.
    const bool finished =
        car.LapList.isValidIndex(car.Laps) && car.LapList[car.Laps].TrackStatus.startsWith(u'K');
    // With the leader on 50 laps, a finished car on 48 gets 2; a car with more laps than the
    // leader gets 0.
    return finished ? std::max(leader.Laps - car.Laps, 0) : LapsBehindOnRoad(car, leader);
}
