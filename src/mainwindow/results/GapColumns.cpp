/*
 * Fills the gap columns by comparing the row's car with another one: the car ahead, the overall or
 * class leader, or the team car. Time gaps come ready on the car or from shared formatters, with a
 * status text replacing them for cars that are out of the running. Speed differences are worked
 * out here, outside races only, and take their rival from the live order lists.
 */
#include "mainwindow/results/GapColumns.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "mainwindow/results/ResultsPassLookups.h"
#include "mainwindow/results/TeamCarGaps.h"
#include "session/DisplayView.h"
#include "session/RunningOrderGaps.h"

#include <algorithm>

namespace {

bool race(const TSessionInfo &session)
{
    return session.RunType == u"R";
}

// Cars in these states are timed; any other status is shown in place of the gap.
bool running(const TCompetitorInfo &car)
{
    // The match is exact, so a status in other letter case, or one such as "(Active)", counts as
    // not running.
    return car.Status == u"Active" || car.Status == u"Finished" || car.Status == u"In Pit" ||
           car.Status == u"Classified";
}

// Inside a refresh pass the pass takes the class neighbours once for all rows.
ClassNeighbours classNeighbours(const WriterArgs &args)
{
    // Without a pass, the whole displayed order is indexed again for this one cell.
    return args.lookups ? args.lookups->classNeighbours(args.car) : ClassNeighbourIndex().find(args.car);
}

// The car of an order slot in LiveCompetitors; none for a slot or index outside the lists.
const TCompetitorInfo *liveCarAt(const TArrayOfScoreboard &order, qint64 slot)
{
    // Slot 0 is refused because the orders count from 1.
    if (slot < 1 || slot >= order.size() || !LiveCompetitors.isValidIndex(order[slot].Index))
        return nullptr;
    return &LiveCompetitors[order[slot].Index];
}

// Track lengths per hour at one lap per tick: miles, or kilometres when metric.
double lapsPerTickToSpeed(const WriterArgs &args)
{
    // The factors are the milliseconds in an hour, the metric one multiplied by 1.609344. At one
    // tick per millisecond, a 45000-tick lap of 2.5 miles gives 200 mph. TicksPerMs is raised to
    // at least 1 so that an unset value does not turn each speed into zero.
    const double perHour = args.session.Metric ? 5793638.4 : 3600000.0;
    return args.session.TrackLength * perHour * std::max(args.session.TicksPerMs, 1);
}

bool ovalQualifying(const WriterArgs &args)
{
    return args.session.RunType == u"Q" && args.track.Oval;
}

// The difference of the average speeds of two qualifying runs; positive when `other` was faster.
CellOut qualifyingSpeedDifference(const WriterArgs &args, const TCompetitorInfo *other)
{
    const TCompetitorInfo &car = args.car;
    if (!other || other->QTime <= 0 || car.QTime <= 0)
        return {};
    // Laps divided by ticks is the run's average rate, so runs of different lengths compare
    // fairly. Both times were checked above zero first.
    const double difference = double(other->QLaps) / other->QTime - double(car.QLaps) / car.QTime;
    return TextCell(FormatFixed(lapsPerTickToSpeed(args) * difference, 7, 3));
}

} // namespace

CellOut WriteGap(const WriterArgs &args)
{
    return TextCell(running(args.car) ? args.car.GapToPrevious : args.car.Status);
}

CellOut WriteClassGap(const WriterArgs &args)
{
    if (!running(args.car))
        return TextCell(args.car.Status);
    const ClassNeighbours neighbours = classNeighbours(args);
    if (neighbours.ahead)
        return TextCell(RunningOrderGapText(args.car, *neighbours.ahead, args.session));
    // The class leader shows what the overall leader shows.
    return TextCell(neighbours.leader && race(args.session) ? QStringLiteral("---") : QString());
}

CellOut WriteDiff(const WriterArgs &args)
{
    // The status replaces the gap only while the race is in progress; afterwards a stopped car
    // shows its gap to the leader again.
    const bool stopped =
        race(args.session) && args.session.SessionStatus == u"In Progress" && !running(args.car);
    return TextCell(stopped ? args.car.Status : args.car.GapToLeader);
}

CellOut WriteClassDiff(const WriterArgs &args)
{
    // Here the race alone decides, whether or not it is still in progress.
    if (race(args.session) && !running(args.car))
        return TextCell(args.car.Status);
    const ClassNeighbours neighbours = classNeighbours(args);
    return TextCell(neighbours.leader ? RunningOrderGapText(args.car, *neighbours.leader, args.session)
                                      : QString());
}

CellOut WriteDiffSpeed(const WriterArgs &args)
{
    if (race(args.session))
        return {};
    const TCompetitorInfo &car = args.car;
    // Oval qualifying compares averages over the whole run; other sessions compare single fastest
    // laps.
    if (ovalQualifying(args))
        return car.QLaps > 0 ? qualifyingSpeedDifference(args, liveCarAt(BestTimeOrder, 1)) : CellOut{};
    const TCompetitorInfo *leader = liveCarAt(ResultsOrder, 1);
    if (!leader || leader->FastTime <= 0 || car.FastTime <= 0)
        return {};
    // Speed goes with the inverse of lap time. On a 2.5-mile track, laps of 45000 and 46000 ms
    // differ by about 4.348 mph, positive when the leader is faster.
    const double difference = 1.0 / double(leader->FastTime) - 1.0 / double(car.FastTime);
    return TextCell(FormatFixed(lapsPerTickToSpeed(args) * difference, 7, 3));
}

CellOut WriteGapSpeed(const WriterArgs &args)
{
    if (race(args.session))
        return {};
    const TCompetitorInfo &car = args.car;
    if (ovalQualifying(args)) {
        // The car one place ahead. First place gives slot 0 and so an empty cell, and the 64-bit
        // type keeps the subtraction from overflowing.
        const qint64 slot = qint64(car.QualifyingPosition) - 1;
        return slot >= 1 ? qualifyingSpeedDifference(args, liveCarAt(BestTimeOrder, slot)) : CellOut{};
    }
    const qint64 slot = qint64(car.Rank) - 1;
    const TCompetitorInfo *ahead = slot >= 1 ? liveCarAt(ResultsOrder, slot) : nullptr;
    if (!ahead || ahead->FastSpeed <= 0 || car.FastSpeed <= 0)
        return {};
    // These speeds are already per hour, so the metric case needs just the mile-to-kilometre
    // factor.
    const double difference = (ahead->FastSpeed - car.FastSpeed) * (args.session.Metric ? KmPerMile : 1.0);
    return TextCell(FormatFixed(difference, 7, 3));
}

CellOut WriteGapToTeamCar(const WriterArgs &args)
{
    return TextCell(
        FormatGapToTeamCar(args.car, {args.options.gap2UsLaps, args.options.gap2UsCompareElapsedTime}));
}

CellOut WriteTrackGapToTeamCar(const WriterArgs &args)
{
    // Null when the caller supplies no effects; otherwise the formatter also receives the
    // competitor list.
    DynArray<TCompetitorInfo> *noteGaps = args.effects ? args.effects->competitors : nullptr;
    return TextCell(FormatTrackGapToTeamCar(args.car, args.options.liveGapOnTrack, noteGaps));
}

CellOut WriteAheadOfTeamCar(const WriterArgs &args)
{
    return TextCell(FormatTimeAheadOfTeamCar(args.car));
}

CellOut WriteBehindTeamCar(const WriterArgs &args)
{
    return TextCell(FormatTimeBehindTeamCar(args.car));
}
