/*
 * Chooses, marks and formats the lap and the places a car is heading for. WriteProjectedLap shows
 * the finished lap for a short hold after the line, then the projection with its mark. The overall
 * and class places share projectedPlace, which picks between the projected and the live place by
 * the car's status and the kind of session, while the live projected rank has its own marks. Each
 * projection is checked for being positive before it is shown as one.
 */
#include "mainwindow/results/ProjectionColumns.h"

#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ProjectedOrders.h"
#include "session/ResultsTimeText.h"

#include <algorithm>

namespace {

qint64 hourOfTicks(const TSessionInfo &session)
{
    // One hour in ticks, the limit from which a lap time no longer counts as real: at 10 ticks per
    // ms it is 36,000,000. A TicksPerMs below 1 counts as 1.
    return qint64(3600000) * std::max(session.TicksPerMs, 1);
}

QString timeOrSpeedText(qint64 ticks, const WriterArgs &args)
{
    if (args.options.showAsSpeed)
        return ResultsSpeedText(args.session.TrackLength, ticks, args.session);
    return ResultsTimeText(ticks, args.session);
}

// A start/finish crossing counts as just made for HoldTime ticks: the lap just run shows in place of the
// projection of the next one, which has barely begun.
bool justCrossed(const TCompetitorInfo &car, const TSessionInfo &session)
{
    // The window reaches both ways, so a clock slightly behind the crossing still counts: with TOD
    // 1000 and a hold of 500, now may run from 500 to 1499. A hold of 0 turns it off.
    const double hold = HoldTime;
    const qint64 now = session.TimeOfDayTicks;
    return hold > 0 && car.TOD > 0 && now > 0 && double(now) < double(car.TOD) + hold &&
           double(car.TOD) <= double(now) + hold;
}

const TCompetitorInfo *leader()
{
    // Entry 1 of ResultsOrder is first place, so fewer than two entries means there is no leader.
    if (ResultsOrder.size() < 2 || !LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return nullptr;
    return &LiveCompetitors[ResultsOrder[1].Index];
}

QString projectionMark(const TCompetitorInfo &car, qint64 projected, qint64 hour)
{
    QString mark;
    const qint64 ownBest = car.FastLapTimes.LapTime;
    if (ownBest >= 1 && ownBest < hourOfTicks(LiveSessionInfo) && projected < ownBest)
        mark = QStringLiteral("*");
    else if (car.FastTime > 0 && car.FastTime < hour && projected < car.FastTime)
        mark = QStringLiteral("*");
    // Tested last so that "**" replaces "*": with an own best of 600,000, a leader's of 590,000
    // and a projection of 585,000 both tests pass and "**" stays.
    if (const TCompetitorInfo *first = leader(); first && first->FastTime > 0 && first->FastTime < hour &&
                                                 first->FastTime > projected)
        mark = QStringLiteral("**");
    return mark;
}

bool ovalQualifying(const WriterArgs &args)
{
    return args.session.RunType == u"Q" && (args.track.Venue == u"I" || args.track.Venue == u"O");
}

// "*" when the projected place is better than the place held now.
QString placeText(qint32 projected, qint32 current)
{
    return (projected < current ? QStringLiteral("*") : QString()) + QString::number(projected);
}

CellOut projectedPlace(const WriterArgs &args, qint32 projected, qint32 current)
{
    const TCompetitorInfo &car = args.car;
    // A car in the pit keeps its projected place; with another status than these two the cell is
    // blank.
    if (car.Status != u"Active")
        return TextCell(projected > 0 && car.Status == u"In Pit" ? placeText(projected, current) : QString());
    if (ovalQualifying(args)) {
        // The place the car holds on its run: the live rank, else its place at its latest line.
        if (car.LiveRank >= 1)
            return NumberCell(car.LiveRank);
        if (car.ProjectedCrossingRank >= 1)
            return NumberCell(car.ProjectedCrossingRank);
        return TextCell(QStringLiteral("-"));
    }
    if (projected >= 1)
        return TextCell(placeText(projected, current));
    return TextCell(car.LiveRank >= 1 ? QString::number(car.LiveRank) : QString());
}

} // namespace

CellOut WriteProjectedLap(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (justCrossed(car, args.session)) {
        // No speed can be worked out from a lap time below 1, so the cell stays empty.
        if (args.options.showAsSpeed && car.LapTime < 1)
            return {};
        return TextCell(timeOrSpeedText(car.LapTime, args));
    }
    const qint64 projected = car.ProjectedLapTime;
    const qint64 hour = hourOfTicks(args.session);
    if (car.Status != u"Active" || projected <= 0 || projected >= hour)
        return {};
    return TextCell(projectionMark(car, projected, hour) + timeOrSpeedText(projected, args));
}

CellOut WriteProjectedRank(const WriterArgs &args)
{
    return projectedPlace(args, args.car.ProjectedRank, args.car.Rank);
}

CellOut WriteProjectedClassPosition(const WriterArgs &args)
{
    return projectedPlace(args, ProjectedClassPosition(args.car, DisplayCompetitors), args.car.ClassRank);
}

CellOut WriteLiveProjectedRank(const WriterArgs &args)
{
    // The place in the order of projected best times, which counts every running car's projected lap.
    const qint32 projected = args.car.ProjectedOrderRank;
    const qint32 rank = args.car.Rank;
    if (projected <= 0)
        return {};
    // From rank 5, a projected 3 shows "*3", 7 shows "-7" and 5 shows "5". A rank of 0 means no
    // place is held yet and gives no mark.
    QString mark;
    if (projected < rank)
        mark = QStringLiteral("*");
    else if (rank > 0 && rank < projected)
        mark = QStringLiteral("-");
    return TextCell(mark + QString::number(projected));
}
