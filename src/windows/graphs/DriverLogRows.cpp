#include "windows/graphs/DriverLogRows.h"

#include "storage/DbConnection.h"
#include "storage/DbReader.h"

#include <QAnyStringView>
#include <QSqlQuery>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A connection keeps each statement per table: one kind serves both logs.
constexpr int LogIdxRange = DbConnection::CallerStatement + 1601;

enum Column { Idx, Number, Driver, Time, Lap, Section, TrackStatus, LapStatus, GapOnTrack, Tod, Elapsed };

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
    return readCars(connection, numbers, error);
}

namespace {

// A text of the row, sharing the text of the car's row before when it is the same: a car's rows repeat
// their driver and statuses, so most rows make no string of their own.
QString sharedText(const DbReader &reader, int column, const QString &before)
{
    if (reader.isNull(column))
        return QString();
    const QByteArrayView bytes = reader.bytes(column);
    if (!before.isNull() && QAnyStringView::equal(before, QUtf8StringView(bytes)))
        return before;
    return reader.text(column);
}

std::optional<qint64> ticksOf(const DbReader &reader, int column)
{
    if (reader.isNull(column))
        return std::nullopt;
    return reader.integer(column);
}

void appendRow(const DbReader &reader, QList<DriverLogRow> &rows)
{
    static const DriverLogRow none;
    const DriverLogRow &before = rows.isEmpty() ? none : rows.last();
    DriverLogRow row;
    row.idx = reader.integer(Idx);
    row.driver = sharedText(reader, Driver, before.driver);
    row.time = reader.integer(Time);
    row.lap = int(reader.integer(Lap));
    row.section = sharedText(reader, Section, before.section);
    row.trackStatus = sharedText(reader, TrackStatus, before.trackStatus);
    row.lapStatus = sharedText(reader, LapStatus, before.lapStatus);
    row.gapOnTrack = reader.integer(GapOnTrack);
    row.tod = ticksOf(reader, Tod);
    row.elapsed = ticksOf(reader, Elapsed);
    rows.append(std::move(row));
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

// The cars a read fills, found by their number as the log stores it: a row makes no string to find its car.
class CarRows
{
public:
    void add(const QString &number, QList<DriverLogRow> *rows) { m_cars.push_back({number.toUtf8(), rows}); }
    bool isEmpty() const { return m_cars.empty(); }

    QList<DriverLogRow> *find(QByteArrayView number) const
    {
        for (const auto &[stored, rows] : m_cars)
            if (stored == number)
                return rows;
        return nullptr;
    }

    // Reads the rows of the statement into their cars; false with the reason when the read failed.
    bool read(DbReader &reader, qint64 *lastIdx, QString *error) const
    {
        while (reader.next()) {
            *lastIdx = std::max(*lastIdx, reader.integer(Idx));
            if (QList<DriverLogRow> *rows = find(reader.bytes(Number)))
                appendRow(reader, *rows);
        }
        return reader.succeeded(error);
    }

private:
    std::vector<std::pair<QByteArray, QList<DriverLogRow> *>> m_cars;
};

} // namespace

bool DriverLogRows::readNewRows(DbConnection *connection, QString *error)
{
    CarRows cars;
    for (auto car = m_rows.begin(); car != m_rows.end(); ++car)
        cars.add(car.key(), &car.value());
    DbReader reader(*connection,
                    selectRows(m_log, connection->qualifiedName(tableOf(m_log)), QStringLiteral("IDX > ?")),
                    {m_lastIdx});
    return cars.read(reader, &m_lastIdx, error);
}

bool DriverLogRows::readCars(DbConnection *connection, const QStringList &numbers, QString *error)
{
    // All the cars charted the first time in one read of the log.
    QStringList wanted;
    for (const QString &number : numbers) {
        if (!m_rows.contains(number) && !wanted.contains(number))
            wanted.append(number);
    }
    if (wanted.isEmpty())
        return true;
    // Every car's list is in the hash before the read holds any of them: an insertion may move its values.
    for (const QString &number : std::as_const(wanted))
        m_rows.insert(number, {});
    CarRows cars;
    QVariantList values;
    for (const QString &number : std::as_const(wanted)) {
        cars.add(number, &m_rows[number]);
        values.append(number);
    }
    values.append(m_lastIdx);
    DbReader reader(*connection,
                    selectRows(m_log, connection->qualifiedName(tableOf(m_log)),
                               QStringLiteral("Number IN (%1) AND IDX <= ?")
                                   .arg(QStringList(wanted.size(), QStringLiteral("?")).join(u','))),
                    values);
    qint64 last = m_lastIdx;
    return cars.read(reader, &last, error);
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
