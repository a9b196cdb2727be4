/*
 * Turns a car's lap counters and its PitStopList into the text of the pit lane columns. The
 * distance and the outing bars both start from Laps less LastPitLap, while the time columns read
 * the list from its end: the last entry is the current or latest passage, the one before it the
 * previous.
 */
#include "mainwindow/results/PitLaneColumns.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ResultsTimeText.h"
#include "session/SessionInfo.h"

#include <algorithm>

namespace {

const QString NoPassage = QStringLiteral("-.---");

} // namespace

CellOut WriteDistanceSincePit(const WriterArgs &args)
{
    // Widened before the subtraction so that it cannot overflow; the product is in miles until the
    // metric factor is applied.
    double distance = double(qint64(args.car.Laps) - args.car.LastPitLap) * args.session.TrackLength;
    if (args.session.Metric)
        distance *= KmPerMile;
    return {FormatFixed(distance, 7, ResultsSpeedDecimals()), {}};
}

CellOut WriteOutingLaps(const WriterArgs &args)
{
    // A LapFactor of 0 or less counts as 1, so every lap draws a bar; the setting is mended for good.
    if (LapFactor <= 0 && args.effects && args.effects->lapFactor)
        *args.effects->lapFactor = 1;
    // Whole groups only: 11 laps with a factor of 3 give 3 bars. The cap of 1000 also keeps the
    // length within int.
    const qint64 factor = std::max(LapFactor, 1);
    const qint64 bars = (qint64(args.car.Laps) - args.car.LastPitLap) / factor;
    return {bars > 0 ? QString(int(std::min<qint64>(bars, 1000)), u'|') : QString(), {}};
}

CellOut WriteThisPitLaneTime(const WriterArgs &args)
{
    const DynArray<TSectionTimes> &passages = args.car.PitStopList;
    if (passages.isEmpty())
        return TextCell(NoPassage);
    const TSectionTimes &latest = passages.last();
    // Without a start time there is nothing to count from, so such a car shows the SectionTime of
    // its latest passage.
    const bool inPitLane = args.car.Status == u"In Pit" && latest.StartTime > 0;
    if (!inPitLane) {
        const QString time = SecondsToTimeText(ResultsSeconds(latest.SectionTime, args.session), true,
                                               ResultsDecimals(args.session));
        // Framed in dashes: the stop was shorter than the required minimum.
        const bool tooShort = MinimumRequiredPitTime >= 1 && latest.SectionTime < MinimumRequiredPitTime;
        return TextCell(tooShort ? u'-' + time + u'-' : time);
    }
    // The time in the pit lane so far, by the feed's time of day when both ends have it.
    const double inLane =
        args.session.TimeOfDay > 0 && latest.StartStamp > 0
            ? (args.session.TimeOfDay - latest.StartStamp) * 86400
            : LiveSessionInfo.ElapsedSeconds - ResultsSeconds(latest.StartTime, LiveSessionInfo);
    // inLane is in seconds, since the stamps are fractions of a day: a difference of 0.0005 gives
    // 43.2. The minimum is converted to seconds before the two are compared.
    const bool belowMinimum =
        MinimumRequiredPitTime > 0 && inLane < ResultsSeconds(MinimumRequiredPitTime, LiveSessionInfo);
    return TextCell((belowMinimum ? QStringLiteral("-") : QString()) + ResultsSecondsText(inLane, 0));
}

CellOut WritePreviousPitLaneTime(const WriterArgs &args)
{
    const DynArray<TSectionTimes> &passages = args.car.PitStopList;
    if (passages.size() < 2)
        return TextCell(NoPassage);
    return TextCell(ResultsTimeText(passages[passages.size() - 2].SectionTime, args.session));
}

CellOut WritePitStopTime(const WriterArgs &args)
{
    const DynArray<TSectionTimes> &passages = args.car.PitStopList;
    // No cell text until a stationary time is known; below, decimals stop at two even if the
    // session shows more.
    if (passages.isEmpty() || passages.last().StopTime <= 0)
        return {};
    return TextCell(ResultsSecondsText(ResultsSeconds(passages.last().StopTime, args.session),
                                       std::min(ResultsDecimals(args.session), 2)));
}
