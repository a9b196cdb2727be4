/*
 * Applies a flag message to the live session and to the list of flag periods. ProcessFlag first
 * lets changeFlag close the running flag in LiveSessionInfo, then readTotals takes over the feed's
 * figures, and last the newest entry of FlagPeriods is updated and written to FlagTimes.
 * changeFlag must precede readTotals, because it moves FlagStartSeconds, from which totalSeconds
 * works out how much of the running period has passed.
 */
#include "feed/FeedFields.h"
#include "feed/FlagPeriods.h"
#include "feed/TTimeGear.h"
#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <cmath>
#include <stdexcept>

namespace {

// Positions in the message; 3 and 5 are not read. FieldCount comes to 15, so fields 0 to 14 are
// cut.
enum Field {
    Mode = 1,
    MessageId,
    Flag = 4,
    GreenTime = 6,
    GreenLaps,
    YellowTime,
    YellowLaps,
    RedTime,
    NumYellows,
    Leader,
    LeadChanges,
    AverageSpeed,
    FieldCount
};

QChar firstLetter(const QString &text)
{
    return text.isEmpty() ? QChar() : text[0];
}

// A flag change: the ending period's provisional totals, the new flag and, in races, the pit lane.
void changeFlag(const QString &flag)
{
    TSessionInfo &session = LiveSessionInfo;
    // Taken now, as TrackStatus is overwritten further down while the totals still depend on the
    // old flag.
    const QChar previous = firstLetter(session.TrackStatus);
    if (previous == u'G' || previous == u'Y')
        session.FlagStatus = session.TrackStatus;
    CrossingStatusText += FlagText(flag[0]) + QStringLiteral(" Flag at: ") + session.ElapsedText +
                          QStringLiteral(" (") + session.TimeOfDayText + QStringLiteral(") ");
    // Must be computed before the start moves: a period from 600 to 900 seconds gives 300.
    const double ended = session.ElapsedSeconds - session.FlagStartSeconds;
    session.FlagStartSeconds = session.ElapsedSeconds;
    if (previous == u'G')
        session.GreenSeconds = session.ElapsedSeconds - session.YellowSeconds;
    else if (previous == u'Y')
        session.YellowSeconds = session.ElapsedSeconds - session.GreenSeconds;
    else if (previous == u'R')
        session.RedSeconds += ended;
    session.TrackStatus = flag;
    if (session.RunType == QLatin1String("R")) {
        if (flag[0] == u'G')
            session.PitStatus = u'U';
        else if (flag[0] == u'Y')
            session.PitStatus = u'C';
    }
}

// Totals of the feed, less the part of the running period that has passed so far.
double totalSeconds(const FeedFields &fields, int field, bool running)
{
    const TSessionInfo &session = LiveSessionInfo;
    const int64_t ticksPerMs = session.TicksPerMs > 0 ? session.TicksPerMs : 1;
    // Whole milliseconds first, then seconds: "186A0" is 100000 ticks, at 10 per millisecond 10.0
    // seconds. If that flag has been running for 4 seconds, 6.0 is returned.
    const double seconds = double(fields.hex64(field) / ticksPerMs) / 1000.0;
    return running ? seconds - (session.ElapsedSeconds - session.FlagStartSeconds) : seconds;
}

void readTotals(const FeedFields &fields, const QString &flag)
{
    TSessionInfo &session = LiveSessionInfo;
    // hex and hex64 throw on an empty or malformed field, so the values before it are already
    // stored and the later ones stay unread. The fields further down may be empty, hence their
    // checks.
    if (!flag.isEmpty()) {
        const QChar letter = flag[0];
        session.GreenSeconds = totalSeconds(fields, GreenTime, letter == u'G');
        session.GreenLaps = fields.hex(GreenLaps);
        session.YellowSeconds = totalSeconds(fields, YellowTime, letter == u'Y');
        session.YellowLaps = fields.hex(YellowLaps);
        session.RedSeconds = totalSeconds(fields, RedTime, letter == u'R');
    }
    if (!fields.isEmpty(NumYellows))
        session.NumYellows = fields.hex(NumYellows);
    if (!fields.isEmpty(LeadChanges))
        session.LeadChanges = fields.hex(LeadChanges);
    if (!fields.isEmpty(AverageSpeed)) {
        bool ok = false;
        const double speed = QString::fromLatin1(fields[AverageSpeed])
                                 .replace(FormatSettings::decimalSeparator(), u'.')
                                 .toDouble(&ok);
        if (ok && std::isfinite(speed))
            session.AverageSpeed = speed;
    }
}

} // namespace

FeedResult TTimeGear::ProcessFlag(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    if (fields[Mode] == "R")
        return FeedResult(FeedResult::Kind::Nothing);
    TSessionInfo &session = LiveSessionInfo;
    QString flag = fields.text(Flag);
    // A letter without a flag text counts as the current flag, so it triggers no flag change.
    if (!flag.isEmpty() && FlagText(flag[0]).isEmpty())
        flag = session.TrackStatus;

    try {
        if (!flag.isEmpty() && !session.TrackStatus.isEmpty() && session.TrackStatus != flag)
            changeFlag(flag);
        readTotals(fields, flag);
    } catch (const std::exception &) {
        // Missing or malformed totals keep the values they had; the period is still written.
    }

    // Compared with the last period, not the session, whose status changeFlag may just have set. A
    // repeated flag updates the same period.
    const bool newPeriod = FlagPeriods.isEmpty() || FlagPeriods.last().TrackStatus != flag;
    if (newPeriod) {
        FlagPeriods.append(TFlagInfo());
        StampPeriodStart(FlagPeriods.last());
    }
    // Taken after the append, so it refers to the new period if there is one.
    TFlagInfo &period = FlagPeriods.last();
    period.IDX = fields.hexOr(MessageId, period.IDX);
    period.TrackStatus = flag;
    period.Leader = fields.text(Leader);
    CopySessionTotals(period);
    UpdateRunningDuration(period);

    DbTable table = sessionTable(u"FlagTimes");
    const bool rows = WriteToDatabase && table.isValid();
    // Also called for a new period when no rows are written, then with a null table.
    const bool ended = !newPeriod || EndPreviousPeriod(rows ? &table : nullptr);
    if (!rows)
        return FeedResult(FeedResult::Kind::Nothing);
    DbRow row = FlagTimesRow(table, period);
    row.set(u"Leader", period.Leader);
    // The row is written even if ending the previous period failed; the exception comes only after
    // both were tried.
    if (!WriteFlagTimesRow(table, row, newPeriod) || !ended)
        throw std::runtime_error("FlagTimes row not written");
    return FeedResult(FeedResult::Kind::Nothing);
}
