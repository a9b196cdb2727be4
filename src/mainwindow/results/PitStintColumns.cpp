#include "mainwindow/results/PitStintColumns.h"

#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"

#include <algorithm>

namespace {

CellOut number(qint64 value)
{
    return {QString::number(value), {}};
}

qint64 lapsSincePit(const TCompetitorInfo &car)
{
    return std::max<qint64>(qint64(car.Laps) - car.LastPitLap, 0);
}

qint64 stintLaps(const TStint &stint)
{
    return qint64(stint.EndLap) - stint.StartLap + 1;
}

} // namespace

CellOut WritePitStops(const WriterArgs &args)
{
    return number(args.car.PitStops);
}

CellOut WriteLastPitLap(const WriterArgs &args)
{
    return number(args.car.LastPitLap);
}

CellOut WriteLapsSincePit(const WriterArgs &args)
{
    return number(lapsSincePit(args.car));
}

CellOut WriteLongestStint(const WriterArgs &args)
{
    const DynArray<TStint> &stints = args.car.Stints;
    if (stints.isEmpty())
        return {};
    qint64 longest = lapsSincePit(args.car);
    for (qsizetype i = 0; i < stints.size(); ++i)
        longest = std::max(longest, stintLaps(stints[i]));
    return number(longest);
}

CellOut WriteLastStint(const WriterArgs &args)
{
    const DynArray<TStint> &stints = args.car.Stints;
    const qsizetype count = stints.size();
    if (count >= 1 && stints[count - 1].EndLap > 0)
        return number(stintLaps(stints[count - 1]));
    if (count >= 2 && stints[count - 2].EndLap > 0)
        return number(stintLaps(stints[count - 2]));
    return {};
}

CellOut WriteTireChangeLap(const WriterArgs &args)
{
    return number(args.car.TireChangeLap);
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
