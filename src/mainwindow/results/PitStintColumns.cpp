#include "mainwindow/results/PitStintColumns.h"

#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"

#include <algorithm>
#include <string_view>

namespace {

qint64 lapsSincePit(const TCompetitorInfo &car)
{
    return std::max<qint64>(qint64(car.Laps) - car.LastPitLap, 0);
}

qint64 stintLaps(const TStint &stint)
{
    return qint64(stint.EndLap) - stint.StartLap + 1;
}

// The green-lap counts test every lap of a car at every refresh: the flags are read in place.
bool startsWithOneOf(QStringView flag, std::u16string_view letters)
{
    return !flag.isEmpty() && letters.find(flag.front().unicode()) != std::u16string_view::npos;
}

// The flag of the leader's lap n in the lap order table; empty when the table has no leader for it.
QStringView leaderFlag(qint64 n)
{
    if (!LapOrderTable.isValidIndex(n) || LapOrderTable[n].size() < 2)
        return {};
    return LapOrderTable[n][1].TrackStatus;
}

enum class GreenRule {
    FromPreviousLap, // the lap began under green
    BothLaps,        // the lap and the one before ran under green
};

// Lap i ran under green. The leader's laps decide when the lap order table has the leader's lap the car
// was on (its LeaderLap): the leader's previous lap ended green or unflagged and its lap green or
// chequered, so a lap after a red flag counts only once racing resumed. Otherwise the car's own flags do.
bool greenLap(const TCompetitorInfo &car, qint64 i, GreenRule rule)
{
    if (!car.LapList.isValidIndex(i))
        return false;
    const qint64 n = car.LapList[i].LeaderLap;
    if (n >= 1 && LapOrderTable.isValidIndex(n) && LapOrderTable[n].size() > 1)
        return startsWithOneOf(leaderFlag(n - 1), u"GU") && startsWithOneOf(leaderFlag(n), u"GK");
    const bool previousGreen =
        car.LapList.isValidIndex(i - 1) && startsWithOneOf(car.LapList[i - 1].TrackStatus, u"G");
    if (rule == GreenRule::FromPreviousLap)
        return previousGreen;
    return previousGreen && startsWithOneOf(car.LapList[i].TrackStatus, u"G");
}

// Laps `first` to `last` of the car's list only: beyond it nothing counts.
qint64 lastListedLap(const TCompetitorInfo &car, qint64 last)
{
    return std::min<qint64>(last, car.LapList.size() - 1);
}

qint64 greenLapsBetween(const TCompetitorInfo &car, qint64 first, qint64 last, GreenRule rule)
{
    qint64 count = 0;
    for (qint64 i = std::max<qint64>(first, 0); i <= lastListedLap(car, last); ++i)
        count += greenLap(car, i, rule);
    return count;
}

// Laps of a stint run green by the car's own flags, lap and the lap before.
qint64 ownGreenLapsBetween(const TCompetitorInfo &car, qint64 first, qint64 last)
{
    qint64 count = 0;
    for (qint64 j = std::max<qint64>(first, 1); j <= lastListedLap(car, last); ++j)
        count += startsWithOneOf(car.LapList[j].TrackStatus, u"G") &&
                 startsWithOneOf(car.LapList[j - 1].TrackStatus, u"G");
    return count;
}

} // namespace

CellOut WritePitStops(const WriterArgs &args)
{
    return NumberCell(args.car.PitStops);
}

CellOut WriteLastPitLap(const WriterArgs &args)
{
    return NumberCell(args.car.LastPitLap);
}

CellOut WriteLapsSincePit(const WriterArgs &args)
{
    return NumberCell(lapsSincePit(args.car));
}

CellOut WriteLongestStint(const WriterArgs &args)
{
    const DynArray<TStint> &stints = args.car.Stints;
    if (stints.isEmpty())
        return {};
    qint64 longest = lapsSincePit(args.car);
    for (qsizetype i = 0; i < stints.size(); ++i)
        longest = std::max(longest, stintLaps(stints[i]));
    return NumberCell(longest);
}

CellOut WriteLastStint(const WriterArgs &args)
{
    const DynArray<TStint> &stints = args.car.Stints;
    const qsizetype count = stints.size();
    if (count >= 1 && stints[count - 1].EndLap > 0)
        return NumberCell(stintLaps(stints[count - 1]));
    if (count >= 2 && stints[count - 2].EndLap > 0)
        return NumberCell(stintLaps(stints[count - 2]));
    return {};
}

CellOut WriteTireChangeLap(const WriterArgs &args)
{
    return NumberCell(args.car.TireChangeLap);
}

CellOut WriteTimeSincePit(const WriterArgs &args)
{
    const double ticksPerSecond = 1000.0 * std::max(LiveSessionInfo.TicksPerMs, 1);
    const double seconds = LiveSessionInfo.ElapsedSeconds - args.car.StintStartTime / ticksPerSecond;
    return {SecondsToTimeText(seconds, true, 0), {}};
}

CellOut WritePushToPass(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const QString remaining = QString::number(car.PushToPass);
    if (!car.OT_Status)
        return {remaining, {}};
    if (car.OT_Event <= 0)
        return {u'*' + remaining, {}};
    return {u'*' + QString::number(car.OT_Event) + u'/' + remaining, {}};
}

CellOut WriteGreenLapsSinceTireChange(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const qint64 count =
        greenLapsBetween(car, qint64(car.TireChangeLap) + 1, car.Laps, GreenRule::FromPreviousLap);
    // A tyre lap of 0 after a stop means the tyres were not reported changed: the count is only a guess.
    if (car.TireChangeLap == car.LastPitLap || car.TireChangeLap > 0)
        return NumberCell(count);
    return {u'(' + QString::number(count) + u')', {}};
}

CellOut WriteGreenLapsSincePit(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    return NumberCell(greenLapsBetween(car, car.LastPitLap + 1, car.Laps, GreenRule::BothLaps));
}

CellOut WriteMostGreenLapsInStint(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (car.Stints.isEmpty())
        return {};
    qint64 most = ownGreenLapsBetween(car, car.LastPitLap, car.CrossingLap);
    for (const TStint &stint : car.Stints)
        most = std::max(most, ownGreenLapsBetween(car, stint.StartLap, stint.EndLap));
    return NumberCell(most);
}

CellOut WriteDrivingMoments(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const QString total = QString::number(car.Telemetry.TelemetryValue10);
    if (car.LapList.isValidIndex(car.CrossingLap) && car.LapList[car.CrossingLap].LapValue > 0)
        return {u'*' + QString::number(car.LapList[car.CrossingLap].LapValue) + u'/' + total, {}};
    return {total, {}};
}
