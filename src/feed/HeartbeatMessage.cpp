/*
 * Turns one heartbeat into the live session's clock, laps and time to go, and its flag and pit
 * state. ProcessHeartBeat drops a message without a time of day and leaves the rest to
 * applyHeartbeat, which works in a fixed order: the elapsed time has to be set before a flag
 * change opens a period, because the period's start and duration are taken from it. A field that
 * cannot be read stops the work there, and what was set before it stays. Afterwards the race
 * length is stored if it or the session code has changed.
 */
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "feed/FeedFields.h"
#include "feed/FlagPeriods.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/FlagRecords.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace {

enum Field {
    Mode = 1,
    MessageId,
    SessionCode,
    Flag,
    TimeOfDay,
    Elapsed,
    LapsToGo,
    TimeToGo,
    FieldCount = 10
};

constexpr double ClockToleranceDays = 3.0;
// A series heartbeat older than this no longer keeps the time to go from being set here.
constexpr double SeriesClockSeconds = 5.0;

QString shortDate(double dateTime)
{
    return QLocale().toString(FromDateTimeValue(dateTime).date(), QLocale::ShortFormat);
}

// Opens a race flag period at a heartbeat that changes the flag; the flag message fills in its totals.
void openFlagPeriod(TTimeGear &decoder, const FeedFields &fields, const QString &flag)
{
    TSessionInfo &session = LiveSessionInfo;
    // Set even when the list already ends with this flag and no period is added.
    session.FlagStartSeconds = session.ElapsedSeconds;
    if (!FlagPeriods.isEmpty() && FlagPeriods.last().TrackStatus == flag)
        return;
    TFlagInfo period;
    period.IDX = fields.hexOr(MessageId, 0);
    period.TrackStatus = flag;
    // The start comes first because UpdateRunningDuration measures from it.
    StampPeriodStart(period);
    CopySessionTotals(period);
    UpdateRunningDuration(period);
    // Appended before EndPreviousPeriod, which takes the last entry as the new period and the one
    // before it as the period to end.
    FlagPeriods.append(period);
    DbTable table = decoder.sessionTable(u"FlagTimes");
    const bool rows = WriteToDatabase && table.isValid();
    // A row that cannot be written is logged; the clock and flag state of the heartbeat still go on.
    if (!EndPreviousPeriod(rows ? &table : nullptr) ||
        (rows && table.insert(FlagTimesRow(table, period)) == DbTable::Failed))
        LogFile().writeError(QStringLiteral("ProcessHeartBeat"), QStringLiteral("FlagTimes row not written"));
}

} // namespace

FeedResult TTimeGear::ProcessHeartBeat(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    if (fields.isEmpty(TimeOfDay))
        return FeedResult(FeedResult::Kind::Nothing);
    try {
        if (!applyHeartbeat(fields))
            return FeedResult(FeedResult::Kind::Nothing);
    } catch (const std::exception &) {
        // A malformed field ends the clock update; the heartbeat still counts as seen.
    }
    // The code is compared as well, so that a new session of the same length still gets its own
    // row. This has to follow applyHeartbeat, which may change both.
    if (LiveSessionInfo.TotalLaps != m_keptRaceLength || LiveSessionInfo.SessionCode != m_keptRaceLengthCode)
        keepRaceLength();
    LastHeartbeatElapsed = fields[Elapsed];
    LastHeartbeatTime = NowDateTimeValue();
    HeartbeatSeen = true;
    return FeedResult(FeedResult::Kind::Nothing);
}

// The race's length in laps, which only the heartbeats give, kept with the session for a restore; files
// written before the session row had room for it go without.
void TTimeGear::keepRaceLength()
{
    const QString &code = LiveSessionInfo.SessionCode;
    if (!WriteToDatabase || code.isEmpty())
        return;
    // Remembered before the write is tried, so a failed write is not repeated on each heartbeat
    // but waits for a new length or code. With the database off nothing is remembered, and the
    // next heartbeat tries again.
    m_keptRaceLength = LiveSessionInfo.TotalLaps;
    m_keptRaceLengthCode = code;
    DbTable table = sessionTable(u"SessionInfo");
    // A length of 0 is not written, so a reset in memory does not erase the one stored.
    if (LiveSessionInfo.TotalLaps < 1 || !table.isValid() || !table.hasField(u"TotalLaps"))
        return;
    if (table.write(u"SessionCode", {code},
                    {{QStringLiteral("SessionCode"), code},
                     {QStringLiteral("TotalLaps"), LiveSessionInfo.TotalLaps}}) == DbTable::Failed)
        LogFile().writeError(QStringLiteral("ProcessHeartBeat"),
                             QStringLiteral("SessionInfo row not written"));
}

// The clock, flag and session state of one heartbeat; false when the heartbeat is to be skipped whole.
bool TTimeGear::applyHeartbeat(const FeedFields &fields)
{
    TSessionInfo &session = LiveSessionInfo;
    const int64_t ticksPerMs = session.TicksPerMs > 0 ? session.TicksPerMs : 1;
    const bool seriesClock = useTrovanXTimes && TrovanHeartbeatSeen;

    const qint32 seconds = fields.hex(TimeOfDay);
    // Only the part within the day is kept: 90000 seconds leave 3600, which is 36000000 ticks at
    // 10 per millisecond.
    session.TimeOfDayTicks = int64_t(seconds % 86400) * 1000 * ticksPerMs;
    const double feedDateTime = UnixTimeToDateTime(seconds);
    // Only the text is moved to the track's time zone; TimeOfDay keeps the feed's own time.
    if (!seriesClock)
        session.TimeOfDayText = ClockTimeText(feedDateTime + session.TimeZoneHours / 24.0);
    session.TimeOfDay = feedDateTime;
    // Set once, so a session that runs past midnight keeps the day it began.
    if (session.StartDate == 0)
        session.StartDate = int32_t(std::floor(feedDateTime));

    // Only a feed ahead of the computer is refused; one that lags, such as a recording, goes
    // through.
    if (feedDateTime > NowDateTimeValue() + ClockToleranceDays) {
        warnClock(feedDateTime);
        return false;
    }
    // A good clock ends the episode, so the next mismatch gives a notice again.
    m_clockWarned = false;

    if (!SessionFilter.isEmpty() && !MatchesSessionFilter(SessionFilter, fields[SessionCode])) {
        session.TrackStatus =
            QStringLiteral("SESSION ") + fields.text(SessionCode) + QStringLiteral(" FILTERED");
        return false;
    }

    const QString flag = fields.text(Flag);
    const QChar letter = FlagLetter(flag);
    // Under flag letter C the elapsed time stands still. Otherwise the hexadecimal ticks become
    // seconds: 2BF20 is 180000 ticks, or 18 seconds at 10 per millisecond.
    if (letter != u'C' && !fields.isEmpty(Elapsed))
        session.ElapsedSeconds = double(fields.hex64(Elapsed)) / 1000.0 / double(ticksPerMs);
    session.ElapsedText = SecondsToTimeText(session.ElapsedSeconds, true, 0);

    const bool race = session.RunType == QLatin1String("R");
    if (race) {
        const QByteArray &lapsToGo = fields[LapsToGo];
        session.LapsToGo =
            lapsToGo.isEmpty() || lapsToGo == "0" || lapsToGo == "FFFF" ? 0 : fields.hex(LapsToGo);
        // The race length is the highest laps to go seen so far, so joining late gives a shorter
        // one.
        if (session.LapsToGo > session.TotalLaps)
            session.TotalLaps = session.LapsToGo;
        if (ResultsOrder.size() > 1) {
            const int64_t leaderLaps = ResultsOrder[1].Value;
            const int64_t toGo = session.LapsToGo;
            // Drops a length above 6000 that does not fit the leader's laps plus the laps to go.
            // With a total of 9000, 40 to go and 10 done, 50 is below 9000 and the total becomes
            // 0; the next heartbeat with 40 to go sets it to 40. Smaller totals stay even when
            // they disagree.
            if ((toGo + leaderLaps > int64_t(session.TotalLaps) + 1 ||
                 (toGo > 0 && toGo + leaderLaps < session.TotalLaps)) &&
                session.TotalLaps > 6000)
                session.TotalLaps = 0;
        }
    }

    const double sinceSeriesClock = (NowDateTimeValue() - LastTrovanHeartbeatTime) * 86400.0;
    if (!seriesClock || sinceSeriesClock > SeriesClockSeconds) {
        if (!fields.isEmpty(TimeToGo)) {
            session.TimeToGoSeconds = double(fields.hex64(TimeToGo)) / 1000.0 / double(ticksPerMs);
            // The length is kept for heartbeats that lack the field: 600 elapsed and 1200 to go
            // make 1800, so at 700 elapsed the last branch below gives 1100. A time to go of 0
            // changes the length only under flag letter F.
            if (session.TimeToGoSeconds > 0 || letter == u'F')
                session.SessionLengthSeconds = session.ElapsedSeconds + session.TimeToGoSeconds;
        } else if (session.ElapsedSeconds > session.SessionLengthSeconds && session.LapsToGo >= 1) {
            // The clock has run past the known length while laps remain, so the length no longer
            // tells when the session ends.
            session.SessionLengthSeconds = 0;
            session.TimeToGoSeconds = 0;
        } else if (session.SessionLengthSeconds > 0 &&
                   session.SessionLengthSeconds >= session.ElapsedSeconds) {
            session.TimeToGoSeconds = session.SessionLengthSeconds - session.ElapsedSeconds;
        }
    }
    session.TimeToGoText = SecondsToTimeText(std::max(0.0, session.TimeToGoSeconds), true, 0);

    if (!letter.isNull()) {
        if (QStringLiteral("GKRWY").contains(letter))
            session.SessionStatus = QStringLiteral("In Progress");
        else if (letter == u'C')
            session.SessionStatus = QStringLiteral("FINISHED");
        // Read before TrackStatus is overwritten below, as the pit and flag rules depend on the
        // flag being left.
        const QString previous = session.TrackStatus;
        const QChar previousLetter = FlagLetter(previous);
        if (race && !previous.isEmpty()) {
            // When yellow gives way to green, that heartbeat sets C; the next one finds green as
            // the previous flag and sets U. The first flag of a race has no previous one and opens
            // no period.
            if (previousLetter == u'G' || previousLetter == u'R')
                session.PitStatus = u'U';
            else if (previousLetter == u'Y' && flag != previous)
                session.PitStatus = u'C';
            if (flag != previous)
                openFlagPeriod(*this, fields, flag);
        }
        // Holds the last green or yellow, so it survives a red or a finish.
        if (previousLetter == u'G' || previousLetter == u'Y')
            session.FlagStatus = previous;
        // Ends C for the cases the race rules above do not reach, such as yellow followed by a
        // finish.
        if (previousLetter != u'Y' && session.PitStatus == u'C')
            session.PitStatus = u'U';
    }
    session.TrackStatus = flag;

    const QString sessionCode = fields.text(SessionCode);
    // With a filter set, the session code is not taken from the feed.
    if (SessionFilter.isEmpty() && !sessionCode.isEmpty() && sessionCode != session.SessionCode)
        session.SessionCode = sessionCode;
    return true;
}

// One notice per episode of a feed clock ahead of the computer's, never a box per heartbeat; it is shown on
// the application's thread, as the input pass may run on a thread of its own.
void TTimeGear::warnClock(double feedDateTime)
{
    if (m_clockWarned)
        return;
    m_clockWarned = true;
    const QString text = QStringLiteral("System Clock (") + shortDate(TodayDateTimeValue()) +
                         QStringLiteral(") does not match data feed (") + shortDate(feedDateTime) +
                         QStringLiteral("), please check system clock.");
    LogFile().writeLine(text);
    // The callback and text are captured by value because the queued call runs after this method
    // has returned.
    if (OnClockWarning && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [notice = OnClockWarning, text] { notice(text); },
            Qt::QueuedConnection);
}
