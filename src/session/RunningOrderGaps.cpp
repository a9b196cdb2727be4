#include "session/RunningOrderGaps.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "session/ModelSettings.h"

#include <algorithm>
#include <cmath>

namespace {

QString lapsText(qint32 laps)
{
    return QString::number(laps) + QLatin1Char('L');
}

// C is behind X on the road within the lap: at an earlier line, or at the same line and not before X.
bool behindOnRoad(const TCompetitorInfo &c, const TCompetitorInfo &x)
{
    const qint32 cLine = c.Telemetry.LastTimeLineIndex;
    const qint32 xLine = x.Telemetry.LastTimeLineIndex;
    return cLine < xLine || (cLine == xLine && c.LastLineTime >= x.LastLineTime);
}

struct Gap
{
    qint32 laps = 0;
    qint64 ticks = 0;
    QString text;
};

// Race gap of C to car X ahead of it in the order. A car one lap short that finished its lap before X
// finished X's is still on X's lap: its time counts from X's previous crossing of the line.
Gap raceGap(const TCompetitorInfo &c, const TCompetitorInfo &x, const TSessionInfo &session)
{
    Gap gap;
    if (c.Laps == x.Laps)
        gap.ticks = c.ElapsedTime - x.ElapsedTime;
    else if (c.Laps == x.Laps - 1 && c.ElapsedTime < x.ElapsedTime)
        gap.ticks = c.ElapsedTime - (x.ElapsedTime - x.LapTime);
    else {
        gap.laps = LapsBehindOnRoad(c, x);
        gap.text = lapsText(gap.laps);
        return gap;
    }
    gap.text = GapTimeText(gap.ticks, session);
    return gap;
}

// Practice and qualifying: the difference of the fastest laps; nothing shown for the leader or a car
// without a fast lap.
Gap fastLapGap(const TCompetitorInfo &c, const TCompetitorInfo &x, const TSessionInfo &session)
{
    Gap gap;
    gap.ticks = c.FastTime - x.FastTime;
    if (gap.ticks >= 1)
        gap.text = GapTimeText(gap.ticks, session);
    return gap;
}

} // namespace

qint32 LapsBehindOnRoad(const TCompetitorInfo &C, const TCompetitorInfo &X)
{
    const qint32 difference = X.Laps - C.Laps;
    const qint32 laps = C.Laps < X.Laps && behindOnRoad(C, X) ? difference : difference - 1;
    return std::max(laps, 0);
}

QString RunningOrderGapText(const TCompetitorInfo &C, const TCompetitorInfo &X, const TSessionInfo &Session)
{
    return Session.RunType == u"R" ? raceGap(C, X, Session).text : fastLapGap(C, X, Session).text;
}

QString GapTimeText(qint64 Ticks, const TSessionInfo &Session)
{
    const double seconds = double(Ticks) / 1000.0 / std::max(Session.TicksPerMs, 1);
    const int decimals = std::clamp(Session.Decimals, 0, 9);
    return ShowMinutes ? SecondsToTimeText(seconds, true, decimals) : FormatFixed(seconds, 7, decimals);
}

void UpdateRunningOrderGaps(const OrderView &view)
{
    const TArrayOfScoreboard &order = view.runningOrder;
    ArrayOfCompetitors &cars = view.competitors;
    if (order.size() <= 1 || !cars.isValidIndex(order[1].Index))
        return;
    const TSessionInfo &session = view.sessionInfo;
    const bool race = session.RunType == u"R";
    const TCompetitorInfo &leader = cars[order[1].Index];
    const TCompetitorInfo *above = nullptr;
    for (qsizetype j = 1; j < order.size(); ++j) {
        if (!cars.isValidIndex(order[j].Index))
            continue;
        TCompetitorInfo &car = cars[order[j].Index];
        Gap toLeader;
        Gap toPrevious;
        if (race) {
            toLeader = raceGap(car, leader, session);
            toPrevious = above ? raceGap(car, *above, session) : Gap{0, 0, QStringLiteral("---")};
        } else if (above) {
            toLeader = fastLapGap(car, leader, session);
            toPrevious = fastLapGap(car, *above, session);
        }
        car.LapsBLeader = toLeader.laps;
        car.TimeBLeader = toLeader.ticks;
        car.GapToLeader = toLeader.text;
        car.LapsBPrec = toPrevious.laps;
        car.TimeBPrec = toPrevious.ticks;
        car.GapToPrevious = toPrevious.text;
        above = &car;
    }

    // Written to the record the view came from too, so the leader survives the next refresh of the view.
    view.sessionInfo.LeaderNumber = leader.Number;
    view.sourceSessionInfo.LeaderNumber = leader.Number;
    if (race) {
        view.sessionInfo.LeaderLap = leader.CrossingLap;
        view.sourceSessionInfo.LeaderLap = leader.CrossingLap;
    }
}
