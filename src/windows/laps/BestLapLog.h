#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DbConnection;

// "Use Database (MultiSession)" ranks each car by its best lap over every session the session database
// holds. Asking for it per car at every refresh would scan a million lap rows of a 24-hour race thirty
// times a minute, so BestLapLog keeps each car's best lap row and extends it from the rows logged since the
// last refresh, and reads the section log only for cars whose best lap changed.

// The lap and section rows a BestLapLog asks for; the database's is DbBestLapLogReader.
class BestLapLogReader
{
public:
    // A lap log row that may be a car's best lap: a lap time above 0, a lap number, and not faster than
    // the fast time logged with it.
    struct LapRow
    {
        qint64 idx = 0;
        QString sessionCode;
        QString number;
        QString driver;
        qint32 lap = 0;
        qint64 lapTime = 0;
        qint64 elapsed = 0;
        qint64 tod = 0;
        qint32 minGapOnStraights = 0;
        std::optional<bool> towLap;
        std::optional<double> trackTemp, ambTemp, humidity, pressure, windSpeed;
        std::optional<QString> windDirection;
    };
    struct CarRow
    {
        QString number;
        QString carClass;
    };

    virtual ~BestLapLogReader() = default;
    // Such rows logged after row `afterIdx`, in log order: the first `limit`, or all for a negative limit.
    virtual bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                          QString *error) = 0;
    // The section times of one lap of one session, by section name.
    virtual bool readSections(const QString &sessionCode, const QString &number, qint32 lap,
                              QHash<QString, qint32> &times, QString *error) = 0;
    // The distinct car numbers and classes of every session's competitors.
    virtual bool readCars(std::vector<CarRow> &cars, QString *error) = 0;
};

// The reader over the open session database: one bound query per call.
class DbBestLapLogReader : public BestLapLogReader
{
public:
    explicit DbBestLapLogReader(DbConnection &database)
        : m_database(database)
    {
    }

    bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                  QString *error) override;
    bool readSections(const QString &sessionCode, const QString &number, qint32 lap,
                      QHash<QString, qint32> &times, QString *error) override;
    bool readCars(std::vector<CarRow> &cars, QString *error) override;

private:
    DbConnection &m_database;
};

class BestLapLog
{
public:
    struct Best
    {
        BestLapLogReader::LapRow row;
        QHash<QString, qint32> sections;
    };

    // Everything read goes: the next update reads the whole log.
    void reset();
    // Takes the rows logged since the last update. With `towFilter` a row counts only when it is marked
    // as run without tow or its smallest gap on the straights is above `towThreshold`; a change of either
    // starts again from the first row. Of equal times the earliest row stays the best. With a `rowLimit`
    // (not negative) it reads a step: at most that many rows, and once they are all read the sections of
    // a few of the new best laps.
    bool update(BestLapLogReader &reader, bool towFilter, qint32 towThreshold, QString *error,
                qint64 rowLimit = -1);
    // Whether the last update left nothing logged by then to read: no row, no section of a best lap.
    bool hasReadAll() const { return m_readAll; }
    // The car's best lap; null when it has none.
    const Best *best(const QString &number) const;
    // Whether an update has read the log since the last reset.
    bool hasRead() const { return m_read; }
    // Reads the whole log of `connection` into a log of its own: the read a window makes on a thread of
    // its own the first time (DbReadAside).
    bool readWhole(DbConnection &connection, bool towFilter, qint32 towThreshold, QString *error);

private:
    QHash<QString, Best> m_best;
    // Best laps taken by updates that left rows for later, their sections not read yet.
    QHash<QString, BestLapLogReader::LapRow> m_unread;
    qint64 m_lastIdx = 0;
    std::optional<std::pair<bool, qint32>> m_tow;
    bool m_read = false;
    bool m_readAll = false;
};
