#pragma once

#include "windows/laps/SectionAverage.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class DbConnection;

// The split analysis reads the section log (SectionLog) for "Average Times" and, with "Use Database",
// lists its rows from the lap log (SessionLog) and the competitors of every session. Asking the database
// per car and section at every refresh would be a thousand queries over a million rows in a 24-hour race,
// so SectionTimeSource keeps what it has read and takes only the rows logged since, through a reader.

// The rows a SectionTimeSource asks for; the database's is DbSectionLogReader, a test may count them.
class SectionLogReader
{
public:
    struct SectionRow
    {
        qint64 idx = 0;
        QString number;
        std::optional<QString> driver; // none for a NULL driver
        QString section;
        qint32 time = 0;
        std::optional<qint32> lap;
        qint64 elapsed = 0;
        qint64 tod = 0;
    };
    struct LapRow
    {
        qint64 idx = 0;
        QString number;
        std::optional<QString> driver;
        QString carClass;
    };
    struct CompetitorRow
    {
        QString number;
        QString carClass;
        QString engine;
    };

    virtual ~SectionLogReader() = default;
    // Green section times above 0 logged after row `afterIdx`, in log order: the first `limit` of them, or
    // all for a negative limit.
    virtual bool readSections(qint64 afterIdx, qint64 limit,
                              const std::function<void(const SectionRow &)> &take, QString *error) = 0;
    // Laps logged after row `afterIdx`, in log order: the first `limit`, or all for a negative limit.
    virtual bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                          QString *error) = 0;
    // Every competitor row of every session.
    virtual bool readCompetitors(std::vector<CompetitorRow> &rows, QString *error) = 0;
};

// The reader over the open session database: one bound query per call.
class DbSectionLogReader : public SectionLogReader
{
public:
    explicit DbSectionLogReader(DbConnection &database)
        : m_database(database)
    {
    }

    bool readSections(qint64 afterIdx, qint64 limit, const std::function<void(const SectionRow &)> &take,
                      QString *error) override;
    bool readLaps(qint64 afterIdx, qint64 limit, const std::function<void(const LapRow &)> &take,
                  QString *error) override;
    bool readCompetitors(std::vector<CompetitorRow> &rows, QString *error) override;

private:
    DbConnection &m_database;
};

// What the split analysis asks of one car and section.
struct SectionTimeQuery
{
    QString number;
    QString section;
    // Only the times of this driver (none: a NULL driver); unset: every driver's.
    std::optional<std::optional<QString>> driver;
    bool lapRequired = false; // only times with a lap number (the database's rows)
    double averageCount = 0;
    bool averaging = false;
    SectionAverageMode mode = SectionAverageMode::Model;
};

// The section value of a query, with the lap, elapsed time and time of day of the last time taken.
struct SectionTimeResult
{
    SectionAverage average;
    std::optional<qint32> lap;
    std::optional<qint64> elapsed;
    std::optional<qint64> tod;
};

// One row of the database listing: a car number with its class, and its driver when listed by drivers.
struct SectionListingRow
{
    QString number;
    std::optional<QString> driver;
    QString carClass;

    friend bool operator<(const SectionListingRow &a, const SectionListingRow &b);
};

// Keeps, per car number and section, the green times above 0 of the section log sorted by time (ties in
// log order) with their lap, elapsed time, time of day and driver; extends them from the rows logged after
// the last one read, and remembers each query's result until its car and section get new times.
class SectionTimeSource
{
public:
    SectionTimeSource() = default;

    // The reader to take rows from; another reader (or none) forgets everything read.
    void setReader(SectionLogReader *reader);
    SectionLogReader *reader() const { return m_reader; }

    // Everything is read again at the next update.
    void reset();
    // Whether an update has read the log since the reader was set or the source reset.
    bool hasRead() const { return m_read; }
    // Takes what `read` holds in place of what this source holds, keeping this source's reader: `read`
    // read the log from nothing over a connection of its own (readWhole), and the next update
    // here takes the rows logged since.
    void adopt(SectionTimeSource &&read);
    // Takes the section rows logged since the last update, and with `listing` the lap rows too: of each at
    // most `rowLimit`, or all for a negative limit. False, with the database's error and nothing taken of
    // this update, when a query fails or there is no reader.
    bool update(bool listing, QString *error, qint64 rowLimit = -1);
    // Whether the last update took every row logged by then, not only its limit's worth.
    bool hasReadAll() const { return m_readAll; }
    // Reads the whole log of `connection` into a source that has no reader of its own: the read a window
    // makes on a thread of its own the first time (DbReadAside). The source keeps no reader after it.
    bool readWhole(DbConnection &connection, bool listing, QString *error);

    SectionTimeResult result(const SectionTimeQuery &query);

    // The database listing by lap rows: distinct car number, driver and class, by number then driver.
    const std::set<SectionListingRow> &lapListing() const { return m_lapListing; }

    // Rows read so far (for measurements and tests).
    qint64 sectionRowsRead() const { return m_sectionRowsRead; }

private:
    struct Time
    {
        qint32 time = 0;
        qint32 lap = 0;
        bool hasLap = false;
        int driver = 0; // 0: NULL, else a number of m_drivers
        qint64 elapsed = 0;
        qint64 tod = 0;
    };
    struct Times
    {
        std::vector<Time> times;
        size_t sorted = 0; // the times in order; those after them came with the update under way
        quint64 version = 0;
    };
    struct Remembered
    {
        quint64 version = 0;
        SectionTimeQuery query;
        SectionTimeResult result;
    };

    int driverId(const std::optional<QString> &driver);

    SectionLogReader *m_reader = nullptr;
    qint64 m_lastSectionIdx = 0;
    qint64 m_lastLapIdx = 0;
    bool m_read = false;
    bool m_readAll = false;
    qint64 m_sectionRowsRead = 0;
    QHash<QString, int> m_drivers;
    QHash<QString, Times> m_times;           // by number + '\n' + section
    QHash<QString, Remembered> m_remembered; // by the query's key
    std::set<SectionListingRow> m_lapListing;
};
