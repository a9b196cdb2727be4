/*
 * Applies one series heartbeat to the live session: names and track first, then flag and totals,
 * then clocks and laps, and last a flag change, which updates FlagPeriods and the FlagTimes table.
 * Numbers are read through SeriesHeartbeat, so the protocol's number base is chosen once per
 * message. Laps and run details are taken only when no recent ordinary heartbeat keeps the clock
 * running. The steps share LiveSessionInfo and depend on their order, since some compare with what
 * the session held before this message. A number that cannot be read stops the remaining steps but
 * undoes nothing already applied.
 */
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "feed/FeedFields.h"
#include "feed/FlagPeriods.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <cmath>

namespace {

// Positions in the message, so a name inserted in the middle shifts those after it; position 23 is
// not read.
enum Field {
    EventName = 4,
    TrackName,
    TrackLength,
    TrackType,
    GreenTotal,
    YellowTotal,
    RedTotal,
    Flag,
    FlagStart,
    TimeToGo,
    ShortLaps,
    ShortClock,
    // The meaning of these two depends on the layout: beside a ShortClock they are elapsed seconds
    // and start time in ticks, while the long layout sends the Unix clock and then elapsed
    // seconds.
    Field16,
    Field17,
    LongLaps,
    CompletedLaps,
    Series,
    RunType,
    SessionStatus,
    ClockText = 24,
    FieldCount
};

constexpr double HeartbeatClockSeconds = 5.0;
// In days, as date-time values are: 30 of a day's 1440 minutes.
constexpr double ClockOffsetToleranceDays = 30.0 / 1440.0;

bool absent(const QByteArray &field)
{
    return field.isEmpty() || field == "0";
}

// What one series heartbeat reads: its fields and the number format of the protocol.
struct SeriesHeartbeat
{
    const FeedFields &fields;
    bool decimal;

    // The two number readers take opposite flags, decimal here and hexadecimal in FieldToInt. The
    // text "10" gives 10 in a decimal protocol and 16 in a hexadecimal one.
    int number(int index) const { return fields.number(index, decimal); }
    int number(const QByteArray &text) const { return TTimeGear::FieldToInt(text, !decimal); }
    // Needs a non-empty Flag field; the handler returns before using it when there is none.
    QChar letter() const { return QChar::fromLatin1(fields[Flag].at(0)); }
};

// The clock of a short-layout heartbeat: start time, time of day and clock text from the clock field.
void readShortClock(const SeriesHeartbeat &x, QByteArray &startText, bool learnOffset)
{
    TSessionInfo &s = LiveSessionInfo;
    if (!startText.isEmpty()) {
        const int32_t start = x.number(startText);
        if (start != s.StartTime) {
            s.StartTime = start;
            // Ticks become a fraction of a day: at 10 ticks per millisecond, 360000000 is 10
            // hours, or about 0.4167.
            s.StartDateTime = s.StartDate + double(start) / 86400000.0 / s.TicksPerMs;
        }
    }
    startText = x.fields[ShortClock];
    const int clock = x.number(startText);
    // Widened to 64 bits before multiplying. Clock 1700000000 leaves 80000 seconds of the day
    // (22:13:20), which is 800000000 at 10 ticks per millisecond.
    s.TimeOfDayTicks = int64_t(clock % 86400) * 1000 * s.TicksPerMs;
    const double feedTime = UnixTimeToDateTime(clock);
    // Learnt once, while the offset is still 0. A difference beyond half an hour rounds to at
    // least one whole hour either way; a session time four hours behind the feed gives -4.
    if (learnOffset && s.TimeZoneHours == 0 && s.TimeOfDay > 0 &&
        std::fabs(s.TimeOfDay - feedTime) > ClockOffsetToleranceDays)
        s.TimeZoneHours = int32_t(std::lround((s.TimeOfDay - feedTime) * 24));
    s.TimeOfDayText = ClockTimeText(feedTime + s.TimeZoneHours / 24.0);
}

// The flag totals of the flags that are not running now.
void readIdleTotals(const SeriesHeartbeat &x)
{
    TSessionInfo &s = LiveSessionInfo;
    const QChar letter = x.letter();
    // The running flag's total is left for changeFlag; a letter other than G, Y or R refreshes all
    // three.
    if (letter != u'G')
        s.GreenSeconds = x.number(GreenTotal);
    if (letter != u'Y')
        s.YellowSeconds = x.number(YellowTotal);
    if (letter != u'R')
        s.RedSeconds = x.number(RedTotal);
}

// A new flag-period start: the running flag's total, the period (a new one when the flag changed) and its
// FlagTimes row; the flag text waits in CrossingStatusText for the announcement.
FeedResult changeFlag(TTimeGear &decoder, const SeriesHeartbeat &x, const QString &flag,
                      bool heartbeatOwnsFlag)
{
    TSessionInfo &s = LiveSessionInfo;
    if (!heartbeatOwnsFlag) {
        const QChar letter = x.letter();
        if (letter == u'G')
            s.GreenSeconds = x.number(GreenTotal);
        else if (letter == u'R')
            s.RedSeconds = x.number(RedTotal);
        else if (letter == u'Y')
            s.YellowSeconds = x.number(YellowTotal);
    }
    // TrackStatus decides, not the message's flag, because the ordinary heartbeat may own it. A
    // new start under an unchanged status corrects the last period instead of adding one.
    const bool newPeriod = FlagPeriods.isEmpty() || FlagPeriods.last().TrackStatus != s.TrackStatus;
    if (newPeriod) {
        TFlagInfo period;
        period.TrackStatus = s.TrackStatus;
        CopySessionTotals(period);
        FlagPeriods.append(period);
    }
    // Taken after the append, which may move the list's elements.
    TFlagInfo &period = FlagPeriods.last();
    period.ElapsedTime = x.number(FlagStart);
    UpdateRunningDuration(period);
    CrossingStatusText = QStringLiteral("FLAG -> ") + flag + QStringLiteral(" flag at ElapsedTime: ") +
                         SecondsToTimeText(period.ElapsedTime / 1000.0 / s.TicksPerMs, false, s.Decimals);

    DbTable table = decoder.sessionTable(u"FlagTimes");
    const bool rows = WriteToDatabase && table.isValid();
    // A new period ends the previous one even when no rows are written; the null table then stands
    // for no database.
    const bool ended = !newPeriod || EndPreviousPeriod(rows ? &table : nullptr);
    if (rows) {
        DbRow row = FlagTimesRow(table, period);
        row.set(u"ElapsedTime", period.ElapsedTime);
        // The write comes first in the condition, so the new row is still attempted when ending
        // the previous period failed.
        if (!WriteFlagTimesRow(table, row, newPeriod) || !ended)
            LogFile().writeError(QStringLiteral("ProcessSeriesHeartbeat"),
                                 QStringLiteral("FlagTimes row not written"));
    }
    return FeedResult(FeedResult::Kind::Announcement);
}

QString seriesOfClassLeaders()
{
    QString series;
    // Each name keeps its underscore, so classes GTP and LMP2 give "GTP_LMP2_"; blank classes are
    // passed over.
    for (const TClassLeader &leader : ClassLeaders)
        if (!leader.Class.trimmed().isEmpty())
            series += leader.Class.trimmed() + u'_';
    return series.isEmpty() ? QStringLiteral("Series") : series;
}

} // namespace

FeedResult TTimeGear::ProcessSeriesHeartbeat(const QByteArray &message)
{
    LastTrovanHeartbeatTime = NowDateTimeValue();
    TrovanHeartbeatSeen = true;
    const FeedFields f(message, FieldCount);
    const SeriesHeartbeat x{f, decimalProtocol()};
    TSessionInfo &s = LiveSessionInfo;

    const auto unknown = [](const QByteArray &field) { return field.toUpper() == "UNKNOWN"; };
    // "Unknown" in any case keeps the earlier name, but an empty field does not count as unknown.
    if (!unknown(f[EventName]))
        s.EventName = f.text(EventName);
    if (!unknown(f[TrackName]))
        s.TrackName = f.text(TrackName);
    const QByteArray &type = f[TrackType];
    // The comparison is case-sensitive, and any other type, even an empty one, clears Oval.
    Track.Oval = type == "Oval" || type == "Brambo" || type == "O" || type == "I";
    if (!absent(f[TrackLength]))
        if (const std::optional<double> length = f.decimal(TrackLength))
            s.TrackLength = *length;
    if (f.isEmpty(Flag))
        return FeedResult(FeedResult::Kind::EndPass);

    const QString flag = f.text(Flag);
    const QChar letter = x.letter();
    if (letter == u'C') {
        // Tests the status from before this message, which is assigned further down, so the
        // heartbeat that first brings the checkered flag does not yet finish the session.
        if (s.TrackStatus.toUpper() == QLatin1String("CHECKERED"))
            s.SessionStatus = QStringLiteral("FINISHED");
    } else if (QStringView(u"GKRWY").contains(letter)) {
        s.SessionStatus = QStringLiteral("In Progress");
    }
    // True while the ordinary heartbeat came at most five seconds ago and has set a time. Before
    // the first one LastHeartbeatTime is 0, so the test fails.
    const bool clockRuns = s.TimeOfDayText != QLatin1String("0:00:00") &&
                           (NowDateTimeValue() - LastHeartbeatTime) * 86400.0 <= HeartbeatClockSeconds;
    const bool heartbeatOwnsFlag = OptionBoxes.isChecked(FeedOption::HeartBeat) && clockRuns;
    if (!heartbeatOwnsFlag)
        s.TrackStatus = flag;

    // Totals and the period start are required: a heartbeat without them ends the pass.
    double previousStart = 0;
    try {
        readIdleTotals(x);
        previousStart = s.FlagStartSeconds;
        // At 10 ticks per millisecond, 12345000 becomes 1234.5 seconds. The old start is saved
        // first, to detect a change below.
        s.FlagStartSeconds = double(x.number(FlagStart)) / 1000.0 / s.TicksPerMs;
    } catch (const std::exception &) {
        return FeedResult(FeedResult::Kind::EndPass);
    }

    FeedResult result(FeedResult::Kind::Nothing);
    try {
        QByteArray lapText = f[LongLaps];
        QByteArray startText = f[Field17];
        const QByteArray elapsedText = f[Field16];
        if (useTrovanXTimes || !clockRuns) {
            s.TimeToGoSeconds = x.number(TimeToGo);
            s.TimeToGoText = SecondsToTimeText(std::max(0.0, s.TimeToGoSeconds), true, 0);
            s.ElapsedText = SecondsToTimeText(s.ElapsedSeconds, true, 0);
            // 600 seconds elapsed and 3000 to go make a length of 3600. At zero to go the length
            // is kept, so it does not grow with the elapsed time, unless the status is empty or
            // starts with F.
            if (s.TimeToGoSeconds > 0 || s.TrackStatus.isEmpty() || s.TrackStatus.startsWith(u'F'))
                s.SessionLengthSeconds = s.ElapsedSeconds + s.TimeToGoSeconds;
            if (!absent(f[ShortClock])) {
                lapText = f[ShortLaps];
                readShortClock(x, startText, true);
                if (!elapsedText.isEmpty())
                    s.ElapsedSeconds = x.number(elapsedText);
            }
        }
        if (!clockRuns) {
            if (!f.isEmpty(CompletedLaps)) {
                if (!startText.isEmpty())
                    s.ElapsedSeconds = x.number(startText);
                const int clock = x.number(elapsedText);
                s.TimeOfDayTicks = int64_t(clock % 86400) * 1000 * s.TicksPerMs;
                s.TimeOfDayText = ClockTimeText(UnixTimeToDateTime(clock) + s.TimeZoneHours / 24.0);
            } else if (!absent(f[ShortClock])) {
                readShortClock(x, startText, false);
            }
            if (!lapText.isEmpty())
                s.TotalLaps = x.number(lapText);
            else if (!absent(f[ShortLaps]))
                s.TotalLaps = x.number(ShortLaps);
            // The leader is on the lap after the completed ones: 12 completed gives lap 13.
            if (!f.isEmpty(CompletedLaps))
                s.LeaderLap = x.number(CompletedLaps) + 1;
            if (!f.isEmpty(Series))
                s.Series = f.text(Series);
            else if (s.Series == QLatin1String("Series") && !ClassLeaders.isEmpty())
                s.Series = seriesOfClassLeaders();
            if (!f.isEmpty(RunType))
                s.RunType = f.text(RunType);
            // Comes after the flag letter's status and overrides it.
            if (!f.isEmpty(SessionStatus))
                s.SessionStatus = f.text(SessionStatus);
            if (!f.isEmpty(ClockText))
                s.TimeOfDayText = f.text(ClockText).remove(QStringLiteral(".00"));
        }
        // A repeated start converts to the same double, so exact comparison holds and repeats
        // announce nothing.
        if (s.FlagStartSeconds != previousStart)
            result = changeFlag(*this, x, flag, heartbeatOwnsFlag);
    } catch (const std::exception &) {
        // An unreadable time or lap field ends the heartbeat with what it has applied.
    }
    return result;
}
