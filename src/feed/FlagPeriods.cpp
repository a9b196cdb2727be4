#include "feed/FlagPeriods.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

namespace {

int32_t toTicks(double seconds)
{
    return SaturatingRound<int32_t>(seconds * 1000.0 * LiveSessionInfo.TicksPerMs);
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
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        period.LeaderLap = LiveCompetitors[ResultsOrder[1].Index].CrossingLap;
}

DbRow FlagTimesRow(const DbTable &table, const TFlagInfo &period)
{
    const TSessionInfo &session = LiveSessionInfo;
    return table.row({
        {QStringLiteral("SessionCode"), session.SessionCode},
        {QStringLiteral("TrackStatus"), period.TrackStatus},
        {QStringLiteral("GreenTime"), period.GreenTime},
        {QStringLiteral("GreenLaps"), period.GreenLaps},
        {QStringLiteral("YellowTime"), period.YellowTime},
        {QStringLiteral("YellowLaps"), period.YellowLaps},
        {QStringLiteral("RedTime"), period.RedTime},
        {QStringLiteral("NumYellows"), period.NumYellows},
        {QStringLiteral("LeadChanges"), period.LeadChanges},
        {QStringLiteral("AverageSpeed"), period.AverageSpeed},
        {QStringLiteral("LeaderLap"), period.LeaderLap},
        {QStringLiteral("Duration"), session.ElapsedSeconds - session.FlagStartSeconds},
    });
}

qint64 LastFlagTimesRow(const DbTable &table)
{
    DbCursor cursor = table.cursor()
                          .where(QStringLiteral("SessionCode"), LiveSessionInfo.SessionCode)
                          .setIndexFieldNames(QStringLiteral("IDX DESC"));
    if (!cursor.open())
        return DbTable::Failed;
    return cursor.eof() ? DbTable::NotFound : cursor.idx();
}

bool WriteFlagTimesRow(DbTable &table, const DbRow &row, bool newPeriod)
{
    const qint64 last = newPeriod ? DbTable::NotFound : LastFlagTimesRow(table);
    if (last == DbTable::Failed)
        return false;
    return last > 0 ? table.update(last, row) : table.insert(row) != DbTable::Failed;
}
