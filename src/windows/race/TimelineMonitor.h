#pragma once

#include "session/LapRecords.h"
#include "session/TrackRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One listed crossing of a timeline. Times are ticks.
struct AuditRow
{
    qint64 tod = 0;
    qint64 elapsed = 0;
    std::optional<qint64> sectionTime; // none: no section time logged for it
    QString car;
    qint32 lap = 0;
    QString line;
    std::optional<qint64> delta; // none: no crossing was read before it
    QString flag;
};

// The crossings listed for one timeline, in elapsed order so the row nearest a moment is a binary search.
// A car crosses a line once at any moment: a second row with the same car and elapsed time is refused, by a
// hash lookup rather than a search of the rows.
class AuditTable
{
public:
    // The row's position, or -1 when the table holds that car at that elapsed time already.
    qsizetype add(const AuditRow &row);
    void clear();

    const QList<AuditRow> &rows() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }
    // Changes whenever rows move (a clearing, a row placed before others): a reader that followed the table
    // by its new rows at the end reads it whole again.
    quint64 generation() const { return m_generation; }
    bool contains(const QString &car, qint64 elapsed) const;
    // The row whose elapsed time lies closest to `elapsed` (the earlier one on a tie); -1 when empty.
    qsizetype nearest(qint64 elapsed) const;

private:
    QList<AuditRow> m_rows;
    QSet<std::pair<QString, qint64>> m_keys;
    quint64 m_generation = 0;
};

// The tables by timeline label: monitors of one line share its table. Labels are only keys here; no
// database object is ever named after one.
class AuditTables
{
public:
    // The label's table, made empty on first use.
    std::shared_ptr<AuditTable> table(const QString &label);
    std::shared_ptr<AuditTable> find(const QString &label) const { return m_tables.value(label); }
    // Every table is emptied; monitors keep theirs.
    void clearAll();

private:
    QHash<QString, std::shared_ptr<AuditTable>> m_tables;
};

// The section time of a car's lap in a section; none when nothing is logged.
using SectionTimeFinder =
    std::function<std::optional<qint64>(const QString &car, const QString &section, int lap)>;

// What a pass over a crossing list did: the table positions of the rows it added (in the order added) and
// the position the next pass starts at.
struct IngestResult
{
    QList<qsizetype> added;
    int next = 0;
};

// Lists the crossings of `list` from position `from` through its last crossing into `rows`. A crossing under
// "U" (unflagged) is not listed but is the base of the next delta; the empty entry at position 0 is never
// read; the first crossing read has no delta. A read position beyond the list's last crossing (the lists were
// emptied for a new session) starts again from position 1. The next pass starts at the last crossing read,
// which the duplicate test keeps from being listed twice. todOffset turns elapsed time into time of day.
IngestResult Ingest(const TLineCrossings &list, int from, const QString &section,
                    const SectionTimeFinder &lookup, AuditTable &rows, qint64 todOffset);

// The name of the first section of the track that ends at the timeline and whose name begins with `kind`;
// empty when none does.
QString SectionEndingAt(const TTrackData &track, const QString &timeline, QChar kind);

// One monitor's binding: its timeline label ("Tn" until one is chosen), the section ending there whose
// times it shows, and the position its next pass reads from.
struct TimelineMonitor
{
    static constexpr const char *Unbound = "Tn";

    QString TimeLine = QString::fromLatin1(Unbound);
    QString Section;
    int NextCrossing = 0;
    std::shared_ptr<AuditTable> rows;

    bool isBound() const { return TimeLine != QLatin1String(Unbound) && !TimeLine.isEmpty(); }
};
