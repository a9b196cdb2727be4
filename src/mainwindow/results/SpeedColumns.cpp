/*
 * Turns lap, section and rolling values from a car's record into cell texts. The lap speed columns
 * go through storedSpeed, which converts from mph in metric sessions; the trap columns share
 * fastestTrap and differ in the section times they hand it. The pace column also looks beyond its
 * own car: it finds the leader through ResultsOrder and LiveCompetitors, so these two must match
 * when it runs.
 */
#include "mainwindow/results/SpeedColumns.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ResultsTimeText.h"
#include "session/TrackRecords.h"

#include <algorithm>

namespace {

// Section times of an hour or more are no trap passes.
constexpr qint64 TrapTimeLimit = 3600000;
// The "LastTime" column's rule: the leader's pace is what that column shows.
constexpr int LastTimeRule = 9;

CellOut storedSpeed(double mph, const TSessionInfo &session)
{
    return TextCell(FormatFixed(session.Metric ? mph * KmPerMile : mph, 7, ResultsSpeedDecimals()));
}

// The fastest trap speed in mph over the sections whose time `timeAt` gives; 0 when no trap counts.
template <class TimeAt>
double fastestTrap(const WriterArgs &args, qsizetype sections, TimeAt timeAt)
{
    const DynArray<TSectionData> &track = args.track.SectionList;
    // Times count in ticks, so the rate is part of the speed; a rate below 1 counts as 1. A trap
    // of 0.05 miles passed in 900 ticks at 1 tick per ms gives 0.05 / 900 * 3600000 = 200 mph.
    const double ticksPerMs = std::max(args.session.TicksPerMs, 1);
    double fastest = 0;
    // The car's sections and the track's are matched by index, so the walk ends with the shorter
    // list.
    for (qsizetype i = 0; i < std::min(sections, track.size()); ++i) {
        const TSectionData &section = track[i];
        const qint64 time = timeAt(i);
        if (section.Length > 0 && section.Type.contains(QLatin1Char('T')) && time > 0 && time < TrapTimeLimit)
            fastest = std::max(fastest, section.Length / double(time) * 3600000.0 * ticksPerMs);
    }
    return args.session.Metric ? fastest * KmPerMile : fastest;
}

} // namespace

CellOut WriteBestTime(const WriterArgs &args)
{
    return TextCell(ResultsTimeText(args.car.OverallBestTime, args.session));
}

CellOut WriteBestSpeed(const WriterArgs &args)
{
    return storedSpeed(args.car.FastSpeed, args.session);
}

CellOut WriteLastSpeed(const WriterArgs &args)
{
    return storedSpeed(args.car.LapSpeed, args.session);
}

CellOut WriteRollingAverage(const WriterArgs &args)
{
    return TimeOrSpeedCell(args.car.GreenAverageLapTime, args);
}

CellOut WriteRollingLap(const WriterArgs &args)
{
    return TimeOrSpeedCell(args.car.RollingLapTime, args);
}

CellOut WritePace(const WriterArgs &args)
{
    // The leader sits in slot 1 of ResultsOrder, so a list of fewer than two entries has none.
    const bool hasLeader = ResultsOrder.size() >= 2 && ResultsOrder[1].Index >= 0 &&
                           ResultsOrder[1].Index < LiveCompetitors.size();
    if (!hasLeader)
        return TextCell(QStringLiteral("-.---"));
    const TCompetitorInfo &car = args.car;
    if (args.options.showAsSpeed)
        return storedSpeed(car.Rank == 1 ? car.LapSpeed : car.AverageSpeed, args.session);
    if (car.Rank == 1) {
        const ResultWriter lastTime = ResultWriterFor(LastTimeRule);
        return lastTime ? lastTime(args) : CellOut{};
    }
    const TCompetitorInfo &leader = LiveCompetitors[ResultsOrder[1].Index];
    // A car slower than the leader gets a positive difference: 31250 less 31000 ticks is 250.
    return TextCell(ResultsTimeText(car.LapTime - leader.LapTime, args.session));
}

CellOut WriteTopSpeed(const WriterArgs &args)
{
    const DynArray<TSectionTimes> &best = args.car.BestSections.Sections;
    const double speed = fastestTrap(args, best.size(), [&](qsizetype i) { return best[i].SectionTime; });
    return TextCell(FormatFixed(speed, 6, 3));
}

CellOut WriteLastTrap(const WriterArgs &args)
{
    const TLapTimesArray &laps = args.car.LapList;
    const qint64 n = args.car.Laps;
    if (n < 0 || n >= laps.size())
        return {};
    const DynArray<TSectionTimes> &last = laps[n].Sections;
    const DynArray<TSectionTimes> &best = args.car.BestSections.Sections;
    const double speed = fastestTrap(args, last.size(), [&](qsizetype i) {
        // A section without a best time yields 0, which fastestTrap skips.
        return i < best.size() && best[i].SectionTime > 0 ? last[i].SectionTime : 0;
    });
    // No counted trap leaves the cell empty here, while WriteTopSpeed prints the zero.
    return speed > 0 ? TextCell(FormatFixed(speed, 6, 3)) : CellOut{};
}
