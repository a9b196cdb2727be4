/*
 * Estimates how long a car needs until its next crossing and writes it as a countdown. A base lap
 * is chosen by the option, from the car itself or from the leader, with stored ideal and reference
 * laps as fallbacks. It is added to the car's latest crossing and the session clock is subtracted.
 * The leader's data come from the globals ResultsOrder and LiveCompetitors, not from the
 * arguments.
 */
#include "mainwindow/results/LapTimeRemainingColumn.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/SessionInfo.h"

#include <limits>

namespace {

using Base = ResultsOptions::LtrBase;

// The base lap of the mode read from one car: the average under caution is the car's telemetry reference
// lap, its rolling green-flag average otherwise.
qint64 baseLapOf(const TCompetitorInfo &car, Base base, bool caution)
{
    // The leader modes share their cases with the car's own modes, because the caller has already
    // chosen which car to pass.
    switch (base) {
    case Base::AverageLap:
    case Base::P1AverageLap:
        return caution ? car.TelemetryReferenceLap.LapTime : car.GreenAverageLapTime;
    case Base::BestLap:
    case Base::P1BestLap:
        return car.FastTime;
    case Base::LastLap:
    case Base::P1LastLap:
        return car.LapTime;
    }
    // Zero means no base lap and sends the caller to its fallbacks.
    return 0;
}

bool isLeaderBase(Base base)
{
    return base == Base::P1AverageLap || base == Base::P1BestLap || base == Base::P1LastLap;
}

} // namespace

CellOut WriteLapTimeRemaining(const WriterArgs &args)
{
    const TCompetitorInfo &car = args.car;
    const bool inPit = car.Status == u"In Pit";
    if (!inPit && car.Status != u"Active")
        return {};
    const bool caution = args.session.FlagStatus.startsWith(u'U') || args.session.FlagStatus.startsWith(u'Y');
    const Base base = args.options.ltrBase;

    qint64 lap = 0;
    if (!isLeaderBase(base))
        lap = baseLapOf(car, base, caution);
    else if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        lap = baseLapOf(LiveCompetitors[ResultsOrder[1].Index], base, caution);
    // The ideal lap is tried only under caution and before the reference lap; swapping the two
    // would hide it whenever a reference lap exists.
    if (lap <= 0 && caution && IdealLap.LapTime >= 1)
        lap = IdealLap.LapTime;
    if (lap <= 0 && ReferenceLap.LapTime >= 1)
        lap = ReferenceLap.LapTime;
    if (lap <= 0)
        return {};

    const TSessionInfo &s = args.session;
    const qint64 now = SaturatingRound<qint64>(s.ElapsedSeconds * 1000 * s.TicksPerMs);
    // At 10 ticks per ms, a crossing at 600000 plus a lap of 800000 less a clock of 1300000 leaves
    // 100000 ticks, or 10 seconds. The saturating arithmetic keeps extreme values from wrapping
    // into a believable result.
    const qint64 remaining = SaturatingSub(SaturatingAdd<qint64>(car.ElapsedTime, lap), now);
    // Beyond 32 bits the clock or the laps are broken: nothing sensible to show.
    if (remaining < std::numeric_limits<qint32>::min() || remaining > std::numeric_limits<qint32>::max() ||
        s.TicksPerMs <= 0)
        return {};

    const QString time = SecondsToTimeText(double(remaining) / 1000 / s.TicksPerMs, true, 0);
    const QString suffix = inPit ? QStringLiteral("P") : QString();
    const double threshold = args.options.ltrThreshold;
    // A threshold below 1 is a share of the car's green average: 0.1 of 800000 marks the car below
    // 80000 ticks. From 1 upwards it is a number of ticks.
    const bool arriving = threshold < 1 ? remaining < car.GreenAverageLapTime * threshold : remaining < threshold;
    // Overdue cars must be tested first, since a negative remainder is also below a positive
    // threshold and would get the single star.
    if (remaining < 0)
        return {QStringLiteral("**") + time + suffix, {}};
    if (arriving)
        return {u'*' + time + suffix, {}};
    return {time + suffix, {}};
}
