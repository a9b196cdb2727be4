#include "session/RunningOrder.h"

#include "common/AsciiCase.h"
#include "session/ClassLeaderOrder.h"
#include "session/RunningOrderGaps.h"

#include <algorithm>
#include <limits>

namespace {

// Before a race goes green: flag U and "Waiting to Begin".
bool showsStartingGrid(const TSessionInfo &session)
{
    return toUpperAscii(session.RunType.trimmed()) == u"R" && session.TrackStatus.startsWith(u'U') &&
           session.SessionStatus.startsWith(u'W');
}

// Every car by its StartPosition; a car without one takes its list index + 1. Slots no car claims hold -1.
void buildStartingGrid(const OrderView &view)
{
    ArrayOfCompetitors &cars = view.competitors;
    TArrayOfScoreboard &order = view.runningOrder;
    const qsizetype count = cars.size();
    order.setLength(count + 1);
    for (TScoreboard &slot : order)
        slot.Index = -1;
    for (qsizetype i = 0; i < count; ++i) {
        TCompetitorInfo &car = cars[i];
        if (car.StartPosition < 1)
            car.StartPosition = i + 1;
        car.Rank = qint32(std::min<qint64>(car.StartPosition, std::numeric_limits<qint32>::max()));
        if (car.Rank <= count)
            order[car.Rank].Index = qint32(i);
    }
}

// In a race the order stands still until the car in the first slot has completed a lap.
bool holdsRaceOrder(const OrderView &view)
{
    const TArrayOfScoreboard &order = view.runningOrder;
    if (view.sessionInfo.RunType != u"R" || order.size() <= 1)
        return false;
    const qint32 first = order[1].Index;
    return view.competitors.isValidIndex(first) && view.competitors[first].Laps < 1;
}

bool passesInRace(const TCompetitorInfo &cur, const TCompetitorInfo &prev)
{
    return cur.Laps > prev.Laps || prev.ElapsedTime < 0 ||
           (cur.ElapsedTime >= 0 && cur.Laps == prev.Laps && cur.ElapsedTime < prev.ElapsedTime);
}

bool passesOnFastestLap(const TCompetitorInfo &cur, const TCompetitorInfo &prev)
{
    if (cur.FastTime > 0 && (prev.FastTime == 0 || prev.FastTime > cur.FastTime))
        return true;
    if (cur.FastTime == prev.FastTime && cur.FastTime > 0)
        return cur.SecondBestTime > 0 && cur.SecondBestTime < prev.SecondBestTime;
    return cur.FastTime == 0 && prev.FastTime == 0 &&
           (cur.Laps > prev.Laps ||
            (cur.Laps == prev.Laps &&
             (prev.ElapsedTime < 0 || (cur.ElapsedTime >= 0 && cur.ElapsedTime < prev.ElapsedTime))));
}

bool isLeftOut(const TCompetitorInfo &car)
{
    return car.CarNumber.isEmpty() || (car.ElapsedTime < 0 && car.Status.startsWith(u'I')) ||
           car.Number.startsWith(u'P');
}

// Cars that take part are inserted in list order, each moving up while it passes the car above (the rules
// do not order every pair, so ties keep list order); the others follow in list order.
void insertCars(const OrderView &view)
{
    ArrayOfCompetitors &cars = view.competitors;
    TArrayOfScoreboard &order = view.runningOrder;
    const qsizetype count = cars.size();
    const auto passes = view.sessionInfo.RunType.startsWith(u'R') ? passesInRace : passesOnFastestLap;
    order.setLength(count + 1);
    qint32 n = 0;
    for (qsizetype i = 0; i < count; ++i) {
        TCompetitorInfo &car = cars[i];
        if (isLeftOut(car)) {
            car.Rank = 0;
            continue;
        }
        ++n;
        order[n].Index = qint32(i);
        car.Rank = n;
        for (qint32 j = n; j > 1 && passes(car, cars[order[j - 1].Index]); --j)
            std::swap(order[j].Index, order[j - 1].Index);
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (cars[i].Rank != 0)
            continue;
        ++n;
        order[n].Index = qint32(i);
        order[n].Value = 0;
    }
    order.setLength(n + 1);
    for (qint32 j = 1; j <= n; ++j) {
        TCompetitorInfo &car = cars[order[j].Index];
        car.Rank = j;
        order[j].Value = car.Laps;
    }
}

} // namespace

void BuildRunningOrder(const OrderView &view)
{
    if (showsStartingGrid(view.sessionInfo)) {
        buildStartingGrid(view);
        UpdateClassLeaders(view.classLeaders, view.competitors, view.runningOrder);
        return;
    }
    if (view.sessionInfo.RunType.isEmpty())
        view.sessionInfo.RunType = QStringLiteral("T");
    if (holdsRaceOrder(view) || view.competitors.isEmpty())
        return;
    insertCars(view);
    UpdateClassLeaders(view.classLeaders, view.competitors, view.runningOrder);
    UpdateRunningOrderGaps(view);
}
