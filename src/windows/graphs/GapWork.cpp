/*
 * Works out which car or average lap a gap is measured against, and the reference time at a given
 * lap. Car numbers become display indices through carIndex, and lap order rows become leaders
 * remembered in lapLeaders. Call resetLapLeaders before lapLeader: until then each row counts as
 * out of range and gives -1.
 */
#include "windows/graphs/GapWork.h"

#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

const TCompetitorInfo *GapWork::car(int index)
{
    return DisplayCompetitors.isValidIndex(index) ? &DisplayCompetitors[index] : nullptr;
}

const TLapTimes *GapWork::lap(const TCompetitorInfo &car, qsizetype j)
{
    return j >= 0 && j < car.LapList.size() ? &car.LapList[j] : nullptr;
}

qint64 GapWork::completedElapsed(const TCompetitorInfo &car)
{
    // Laps is used directly as the index, so the list holds an entry before lap 1. A missing or
    // untimed record falls back to the car's own elapsed time.
    const TLapTimes *last = lap(car, car.Laps);
    return last && last->ElapsedTime > 0 ? last->ElapsedTime : car.ElapsedTime;
}

void GapWork::indexDisplayedCars()
{
    carIndex.reserve(DisplayCompetitors.size());
    for (qsizetype i = 0; i < DisplayCompetitors.size(); ++i)
        carIndex.insert(DisplayCompetitors[i].Number, int(i));
}

int GapWork::find(const QString &number, bool add)
{
    const QString key = number.trimmed();
    if (key.isEmpty())
        return -1;
    const auto known = carIndex.constFind(key);
    if (known != carIndex.constEnd())
        return *known;
    if (!add)
        return -1;
    // Added to the live list; the display list shows it there unless replay viewing shows another list.
    const int index = FindCompetitor(key, -1, true);
    // The index comes from the live list and may point at a different car in the display list, so
    // the number must match before it is remembered.
    if (!DisplayCompetitors.isValidIndex(index) || DisplayCompetitors[index].Number != key)
        return -1;
    carIndex.insert(key, index);
    return index;
}

void GapWork::resetLapLeaders()
{
    lapLeaders.fill(NotLookedUp, LapOrderTable.size());
}

int GapWork::lapLeader(qsizetype j)
{
    if (j < 0 || j >= lapLeaders.size())
        return -1;
    int &leader = lapLeaders[j];
    if (leader != NotLookedUp)
        return leader;
    // Set before the search so that a row without a leader is remembered as -1 and not searched
    // again.
    leader = -1;
    if (j >= LapOrderTable.size())
        return leader;
    const DynArray<TLapInfo> &row = LapOrderTable[j];
    for (qsizetype slot = 1; slot < row.size() && !row[slot].Number.isEmpty(); ++slot) {
        const int index = find(row[slot].Number, reference == GapReference::LapLeader);
        // The displayed record: during replay viewing a display index means nothing in the live list.
        const TCompetitorInfo *shown = car(index);
        // Without a class the first named slot ends the search even when its car was not found, so
        // the second car is never taken for the leader.
        if (!leaderClass || (shown && shown->ClassNr == *leaderClass)) {
            leader = index;
            break;
        }
    }
    return leader;
}

void GapWork::followLapLeader(int j)
{
    if (reference != GapReference::LapLeader)
        return;
    // When no leader is known, the previous reference car stays.
    if (const int leader = lapLeader(j); leader >= 0)
        referenceCar = leader;
}

std::optional<qint64> GapWork::referenceAt(int j, qsizetype offsetLap, bool carBeyondTable) const
{
    if (reference == GapReference::AverageLap && (!carBeyondTable || j < cautionOffset.size())) {
        if (offsetLap < 0 || offsetLap >= cautionOffset.size())
            return std::nullopt;
        // With 90 s laps and 30 s lost under caution, lap 10 gives 10 * 90 + 30 = 930 s, held in
        // ticks.
        return referenceLapTime * j + cautionOffset[offsetLap];
    }
    const TCompetitorInfo *reference = car(referenceCar);
    const TLapTimes *theirs = reference ? lap(*reference, j) : nullptr;
    if (!theirs || theirs->ElapsedTime <= 0)
        return std::nullopt;
    return theirs->ElapsedTime;
}

double GapWork::gap(qint64 e, qint64 r) const
{
    // A car at 905 s against a reference at 900 s gives 5, or -5 with leaderOnTop.
    return double(leaderOnTop ? r - e : e - r) / 1000.0 / ticksPerMs;
}
