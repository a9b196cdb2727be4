/*
 * Formats a car's lap counts, lap times, clock times and running deltas, reading only the car, the
 * session and the options in WriterArgs. Lap times and differences go through timeText, while
 * elapsed time and time of day go through clockText. Writers that test for a missing value return
 * an empty cell; the others pass the stored ticks on as they are. The stint column does its own
 * arithmetic in seconds.
 */
#include "mainwindow/results/LapTimeColumns.h"

#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "session/ResultsTimeText.h"
#include "session/SessionInfo.h"

#include <algorithm>
#include <cmath>

namespace {

CellOut timeText(qint64 ticks, const WriterArgs &args)
{
    return TextCell(ResultsTimeText(ticks, args.session));
}

int ticksPerMs(const WriterArgs &args)
{
    // A tick rate below 1 is raised to 1, since the result is used as a divisor and in a modulus.
    return std::max(args.session.TicksPerMs, 1);
}

// Seconds as h:mm:ss with the results' decimals, whatever the minutes option says.
CellOut clockText(qint64 ticks, const WriterArgs &args)
{
    return TextCell(
        SecondsToTimeText(ResultsSeconds(ticks, args.session), true, ResultsDecimals(args.session)));
}

} // namespace

CellOut WriteFastLap(const WriterArgs &args)
{
    return NumberCell(args.car.FastLap);
}

CellOut WriteLaps(const WriterArgs &args)
{
    return NumberCell(args.car.Laps);
}

CellOut WriteFastTime(const WriterArgs &args)
{
    // A time at or above the ceiling stands for no lap and leaves the cell empty.
    return args.car.FastTime < LapTimeCeiling() ? timeText(args.car.FastTime, args) : CellOut{};
}

CellOut WriteLastLapTime(const WriterArgs &args)
{
    return timeText(args.car.LapTime, args);
}

CellOut WriteLastToFast(const WriterArgs &args)
{
    // Both laps must exist, or the difference would be taken from a placeholder or a zero.
    if (args.car.FastTime >= LapTimeCeiling() || args.car.LapTime <= 0)
        return {};
    return timeText(args.car.LapTime - args.car.FastTime, args);
}

CellOut WriteOptimalLap(const WriterArgs &args)
{
    const qint64 optimal = args.car.BestSections.LapTime;
    return optimal < LapTimeCeiling() ? timeText(optimal, args) : CellOut{};
}

CellOut WriteBestRollingLap(const WriterArgs &args)
{
    const qint64 lap = args.car.BestRollingLap.LapTime;
    // Zero must be excluded as well as the ceiling, since this lap can also be shown as a speed.
    if (lap <= 0 || lap >= LapTimeCeiling())
        return {};
    if (args.options.showAsSpeed)
        return TextCell(ResultsSpeedText(args.session.TrackLength, lap, args.session));
    return timeText(lap, args);
}

CellOut WritePrevBestTime(const WriterArgs &args)
{
    return timeText(args.car.PrevBestTime, args);
}

CellOut WriteLastToPrevBest(const WriterArgs &args)
{
    return timeText(args.car.LapTime - args.car.PrevBestTime, args);
}

CellOut WriteElapsedTime(const WriterArgs &args)
{
    return args.car.ElapsedTime < 0 ? CellOut{} : clockText(args.car.ElapsedTime, args);
}

CellOut WriteTimeOfDay(const WriterArgs &args)
{
    // The remainder by one day's ticks, computed in 64 bits, wraps the value at midnight: 25 hours
    // is shown as 1 hour.
    if (args.car.TOD > 0)
        return clockText(args.car.TOD % (qint64(86400000) * ticksPerMs(args)), args);
    // Without a TOD value the time is rebuilt from the session start, its offset and the car's
    // elapsed time. This needs a crossing, so a negative elapsed time leaves the cell empty.
    if (args.car.ElapsedTime >= 0)
        return clockText(args.car.ElapsedTime + args.session.StartTime + args.session.ElapsedOffset, args);
    return {};
}

CellOut WriteStintTime(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (car.ElapsedTime <= 0)
        return {};
    const double perMs = ticksPerMs(args);
    // The stint start is in ticks and the session clock in seconds. At 10 ticks per ms a start of
    // 36000000 is 3600 seconds, so at 7200 on the clock the stint is one hour.
    const double stint = args.session.ElapsedSeconds - car.StintStartTime / 1000.0 / perMs;
    // Rounding to whole seconds first makes the three decimals zeros, which are then cut out of
    // the text.
    QString value = SecondsToTimeText(std::round(stint), true, 3);
    const qsizetype zeros = value.indexOf(QStringLiteral(".000"));
    if (zeros >= 0)
        value.remove(zeros, 4);
    // A car whose latest crossing lies four lap times back has stopped circulating: no marks.
    const bool circulating =
        4.0 * double(car.LapTime) > args.session.ElapsedSeconds * 1000 * perMs - double(car.ElapsedTime);
    // The marks compare the unrounded stint: "/" applies above 10260 seconds, which is 95 percent
    // of the limit, and gives way to "*" above 10800.
    if (circulating && stint > StintLimitSeconds)
        value.prepend(u'*');
    else if (circulating && stint > 0.95 * StintLimitSeconds && stint < StintLimitSeconds)
        value.prepend(u'/');
    return TextCell(value);
}

CellOut WriteTimeToLine(const WriterArgs &args)
{
    return timeText(args.car.TimeToLine, args);
}

CellOut WriteProjectedDelta(const WriterArgs &args)
{
    return timeText(args.car.ProjectedDelta, args);
}

CellOut WriteDeltaToP1(const WriterArgs &args)
{
    // The value is the delta to the session's reference car as stored on the car; it is not
    // computed from the leader here.
    return timeText(args.car.DeltaToReferenceCar, args);
}

CellOut WriteDeltaToFastLap(const WriterArgs &args)
{
    return timeText(args.car.DeltaToFastLap, args);
}
