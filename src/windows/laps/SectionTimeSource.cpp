#include "windows/laps/SectionTimeSource.h"

#include "storage/DbConnection.h"

#include <algorithm>

namespace {

enum Statement {
    NewSectionTimes = DbConnection::CallerStatement + 770,
    NewLaps,
    CompetitorEngines,
};

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

QString rememberedKey(const SectionTimeQuery &query)
{
    QString key = query.number + u'\n' + query.section + u'\n';
    if (query.driver)
        key += *query.driver ? QStringLiteral("=") + **query.driver : QStringLiteral("-");
    return key + (query.lapRequired ? u'L' : u'A');
}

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

bool DbSectionLogReader::readSections(qint64 afterIdx, const std::function<void(const SectionRow &)> &take,
                                      QString *error)
{
    QSqlQuery *query =
        m_database.statement(NewSectionTimes, u"SectionLog", [](const QString &table) -> QString {
            return QStringLiteral(
                       "SELECT IDX, Number, Driver, Section, SectionTime, Lap, ElapsedTime, TOD FROM ") +
                   table +
                   QStringLiteral(" WHERE IDX > ? AND TrackStatus = ? AND SectionTime > ? ORDER BY IDX");
        });
    if (!DbConnection::run(query, {afterIdx, QStringLiteral("G"), 0}, error))
        return false;
    while (query->next())
        take({query->value(0).toLongLong(), query->value(1).toString(), optionalText(query->value(2)),
              query->value(3).toString(), query->value(4).toInt(),
              query->value(5).isNull() ? std::nullopt : std::optional<qint32>(query->value(5).toInt()),
              query->value(6).toLongLong(), query->value(7).toLongLong()});
    query->finish();
    return true;
}

bool DbSectionLogReader::readLaps(qint64 afterIdx, const std::function<void(const LapRow &)> &take,
                                  QString *error)
{
    QSqlQuery *query = m_database.statement(NewLaps, u"SessionLog", [](const QString &table) -> QString {
        return QStringLiteral("SELECT IDX, Number, Driver, Class FROM ") + table +
               QStringLiteral(" WHERE IDX > ? ORDER BY IDX");
    });
    if (!DbConnection::run(query, {afterIdx}, error))
        return false;
    while (query->next())
        take({query->value(0).toLongLong(), query->value(1).toString(), optionalText(query->value(2)),
              query->value(3).toString()});
    query->finish();
    return true;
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
    query->finish();
    return true;
}

void SectionTimeSource::setReader(SectionLogReader *reader)
{
    if (reader == m_reader)
        return;
    m_reader = reader;
    reset();
}

void SectionTimeSource::reset()
{
    m_lastSectionIdx = 0;
    m_lastLapIdx = 0;
    m_lapsRead = false;
    m_sectionRowsRead = 0;
    m_drivers.clear();
    m_times.clear();
    m_remembered.clear();
    m_lapListing.clear();
}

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

bool SectionTimeSource::update(bool listing, QString *error)
{
    if (!m_reader) {
        if (error)
            *error = QStringLiteral("No session database is open");
        return false;
    }
    // Read first, take afterwards: a failing query leaves what was read before as it was.
    std::vector<SectionLogReader::SectionRow> sections;
    if (!m_reader->readSections(
            m_lastSectionIdx, [&](const SectionLogReader::SectionRow &row) { sections.push_back(row); },
            error))
        return false;
    std::vector<SectionLogReader::LapRow> laps;
    if (listing &&
        !m_reader->readLaps(
            m_lastLapIdx, [&](const SectionLogReader::LapRow &row) { laps.push_back(row); }, error))
        return false;

    for (const SectionLogReader::SectionRow &row : sections) {
        m_lastSectionIdx = std::max(m_lastSectionIdx, row.idx);
        Times &entry = m_times[row.number + u'\n' + row.section];
        const Time time{row.time, row.lap.value_or(0), row.lap.has_value(), driverId(row.driver), row.elapsed,
                        row.tod};
        // After every equal time: ties keep log order.
        const auto at = std::upper_bound(entry.times.begin(), entry.times.end(), time,
                                         [](const Time &a, const Time &b) { return a.time < b.time; });
        entry.times.insert(at, time);
        ++entry.version;
    }
    m_sectionRowsRead += qint64(sections.size());
    for (const SectionLogReader::LapRow &row : laps) {
        m_lastLapIdx = std::max(m_lastLapIdx, row.idx);
        m_lapListing.insert({row.number, row.driver, row.carClass});
    }
    return true;
}

SectionTimeResult SectionTimeSource::result(const SectionTimeQuery &query)
{
    const auto found = m_times.constFind(query.number + u'\n' + query.section);
    const quint64 version = found == m_times.cend() ? 0 : found.value().version;
    const QString key = rememberedKey(query);
    if (const auto it = m_remembered.constFind(key);
        it != m_remembered.cend() && it->version == version && sameQuery(it->query, query))
        return it->result;

    std::vector<const Time *> taken;
    if (found != m_times.cend()) {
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
        const Time &last = *taken[size_t(result.average.taken - 1)];
        if (last.hasLap)
            result.lap = last.lap;
        result.elapsed = last.elapsed;
        result.tod = last.tod;
    }
    m_remembered.insert(key, {version, query, result});
    return result;
}
