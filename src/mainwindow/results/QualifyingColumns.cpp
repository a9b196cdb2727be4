/*
 * Formats a car's qualifying run: single laps, totals, averages, and the lap the car now running
 * needs to match another. Single laps come from QualifyingLaps or, while that list is too short,
 * from the car's own LapList. The totals and averages rest on QTime and QLaps, and a speed is the
 * distance of those laps over the same time. "N/A", dashes or an empty cell stand in where the
 * figures are not there.
 */
#include "mainwindow/results/QualifyingColumns.h"

#include "common/FormatFixed.h"
#include "feed/QualifyingStandings.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ResultsTimeText.h"

#include <algorithm>

namespace {

QString speed(double miles, qint64 ticks, const TSessionInfo &session)
{
    return ResultsSpeedText(miles, ticks, session);
}

} // namespace

CellOut QualifyingLapCell(const WriterArgs &args, int n)
{
    const QString none = QStringLiteral("N/A");
    const TLapTimesArray &run = args.car.QualifyingLaps;
    // Entry 0 is the warm-up, so a run of 4 laps needs 5 entries.
    if (run.size() < qint64(args.session.QLaps) + 1) {
        // The run list is not filled for this session's run length: the car's own laps stand in.
        const TLapTimesArray &laps = args.car.LapList;
        if (n >= 0 && n < laps.size() && laps[n].LapTime > 0)
            return TimeOrSpeedCell(laps[n].LapTime, args);
        return TextCell(none);
    }
    if (n < 0 || n >= run.size())
        return TextCell(none);
    if (run[n].LapTime == 0)
        return TextCell(QStringLiteral("-"));
    return TimeOrSpeedCell(run[n].LapTime, args);
}

CellOut WriteQualifyingLapCount(const WriterArgs &args)
{
    return NumberCell(args.car.QLaps);
}

CellOut WriteQualifyingRank(const WriterArgs &args)
{
    return NumberCell(args.car.QualifyingPosition);
}

CellOut WriteQualifyingAttempt(const WriterArgs &args)
{
    return NumberCell(args.car.QAttempt);
}

CellOut WriteQualifyingDay(const WriterArgs &args)
{
    return NumberCell(args.car.QDay);
}

CellOut WriteQualifyingStatus(const WriterArgs &args)
{
    return TextCell(args.car.QStatus);
}

CellOut WriteQualifyingTotal(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    // The distance is that of the laps run so far, so an unfinished run still shows its true
    // average.
    if (args.options.showAsSpeed && car.QTime > 0)
        return TextCell(speed(args.session.TrackLength * car.QLaps, car.QTime, args.session));
    return TextCell(ResultsTimeText(car.QTime, args.session));
}

CellOut WriteQualifyingSpeed(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (car.QTime <= 0)
        return TextCell(QStringLiteral("N/A"));
    return TextCell(speed(args.session.TrackLength * car.QLaps, car.QTime, args.session));
}

CellOut WriteQualifyingLapTime(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    if (car.QTime <= 0 || car.QLaps <= 0)
        return TextCell(QStringLiteral("N/A"));
    // The average keeps its fraction of a tick.
    const double seconds = double(car.QTime) / car.QLaps / 1000 / std::max(args.session.TicksPerMs, 1);
    // For example, a QTime of 1,600,010 over 4 laps at 10 ticks per ms is 400,002.5 ticks, or
    // 40.00025 seconds; whole-tick division would lose the half.
    return TextCell(ResultsSecondsText(seconds, ResultsDecimals(args.session)));
}

CellOut WriteQualifyingTarget(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const int q = QualifyingCarIndex;
    if (q >= 0 && q < LiveCompetitors.size()) {
        const TCompetitorInfo &running = LiveCompetitors[q];
        if (running.QLaps < car.QLaps && car.QTime > 0) {
            // The time left, spread over the laps left: against 160 s for 4 laps, a car at 81 s
            // after 2 needs 79 / 2 = 39.5 s a lap. The test above keeps the divisor at 1 or more.
            const qint64 needed = (qint64(car.QTime) - running.QTime) / (qint64(car.QLaps) - running.QLaps);
            if (!args.options.showAsSpeed)
                return TextCell(ResultsTimeText(needed, args.session));
            // When the time is already used up, needed is below 1 and has no speed.
            return needed < 1 ? CellOut{} : TextCell(speed(args.session.TrackLength, needed, args.session));
        }
    }
    return TextCell(args.options.showAsSpeed ? QStringLiteral("-.---") : QStringLiteral("-.----"));
}

CellOut WriteProjectedQualifyingTotal(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const qint64 projected = car.ProjectedQTime;
    // A completed run has its real total, so nothing is projected for it.
    if (car.QLaps >= args.session.QLaps || projected <= 0)
        return {};
    if (args.options.showAsSpeed)
        return TextCell(speed(args.session.TrackLength * args.session.QLaps, projected, args.session));
    return TextCell(FormatFixed(ResultsSeconds(projected, args.session), 7, ResultsDecimals(args.session)));
}
