#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class DbConnection;

// One logged row of a car as a "By Driver" chart reads it.
struct DriverLogRow
{
    qint64 idx = 0;
    QString driver;
    qint64 time = 0; // the log's time column (LapTime or SectionTime)
    int lap = 0;     // the log's lap column (Laps or Lap)
    QString section;
    QString trackStatus;
    QString lapStatus;
    qint64 gapOnTrack = 0;
    std::optional<qint64> tod;
    std::optional<qint64> elapsed;
};

// The rows of one of the session database's logs ("SessionLog" or "SectionLog") with a named driver and a
// time above 0, per car number in IDX order, read incrementally: each update() reads only the rows with an
// IDX above the last one read, so a "By Driver" refresh costs the new laps, not the whole log. Rows are
// logged once and edited only with their laps (then clear() makes the next update() read them again).
class DriverLogRows
{
public:
    // The log's table and its time and lap columns.
    DriverLogRows(QString table, QString timeColumn, QString lapColumn);

    // Reads the new rows; all of them again after clear() or when the connection or its session file is
    // another. False, with the reason in error, when the log could not be read.
    bool update(DbConnection *connection, QString *error);
    // Forgets every row: the next update() reads the whole log (after laps were edited or the session
    // cleared).
    void clear();

    const QList<DriverLogRow> &rowsOf(const QString &number) const;
    const QString &table() const { return m_table; }
    const QString &timeColumn() const { return m_timeColumn; }
    const QString &lapColumn() const { return m_lapColumn; }

private:
    // Forgets the rows read when the log no longer holds them.
    bool checkRange(DbConnection *connection, QString *error);

    QString m_table;
    QString m_timeColumn;
    QString m_lapColumn;
    DbConnection *m_connection = nullptr;
    QString m_sessionFile;
    qint64 m_firstIdx = 0; // the log's first IDX when it was last read
    qint64 m_lastIdx = 0;
    QHash<QString, QList<DriverLogRow>> m_rows;
};
