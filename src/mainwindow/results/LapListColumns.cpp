/*
 * Finds single laps, ranks and averages in a car's lap lists and formats them as cells. Three
 * sources are used: LapList and QualifyingLaps, indexed by lap number, and TimeOrder, which the
 * code reads as sorted from the fastest time up. The column's number arrives in args.number and is
 * checked against the list before use. The filtered fastest-lap writers share fastestLap, which
 * scans LapList because the sorted list is not consulted for tyre or push-to-pass values.
 */
#include "mainwindow/results/LapListColumns.h"

#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ResultsTimeText.h"

#include <algorithm>
#include <cmath>

namespace {

// A time, or with the speed flag and a positive time the speed over the session's track length.
enum class LapCondition { NoAlternates, PushToPass, NoPushToPass };

// The fastest lap 1..Laps meeting the condition, below an hour; nullptr when none does.
const TLapTimes *fastestLap(const TCompetitorInfo &car, LapCondition condition)
{
    // The limit starts at one hour in ticks, 36000000 at 10 ticks per ms, and drops to each lap
    // that is accepted. A lap must be strictly faster to replace it, so of two equal laps the
    // earlier one is returned.
    qint64 minimum = qint64(std::max(LiveSessionInfo.TicksPerMs, 1)) * 3600 * 1000;
    const TLapTimes *found = nullptr;
    // Both the lap count and the list size bound the scan, so a count ahead of the list cannot
    // read past its end.
    const qint64 last = std::min<qint64>(car.Laps, car.LapList.size() - 1);
    for (qint64 n = 1; n <= last; ++n) {
        const TLapTimes &lap = car.LapList[n];
        if (lap.LapTime <= 0 || lap.LapTime >= minimum)
            continue;
        // The push-to-pass conditions are not exact opposites: a negative LapValue2 meets neither.
        const bool meets = condition == LapCondition::NoAlternates ? !lap.TireType.contains(QLatin1Char('A'))
                           : condition == LapCondition::PushToPass ? lap.LapValue2 > 0
                                                                   : lap.LapValue2 == 0;
        if (meets) {
            minimum = lap.LapTime;
            found = &lap;
        }
    }
    return found;
}

} // namespace

qint64 NthFastestLapTime(const TCompetitorInfo &car, qint64 n)
{
    const LapTimeOrder &sorted = car.TimeOrder;
    const qint64 shown = sorted.size() - 1; // the last entry is never shown
    qint64 first = 0;
    // Entries faster than the car's FastTime are passed over before counting. With 900, 1000, 1010
    // and a last entry, and a FastTime of 1000, counting starts at index 1 and n = 2 gives 1010.
    while (first < shown && sorted[first].LapTime < car.FastTime)
        ++first;
    const qint64 wanted = first + n - 1;
    return wanted >= 0 && wanted < shown ? sorted[wanted].LapTime : 0;
}

CellOut WriteNthFastTime(const WriterArgs &args)
{
    return TimeOrSpeedCell(NthFastestLapTime(args.car, args.number), args);
}

CellOut WriteSecondFastTime(const WriterArgs &args)
{
    return TimeOrSpeedCell(NthFastestLapTime(args.car, 2), args);
}

CellOut WriteLapTime(const WriterArgs &args)
{
    const qint64 n = args.number;
    const TLapTimesArray &laps = args.car.LapList;
    // The bound leaves out the last entry of the list, as in the sorted list; an excluded number
    // is formatted as time 0.
    return TimeOrSpeedCell(n >= 0 && n < laps.size() - 1 ? laps[n].LapTime : 0, args);
}

CellOut WriteLapRank(const WriterArgs &args)
{
    const qint64 n = args.number;
    const TLapTimesArray &laps = args.car.LapList;
    if (n < 0 || n >= laps.size() - 1 || laps[n].Rank < 1)
        return {};
    return NumberCell(laps[n].Rank);
}

CellOut WriteQualifyingLapRank(const WriterArgs &args)
{
    const qint64 n = args.number;
    const TLapTimesArray &laps = args.car.QualifyingLaps;
    // Here the last entry is valid too, unlike in LapList. A rank below 1 leaves the cell empty.
    if (n < 0 || n >= laps.size() || laps[n].Rank < 1)
        return {};
    return NumberCell(laps[n].Rank);
}

CellOut WriteTopAverage(const WriterArgs &args)
{
    const qint64 wanted = args.number;
    const LapTimeOrder &sorted = args.car.TimeOrder;
    qint64 sum = 0; // 64 bits: the fastest laps of a long race do not overflow it
    qint64 taken = 0;
    // Unlike NthFastestLapTime, this walks the whole list, last entry included, and does not start
    // at FastTime. Entries without a usable time are skipped and not counted.
    for (qsizetype i = 0; i < sorted.size() && taken < wanted; ++i) {
        const qint64 time = sorted[i].LapTime;
        if (time <= 0 || time >= NoLapTime)
            continue;
        sum += time;
        ++taken;
    }
    // Too few timed laps leave the cell empty instead of averaging fewer. For n = 3, laps of 1000,
    // 1010 and 1021 ticks average to 1010 after rounding.
    if (wanted <= 0 || taken != wanted || sum <= 0)
        return {};
    const double average = double(sum) / double(taken);
    // The speed is that of the average time, which is not the same as the average of the lap
    // speeds.
    if (args.options.showAsSpeed)
        return TextCell(
            ResultsSpeedText(args.session.TrackLength, qint64(std::llround(average)), args.session));
    return TextCell(ResultsTimeText(qint64(std::llround(average)), LiveSessionInfo));
}

CellOut WriteFastNoAlternates(const WriterArgs &args)
{
    const TLapTimes *lap = fastestLap(args.car, LapCondition::NoAlternates);
    return lap ? TextCell(ResultsTimeText(lap->LapTime, LiveSessionInfo)) : CellOut{};
}

CellOut WriteFastWithPushToPass(const WriterArgs &args)
{
    const TLapTimes *lap = fastestLap(args.car, LapCondition::PushToPass);
    if (!lap)
        return {};
    return TextCell(
        QStringLiteral("%1(%2)").arg(ResultsTimeText(lap->LapTime, LiveSessionInfo)).arg(lap->LapValue2));
}

CellOut WriteFastNoPushToPass(const WriterArgs &args)
{
    const TLapTimes *lap = fastestLap(args.car, LapCondition::NoPushToPass);
    return lap ? TextCell(ResultsTimeText(lap->LapTime, LiveSessionInfo)) : CellOut{};
}
