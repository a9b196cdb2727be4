/*
 * Fills a table with one row per listed car: its best lap, the gap to a reference, the lap's
 * sections and its weather. compute() first drops caches that no longer fit their source or tow
 * rule, brings the lap log up to date in database mode, then has computeOnce() fill the rows from
 * the log or from the display model, rank the sections and hide cars without a usable time. A long
 * log may take several calls, during which the outcome says it is still reading and the table
 * stays as it was. Field numbers come from makeTable(), so it must run before rows are written.
 */
#include "windows/laps/BestLapAnalysis.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <cmath>

namespace {

using T = ResultTable;

constexpr qint64 TimeOfDayLimit = 864000000;

// Entry 0 of an order is not a place; the leader is order[1], so an order needs two entries before
// it can be read.
bool usable(const TArrayOfScoreboard &order)
{
    return order.size() > 1;
}

// The size test comes first because order[1] is read right after it.
bool inDisplay(const TArrayOfScoreboard &order)
{
    return usable(order) && DisplayCompetitors.isValidIndex(order[1].Index);
}

// Only the number of sections is compared; a section with a time of 0 still counts.
bool hasEverySection(const TLapTimes &lap)
{
    return lap.Sections.size() == Track.SectionList.size();
}

// This test is for cars from the database; modelRows() has its own, which skips "Pos" and not
// every number starting with P.
bool neverListed(const QString &number)
{
    return number.startsWith(u'P') || number.startsWith(QStringLiteral("UN"));
}

// The first car of the display view with exactly that number; -1 when none. Never adds one.
int displayIndexOf(const QString &number)
{
    for (qsizetype i = 0; i < DisplayCompetitors.size(); ++i)
        if (DisplayCompetitors[i].Number == number)
            return int(i);
    return -1;
}

} // namespace

BestLapOptions BestLapOptions::fromModel()
{
    // Only the tow rule comes from the model's settings; the other options keep their defaults.
    BestLapOptions options;
    options.towFilter = TowFilter;
    options.towThreshold = TowThreshold;
    return options;
}

// Decides which sections get a column, while SectionFillFilter() decides which columns get values.
// They differ for mixed types: one with both P and T passes here if it has a length, but is
// refused there, so its column exists and stays unfilled. A section without length gets no column
// at all.
bool SectionColumnFilter(const TSectionData &section)
{
    const QString &type = section.Type;
    const bool kind = (type.contains(u'S') && !type.contains(u'P')) || type.contains(u'C') ||
                      type.contains(u'T') || type.contains(u'I');
    return kind && section.Length > 0;
}

bool SectionFillFilter(const TSectionData &section)
{
    const QString &type = section.Type;
    return !type.contains(u'P') &&
           (type.contains(u'S') || type.contains(u'C') || type.contains(u'I') || type.contains(u'T'));
}

QString BestLapTitle(const BestLapOptions &options, bool undocked, const QString &sessionName,
                     double sessionSeconds, int ticksPerMs)
{
    // The session name, time and tow threshold are added only for an undocked window with a
    // running clock.
    const bool full = undocked && sessionSeconds > 0;
    const QString at = QStringLiteral("[") + sessionName + QStringLiteral(" at ") +
                       SecondsToTimeText(sessionSeconds, true, 3) + u']';
    if (options.towFilter) {
        const QString title = QStringLiteral("F4 - Best Non-Tow Lap Analysis");
        if (!full)
            return title;
        // The threshold is in ticks: 15000 at 10 ticks per ms is 1.5 seconds. A tick rate of 0
        // counts as 1, which avoids a division by zero.
        const double threshold = options.towThreshold / 1000.0 / std::max(ticksPerMs, 1);
        return title + QStringLiteral(" (") + FormatFixed(threshold, 6, 2) + QStringLiteral(" ) ") + at;
    }
    const QString title = QStringLiteral("F4 - Best Lap Analysis");
    return full ? title + u' ' + at : title;
}

// Picks the lap that gaps and section deltas are measured against, in falling order of preference:
// the best-time leader's lap in combined qualifying, the lap of the display order's leader (in a
// race, of the best-time leader), and last the theoretical best lap. With the tow filter on, the
// leading non-tow lap takes the place of either car's lap, but the section check is still made on
// the fast lap.
TLapTimes ChooseBaseLap(bool combineQualifying, bool towFilter)
{
    const bool nonTow = towFilter && usable(NonTowLapOrder) && NonTowLapOrder[1].Index >= 0 &&
                        NonTowLapOrder[1].Index < DisplayCompetitors.size();
    // Indexes without a check, so it may be called only when nonTow is true.
    const auto nonTowLap = [] { return DisplayCompetitors[NonTowLapOrder[1].Index].BestNonTowLapTimes; };
    // The leader's index must be valid in both lists, because the sections are checked on the live
    // car and the lap is taken from the display car.
    if (combineQualifying && DisplaySessionInfo.RunType == u"Q" && inDisplay(BestTimeOrder) &&
        LiveCompetitors.isValidIndex(BestTimeOrder[1].Index) &&
        hasEverySection(LiveCompetitors[BestTimeOrder[1].Index].FastLapTimes))
        return nonTow ? nonTowLap() : DisplayCompetitors[BestTimeOrder[1].Index].FastLapTimes;
    if (inDisplay(*DisplayOrder) && hasEverySection(DisplayCompetitors[DisplayOrder[1].Index].FastLapTimes)) {
        if (nonTow)
            return nonTowLap();
        if (inDisplay(BestTimeOrder) && DisplaySessionInfo.RunType == u"R")
            return DisplayCompetitors[BestTimeOrder[1].Index].FastLapTimes;
        return DisplayCompetitors[DisplayOrder[1].Index].FastLapTimes;
    }
    return TheoreticalBestLap;
}

// With no fields left, the next compute() makes the table again even when it is not asked for a
// rebuild.
void BestLapAnalysis::clear()
{
    // The table goes with its fields: the next session's track may have other sections.
    m_table.drop();
    m_sections.clear();
    m_scans.clear();
    m_log.reset();
}

// True when compute() would have to read the log from its beginning. A log read elsewhere can then
// be handed over with adoptLog().
bool BestLapAnalysis::readsTheLogAnew(const BestLapOptions &options, const BestLapLogReader *reader) const
{
    return options.useDatabase && reader && (reader != m_logReader || !m_log.hasRead());
}

void BestLapAnalysis::adoptLog(BestLapLog &&read, const BestLapLogReader *reader)
{
    m_log = std::move(read);
    // The reader is stored with its log; otherwise the next compute() would see a different reader
    // and throw the adopted log away.
    m_logReader = reader;
}

// A scan never goes back over laps it has passed, so this is needed when such laps have changed;
// the next chooseLap() that excludes push-to-pass then starts again at lap 1.
void BestLapAnalysis::forgetLaps()
{
    m_scans.clear();
}

// Sets all the field numbers anew and lists in m_sections the track sections that got a column.
// Anything kept from an earlier table, rows or field numbers, is void afterwards.
void BestLapAnalysis::makeTable()
{
    m_table.drop();
    m_sections.clear();
    m_table.addField(QStringLiteral("IDX"), T::AutoIncrement);
    m_rank = m_table.addField(QStringLiteral("Rank"), T::Integer);
    m_no = m_table.addField(QStringLiteral("No"), T::Text, 4);
    m_sessionCode = m_table.addField(QStringLiteral("SessionCode"), T::Text, 4);
    m_driver = m_table.addField(QStringLiteral("Driver"), T::Text, 80);
    m_bestTime = m_table.addField(QStringLiteral("BestTime"), T::LargeInt);
    m_delta = m_table.addField(QStringLiteral("Delta"), T::Integer);
    m_fl = m_table.addField(QStringLiteral("FL"), T::Integer);
    m_elapsed = m_table.addField(QStringLiteral("ElapsedTime"), T::LargeInt);
    m_tod = m_table.addField(QStringLiteral("TOD"), T::LargeInt);
    m_laps = m_table.addField(QStringLiteral("Laps"), T::Integer);
    m_lapTime = m_table.addField(QStringLiteral("LapTime"), T::LargeInt);
    m_average = m_table.addField(QStringLiteral("Average"), T::Integer);
    m_deltaFL = m_table.addField(QStringLiteral("\u00b1 FLT"), T::Integer);
    m_pts = m_table.addField(QStringLiteral("PTS"), T::Integer);
    m_pTime = m_table.addField(QStringLiteral("PTime"), T::Integer);
    m_deltaPT = m_table.addField(QStringLiteral("\u00b1 PT"), T::Integer);
    m_engine = m_table.addField(QStringLiteral("Engine"), T::Text, 20);
    m_tow = m_table.addField(QStringLiteral("Tow"), T::Integer);
    m_p2p = m_table.addField(QStringLiteral("P2P"), T::Integer);
    // Database mode keeps the lap log's tow mark beside the gap; nothing shows it.
    m_towLap = m_table.addField(QStringLiteral("TowLap"), T::Boolean);
    m_table.addIndex(QStringLiteral("Rank"), {{m_rank}});
    m_table.addIndex(QStringLiteral("BestTime"), {{m_bestTime}});
    // Equal best times are ordered by elapsed time, then by car number.
    m_table.addIndex(QStringLiteral("QRank"), {{m_bestTime}, {m_elapsed}, {m_no}});

    if (Track.Sections > 1) {
        for (qsizetype i = 0; i < Track.SectionList.size(); ++i) {
            const TSectionData &section = Track.SectionList[i];
            // A section named like a field already there, be it a fixed column or an earlier
            // section, gets no column of its own.
            if (!SectionColumnFilter(section) || section.Name.isEmpty() ||
                m_table.fieldIndex(section.Name) >= 0)
                continue;
            // The suffix is the section's index in the track's list, not its place among the
            // columns: index 3 gives "Delta3" and "SR3" even when sections before it were skipped.
            const QString n = QString::number(i);
            SectionFields fields;
            fields.track = int(i);
            fields.name = section.Name;
            fields.value = m_table.addField(section.Name, T::Integer);
            m_table.addIndex(section.Name, {{fields.value}});
            if (m_table.fieldIndex(QString(QStringLiteral("Delta") + n)) < 0)
                fields.delta = m_table.addField(QStringLiteral("Delta") + n, T::Integer);
            if (m_table.fieldIndex(QString(QStringLiteral("SR") + n)) < 0)
                fields.rank = m_table.addField(QStringLiteral("SR") + n, T::Integer);
            m_sections.push_back(fields);
        }
    }
    m_track = m_table.addField(QStringLiteral("Track"), T::Float);
    m_ambient = m_table.addField(QStringLiteral("Ambient"), T::Float);
    m_humidity = m_table.addField(QStringLiteral("Humidity"), T::Float);
    m_pressure = m_table.addField(QStringLiteral("Pressure"), T::Float);
    m_windSpeed = m_table.addField(QStringLiteral("WindSpeed"), T::Float);
    m_windDirection = m_table.addField(QStringLiteral("WindDirection"), T::Text, 10);
    m_table.setCurrentIndex(QStringLiteral("Rank"));
}

// The options are changed in place when no car would show. The outcome has computed set only when
// the table was filled; an error or an unfinished log returns before that.
LapAnalysisOutcome BestLapAnalysis::compute(BestLapOptions &options, Refresh kind, BestLapLogReader *reader)
{
    LapAnalysisOutcome outcome;
    // A switch between the live model and the replay copy, or another tow rule, scans the laps again.
    const std::pair<bool, qint32> tow{options.towFilter, options.towThreshold};
    // The address of the competitor list tells the two sources apart. Scan results are lap indexes
    // into one source under one tow rule, so they cannot be carried over to another.
    if (m_viewSource != &*DisplayCompetitors || m_scanTow != tow) {
        m_viewSource = &*DisplayCompetitors;
        m_scanTow = tow;
        m_scans.clear();
    }
    // Rows from another reader must not mix with the log held.
    if (reader != m_logReader) {
        m_log.reset();
        m_logReader = reader;
    }
    if (options.useDatabase && reader) {
        if (!m_log.update(*reader, options.towFilter, options.towThreshold, &outcome.error, m_rowsPerStep))
            return outcome;
        outcome.reading = !m_log.hasReadAll();
        // Leaving here keeps the previous table on show; the caller has to call again until the
        // whole log is read.
        if (outcome.reading)
            return outcome;
    }
    if (kind == Rebuild || m_table.fieldCount() == 0)
        makeTable();
    if (!computeOnce(options, reader, &outcome.error))
        return outcome;
    // The view holds only rows with a usable time, so this also catches selected cars that have
    // not set one. All cars are then listed, and the flag tells the caller that the option was
    // switched on.
    if (m_table.viewCount() == 0 && !options.showAll) {
        options.showAll = true;
        outcome.checkedShowAll = true;
        if (!computeOnce(options, reader, &outcome.error))
            return outcome;
    }
    outcome.computed = true;
    return outcome;
}

// Refills the whole table. The sort index in use is set aside and restored at the end, and the
// filter is taken off, so that ranking in between works on all rows in a known order.
bool BestLapAnalysis::computeOnce(const BestLapOptions &options, BestLapLogReader *reader, QString *error)
{
    // The database is read before the table is touched: a failing query keeps it.
    std::vector<BestLapLogReader::CarRow> cars;
    if (options.useDatabase) {
        if (!reader) {
            if (error)
                *error = QStringLiteral("No session database is open");
            return false;
        }
        if (!reader->readCars(cars, error))
            return false;
    }
    m_base = ChooseBaseLap(options.combineQualifying, options.towFilter);
    const QString index = m_table.currentIndex().isEmpty() ? QStringLiteral("Rank") : m_table.currentIndex();
    m_table.setCurrentIndex(QStringLiteral("Rank"));
    m_table.setFilter(nullptr);
    m_table.empty();
    if (options.useDatabase) {
        for (const BestLapLogReader::CarRow &car : cars) {
            if (neverListed(car.number))
                continue;
            const int idx = displayIndexOf(car.number);
            // A car that is in the log but not in the display view has no selection state, so it
            // is listed only with showAll.
            if (!options.showAll && (idx < 0 || !DisplayCompetitors[idx].Selected))
                continue;
            const BestLapLog::Best *best = m_log.best(car.number);
            // The log holds no best lap for this car, so it gets no row.
            if (!best)
                continue;
            const BestLapLogReader::LapRow &lap = best->row;
            const int row = m_table.appendRow();
            m_table.setText(row, m_no, car.number);
            m_table.setText(row, m_driver, lap.driver);
            m_table.setInteger(row, m_bestTime, lap.lapTime);
            m_table.setInteger(row, m_fl, lap.lap);
            m_table.setInteger(row, m_tow, lap.minGapOnStraights);
            m_table.setInteger(row, m_elapsed, lap.elapsed);
            m_table.setInteger(row, m_tod, lap.tod);
            m_table.setText(row, m_sessionCode, lap.sessionCode);
            if (lap.towLap)
                m_table.setBoolean(row, m_towLap, *lap.towLap);
            writeWeather(row, lap.trackTemp, lap.ambTemp, lap.humidity, lap.pressure, lap.windSpeed,
                         lap.windDirection);
            for (const SectionFields &fields : m_sections) {
                if (!SectionFillFilter(Track.SectionList[fields.track]))
                    continue;
                // Sections are matched by name. A missing one is written as 0, which
                // rankSections() passes over, so its delta and rank stay at the 0 set here.
                m_table.setInteger(row, fields.value, best->sections.value(fields.name, 0));
                m_table.setInteger(row, fields.delta, 0);
                m_table.setInteger(row, fields.rank, 0);
            }
        }
        // Ranked by best time over every session; deltas to the fastest.
        m_table.setCurrentIndex(QStringLiteral("BestTime"));
        const std::vector<int> &byTime = m_table.viewRows();
        // A copy, so that the loop does not walk the table's own list while it writes to the rows.
        const std::vector<int> rows(byTime.begin(), byTime.end());
        const qint64 fastest = rows.empty() ? 0 : m_table.integer(rows.front(), m_bestTime);
        int position = 0;
        for (int row : rows) {
            // Ranks are counted without gaps or ties: two cars with the same time get consecutive
            // ranks.
            m_table.setInteger(row, m_rank, ++position);
            // With a fastest time of 600000, a car at 601500 gets a delta of 1500 and the fastest
            // gets 0.
            m_table.setInteger(row, m_delta, m_table.integer(row, m_bestTime) - fastest);
        }
    } else {
        modelRows(options);
    }
    rankSections(options);
    m_table.setCurrentIndex(index);
    showTimedRows();
    return true;
}

// Returns the lap to show and its number, or nullptr and 0 when there is none. The pointer leads
// into the car itself, so it must not outlive a change to its laps. Excluding push-to-pass needs a
// scan of the lap list; the other two cases use the best lap the model already keeps.
std::pair<const TLapTimes *, int> BestLapAnalysis::chooseLap(const TCompetitorInfo &car,
                                                             const BestLapOptions &options)
{
    const TLapTimesArray &laps = car.LapList;
    if (options.excludeP2P) {
        PushToPassScan &scan = m_scans[car.Number];
        // The lap count can run ahead of the list, so the smaller bound wins.
        const qsizetype last = std::min<qsizetype>(car.Laps, laps.size() - 1);
        // Goes on where the last scan stopped: with lastScanned at 12 and 14 laps done, only laps
        // 13 and 14 are examined. It starts at 1 at the earliest because each lap is compared with
        // the one before it.
        for (int i = std::max(1, scan.lastScanned + 1); i <= last; ++i) {
            const TLapTimes &lap = laps[i];
            // PushToPass is a running count, so a lap without use has the same value as its
            // predecessor.
            const bool noPushToPass = lap.PushToPass == laps[i - 1].PushToPass;
            const bool noTow = !options.towFilter || lap.MinGapOnStraights > options.towThreshold;
            // Strictly faster: the earlier of equal laps stays.
            if (noPushToPass && noTow &&
                (scan.chosen == 0 || laps[scan.chosen].LapTime == 0 ||
                 lap.LapTime < laps[scan.chosen].LapTime))
                scan.chosen = i;
            scan.lastScanned = i;
        }
        // The choice may date from an earlier call, so it is checked against the list as it is
        // now.
        if (scan.chosen > 0 && scan.chosen < laps.size())
            return {&laps[scan.chosen], scan.chosen};
        return {nullptr, 0};
    }
    if (options.towFilter)
        return {&car.BestNonTowLapTimes, car.BestNonTowLap};
    if (car.FastLap >= 0 && car.FastLap < laps.size())
        return {&laps[car.FastLap], car.FastLap};
    return {nullptr, 0};
}

// Adds the rows from the display model. Unlike database mode, ranks are taken from the model, and
// gaps are measured to the base lap and not to the fastest listed car.
void BestLapAnalysis::modelRows(const BestLapOptions &options)
{
    const bool withSections = Track.SSections > 1;
    for (const TCompetitorInfo &C : *DisplayCompetitors) {
        if (C.Number.startsWith(QStringLiteral("Pos")) || C.Number.startsWith(QStringLiteral("UN")) ||
            C.Rank < 1 || (!options.showAll && !C.Selected))
            continue;
        const auto [chosen, n] = chooseLap(C, options);
        // A car without a chosen lap still gets a row, filled from this default lap and with 0 as
        // its lap number.
        static const TLapTimes none;
        const TLapTimes &lap = chosen ? *chosen : none;
        const int row = m_table.appendRow();
        // The tow filter goes before combined qualifying when both are on.
        m_table.setInteger(row, m_rank,
                           options.towFilter           ? C.NonTowRank
                           : options.combineQualifying ? C.QualifyingPosition
                                                       : C.Rank);
        // Padding lets numbers sort as text: "9" becomes "  9" and comes before " 12".
        m_table.setText(row, m_no, PadLeft(C.Number, 3, u' '));
        m_table.setText(row, m_driver, C.Driver.trimmed());
        m_table.setInteger(row, m_bestTime, lap.LapTime);
        // Negative when the car was faster than the base lap: 600500 against 601000 gives -500.
        m_table.setInteger(row, m_delta, lap.LapTime - m_base.LapTime);
        m_table.setInteger(row, m_fl, n);
        m_table.setInteger(row, m_elapsed, lap.ElapsedTime);
        // A time of day at or above the limit is not written, so the cell stays unset.
        if (lap.TOD < TimeOfDayLimit)
            m_table.setInteger(row, m_tod, lap.TOD);
        m_table.setInteger(row, m_laps, C.Laps);
        m_table.setInteger(row, m_lapTime, C.LapTime);
        m_table.setInteger(row, m_average, C.AverageLapTime);
        m_table.setInteger(row, m_deltaFL, C.LapTime - lap.LapTime);
        m_table.setInteger(row, m_pts, C.Points);
        m_table.setInteger(row, m_pTime, C.PrevBestTime);
        m_table.setInteger(row, m_deltaPT, C.LapTime - C.PrevBestTime);
        m_table.setText(row, m_engine, C.Engine);
        m_table.setInteger(row, m_tow, lap.MinGapOnStraights);
        const bool inList = n > 0 && n < C.LapList.size();
        // The count falls as push-to-pass is used: 200 after the lap before and 185 after this one
        // gives 15. A count that went up gives 0. Lap n - 1 must exist, hence the test for n > 0.
        m_table.setInteger(row, m_p2p,
                           inList ? std::max(0, C.LapList[n - 1].PushToPass - C.LapList[n].PushToPass) : 0);
        writeWeather(row, lap.TrackTemp, lap.AmbTemp, lap.Humidity, lap.Pressure, lap.WindSpeed,
                     lap.WindDirection);
        if (!withSections)
            continue;
        for (const SectionFields &fields : m_sections) {
            if (!SectionFillFilter(Track.SectionList[fields.track]) || fields.delta < 0 || fields.rank < 0)
                continue;
            const int i = fields.track;
            // The base lap must have this section too; otherwise the cell takes MissingSection
            // even if the car has a time.
            const bool timed =
                i < lap.Sections.size() && lap.Sections[i].SectionTime > 0 && i < m_base.Sections.size();
            m_table.setInteger(row, fields.value, timed ? lap.Sections[i].SectionTime : MissingSection);
        }
    }
}

// Serves both modes. A value that is absent leaves its cell unset. Inputs are in US units and
// converted for a metric session: 86 degrees becomes 30, and a pressure of 30 becomes about 101.6.
// Humidity is a fraction and is shown as a percentage, 0.45 as 45, in either system.
void BestLapAnalysis::writeWeather(int row, std::optional<double> track, std::optional<double> ambient,
                                   std::optional<double> humidity, std::optional<double> pressure,
                                   std::optional<double> windSpeed,
                                   const std::optional<QString> &windDirection)
{
    const bool metric = DisplaySessionInfo.Metric;
    const auto celsius = [metric](double f) { return metric ? (f - 32) * 5 / 9 : f; };
    if (track)
        m_table.setNumber(row, m_track, celsius(*track));
    if (ambient)
        m_table.setNumber(row, m_ambient, celsius(*ambient));
    if (humidity)
        m_table.setNumber(row, m_humidity, *humidity * 100);
    if (pressure)
        m_table.setNumber(row, m_pressure, metric ? *pressure * 3.386389 : *pressure);
    if (windSpeed)
        m_table.setNumber(row, m_windSpeed, metric ? *windSpeed * KmPerMile : *windSpeed);
    if (windDirection)
        m_table.setText(row, m_windDirection, *windDirection);
}

// For each filled section, sorts the rows that have a time and writes their rank and delta. It
// needs all rows present and m_base chosen, and goes through the rows directly, not through the
// filtered view.
void BestLapAnalysis::rankSections(const BestLapOptions &options)
{
    const double u = std::max(DisplaySessionInfo.TicksPerMs, 1);
    const double k = DisplaySessionInfo.Metric ? KmPerMile : 1.0;
    for (const SectionFields &fields : m_sections) {
        const TSectionData &section = Track.SectionList[fields.track];
        if (!SectionFillFilter(section))
            continue;
        const int s = FindSection(Track, fields.name);
        // A section that is not found gets length 0, which makes its speed deltas 0.
        const double length = s >= 0 ? Track.SectionList[s].Length : 0;
        std::vector<int> ranked;
        for (int row = 0; row < m_table.rowCount(); ++row)
            if (m_table.integer(row, fields.value) > 0)
                ranked.push_back(row);
        if (ranked.empty())
            continue;
        // A stable sort keeps cars with equal times in row order, so their ranks are the same at
        // each refresh of the same rows.
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
            return m_table.integer(a, fields.value) < m_table.integer(b, fields.value);
        });
        const int i = fields.track;
        const qint64 fastest = m_table.integer(ranked.front(), fields.value);
        // The base lap's section is the reference unless the options ask for the best one or the
        // base lap has no time there; then it is the fastest among the listed cars, whose own
        // delta is 0.
        const bool ownBase =
            i < m_base.Sections.size() && m_base.Sections[i].SectionTime > 0 && !options.deltaVsBestSection;
        const qint32 b = qint32(ownBase ? m_base.Sections[i].SectionTime : fastest);
        // Sections with T in their type are compared by speed whatever the option says.
        const bool speed = options.showSpeed || section.Type.contains(u'T');
        int position = 0;
        for (int row : ranked) {
            const double v = double(m_table.integer(row, fields.value));
            qint64 delta = 0;
            // The speed delta is in thousandths and positive when faster, while the time delta is
            // in ticks and negative when faster. With length 0.5, 10 ticks per ms and no metric
            // units, 100000 ticks is a speed of 180 and a reference of 112500 is 160, so the delta
            // is 20000; as a time it would be -12500.
            if (b > 0)
                delta = speed ? qint64(std::llround(length * k * (1 / v - 1.0 / b) * 3600000 * u * 1000))
                              : qint64(v) - b;
            m_table.setInteger(row, fields.delta, delta);
            m_table.setInteger(row, fields.rank, ++position);
        }
    }
}

// Hides rows whose best time is unset, not positive, or 36000000 ticks and more. They stay in the
// table, and their sections have already been ranked; compute() reads the view count that results
// from this.
void BestLapAnalysis::showTimedRows()
{
    // The field number is captured by value because the table keeps the filter after this call
    // returns.
    m_table.setFilter([field = m_bestTime](const ResultTable &table, int row) {
        const qint64 best = table.integer(row, field);
        return !table.isNull(row, field) && best > 0 && best < 36000000;
    });
}
