#include "common/DateTimeValue.h"
#include "common/RepeatedTexts.h"
#include "common/Saturate.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedHead.h"
#include "feed/FeedText.h"
#include "feed/LineCrossing.h"
#include "session/CompetitorRegistry.h"
#include "session/ProjectedCrossing.h"
#include "session/TrackLookups.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

using Kind = FeedResult::Kind;

enum Field {
    Type,
    Mode,
    MessageId,
    SessionCode,
    Number,
    Transponder,
    Timeline,
    Source,
    Time,
    TrackStatus,
    CrossingStatus,
    FieldCount,
};

constexpr double MicrosecondsPerDay = 86400000000.0;

// A stamp in microseconds since 1970 as elapsed ticks, moved by whole minutes to within a minute of the
// feed clock of the last heartbeat. 0 when the stamp is too far from that clock for the ticks to hold it.
int64_t elapsedOfStamp(qint64 microseconds)
{
    TSessionInfo &s = LiveSessionInfo;
    if (s.StartDateTime == 0)
        s.StartDateTime = NowDateTimeValue();
    const double t = double(microseconds) / MicrosecondsPerDay + UnixEpochDays;
    const double minutes = std::trunc((t - s.TimeOfDay) * 1440.0);
    const double skew = minutes * 60.0 * 1000.0 * s.TicksPerMs;
    if (!(std::abs(skew) <= double(std::numeric_limits<int32_t>::max())))
        return 0;
    const double ticks = std::trunc((t - s.StartDateTime) * 86400000.0 * s.TicksPerMs);
    if (!(std::abs(ticks) < 0x1p62))
        return 0;
    return int64_t(ticks) - int64_t(skew);
}

// Field 8: elapsed ticks, or a date-time stamp when the car has no transponder or the field is long.
int64_t elapsedOf(const FeedFields &fields)
{
    try {
        if (fields[Transponder] == "-1" || fields[Time].size() >= 9)
            return elapsedOfStamp(fields.hex64(Time));
        return fields.hex(Time);
    } catch (const FeedFieldError &) {
        return 0;
    }
}

// Two cars with one number: the one running a qualifying attempt takes the crossing.
int qualifyingCarOf(const QString &number, int32_t transponder, int found)
{
    if (LiveSessionInfo.RunName == QLatin1String("Brambo Qualifying"))
        return found;
    std::array<qint32, 16> indices{};
    const int count = std::min<int>(FindCompetitors(number, indices, -1, transponder, -1), indices.size());
    if (count < 2)
        return found;
    for (int k = 0; k < count; ++k) {
        if (LiveCompetitors.isValidIndex(indices[k]) &&
            LiveCompetitors[indices[k]].QStatus == QLatin1String("Qualifying"))
            found = indices[k];
    }
    return found;
}

void clearStaleLiveTelemetry(TCompetitorInfo &c)
{
    if (c.Telemetry.Speed == 0 || c.Telemetry.RPM == 0)
        c.Telemetry.SampleFlag = false;
}

} // namespace

double LineCrossing::sessionTicks()
{
    const TSessionInfo &s = LiveSessionInfo;
    return s.ElapsedSeconds * 1000.0 * s.TicksPerMs;
}

// $L: a car crossed a timing line. Moves the car round the track model, ends its lap at the control line,
// sets its pit status, logs the crossing and keeps each timeline's crossings in time order.
FeedResult TTimeGear::ProcessLineCrossing(const QByteArray &message)
{
    LineCrossing crossing;
    crossing.message = message;
    const FeedFields fields(message, FieldCount);
    crossing.sessionCode = FeedSessionCode(fields[SessionCode]);
    crossing.number = fields.text(Number);
    crossing.transponderField = fields[Transponder];
    crossing.timeline = fields.text(Timeline);
    crossing.source = fields.text(Source);
    crossing.flag = fields.text(TrackStatus);
    crossing.crossingStatus = fields.text(CrossingStatus);
    if (crossing.crossingStatus.isEmpty())
        crossing.crossingStatus =
            crossing.timeline.contains(u'P') ? QStringLiteral("P") : QStringLiteral("T");
    crossing.elapsed = elapsedOf(fields);

    crossing.timelineIndex = FindTimeLine(crossing.timeline, false);
    crossing.transponder = FeedTransponder(fields[Transponder]);
    crossing.index = FindCompetitor(crossing.number, -1, true, crossing.transponder, -1, false);
    if (crossing.index >= 0)
        crossing.index = qualifyingCarOf(crossing.number, crossing.transponder, crossing.index);
    if (crossing.index < 0 || crossing.timelineIndex < 0)
        return FeedResult(Kind::UnknownCrossing);

    TTimeLine &line = crossing.line();
    crossing.number = SharedWhenEqual(crossing.number, crossing.car().Number);
    crossing.timeline = SharedWhenEqual(crossing.timeline, line.Name);
    crossing.flag = SharedWhenEqual(crossing.flag, LiveSessionInfo.TrackStatus);
    crossing.priorCar = line.LastNumber;
    line.LastNumber = crossing.number;
    LearnFromCrossing(crossing);
    clearStaleLiveTelemetry(crossing.car());
    PlaceLateCrossing(crossing);
    UpdateGapOnTrack(*this, crossing);
    UpdateTimelineState(*this, crossing);
    EndLapAtControlLine(crossing);
    UpdateCrossingPitStatus(crossing);
    FillCrossingRecord(crossing);
    if (!WriteLineCrossingRow(*this, crossing))
        return FeedResult::lineCrossed(crossing.index);
    UpdateCarLineState(*this, crossing);
    UpdateProjectedCrossing(crossing.car());
    AddToTimelineCrossings(crossing);
    return FeedResult::lineCrossed(crossing.index);
}
