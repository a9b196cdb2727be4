#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbConnection;

// The session database's logs a "By Driver" chart reads: the lap log ("SessionLog", its times in LapTime,
// its laps in Laps) or the section log ("SectionLog", SectionTime and Lap).
enum class DriverLog { Laps, Sections };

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

// The rows of one of the session database's logs with a named driver and a time above 0, per car number in
// IDX order, read incrementally: the cars asked for the first time are read whole in one read of the log,
// and then each update() reads only the rows with an IDX above the last one read, so a "By Driver" refresh
// costs the new laps of the charted cars, not the whole log. Rows are logged once and edited only with
// their laps (then clear() makes the next update() read them again).
class DriverLogRows
{
public:
    explicit DriverLogRows(DriverLog log);

    // Reads the new rows of the cars read before and all rows of the cars in `numbers` not read yet; every
    // car anew after clear() or when the connection or its session file is another. False, with the reason
    // in error, when the log could not be read.
    bool update(DbConnection *connection, const QStringList &numbers, QString *error);
    // Forgets every row: the next update() reads the whole log (after laps were edited or the session
    // cleared).
    void clear();

    const QList<DriverLogRow> &rowsOf(const QString &number) const;

private:
    // Forgets the rows read when the log no longer holds them; `last` is the log's last IDX.
    bool checkRange(DbConnection *connection, qint64 *last, QString *error);
    bool readNewRows(DbConnection *connection, QString *error);
    // Reads the rows up to the last IDX of the cars in `numbers` not read yet.
    bool readCars(DbConnection *connection, const QStringList &numbers, QString *error);

    DriverLog m_log;
    DbConnection *m_connection = nullptr;
    QString m_sessionFile;
    qint64 m_firstIdx = 0;                      // the log's first IDX when it was last read
    qint64 m_lastIdx = 0;                       // the rows of the cars read are held up to this IDX
    QHash<QString, QList<DriverLogRow>> m_rows; // per car read, empty lists included
};
