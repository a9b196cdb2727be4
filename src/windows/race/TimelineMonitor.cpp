/*
 * Turns a timeline's crossing list into rows, pass by pass, and keeps them sorted by elapsed time
 * in a table that monitors of the same label share. Ingest tests for duplicates, computes the row
 * and adds it; the caller hands the returned position back on the next pass.
 */
#include "windows/race/TimelineMonitor.h"

#include <algorithm>

qsizetype AuditTable::add(const AuditRow &row)
{
    const std::pair<QString, qint64> key{row.car, row.elapsed};
    if (m_keys.contains(key))
        return -1;
    // With rows at 100, 200 and 200, another car at 200 goes last and leaves the generation alone,
    // while one at 150 lands at position 1 and raises it.
    m_keys.insert(key);
    // Crossings come in elapsed order, so the row almost always goes at the end.
    const auto at =
        std::upper_bound(m_rows.cbegin(), m_rows.cend(), row.elapsed,
                         [](qint64 elapsed, const AuditRow &other) { return elapsed < other.elapsed; });
    const qsizetype position = at - m_rows.cbegin();
    if (position < m_rows.size())
        ++m_generation;
    m_rows.insert(position, row);
    return position;
}

void AuditTable::clear()
{
    m_rows.clear();
    m_keys.clear();
    ++m_generation;
}

bool AuditTable::contains(const QString &car, qint64 elapsed) const
{
    return m_keys.contains({car, elapsed});
}

qsizetype AuditTable::nearest(qint64 elapsed) const
{
    if (m_rows.isEmpty())
        return -1;
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), elapsed,
                                     [](const AuditRow &row, qint64 value) { return row.elapsed < value; });
    const qsizetype after = at - m_rows.cbegin();
    if (after == m_rows.size())
        return after - 1;
    if (after == 0)
        return 0;
    // Between rows at 100 and 200, 150 is a tie and gives the earlier row, 160 the later.
    return elapsed - m_rows[after - 1].elapsed <= m_rows[after].elapsed - elapsed ? after - 1 : after;
}

std::shared_ptr<AuditTable> AuditTables::table(const QString &label)
{
    std::shared_ptr<AuditTable> &table = m_tables[label];
    if (!table)
        table = std::make_shared<AuditTable>();
    return table;
}

void AuditTables::clearAll()
{
    // Emptied in place, since monitors hold pointers to these tables.
    for (const std::shared_ptr<AuditTable> &table : std::as_const(m_tables))
        table->clear();
}

IngestResult Ingest(const TLineCrossings &list, int from, const QString &section,
                    const SectionTimeFinder &lookup, AuditTable &rows, qint64 todOffset)
{
    IngestResult result;
    const int last = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
    // From 5 with last 7, crossing 5 is read again only as the base for the delta of 6, and next
    // becomes 7.
    const int first = from > last ? 1 : std::max(from, 1);
    result.next = last < 1 ? 0 : first;
    std::optional<qint64> previous;
    for (int position = first; position <= last; ++position) {
        const TCrossingInfo &crossing = list.Crossings[position];
        if (!crossing.TrackStatus.startsWith(u'U') && !rows.contains(crossing.Number, crossing.ElapsedTime)) {
            AuditRow row;
            row.tod = crossing.ElapsedTime + todOffset;
            row.elapsed = crossing.ElapsedTime;
            row.car = crossing.Number;
            row.lap = crossing.Lap;
            row.line = crossing.TimeLine.isEmpty() ? list.TimeLine : crossing.TimeLine;
            row.flag = crossing.TrackStatus.left(1);
            if (lookup && !section.isEmpty())
                row.sectionTime = lookup(crossing.Number, section, crossing.Lap);
            if (previous)
                row.delta = crossing.ElapsedTime - *previous;
            result.added.append(rows.add(row));
        }
        // Set for unlisted and duplicate crossings too, so a delta spans neighbouring crossings,
        // not neighbouring rows.
        previous = crossing.ElapsedTime;
        result.next = position;
    }
    return result;
}

// The first match in track order wins. An empty result, passed to Ingest as the section, switches
// the section time lookup off.
QString SectionEndingAt(const TTrackData &track, const QString &timeline, QChar kind)
{
    for (const TSectionData &section : track.SectionList) {
        if (section.End == timeline && section.Name.startsWith(kind))
            return section.Name;
    }
    return {};
}
