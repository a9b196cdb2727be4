#include "storage/DbCrossingRows.h"

#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <QSqlQuery>

namespace {

const QString SectionLog = QStringLiteral("SectionLog");
const QString LineCrossingLog = QStringLiteral("LineCrossingLog");

enum Statement { PassingCrossings = DbConnection::CallerStatement };

// The table a row goes to; invalid when the connection is closed or the file lacks the table.
DbTable writableTable(DbConnection &connection, const QString &name)
{
    return connection.isOpen() ? connection.table(name) : DbTable();
}

} // namespace

bool DbSectionLogRows::insert(const SectionLogRow &r)
{
    DbTable table = writableTable(m_connection, SectionLog);
    if (!table.exists())
        return false;
    DbRow row = table.row(m_columns);
    row.set(u"SessionCode", r.SessionCode)
        .set(u"Number", r.Number)
        .set(u"Driver", r.Driver)
        .set(u"TransponderID", r.TransponderID)
        .set(u"Section", r.Section)
        .set(u"SectionTime", r.SectionTime)
        .set(u"Lap", r.Lap)
        .set(u"Status", r.Status)
        .set(u"TrackStatus", r.TrackStatus)
        .set(u"GapOnTrack", r.GapOnTrack)
        .set(u"PriorCar", r.PriorCar)
        .set(u"LapStatus", r.LapStatus)
        .set(u"TireType", r.TireType)
        .set(u"OT_Status", r.OT_Status)
        .set(u"Brake", r.Brake)
        .set(u"Throttle", r.Throttle);
    if (r.HasElapsedTime)
        row.set(u"ElapsedTime", qint64(r.ElapsedTime));
    if (r.HasTOD)
        row.set(u"TOD", qint64(r.TOD));
    // A file from before the rank was kept has no column for it, and the insert leaves it out.
    if (r.Rank != 0)
        row.set(u"Rank", r.Rank);
    return table.insert(row) != DbTable::Failed;
}

int DbCrossingLogStore::crossingRank(const QString &sessionCode, const QString &timeLine, int32_t lap,
                                     const QString &trackStatus, const QString &number)
{
    if (!m_connection.isOpen() || !m_connection.tableExists(LineCrossingLog))
        return -1;
    DbCursor rows = m_connection.table(LineCrossingLog)
                        .cursor()
                        .where(u"SessionCode", sessionCode)
                        .where(u"TimeLine", timeLine)
                        .where(u"Lap", lap)
                        .where(u"TrackStatus", trackStatus)
                        .setIndexFieldNames(u"QTimeToLine");
    if (!rows.open())
        return -1;
    for (; !rows.eof(); rows.next()) {
        if (rows.value(u"Number").toString() == number)
            return rows.recNo();
    }
    return -1;
}

QList<PassingCrossing> DbCrossingLogStore::passingCrossings(const QString &sessionCode,
                                                            const QString &prevLine, int64_t prevTime,
                                                            const QString &thisLine, int64_t thisTime)
{
    QList<PassingCrossing> result;
    if (!m_connection.isOpen() || !m_connection.tableExists(LineCrossingLog))
        return result;
    // A car that crossed both lines strictly between the car's own two crossings: after it at the previous
    // line and before it at this one. Distinct on this line's row, however often the car crossed the other.
    // The plan is fixed: this line's rows of the time window by the elapsed-time index (CROSS JOIN keeps L1
    // outside, the "+" keeps its line and session off their indexes, which would read every crossing of the
    // line in the race), then each car's rows of the other line by its own crossing index.
    QSqlQuery *query =
        m_connection.statement(PassingCrossings, LineCrossingLog, [](const QString &table) -> QString {
            return QStringLiteral("SELECT DISTINCT L1.Number, L1.Lap, L1.ElapsedTime, L1.TrackStatus FROM ") +
                   table + QStringLiteral(" L1 CROSS JOIN ") + table +
                   QStringLiteral(" L2 ON L2.Number = L1.Number AND L2.SessionCode IS L1.SessionCode"
                                  " AND L2.TimeLine = ? AND L2.ElapsedTime < ? AND L2.ElapsedTime > ?"
                                  " WHERE +L1.SessionCode IS ? AND +L1.TimeLine = ?"
                                  " AND L1.ElapsedTime < ? AND L1.ElapsedTime > ? ORDER BY L1.ElapsedTime");
        });
    if (!query)
        return result;
    // Rows hold an empty text as '': a null QString must not bind as NULL.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    query->bindValue(0, text(prevLine));
    query->bindValue(1, qint64(thisTime));
    query->bindValue(2, qint64(prevTime));
    query->bindValue(3, text(sessionCode));
    query->bindValue(4, text(thisLine));
    query->bindValue(5, qint64(thisTime));
    query->bindValue(6, qint64(prevTime));
    if (!query->exec())
        return result;
    while (query->next()) {
        result.append({query->value(0).toString(), query->value(1).toInt(), query->value(2).toLongLong(),
                       query->value(3).toString()});
    }
    query->finish();
    return result;
}

void DbCrossingLogStore::beginSave()
{
    m_connection.beginPass();
}

void DbCrossingLogStore::endSave()
{
    m_connection.endPass();
}

bool DbCrossingLogStore::save(const CrossingLogRow &r)
{
    DbTable table = writableTable(m_connection, LineCrossingLog);
    if (!table.exists())
        return false;
    DbRow row = table.row(m_columns);
    row.set(u"SessionCode", r.SessionCode)
        .set(u"Number", r.Number)
        .set(u"TransponderID", r.TransponderID)
        .set(u"TimeLine", r.TimeLine)
        .set(u"ElapsedTime", qint64(r.ElapsedTime))
        .set(u"TOD", qint64(r.TOD))
        .set(u"TrackStatus", r.TrackStatus)
        .set(u"CrossingStatus", r.CrossingStatus)
        .set(u"Driver", r.Driver)
        .set(u"Lap", r.Lap)
        .set(u"LeaderLap", r.LeaderLap)
        .set(u"GapOnTrack", r.GapOnTrack)
        .set(u"PriorCar", r.PriorCar);
    return table.write(u"SessionCode;Number;TimeLine;ElapsedTime",
                       {r.SessionCode, r.Number, r.TimeLine, qint64(r.ElapsedTime)}, row) != DbTable::Failed;
}

bool DbCrossingLogStore::restampFlags(const QString &sessionCode,
                                      const std::function<QString(int64_t)> &flagAt)
{
    if (!m_connection.isOpen() || !m_connection.tableExists(LineCrossingLog))
        return false;
    DbTable table = m_connection.table(LineCrossingLog);
    DbCursor rows = table.cursor()
                        .where(u"SessionCode", sessionCode)
                        .where(u"ElapsedTime", qint64(0), DbCompare::Greater)
                        .setIndexFieldNames(u"ElapsedTime");
    if (!rows.open())
        return false;
    bool written = true;
    for (; !rows.eof(); rows.next()) {
        const QString flag = flagAt(rows.value(u"ElapsedTime").toLongLong());
        if (flag.isEmpty() || rows.value(u"TrackStatus").toString() == flag)
            continue;
        written = rows.edit(table.row().set(u"TrackStatus", flag)) && written;
    }
    return written;
}
