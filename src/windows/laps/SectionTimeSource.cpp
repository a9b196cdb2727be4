/*
 * Keeps the section log in memory, grouped by car and section and sorted by time, so that a
 * refresh reads just the rows added since the last one. A reader turns query rows into plain
 * structs, update() merges them into the groups, and result() filters a group, has its times
 * averaged and remembers the answer. Each group has a version that update() raises, which is how a
 * remembered answer is known to be out of date. A reader must be set before update(), and changing
 * it empties the store.
 */
#include "windows/laps/SectionTimeSource.h"

#include "storage/DbConnection.h"
#include "storage/DbReader.h"

#include <algorithm>

namespace {

enum Statement {
    CompetitorEngines = DbConnection::CallerStatement + 772,
};

// One string per distinct text of a read: a whole log's million rows name a few hundred cars, drivers and
// sections, and a string made for each row was most of the read.
class SharedTexts
{
public:
    // The lookup key borrows the reader's bytes without copying them. The inserted key is a copy
    // of its own, because it has to outlive the row it came from.
    QString text(const DbReader &reader, int column)
    {
        const QByteArrayView bytes = reader.bytes(column);
        const auto found = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found != m_texts.cend())
            return found.value();
        return m_texts.insert(bytes.toByteArray(), reader.text(column)).value();
    }
    std::optional<QString> optionalText(const DbReader &reader, int column)
    {
        return reader.isNull(column) ? std::nullopt : std::optional<QString>(text(reader, column));
    }

private:
    QHash<QByteArray, QString> m_texts;
};

// The driver part has three forms: nothing for every driver, "-" for a NULL driver and "=" plus
// the name for a named one, so a driver called "-" can't be mistaken for NULL. The averaging
// options are not in the key, so changing them replaces the remembered result and doesn't add
// another.
QString rememberedKey(const SectionTimeQuery &query)
{
    QString key = query.number + u'\n' + query.section + u'\n';
    if (query.driver)
        key += *query.driver ? QStringLiteral("=") + **query.driver : QStringLiteral("-");
    return key + (query.lapRequired ? u'L' : u'A');
}

// Number and section are left out because the key under which the result was found already holds
// them.
bool sameQuery(const SectionTimeQuery &a, const SectionTimeQuery &b)
{
    return a.driver == b.driver && a.lapRequired == b.lapRequired && a.averageCount == b.averageCount &&
           a.averaging == b.averaging && a.mode == b.mode;
}

} // namespace

bool operator<(const SectionListingRow &a, const SectionListingRow &b)
{
    return std::tie(a.number, a.driver, a.carClass) < std::tie(b.number, b.driver, b.carClass);
}

bool DbSectionLogReader::readSections(qint64 afterIdx, qint64 limit,
                                      const std::function<void(const SectionRow &)> &take, QString *error)
{
    DbReader reader(
        m_database, u"SectionLog",
        [](const QString &table) -> QString {
            return QStringLiteral(
                       "SELECT IDX, Number, Driver, Section, SectionTime, Lap, ElapsedTime, TOD FROM ") +
                   table +
                   QStringLiteral(
                       " WHERE IDX > ? AND TrackStatus = ? AND SectionTime > ? ORDER BY IDX LIMIT ?");
        },
        {afterIdx, QStringLiteral("G"), 0, limit});
    SharedTexts texts;
    while (reader.next())
        take({reader.integer(0), texts.text(reader, 1), texts.optionalText(reader, 2), texts.text(reader, 3),
              qint32(reader.integer(4)),
              reader.isNull(5) ? std::nullopt : std::optional<qint32>(qint32(reader.integer(5))),
              reader.integer(6), reader.integer(7)});
    return reader.succeeded(error);
}

bool DbSectionLogReader::readLaps(qint64 afterIdx, qint64 limit,
                                  const std::function<void(const LapRow &)> &take, QString *error)
{
    DbReader reader(m_database, u"SessionLog",
                    [](const QString &table) -> QString {
                        return QStringLiteral("SELECT IDX, Number, Driver, Class FROM ") + table +
                               QStringLiteral(" WHERE IDX > ? ORDER BY IDX LIMIT ?");
                    },
                    {afterIdx, limit});
    SharedTexts texts;
    while (reader.next())
        take(
            {reader.integer(0), texts.text(reader, 1), texts.optionalText(reader, 2), texts.text(reader, 3)});
    return reader.succeeded(error);
}

bool DbSectionLogReader::readCompetitors(std::vector<CompetitorRow> &rows, QString *error)
{
    QSqlQuery *query =
        m_database.statement(CompetitorEngines, u"Competitors", [](const QString &table) -> QString {
            return QStringLiteral("SELECT Number, Class, Engine FROM ") + table +
                   QStringLiteral(" ORDER BY IDX");
        });
    if (!DbConnection::run(query, {}, error))
        return false;
    while (query->next())
        rows.push_back({query->value(0).toString(), query->value(1).toString(), query->value(2).toString()});
    // Ends the fetch, so the statement holds no open result until it is run again.
    query->finish();
    return true;
}

void SectionTimeSource::setReader(SectionLogReader *reader)
{
    // Setting the same reader again must not cost a full reread.
    if (reader == m_reader)
        return;
    m_reader = reader;
    reset();
}

void SectionTimeSource::reset()
{
    // Rows are asked for above these indexes, so 0 starts from the beginning. The driver numbers
    // go together with the times, which refer to them.
    m_lastSectionIdx = 0;
    m_lastLapIdx = 0;
    m_read = false;
    m_readAll = false;
    m_sectionRowsRead = 0;
    m_drivers.clear();
    m_times.clear();
    m_remembered.clear();
    m_lapListing.clear();
}

void SectionTimeSource::adopt(SectionTimeSource &&read)
{
    // The move also overwrites the reader pointer with the other source's, which may be null or
    // belong to another connection, so this one's is saved and put back.
    SectionLogReader *const reader = m_reader;
    *this = std::move(read);
    m_reader = reader;
}

// Numbers named drivers from 1 in order of first sight, leaving 0 for NULL, so that filtering
// compares integers and not strings. A name first met in a query gets a number too, which then
// matches no stored time.
int SectionTimeSource::driverId(const std::optional<QString> &driver)
{
    if (!driver)
        return 0;
    const auto it = m_drivers.constFind(*driver);
    if (it != m_drivers.cend())
        return it.value();
    const int id = int(m_drivers.size()) + 1;
    m_drivers.insert(*driver, id);
    return id;
}

bool SectionTimeSource::update(bool listing, QString *error, qint64 rowLimit)
{
    if (!m_reader) {
        if (error)
            *error = QStringLiteral("No session database is open");
        return false;
    }
    // The new times go after each entry's own and take their places once all are in: a sorted insert per
    // row moved every longer time at each row, and opening the window late in a long race reads a million
    // rows. A failing query drops them again, so what was read before stays as it was.
    const qint64 lastSectionIdx = m_lastSectionIdx;
    qint64 sections = 0;
    const auto takeSection = [&](const SectionLogReader::SectionRow &row) {
        m_lastSectionIdx = std::max(m_lastSectionIdx, row.idx);
        Times &entry = m_times[row.number + u'\n' + row.section];
        entry.times.push_back(
            {row.time, row.lap.value_or(0), row.lap.has_value(), driverId(row.driver), row.elapsed, row.tod});
        // A failing update leaves the version raised, which costs a recalculation but never yields
        // an old result.
        ++entry.version;
        ++sections;
    };
    // Lap rows wait here until both queries have succeeded, because the listing is a set and could
    // not easily give them up again.
    std::vector<SectionLogReader::LapRow> laps;
    if (!m_reader->readSections(m_lastSectionIdx, rowLimit, takeSection, error) ||
        (listing && !m_reader->readLaps(
                        m_lastLapIdx, rowLimit,
                        [&](const SectionLogReader::LapRow &row) { laps.push_back(row); }, error))) {
        for (Times &entry : m_times)
            entry.times.resize(entry.sorted);
        m_lastSectionIdx = lastSectionIdx;
        return false;
    }
    if (sections > 0) {
        const auto byTime = [](const Time &a, const Time &b) { return a.time < b.time; };
        // With 80 and 90 in place and 95 and 85 added, the tail is sorted to 85, 95 and merged to
        // 80, 85, 90, 95. A group without new times has an empty tail and stays as it is.
        for (Times &entry : m_times) {
            const auto added = entry.times.begin() + qsizetype(entry.sorted);
            // Stable both: ties keep log order, and every earlier time was logged before the new ones.
            std::stable_sort(added, entry.times.end(), byTime);
            std::inplace_merge(entry.times.begin(), added, entry.times.end(), byTime);
            entry.sorted = entry.times.size();
        }
    }
    m_sectionRowsRead += sections;
    for (const SectionLogReader::LapRow &row : laps) {
        m_lastLapIdx = std::max(m_lastLapIdx, row.idx);
        m_lapListing.insert({row.number, row.driver, row.carClass});
    }
    m_read = true;
    // Fewer rows than the limit means the log ran out. Exactly the limit counts as unfinished,
    // even when nothing is left, and the next update settles it by finding no more rows.
    m_readAll = rowLimit < 0 || (sections < rowLimit && qint64(laps.size()) < rowLimit);
    return true;
}

SectionTimeResult SectionTimeSource::result(const SectionTimeQuery &query)
{
    const auto found = m_times.constFind(query.number + u'\n' + query.section);
    // A group that doesn't exist has version 0 and its first time makes it 1, so a remembered
    // empty result is dropped as soon as a time arrives.
    const quint64 version = found == m_times.cend() ? 0 : found.value().version;
    const QString key = rememberedKey(query);
    if (const auto it = m_remembered.constFind(key);
        it != m_remembered.cend() && it->version == version && sameQuery(it->query, query))
        return it->result;

    // The pointers stay valid because nothing below changes the group. Filtering keeps its order,
    // so the times reach the averaging ascending, as it requires.
    std::vector<const Time *> taken;
    if (found != m_times.cend()) {
        // -1 accepts every driver, while 0 accepts the times with a NULL driver only.
        const int driver = query.driver ? driverId(*query.driver) : -1;
        taken.reserve(found->times.size());
        for (const Time &time : found->times)
            if ((driver < 0 || time.driver == driver) && (!query.lapRequired || time.hasLap))
                taken.push_back(&time);
    }
    std::vector<qint32> times(taken.size());
    std::transform(taken.begin(), taken.end(), times.begin(), [](const Time *time) { return time->time; });

    SectionTimeResult result;
    result.average = AverageSectionTimes(times, query.averageCount, query.averaging, query.mode);
    if (result.average.taken > 0) {
        // This is the slowest of the times taken; when just one is taken, it is the best itself.
        const Time &last = *taken[size_t(result.average.taken - 1)];
        if (last.hasLap)
            result.lap = last.lap;
        result.elapsed = last.elapsed;
        result.tod = last.tod;
    }
    m_remembered.insert(key, {version, query, result});
    return result;
}

bool SectionTimeSource::readWhole(DbConnection &connection, bool listing, QString *error)
{
    DbSectionLogReader reader(connection);
    setReader(&reader);
    const bool read = update(listing, error);
    // What was read stays: the reader goes without the reset another reader brings.
    m_reader = nullptr;
    return read;
}
