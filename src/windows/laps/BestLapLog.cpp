/*
 * Finds the best lap of each car in the session database and keeps it between refreshes, so later
 * calls read just the rows logged since. DbBestLapLogReader runs the queries; BestLapLog::update
 * asks it for laps after the last index seen, collects improved laps as candidates, then reads
 * their sections and moves them to m_best. With a row limit this spreads over several calls, and
 * m_readAll tells when nothing is left over. Other tow settings start the reading again from the
 * first row.
 */
#include "windows/laps/BestLapLog.h"

#include "storage/DbConnection.h"
#include "storage/DbReader.h"

#include <QSqlQuery>

namespace {

enum Statement {
    BestLapSections = DbConnection::CallerStatement + 791,
    BestLapCars,
};

// The best laps whose sections an update that reads in steps reads, about 5 ms.
constexpr qsizetype SectionReadsPerStep = 4;

} // namespace

// Continues after afterIdx in IDX order, so the highest index seen is enough to resume. SQLite
// takes a negative limit as none. A row with a null FastTime drops out, since a comparison with
// null is not true. Rows go to take as they are read, so a failure can come after some were
// delivered.
bool DbBestLapLogReader::readLaps(qint64 afterIdx, qint64 limit,
                                  const std::function<void(const LapRow &)> &take, QString *error)
{
    // Stepped straight through SQLite: the first read of a 24-hour race's lap log is some sixty thousand
    // rows of sixteen columns.
    DbReader reader(
        m_database, u"SessionLog",
        [](const QString &table) -> QString {
            return QStringLiteral("SELECT IDX, SessionCode, Number, Driver, Laps, LapTime, ElapsedTime, TOD, "
                                  "MinGapOnStraights, TowLap, TrackTemp, AmbTemp, Humidity, Pressure, "
                                  "WindSpeed, WindDirection FROM ") +
                   table +
                   QStringLiteral(
                       " WHERE IDX > ? AND LapTime > ? AND Laps IS NOT NULL AND LapTime >= FastTime "
                       "ORDER BY IDX LIMIT ?");
        },
        {afterIdx, 0, limit});
    // Keeps a value that was not logged apart from a measured 0.
    const auto optionalNumber = [&reader](int column) {
        return reader.isNull(column) ? std::nullopt : std::optional<double>(reader.real(column));
    };
    while (reader.next()) {
        LapRow row;
        row.idx = reader.integer(0);
        row.sessionCode = reader.text(1);
        row.number = reader.text(2);
        row.driver = reader.text(3);
        row.lap = qint32(reader.integer(4));
        row.lapTime = reader.integer(5);
        row.elapsed = reader.integer(6);
        row.tod = reader.integer(7);
        row.minGapOnStraights = qint32(reader.integer(8));
        // Left unset for a null, which update treats as a lap with tow.
        if (!reader.isNull(9))
            row.towLap = reader.integer(9) != 0;
        row.trackTemp = optionalNumber(10);
        row.ambTemp = optionalNumber(11);
        row.humidity = optionalNumber(12);
        row.pressure = optionalNumber(13);
        row.windSpeed = optionalNumber(14);
        if (!reader.isNull(15))
            row.windDirection = reader.text(15);
        take(row);
    }
    return reader.succeeded(error);
}

bool DbBestLapLogReader::readSections(const QString &sessionCode, const QString &number, qint32 lap,
                                      QHash<QString, qint32> &times, QString *error)
{
    QSqlQuery *query =
        m_database.statement(BestLapSections, u"SectionLog", [](const QString &table) -> QString {
            return QStringLiteral("SELECT Section, SectionTime FROM ") + table +
                   QStringLiteral(" WHERE SessionCode = ? AND Number = ? AND Lap = ? ORDER BY IDX");
        });
    if (!DbConnection::run(query, {sessionCode, number, lap}, error))
        return false;
    while (query->next()) {
        // The first row of a section counts.
        const QString section = query->value(0).toString();
        if (!times.contains(section))
            times.insert(section, query->value(1).toInt());
    }
    // Releases the result set so the prepared statement can run again and holds no read open.
    query->finish();
    return true;
}

// Appends to cars without clearing it. DISTINCT works on the pair, so a number entered in two
// classes comes back twice.
bool DbBestLapLogReader::readCars(std::vector<CarRow> &cars, QString *error)
{
    QSqlQuery *query = m_database.statement(BestLapCars, u"Competitors", [](const QString &table) -> QString {
        return QStringLiteral("SELECT DISTINCT Number, Class FROM ") + table;
    });
    if (!DbConnection::run(query, {}, error))
        return false;
    while (query->next())
        cars.push_back({query->value(0).toString(), query->value(1).toString()});
    query->finish();
    return true;
}

// Emptying m_tow makes the next update see changed settings, whatever it is called with, and read
// from index 0.
void BestLapLog::reset()
{
    m_best.clear();
    m_unread.clear();
    m_lastIdx = 0;
    m_tow.reset();
    m_read = false;
    m_readAll = false;
}

// Works on copies and stores them at the end, so a failing query loses no progress and the next
// call repeats the same step. With a limit of 5000, a log of 12000 rows takes three calls for its
// rows; the third also reads the first four cars' sections, and 30 changed cars need eight calls
// for theirs, ten in all.
bool BestLapLog::update(BestLapLogReader &reader, bool towFilter, qint32 towThreshold, QString *error,
                        qint64 rowLimit)
{
    // With the filter off the threshold counts as 0, so changing it then does not force a new
    // read.
    const std::pair<bool, qint32> tow{towFilter, towFilter ? towThreshold : 0};
    if (m_tow != tow) {
        reset();
        m_tow = tow;
    }
    QHash<QString, BestLapLogReader::LapRow> changed = m_unread;
    qint64 last = m_lastIdx;
    qint64 rows = 0;
    const bool read = reader.readLaps(
        m_lastIdx, rowLimit,
        [&](const BestLapLogReader::LapRow &row) {
            // Counted before the tow test, so that rejected rows are not read again.
            last = std::max(last, row.idx);
            ++rows;
            // A lap not known to be free of tow counts only with a gap above the threshold.
            if (towFilter && row.towLap.value_or(true) && row.minGapOnStraights <= towThreshold)
                return;
            const auto pending = changed.constFind(row.number);
            // A pending candidate already beats the stored best, so it is the one to compare with.
            // Against a best of 90500, rows of 90200 and 90300 leave 90200 pending. An equal time
            // does not replace it: the earlier lap stays.
            const qint64 best = pending != changed.cend()     ? pending->lapTime
                                : m_best.contains(row.number) ? m_best[row.number].row.lapTime
                                                              : 0;
            if (best == 0 || row.lapTime < best)
                changed.insert(row.number, row);
        },
        error);
    if (!read)
        return false;
    // The sections of the best laps are read once the rows are, as many laps a step as a step allows: the
    // first read of a 24-hour race changes every car's best lap many times. They are read before anything
    // is kept: a failing query leaves the log as it was.
    const bool moreRows = rowLimit >= 0 && rows >= rowLimit;
    // No sections are read while rows may remain, since a later row could replace the candidate. A
    // read that returns exactly the limit counts as unfinished, which costs one more call at the
    // end.
    const qsizetype sectionReads = moreRows ? 0 : rowLimit < 0 ? changed.size() : SectionReadsPerStep;
    QHash<QString, Best> taken;
    for (auto it = changed.cbegin(); it != changed.cend() && taken.size() < sectionReads; ++it) {
        Best best{it.value(), {}};
        if (!reader.readSections(best.row.sessionCode, best.row.number, best.row.lap, best.sections, error))
            return false;
        taken.insert(it.key(), best);
    }
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        m_best.insert(it.key(), it.value());
        changed.remove(it.key());
    }
    // Candidates whose sections are still to be read wait here for the next call, which may yet
    // replace them with faster laps.
    m_unread = std::move(changed);
    m_lastIdx = last;
    m_read = true;
    m_readAll = !moreRows && m_unread.isEmpty();
    return true;
}

// Null for a car without a stored lap, which includes one still waiting for its sections. The
// pointer goes into the hash, so it holds only until the next update or reset.
const BestLapLog::Best *BestLapLog::best(const QString &number) const
{
    const auto it = m_best.constFind(number);
    return it == m_best.cend() ? nullptr : &*it;
}

bool BestLapLog::readWhole(DbConnection &connection, bool towFilter, qint32 towThreshold, QString *error)
{
    DbBestLapLogReader reader(connection);
    return update(reader, towFilter, towThreshold, error);
}
