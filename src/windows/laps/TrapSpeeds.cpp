/*
 * Fills a table with one row per car and a group of fields per speed trap, then ranks the cars
 * within each displayed trap. compute() builds the fields when asked or when there are none yet,
 * then fills the rows, and fills them a second time if the first pass lists no car. The field
 * numbers kept in m_traps tie the steps together: makeTable() sets them, computeOnce() writes
 * through them, and rank() reads the times back. The lap scans are stored by position in m_traps,
 * so both must be reset together.
 */
#include "windows/laps/TrapSpeeds.h"

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"

#include <algorithm>

namespace {

using T = ResultTable;

// Driver stands alone unless it is empty or a slash appears in either name part: "A" and "B/C"
// give "A B/C", while "A" and "B" give "B".
QString driverText(const TCompetitorInfo &C)
{
    if (C.Driver.isEmpty() || QString(C.FirstName + C.Driver).contains(u'/'))
        return C.FirstName + u' ' + C.Driver;
    return C.Driver;
}

} // namespace

void TrapSpeeds::clear()
{
    m_table.empty();
    m_scans.clear();
}

void TrapSpeeds::makeTable()
{
    m_table.drop();
    m_traps.clear();
    // A scan is found by its trap's position in m_traps, so scans from an earlier trap list would
    // be read for the wrong trap.
    m_scans.clear();
    m_table.addField(QStringLiteral("IDX"), T::AutoIncrement);
    m_rank = m_table.addField(QStringLiteral("Rank"), T::Integer);
    m_nr = m_table.addField(QStringLiteral("Nr"), T::Text, 4);
    m_engine = m_table.addField(QStringLiteral("Engine"), T::Text, 20);
    m_driver = m_table.addField(QStringLiteral("Driver"), T::Text, 80);
    m_lapTime = m_table.addField(QStringLiteral("LapTime"), T::Integer);
    m_table.addField(QStringLiteral("DeltaLap"), T::Integer);
    m_topSpeed = m_table.addField(QStringLiteral("TopSpeed"), T::Float);
    m_table.addIndex(QStringLiteral("Rank"), {{m_rank}});
    m_table.addIndex(QStringLiteral("LapTime"), {{m_lapTime}});
    m_table.addIndex(QStringLiteral("TopSpeed"), {{m_topSpeed, true}});
    for (qsizetype i = 0; i < Track.SpeedTraps.size(); ++i) {
        Trap trap;
        trap.position = int(i);
        trap.name = Track.SpeedTraps[i].Name;
        trap.section = FindSection(Track, trap.name);
        // A trap whose name is already a field is left out, which covers two traps of one name and
        // a trap named like a fixed field such as "Rank".
        if (trap.name.isEmpty() || trap.section < 0 || m_table.fieldIndex(trap.name) >= 0)
            continue;
        const TSectionData &section = Track.SectionList[trap.section];
        trap.length = section.Length;
        trap.pit = section.Type.contains(u'P');
        if (trap.length <= 0)
            continue;
        // The number is the place in Track.SpeedTraps, not in m_traps: if trap 1 is skipped, the
        // fields run Delta0, Delta2.
        const QString n = QString::number(i);
        trap.value = m_table.addField(trap.name, T::Integer);
        trap.delta = m_table.addField(QStringLiteral("Delta") + n, T::Float);
        trap.rank = m_table.addField(QStringLiteral("SR") + n, T::Integer);
        trap.lap = m_table.addField(u'S' + n + QStringLiteral("_Lap"), T::Integer);
        trap.elapsed = m_table.addField(u'S' + n + QStringLiteral("_ElapsedTime"), T::LargeInt);
        trap.tod = m_table.addField(u'S' + n + QStringLiteral("_TOD"), T::LargeInt);
        m_table.addIndex(trap.name, {{trap.value}});
        m_traps.push_back(trap);
    }
    m_table.setCurrentIndex(QStringLiteral("Rank"));
}

TrapSpeedOutcome TrapSpeeds::compute(TrapSpeedOptions &options, Refresh kind)
{
    TrapSpeedOutcome outcome;
    if (kind == Rebuild || m_table.fieldCount() == 0)
        makeTable();
    // Another view (live or replay) has other laps: the scans start again.
    if (m_viewSource != &*DisplayCompetitors) {
        // The address serves just for comparison with the next call's view and is not read
        // through.
        m_viewSource = &*DisplayCompetitors;
        m_scans.clear();
    }
    computeOnce(options);
    if (m_table.viewCount() == 0 && !options.showAll) {
        // This writes to the caller's options, so the setting stays on for later calls. The second
        // pass can still end empty, since cars without laps or rank are left out there too.
        options.showAll = true;
        outcome.checkedShowAll = true;
        computeOnce(options);
    }
    return outcome;
}

// Finds the car's quickest lap through the trap by continuing from the stored scan. The result
// points into the car's LapList, and is null while no lap has a time above 0.
const TSectionTimes *TrapSpeeds::bestOverLaps(const TCompetitorInfo &car, const Trap &trap)
{
    std::vector<Scan> &scans = m_scans[car.Number];
    scans.resize(m_traps.size());
    // The position comes from pointer arithmetic, so trap must be an element of m_traps itself,
    // not a copy.
    Scan &scan = scans[size_t(&trap - m_traps.data())];
    const TLapTimesArray &laps = car.LapList;
    // A lap list shorter than the remembered lap means the laps were replaced, so the scan starts
    // over.
    if (scan.lap >= laps.size())
        scan = {};
    const auto timeAt = [&](int lap) -> qint64 {
        const TSectionTimes *entry =
            lap >= 0 && lap < laps.size() ? laps[lap].sectionEntry(trap.section) : nullptr;
        return entry ? entry->SectionTime : 0;
    };
    for (int i = std::min<int>(scan.lastScanned, int(laps.size())); i < laps.size(); ++i) {
        const qint64 t = timeAt(i);
        // The highest speed is the smallest time; the earliest lap keeps it on equal times.
        if (t > 0 && (scan.lap < 0 || t < timeAt(scan.lap)))
            scan.lap = i;
        // Storing i rather than i + 1 makes the next call read this lap again, so a time that
        // arrives late still counts.
        scan.lastScanned = i;
    }
    return scan.lap >= 0 ? laps[scan.lap].sectionEntry(trap.section) : nullptr;
}

void TrapSpeeds::computeOnce(const TrapSpeedOptions &options)
{
    // The rows are filled under the Rank index, and the index that was current is put back at the
    // end.
    const QString index = m_table.currentIndex().isEmpty() ? QStringLiteral("Rank") : m_table.currentIndex();
    m_table.setCurrentIndex(QStringLiteral("Rank"));
    // rank() sets a filter just when some trap is displayed, so an old one would otherwise stay in
    // force.
    m_table.setFilter(nullptr);
    m_table.empty();
    // At least 1, because a factor of 0 would turn each speed into 0.
    const double u = std::max(DisplaySessionInfo.TicksPerMs, 1);
    for (const TCompetitorInfo &C : *DisplayCompetitors) {
        if (C.Number.startsWith(u'P') || C.Number.startsWith(QStringLiteral("UN")) || C.Laps == 0 ||
            (!options.showAll && !C.Selected) || C.Rank < 1)
            continue;
        const int row = m_table.appendRow();
        m_table.setInteger(row, m_rank, C.Rank);
        m_table.setText(row, m_nr, C.Number);
        m_table.setText(row, m_engine, C.Engine);
        m_table.setText(row, m_driver, driverText(C));
        double top = 0;
        for (const Trap &trap : m_traps) {
            const TSectionTimes *entry = nullptr;
            if (options.includeInvalidatedLaps) {
                entry = bestOverLaps(C, trap);
                if (!entry)
                    continue;
            } else {
                entry = C.BestSections.sectionEntry(trap.section);
                if (!entry)
                    continue;
                if (entry->SectionTime <= 0) {
                    m_table.setInteger(row, trap.value, NoTrapTime);
                    for (int field : {trap.lap, trap.elapsed, trap.tod})
                        m_table.setInteger(row, field, 0);
                    // Moving on here also keeps a time of 0 out of the division below.
                    continue;
                }
            }
            m_table.setInteger(row, trap.value, entry->SectionTime);
            m_table.setInteger(row, trap.lap, entry->Lap);
            m_table.setInteger(row, trap.elapsed, entry->ElapsedTime);
            m_table.setInteger(row, trap.tod, entry->TOD);
            // Miles times ticks per hour, divided by ticks, gives miles per hour: 0.1 miles in
            // 2000 ticks at 1 tick per ms is 0.1 * 3600000 / 2000 = 180.
            top = std::max(top, trap.length * 3600000 * u / double(entry->SectionTime));
        }
        m_table.setInteger(row, m_lapTime, options.towFilter ? C.FastLapTimes.LapTime : C.FastTime);
        m_table.setNumber(row, m_topSpeed, top);
    }
    // Ranking compares all the cars, so it has to wait until the last row is filled.
    rank(options);
    m_table.setCurrentIndex(index);
}

void TrapSpeeds::rank(const TrapSpeedOptions &options)
{
    const double u = std::max(DisplaySessionInfo.TicksPerMs, 1);
    const Trap *last = nullptr;
    for (const Trap &trap : m_traps) {
        if (!displayed(trap, options))
            continue;
        last = &trap;
        std::vector<int> ranked;
        for (int row = 0; row < m_table.rowCount(); ++row)
            if (m_table.integer(row, trap.value) > 0)
                ranked.push_back(row);
        // Ties keep the order the rows were added in.
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
            return m_table.integer(a, trap.value) < m_table.integer(b, trap.value);
        });
        const qint64 best = ranked.empty() ? 0 : m_table.integer(ranked.front(), trap.value);
        int position = 0;
        for (int row : ranked) {
            const double t = double(m_table.integer(row, trap.value));
            // The difference leaves out the trap's length: 2000 against a best of 1800 at 1 tick
            // per ms gives -200, which over 0.1 miles means 20 mph slower. The fastest car gets 0.
            m_table.setNumber(row, trap.delta, best > 0 ? (1 / t - 1.0 / best) * 3600000 * u : 0);
            m_table.setInteger(row, trap.rank, ++position);
        }
    }
    // The grid lists the cars with a time in the last trap shown.
    if (last)
        m_table.setFilter([field = last->value](const ResultTable &table, int row) {
            return !table.isNull(row, field) && table.integer(row, field) > 0;
        });
}
