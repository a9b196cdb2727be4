#include "windows/graphs/DriverLogRows.h"

#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// A connection keeps each statement per table: one kind serves both logs.
constexpr int NewLogRows = DbConnection::CallerStatement + 1600;
constexpr int LogIdxRange = DbConnection::CallerStatement + 1601;
constexpr int CarLogRows = DbConnection::CallerStatement + 1602;

enum Column { Idx, Number, Driver, Time, Lap, Section, TrackStatus, LapStatus, GapOnTrack, Tod, Elapsed };

std::optional<qint64> ticksOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

} // namespace

DriverLogRows::DriverLogRows(DriverLog log)
    : m_log(log)
{
}

bool DriverLogRows::update(DbConnection *connection, const QStringList &numbers, QString *error)
{
    if (connection != m_connection || !connection || connection->files().sessionFile != m_sessionFile) {
        clear();
        m_connection = connection;
        m_sessionFile = connection ? connection->files().sessionFile : QString();
    }
    if (!connection || !connection->isOpen())
        return true;
    qint64 last = 0;
    if (!checkRange(connection, &last, error))
        return false;
    // The cars read so far take the rows past the last IDX; a car read the first time takes its rows up to
    // that IDX, so every row is read once.
    if (m_rows.isEmpty())
        m_lastIdx = last;
    else if (!readNewRows(connection, error))
        return false;
    for (const QString &number : numbers) {
        if (!m_rows.contains(number) && !readCar(connection, number, error))
            return false;
    }
    return true;
}

namespace {

DriverLogRow rowOf(const QSqlQuery &query)
{
    DriverLogRow row;
    row.idx = query.value(Idx).toLongLong();
    row.driver = query.value(Driver).toString();
    row.time = query.value(Time).toLongLong();
    row.lap = query.value(Lap).toInt();
    row.section = query.value(Section).toString();
    row.trackStatus = query.value(TrackStatus).toString();
    row.lapStatus = query.value(LapStatus).toString();
    row.gapOnTrack = query.value(GapOnTrack).toLongLong();
    row.tod = ticksOf(query.value(Tod));
    row.elapsed = ticksOf(query.value(Elapsed));
    return row;
}

// Runs a statement whose rows are read once, in order: the query keeps none of them, so a car's whole log
// read at a first refresh is not copied into a row cache first.
bool runForward(QSqlQuery *query, const QVariantList &values, QString *error)
{
    if (query)
        query->setForwardOnly(true);
    return DbConnection::run(query, values, error);
}

QStringView tableOf(DriverLog log)
{
    return log == DriverLog::Sections ? u"SectionLog" : u"SessionLog";
}

// The log's columns a row takes, from `table` (its qualified name) with the condition given.
QString selectRows(DriverLog log, const QString &table, const QString &condition)
{
    const bool sections = log == DriverLog::Sections;
    return QStringLiteral("SELECT IDX, Number, Driver, %1, %2, %3, TrackStatus, LapStatus, GapOnTrack, "
                          "TOD, ElapsedTime FROM %4 WHERE %5 AND Driver > '' AND %1 > 0 ORDER BY IDX")
        .arg(sections ? QStringLiteral("SectionTime") : QStringLiteral("LapTime"),
             sections ? QStringLiteral("Lap") : QStringLiteral("Laps"),
             sections ? QStringLiteral("Section") : QStringLiteral("NULL"), table, condition);
}

} // namespace

bool DriverLogRows::readNewRows(DbConnection *connection, QString *error)
{
    QSqlQuery *query = connection->statement(NewLogRows, tableOf(m_log), [this](const QString &table) {
        return selectRows(m_log, table, QStringLiteral("IDX > ?"));
    });
    if (!runForward(query, {m_lastIdx}, error))
        return false;
    while (query->next()) {
        m_lastIdx = std::max(m_lastIdx, query->value(Idx).toLongLong());
        const auto car = m_rows.find(query->value(Number).toString());
        if (car != m_rows.end())
            car->append(rowOf(*query));
    }
    query->finish();
    return true;
}

bool DriverLogRows::readCar(DbConnection *connection, const QString &number, QString *error)
{
    QSqlQuery *query = connection->statement(CarLogRows, tableOf(m_log), [this](const QString &table) {
        return selectRows(m_log, table, QStringLiteral("Number = ? AND IDX <= ?"));
    });
    if (!runForward(query, {number, m_lastIdx}, error))
        return false;
    QList<DriverLogRow> &rows = m_rows[number];
    while (query->next())
        rows.append(rowOf(*query));
    query->finish();
    return true;
}

bool DriverLogRows::checkRange(DbConnection *connection, qint64 *last, QString *error)
{
    // Both lookups walk the primary key's ends only.
    QSqlQuery *query = connection->statement(LogIdxRange, tableOf(m_log), [](const QString &table) {
        return QStringLiteral("SELECT (SELECT min(IDX) FROM %1), (SELECT max(IDX) FROM %1)").arg(table);
    });
    if (!DbConnection::run(query, {}, error))
        return false;
    qint64 first = 0;
    *last = 0;
    if (query->next()) {
        first = query->value(0).toLongLong();
        *last = query->value(1).toLongLong();
    }
    query->finish();
    // IDX only grows: a log emptied or cut back was rewritten, and what was read of it is gone.
    if (first != m_firstIdx || *last < m_lastIdx) {
        m_lastIdx = 0;
        m_rows.clear();
    }
    m_firstIdx = first;
    return true;
}

void DriverLogRows::clear()
{
    m_connection = nullptr;
    m_sessionFile.clear();
    m_firstIdx = 0;
    m_lastIdx = 0;
    m_rows.clear();
}

const QList<DriverLogRow> &DriverLogRows::rowsOf(const QString &number) const
{
    static const QList<DriverLogRow> none;
    const auto found = m_rows.constFind(number);
    return found == m_rows.cend() ? none : *found;
}
