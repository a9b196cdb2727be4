/*
 * Works out where each flag period starts, what it totals and how long it lasts, and writes it to
 * the FlagTimes table. The periods sit in the shared list FlagPeriods, and the clock and totals
 * come from LiveSessionInfo. A caller stamps the start, copies the totals, sets the duration and
 * appends the period. EndPreviousPeriod comes next, before the new row is inserted, because it
 * finds the row to complete by taking the session's latest one.
 */
#include "feed/FlagPeriods.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <algorithm>

namespace {

// A crossing this far past the heartbeat's clock cannot be one of the running session.
constexpr int LatestCrossingWindowSeconds = 60;

// With 10 ticks per millisecond 12.5 seconds become 125000 ticks; a value too large for 32 bits
// stops at the limit instead of wrapping.
int32_t toTicks(double seconds)
{
    return SaturatingRound<int32_t>(seconds * 1000.0 * LiveSessionInfo.TicksPerMs);
}

double startSeconds(const TFlagInfo &period)
{
    // The lower bound of 1 keeps the division defined while the tick rate is still 0.
    return double(period.ElapsedTime) / 1000.0 / std::max(1, LiveSessionInfo.TicksPerMs);
}

} // namespace

QString FlagText(QChar letter)
{
    switch (letter.unicode()) {
    case u'G':
        return QStringLiteral("GREEN");
    case u'Y':
        return QStringLiteral("YELLOW");
    case u'R':
        return QStringLiteral("RED");
    case u'W':
        return QStringLiteral("WHITE");
    case u'K':
        return QStringLiteral("CHECKERED");
    case u'U':
        return QStringLiteral("UNFLAGGED");
    default:
        return {};
    }
}

void CopySessionTotals(TFlagInfo &period)
{
    const TSessionInfo &session = LiveSessionInfo;
    period.GreenTime = toTicks(session.GreenSeconds);
    period.YellowTime = toTicks(session.YellowSeconds);
    period.RedTime = toTicks(session.RedSeconds);
    period.GreenLaps = session.GreenLaps;
    period.YellowLaps = session.YellowLaps;
    period.NumYellows = session.NumYellows;
    period.LeadChanges = session.LeadChanges;
    period.AverageSpeed = session.AverageSpeed;
    // Slot 1 is the leader, so a list of one entry has none. Without a valid car the period keeps
    // the LeaderLap it had.
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        period.LeaderLap = LiveCompetitors[ResultsOrder[1].Index].CrossingLap;
}

void StampPeriodStart(TFlagInfo &period)
{
    // The heartbeat's clock moves once a second while a flag often changes at the leader's crossing in
    // between: the latest crossing the feed has sent counts when it is later. One far ahead of the clock is
    // left from an earlier session clock.
    const int64_t clock = toTicks(LiveSessionInfo.ElapsedSeconds);
    // Computed in 64 bits, as a clock near the 32-bit limit would overflow. At 10 ticks per
    // millisecond and a clock of 1000000, the limit is 1600000: a crossing at 1004000 becomes the
    // start, one at 1700000 is passed over.
    const int64_t farAhead = clock + int64_t(LatestCrossingWindowSeconds) * 1000 * LiveSessionInfo.TicksPerMs;
    int64_t latest = clock;
    for (const TTimeLine &line : Track.TimeLines) {
        if (line.LastElapsedTime > latest && line.LastElapsedTime <= farAhead)
            latest = line.LastElapsedTime;
    }
    period.ElapsedTime = SaturatingNarrow<int32_t>(latest);
}

DbRow FlagTimesRow(const DbTable &table, const TFlagInfo &period)
{
    const TSessionInfo &session = LiveSessionInfo;
    return table.row({
        {QStringLiteral("SessionCode"), session.SessionCode},
        {QStringLiteral("TrackStatus"), period.TrackStatus},
        {QStringLiteral("ElapsedTime"), period.ElapsedTime},
        {QStringLiteral("GreenTime"), period.GreenTime},
        {QStringLiteral("GreenLaps"), period.GreenLaps},
        {QStringLiteral("YellowTime"), period.YellowTime},
        {QStringLiteral("YellowLaps"), period.YellowLaps},
        {QStringLiteral("RedTime"), period.RedTime},
        {QStringLiteral("NumYellows"), period.NumYellows},
        {QStringLiteral("LeadChanges"), period.LeadChanges},
        {QStringLiteral("AverageSpeed"), period.AverageSpeed},
        {QStringLiteral("LeaderLap"), period.LeaderLap},
        {QStringLiteral("Duration"), period.Duration},
    });
}

void UpdateRunningDuration(TFlagInfo &period)
{
    // A start taken from a crossing can lie ahead of the heartbeat's clock, which would otherwise
    // give a negative duration.
    period.Duration = std::max(0.0, LiveSessionInfo.ElapsedSeconds - startSeconds(period));
}

bool EndPreviousPeriod(DbTable *table)
{
    const qsizetype count = FlagPeriods.size();
    // The first period has no predecessor to end.
    if (count < 2)
        return true;
    TFlagInfo &previous = FlagPeriods[count - 2];
    // Starts at 100.0 and 160.4 seconds give 60.4; a start that lies before the previous one gives
    // 0.
    previous.Duration = std::max(0.0, startSeconds(FlagPeriods[count - 1]) - startSeconds(previous));
    if (!table)
        return true;
    const qint64 last = LastFlagTimesRow(*table);
    if (last == DbTable::NotFound)
        return true; // held while the database was off: there is no row to complete
    return last != DbTable::Failed &&
           table->update(last, table->row({{QStringLiteral("Duration"), previous.Duration}}));
}

qint64 LastFlagTimesRow(const DbTable &table)
{
    // Descending IDX puts the newest row first, so the cursor's opening position is already the
    // answer.
    DbCursor cursor = table.cursor()
                          .where(QStringLiteral("SessionCode"), LiveSessionInfo.SessionCode)
                          .setIndexFieldNames(QStringLiteral("IDX DESC"));
    if (!cursor.open())
        return DbTable::Failed;
    return cursor.eof() ? DbTable::NotFound : cursor.idx();
}

bool WriteFlagTimesRow(DbTable &table, const DbRow &row, bool newPeriod)
{
    // A new period skips the lookup, since finding the previous period's row would overwrite it.
    const qint64 last = newPeriod ? DbTable::NotFound : LastFlagTimesRow(table);
    if (last == DbTable::Failed)
        return false;
    // NotFound must not be positive, as that is what sends both a new period and a missing row to
    // the insert.
    return last > 0 ? table.update(last, row) : table.insert(row) != DbTable::Failed;
}
