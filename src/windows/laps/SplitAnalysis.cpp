/*
 * Fills a result table with a row per car, or per car and driver, and a group of fields per track
 * section, then ranks the rows by lap and by section. compute() is the entry point: it brings the
 * section log up to date when the options need it, makes the fields if necessary and runs
 * computeOnce(), which empties, fills and ranks the table. Rows come either from the competitors
 * in memory or from the database. Both paths and the ranking reach the fields through the match
 * made by matchTrack(), so that has to run first. Competitors, orders and track are globals and
 * follow the current view.
 */
#include "windows/laps/SplitAnalysis.h"

#include "common/TimeText.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/SectionBests.h"
#include "session/TrackLookups.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

using T = ResultTable;

// Case matters and only the start counts: "P1" and "UN7" are left out, while "U7" and "7P" are
// listed.
bool neverListed(const QString &number)
{
    return number.startsWith(u'P') || number.startsWith(QStringLiteral("UN"));
}

// The first competitor of the display view with exactly that number; -1 when none.
int displayIndexOf(const QString &number)
{
    if (number.isEmpty())
        return -1;
    for (qsizetype i = 0; i < DisplayCompetitors.size(); ++i)
        if (DisplayCompetitors[i].Number == number)
            return int(i);
    return -1;
}

// The last name stands alone unless it is empty or either part contains a slash. "Ann" and "Lee"
// give "Lee", but "Ann/Bo" and "Lee" give "Ann/Bo Lee".
QString modelDriver(const TCompetitorInfo &C)
{
    if (C.Driver.isEmpty() || QString(C.FirstName + C.Driver).contains(u'/'))
        return C.FirstName + u' ' + C.Driver;
    return C.Driver;
}

QString teamDrivers(const TCompetitorInfo &C)
{
    if (C.TeamDrivers.size() <= 1)
        return C.Driver;
    QStringList names;
    for (const TTeamDriver &driver : C.TeamDrivers)
        names.append(driver.DisplayName);
    return names.join(u'/');
}

// The row's value of a field when it holds one above 0.
std::optional<qint64> positive(const ResultTable &table, int row, int field)
{
    // A negative field number means the field was never made, so it is tested before the table is
    // asked.
    if (field < 0 || table.isNull(row, field) || table.integer(row, field) <= 0)
        return std::nullopt;
    return table.integer(row, field);
}

} // namespace

// The first matching option decides the title: drivers, then rolling lap, then averages, then
// plain best splits. Session name and time are added only for an undocked window with a running
// time above 0.
QString SplitAnalysisTitle(SplitAnalysisOptions &options, bool undocked, const QString &sessionName,
                           double sessionSeconds, int lapsToAverage)
{
    const bool full = undocked && sessionSeconds > 0;
    const QString at = full ? QStringLiteral(" [") + sessionName + QStringLiteral(" at ") +
                                  SecondsToTimeText(sessionSeconds, true, 3) + u']'
                            : QString();
    if (options.showByDrivers)
        return QStringLiteral("F1 - Driver Best Splits Lap Analysis") + at;
    if (options.bestRollingLap)
        return QStringLiteral("F1 - Best Rolling Lap Analysis") + at;
    if (options.averageTimes) {
        if (!full) {
            // Making the title also changes the options here: a count of 0 or less takes the
            // default, which later calculations then use.
            if (options.averageCount <= 0)
                options.averageCount = lapsToAverage;
            return QStringLiteral("F1 - Average Best");
        }
        // A count up to 1 is a share, so 0.25 reads "25% Splits Analysis" and 1 reads "100%",
        // while 10 reads "10 Splits Analysis".
        const double shown = options.averageCount <= 1 ? options.averageCount * 100 : options.averageCount;
        return QStringLiteral("F1 - Average Best ") + QString::number(qint64(std::nearbyint(shown))) +
               (options.averageCount <= 1 ? QStringLiteral("% Splits Analysis")
                                          : QStringLiteral(" Splits Analysis")) +
               at;
    }
    return QStringLiteral("F1 - Best Splits Analysis") + at;
}

SplitAnalysis::SplitAnalysis(SectionTimeSource &source)
    : m_source(source)
{
}

void SplitAnalysis::clear()
{
    m_table.empty();
    m_source.reset();
}

// The address of the competitor list behind the current view identifies that view. A different
// address, or a source that has not read yet, means the next compute() starts the log from its
// first row.
bool SplitAnalysis::readsTheLogAnew(const SplitAnalysisOptions &options) const
{
    return (options.averageTimes || options.useDatabase) &&
           (m_viewSource != &*DisplayCompetitors || !m_source.hasRead());
}

void SplitAnalysis::adoptLog(SectionTimeSource &&read)
{
    // Without recording the view here, the next compute() would see a change of view and throw
    // away the log just adopted.
    m_viewSource = &*DisplayCompetitors;
    m_source.adopt(std::move(read));
}

void SplitAnalysis::makeTable()
{
    // Field numbers and m_sections are remade together. The pointers in m_trackFields refer to the
    // old entries from here on, until matchTrack() sets them again.
    m_table.drop();
    m_sections.clear();
    m_table.addField(QStringLiteral("IDX"), T::AutoIncrement);
    m_rank = m_table.addField(QStringLiteral("Rank"), T::Integer);
    m_table.addIndex(QStringLiteral("Rank"), {{m_rank}});
    m_no = m_table.addField(QStringLiteral("No"), T::Text, 4);
    m_class = m_table.addField(QStringLiteral("Class"), T::Text, 20);
    m_driver = m_table.addField(QStringLiteral("Driver"), T::Text, 80);
    m_lapTime = m_table.addField(QStringLiteral("LapTime"), T::Integer);
    m_fLapTime = m_table.addField(QStringLiteral("FLapTime"), T::Integer);
    m_deltaLap = m_table.addField(QStringLiteral("DeltaLap"), T::Integer);
    m_deltaFL2OL = m_table.addField(QStringLiteral("DeltaFL2OL"), T::Integer);
    m_table.addIndex(QStringLiteral("LapTime"), {{m_lapTime}});
    m_engine = m_table.addField(QStringLiteral("Engine"), T::Text, 20);

    // Every section gets its fields, whatever its kind: the grid's column sets choose what shows.
    for (qsizetype i = 0; i < Track.SectionList.size(); ++i) {
        const QString &name = Track.SectionList[i].Name;
        // A section without a name, with a repeated one or with one that is already a field, such
        // as "Rank", gets no group of its own.
        if (name.isEmpty() || m_table.fieldIndex(name) >= 0)
            continue;
        // The number is the position in the track's list, so section 3 gets S3_Lap, Delta3 and
        // SR3, and a skipped section leaves a gap in the numbering.
        const QString s = u'S' + QString::number(i);
        // Gives -1 when the name is already taken, for instance by a section that is itself called
        // "S3_Lap".
        const auto field = [&](const QString &fieldName, T::FieldType type) {
            return m_table.fieldIndex(fieldName) >= 0 ? -1 : m_table.addField(fieldName, type);
        };
        SectionFields fields;
        fields.name = name;
        fields.value = field(name, T::Integer);
        m_table.addIndex(name, {{fields.value}});
        fields.delta = field(QStringLiteral("Delta") + QString::number(i), T::Integer);
        fields.rank = field(QStringLiteral("SR") + QString::number(i), T::Integer);
        fields.lap = field(s + QStringLiteral("_Lap"), T::Integer);
        fields.elapsed = field(s + QStringLiteral("_ElapsedTime"), T::LargeInt);
        fields.tod = field(s + QStringLiteral("_TOD"), T::LargeInt);
        fields.t10 = field(s + QStringLiteral("_T10"), T::Integer);
        fields.t05 = field(s + QStringLiteral("_T05"), T::Integer);
        fields.sd = field(s + QStringLiteral("_SD"), T::Integer);
        fields.median = field(s + QStringLiteral("_Median"), T::Integer);
        m_sections.push_back(fields);
    }
}

void SplitAnalysis::matchTrack()
{
    // A section the track gained after the table was made has no fields until the next Refresh.
    m_trackFields.assign(size_t(Track.SectionList.size()), nullptr);
    // The model's section index can differ from the position in the track's list, so it is looked
    // up by name once here and not again for every row.
    m_modelSections.assign(size_t(Track.SectionList.size()), -1);
    for (qsizetype t = 0; t < Track.SectionList.size(); ++t) {
        m_modelSections[size_t(t)] = FindSection(Track, Track.SectionList[t].Name);
        for (const SectionFields &fields : m_sections)
            if (fields.name.compare(Track.SectionList[t].Name, Qt::CaseInsensitive) == 0) {
                // Points into m_sections, which therefore must not grow or be cleared while the
                // match is in use.
                m_trackFields[size_t(t)] = &fields;
                break;
            }
    }
}

// Returns with `computed` unset in two cases: a query failed and `error` says why, or the log is
// not fully read and `reading` is set. While the log is still being read the table is left alone,
// so the earlier rows remain.
LapAnalysisOutcome SplitAnalysis::compute(SplitAnalysisOptions &options, Refresh kind,
                                          const std::function<void(const QString &)> &progress)
{
    LapAnalysisOutcome outcome;
    // The section log is read for one view's cars; a switch between live and replay reads it again.
    if (m_viewSource != &*DisplayCompetitors) {
        m_viewSource = &*DisplayCompetitors;
        m_source.reset();
    }
    if (options.averageTimes || options.useDatabase) {
        // Takes at most m_rowsPerStep rows of each log, so a long log is spread over several
        // calls, with the caller coming back while `reading` is set.
        if (!m_source.update(options.useDatabase, &outcome.error, m_rowsPerStep))
            return outcome;
        outcome.reading = !m_source.hasReadAll();
        if (outcome.reading)
            return outcome;
    }
    // The first run makes the table whatever kind was asked for, since there are no fields to fill
    // yet.
    if (kind == Rebuild || m_table.fieldCount() == 0)
        makeTable();
    if (!computeOnce(options, progress, &outcome.error))
        return outcome;
    // With no selected car to list, the option is switched on for the caller as well and the run
    // repeated. The outcome reports it, so that the caller can follow the change.
    if (m_table.rowCount() == 0 && !options.showAll) {
        options.showAll = true;
        outcome.checkedShowAll = true;
        if (!computeOnce(options, progress, &outcome.error))
            return outcome;
    }
    outcome.computed = true;
    return outcome;
}

bool SplitAnalysis::computeOnce(SplitAnalysisOptions &options,
                                const std::function<void(const QString &)> &progress, QString *error)
{
    // Everything the database gives is read before the table is touched: a failing query keeps it.
    std::vector<SectionLogReader::CompetitorRow> competitors;
    // The reader can't be null here: compute() has already run an update with this option, and
    // that fails without a reader.
    if (options.useDatabase && !m_source.reader()->readCompetitors(competitors, error))
        return false;

    matchTrack();
    // The sort order in use is kept aside while the rows are rewritten and set again at the end,
    // so a refresh doesn't lose it. The first run has none and sorts by rank.
    QString index = m_table.currentIndex();
    if (index.isEmpty()) {
        index = QStringLiteral("Rank");
        m_sortField = index;
    }
    m_table.setCurrentIndex(QStringLiteral("Rank"));
    m_table.empty();
    m_table.setFilter(nullptr);

    // First place is entry 1, not entry 0, so an order with fewer than two entries has no leader.
    // Combined qualifying without such an entry falls back to the display order.
    if (options.combineQualifying && BestTimeOrder.size() > 1)
        m_p1Index = BestTimeOrder[1].Index;
    else
        m_p1Index = DisplayOrder.size() < 2 ? -1 : DisplayOrder[1].Index;
    m_vsCarIndex = displayIndexOf(options.vsCarNumber);

    if (options.useDatabase) {
        if (!databaseRows(options, competitors, progress, error))
            return false;
    } else {
        modelRows(options);
    }
    // The other model rows already have a lap time and rank from the competitor; these get theirs
    // from their section values.
    if (options.averageTimes || options.showByDrivers || options.useDatabase)
        rankLaps();
    // Comes after the lap ranking because a comparison with P1 looks for the row ranked 1.
    rankSections(options);
    m_table.setCurrentIndex(index);
    return true;
}

// Adds a row for each listed car of the current view. Section values come from the car's own best
// or rolling lap, or from the section log when averaging. Rolling lap wins if both options are
// set.
void SplitAnalysis::modelRows(const SplitAnalysisOptions &options)
{
    // Taking the member as an argument lets one lookup serve both kinds of lap. An invalid index
    // gives nothing, and the theoretical best then becomes the reference.
    const auto lapOf = [](int index, auto member) -> std::optional<qint64> {
        if (!DisplayCompetitors.isValidIndex(index))
            return std::nullopt;
        return (DisplayCompetitors[index].*member).LapTime;
    };
    for (const TCompetitorInfo &C : *DisplayCompetitors) {
        // A car also needs at least one lap and a rank above 0, even when all cars are shown.
        if (neverListed(C.Number) || C.Laps == 0 || (!options.showAll && !C.Selected) || C.Rank <= 0)
            continue;
        const int row = m_table.appendRow();
        m_table.setInteger(row, m_rank, options.combineQualifying ? C.QualifyingPosition : C.Rank);
        m_table.setText(row, m_no, C.Number);
        m_table.setText(row, m_class, C.Class);
        m_table.setText(row, m_engine, C.Engine);
        m_table.setText(row, m_driver, modelDriver(C));

        const TLapTimes *lap = options.bestRollingLap ? &C.BestRollingLap : &C.BestSections;
        if (options.averageTimes && !options.bestRollingLap) {
            // Only the fastest lap is known at this point; rankLaps() adds up the averaged
            // sections and fills in the lap time and both deltas.
            m_table.setInteger(row, m_fLapTime, C.FastLapTimes.LapTime);
        } else {
            const auto member =
                options.bestRollingLap ? &TCompetitorInfo::BestRollingLap : &TCompetitorInfo::BestSections;
            // P1 goes before the chosen car. For the best-sections lap, leaving out other classes
            // also compares with the chosen car, even if that comparison is off. A lap of 92500
            // against a reference of 91800 gives a delta of 700.
            std::optional<qint64> reference;
            if (options.vsP1 && m_p1Index >= 0)
                reference = lapOf(m_p1Index, member);
            else if ((options.vsCar || (!options.bestRollingLap && options.excludeOtherClasses)) &&
                     m_vsCarIndex >= 0)
                reference = lapOf(m_vsCarIndex, member);
            m_table.setInteger(row, m_lapTime, lap->LapTime);
            m_table.setInteger(row, m_deltaLap,
                               lap->LapTime - reference.value_or(TheoreticalBestLap.LapTime));
            // How much slower the fastest lap is than the lap shown: 93000 against 92500 gives
            // 500.
            m_table.setInteger(row, m_deltaFL2OL, C.FastLapTimes.LapTime - lap->LapTime);
        }

        for (qsizetype t = 0; t < Track.SectionList.size(); ++t) {
            const TSectionData &section = Track.SectionList[t];
            const SectionFields *fields = m_trackFields[size_t(t)];
            if (!fields)
                continue;
            if (options.averageTimes && !options.bestRollingLap) {
                // The fields left at their defaults ask for every driver's times, with or without
                // a lap number, and for the model's median.
                SectionTimeQuery query;
                query.number = C.Number;
                query.section = section.Name;
                query.averageCount = options.averageCount;
                query.averaging = true;
                writeAverage(row, *fields, m_source.result(query));
                continue;
            }
            const int s = m_modelSections[size_t(t)];
            // A section the model doesn't hold leaves its fields unset, unlike one that is held
            // without a time, which gets the marker value below.
            if (s < 0 || s >= lap->Sections.size())
                continue;
            const TSectionTimes &entry = lap->Sections[s];
            if (entry.SectionTime > 0) {
                m_table.setInteger(row, fields->value, entry.SectionTime);
                m_table.setInteger(row, fields->lap, entry.Lap);
                m_table.setInteger(row, fields->elapsed, entry.ElapsedTime);
                m_table.setInteger(row, fields->tod, entry.TOD);
            } else {
                // The marker is above 0, so the section ranking includes such a row, behind the
                // real times.
                m_table.setInteger(row, fields->value, NoSectionTime);
                // A missing best section of the optimal lap says lap 0; the rolling lap's says nothing.
                for (int field : {fields->lap, fields->elapsed, fields->tod}) {
                    if (options.bestRollingLap)
                        m_table.setNull(row, field);
                    else
                        m_table.setInteger(row, field, 0);
                }
            }
        }
    }
}

// Adds a row for each car or driver listed in the database, including cars the current view
// doesn't hold when all are shown. Section values come from the log and lap values from rankLaps()
// afterwards.
bool SplitAnalysis::databaseRows(const SplitAnalysisOptions &options,
                                 const std::vector<SectionLogReader::CompetitorRow> &competitors,
                                 const std::function<void(const QString &)> &progress, QString *error)
{
    QHash<QString, QString> engines; // by class + '\n' + number: the first row's
    std::set<SectionListingRow> byCompetitors;
    for (const SectionLogReader::CompetitorRow &c : competitors) {
        // The default passed to value() applies only while the key is absent, so a repeated car
        // writes back the engine it had first.
        engines.insert(c.carClass + u'\n' + c.number, engines.value(c.carClass + u'\n' + c.number, c.engine));
        // The set reduces a car entered in several sessions to one row per number and class, in
        // order of number.
        byCompetitors.insert({c.number, std::nullopt, c.carClass});
    }
    const std::set<SectionListingRow> &listing =
        options.listsByDrivers() ? m_source.lapListing() : byCompetitors;

    for (const SectionListingRow &listed : listing) {
        if (neverListed(listed.number))
            continue;
        // Looked up, never added: the model keeps only the cars of its own session.
        const int idx = displayIndexOf(listed.number);
        // A car outside the current view has no selection to check, so it appears only when all
        // cars are shown.
        if (!options.showAll && (idx < 0 || !DisplayCompetitors[idx].Selected))
            continue;
        if (progress) {
            const QString car =
                QStringLiteral("Updating ") + listed.carClass + QStringLiteral(" Car ") + listed.number;
            if (options.listsByDrivers())
                progress(car + QStringLiteral(" (") + listed.driver.value_or(QString()) +
                         QStringLiteral(") using database..."));
            else
                progress(car + QStringLiteral(" using database..."));
        }
        const int row = m_table.appendRow();
        m_table.setText(row, m_no, listed.number);
        m_table.setText(row, m_class, listed.carClass);
        m_table.setText(row, m_engine, engines.value(listed.carClass + u'\n' + listed.number));
        // A driver from the lap log goes before the model's names. A car with neither, such as one
        // from another session, leaves the field unset.
        if (options.listsByDrivers() && listed.driver)
            m_table.setText(row, m_driver, *listed.driver);
        else if (idx >= 0)
            m_table.setText(row, m_driver, teamDrivers(DisplayCompetitors[idx]));

        for (qsizetype t = 0; t < Track.SectionList.size(); ++t) {
            const TSectionData &section = Track.SectionList[t];
            const SectionFields *fields = m_trackFields[size_t(t)];
            if (!fields) {
                if (error)
                    *error = QStringLiteral("Section ") + section.Name +
                             QStringLiteral(" has no column: the track changed, Refresh the window");
                return false;
            }
            SectionTimeQuery query;
            query.number = listed.number;
            query.section = section.Name;
            // The assignment fills the outer optional even when the driver is NULL, so that row
            // asks for the times without a driver and not for everyone's.
            if (options.showByDrivers)
                query.driver = listed.driver;
            query.lapRequired = true;
            query.averageCount = options.averageCount;
            query.averaging = options.averageTimes;
            query.mode = SectionAverageMode::Database;
            const SectionTimeResult result = m_source.result(query);
            writeAverage(row, *fields, result);
            // With a count above 1 the value is an average over several times, and no single lap
            // is given for it. A single best or a share such as 0.25 does get the lap, elapsed
            // time and time of day of the last time taken.
            if (options.averageTimes && options.averageCount > 1)
                continue;
            if (result.lap)
                m_table.setInteger(row, fields->lap, *result.lap);
            if (result.elapsed)
                m_table.setInteger(row, fields->elapsed, *result.elapsed);
            if (result.tod)
                m_table.setInteger(row, fields->tod, *result.tod);
        }
    }
    return true;
}

// Deviation and median exist only from two times on; with fewer their fields are not written. A
// section without times still gets the 999999 marker as its value.
void SplitAnalysis::writeAverage(int row, const SectionFields &fields, const SectionTimeResult &result)
{
    const SectionAverage &average = result.average;
    m_table.setInteger(row, fields.value, average.value);
    m_table.setInteger(row, fields.t05, average.t05);
    m_table.setInteger(row, fields.t10, average.t10);
    if (average.sd)
        m_table.setInteger(row, fields.sd, *average.sd);
    if (average.median)
        m_table.setInteger(row, fields.median, *average.median);
}

// Adds up each row's section values to a lap time and ranks the rows by it, replacing any lap
// time, delta and rank set before. Equal totals keep the order in which the rows were added.
void SplitAnalysis::rankLaps()
{
    std::vector<int> withTotal;
    std::vector<int> withoutTotal;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        qint64 total = 0;
        for (qsizetype t = 0; t < Track.SectionList.size(); ++t) {
            // Only sections that make up the lap are added; others could cover the same stretch
            // twice or lie outside it.
            if (!CountsTowardTheoreticalBest(Track.SectionList[t]))
                continue;
            const SectionFields *fields = m_trackFields[size_t(t)];
            // One missing value cancels the whole total, because a sum over part of the lap would
            // beat every complete one.
            const std::optional<qint64> value = fields ? positive(m_table, row, fields->value) : std::nullopt;
            if (!value) {
                total = 0;
                break;
            }
            total += *value;
        }
        m_table.setInteger(row, m_lapTime, total);
        // Three cases: no total gives 0, no fastest lap gives null, otherwise the difference.
        // Database rows never have a fastest lap written, so with a total they end up null.
        if (total < 1)
            m_table.setInteger(row, m_deltaFL2OL, 0);
        else if (m_table.isNull(row, m_fLapTime))
            m_table.setNull(row, m_deltaFL2OL);
        else
            m_table.setInteger(row, m_deltaFL2OL, m_table.integer(row, m_fLapTime) - total);
        (total < 1 ? withoutTotal : withTotal).push_back(row);
    }
    // A row without a lap total ranks after every row with one and is no reference: compared with 0,
    // every other row's delta would be its own total.
    std::stable_sort(withTotal.begin(), withTotal.end(), [this](int a, int b) {
        return m_table.integer(a, m_lapTime) < m_table.integer(b, m_lapTime);
    });
    // Totals of 90000 and 90400 plus a row without one give deltas of 0, 400 and null, and ranks
    // 1, 2 and 3.
    const qint64 reference = withTotal.empty() ? 0 : m_table.integer(withTotal.front(), m_lapTime);
    int position = 0;
    for (int row : withTotal) {
        m_table.setInteger(row, m_deltaLap, m_table.integer(row, m_lapTime) - reference);
        m_table.setInteger(row, m_rank, ++position);
    }
    for (int row : withoutTotal) {
        m_table.setNull(row, m_deltaLap);
        m_table.setInteger(row, m_rank, ++position);
    }
}

// Ranks the rows separately in each section and writes their distance to one reference time, then
// sets the filter that decides which rows show. Rows without a value above 0 get neither rank nor
// delta.
void SplitAnalysis::rankSections(const SplitAnalysisOptions &options)
{
    const SectionFields *last = nullptr;
    for (const SectionFields *fields : m_trackFields) {
        if (!fields)
            continue;
        last = fields;
        std::vector<int> ranked;
        for (int row = 0; row < m_table.rowCount(); ++row)
            if (positive(m_table, row, fields->value))
                ranked.push_back(row);
        // Sorts row numbers and not the table itself, so every section can have its own order.
        // Equal times keep row order but still get different ranks.
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
            return m_table.integer(a, fields->value) < m_table.integer(b, fields->value);
        });

        qint64 reference = 0;
        if (options.vsP1) {
            // Finds P1 by the rank written in this run, so its row may be another car than the one
            // behind m_p1Index.
            const int p1 = m_table.locate({m_rank}, {1});
            reference = p1 >= 0 ? m_table.integer(p1, fields->value) : 0;
        } else if (options.vsCar && !options.vsCarNumber.isEmpty() && m_vsCarIndex >= 0) {
            const int car = m_table.locate({m_no}, {options.vsCarNumber});
            reference = car >= 0 ? m_table.integer(car, fields->value) : 0;
        } else if (!ranked.empty()) {
            reference = m_table.integer(ranked.front(), fields->value);
        }
        int position = 0;
        // The rank follows the time, whatever the reference. Against 30200, times of 30100 and
        // 30250 get deltas of -100 and 50, so a negative delta is faster than the reference.
        for (int row : ranked) {
            m_table.setInteger(row, fields->rank, ++position);
            m_table.setInteger(row, fields->delta, m_table.integer(row, fields->value) - reference);
        }
    }
    // The grid lists the rows with a time in the last section (a missing one holds 999999 and shows).
    if (last)
        m_table.setFilter([field = last->value](const ResultTable &table, int row) {
            return !table.isNull(row, field) && table.integer(row, field) > 0;
        });
}
