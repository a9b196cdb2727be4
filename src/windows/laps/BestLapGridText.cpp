/*
 * Turns the "FastestLaps" table into the grid's strings and sets the column widths.
 * BestLapGridLayout::of fixes the columns from the options and the track, and the later steps take
 * their column positions from that layout, so one layout must serve the fill, the widths and the
 * sort field. BestLapGridCells runs a Filler over the shown rows and returns plain strings, which
 * writeInto copies to the grid. SizeBestLapColumns reads the titles back from the grid, so it has
 * to run after writeInto.
 */
#include "windows/laps/BestLapGridText.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "session/TrackLookups.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>

namespace {

// A section value at or above this is no time, whatever the ticks per millisecond.
constexpr qint64 SectionTimeLimit = 999999;

// Does not look at the options: a section of a kind that is switched off still gets its triple,
// and SizeBestLapColumns gives it width 0. Sections without a length are left out because section
// speeds are computed from it.
bool isChosen(const TSectionData &section, const TTrackData &track)
{
    const QString &type = section.Type;
    return !type.contains(u'P') &&
           (type.contains(u'S') || type.contains(u'C') || type.contains(u'I') || type.contains(u'T')) &&
           section.Length > 0 && FindSection(track, section.Name) >= 0;
}

// A type with several letters is shown as soon as one of its kinds is switched on. Pit sections
// need no test for custom and intermediate, since isChosen has already kept them out of the
// triples.
bool kindShown(const TSectionData &section, const BestLapGridOptions &options)
{
    const QString &type = section.Type;
    return (options.standardSections && type.contains(u'S') && !type.contains(u'P')) ||
           (options.customSections && type.contains(u'C')) ||
           (options.trapSpeedSections && type.contains(u'T') && !type.contains(u'P')) ||
           (options.intermediateSections && type.contains(u'I'));
}

// Formats one table row at a time. It keeps references to the table, layout, units and base lap,
// so it must not outlive them. The ticks per millisecond are held to at least 1 because the
// formulas divide by them.
class Filler
{
public:
    Filler(const ResultTable &table, const BestLapGridLayout &layout, const SplitGridUnits &units,
           const TLapTimes &base)
        : t(table)
        , m_layout(layout)
        , m_units(units)
        , m_base(base)
        , m_u(std::max(units.ticksPerMs, 1))
        , m_k(units.metric ? KmPerMile : 1.0)
        , m_dPrime(std::min(units.decimals, units.reportDigits))
    {
    }

    void record(int row, QStringList &cells, qint64 firstBest) const;

private:
    // An absent field and a null value both come back empty, so the caller decides whether that
    // means 0 or a blank cell.
    std::optional<qint64> integer(int row, const QString &field) const
    {
        const int f = t.fieldIndex(field);
        if (f < 0 || t.isNull(row, f))
            return std::nullopt;
        return t.integer(row, f);
    }
    QString fixed(double value, int decimals) const { return FormatFixed(value, 7, decimals); }
    QString clock(qint64 v) const
    {
        return v > 0 ? SecondsToTimeText(v / 1000.0 / m_u, true, m_units.decimals) : QString();
    }
    // A value of 3599999 ms or more, scaled by the ticks per millisecond, counts as no time and
    // leaves the cell blank. The speed is length over time, scaled to an hour: 2.5 miles in 90000
    // ticks at 1 tick per ms gives 2.5 / 90000 * 3600000 = 100 mph. Without a track length the
    // time is shown instead.
    QString timeOrSpeed(qint64 v) const
    {
        if (v <= 0 || v >= 3599999LL * m_u)
            return {};
        if (m_layout.options.showSpeed && m_units.trackLength > 0)
            return fixed(m_units.trackLength * m_k / double(v) * 3600000.0 * m_u, 3);
        return m_units.showMinutes ? clock(v) : fixed(v / 1000.0 / m_u, m_units.decimals);
    }
    QString lapDelta(int row, qint64 firstBest) const;
    void triple(int row, QStringList &cells, int column) const;

    const ResultTable &t;
    const BestLapGridLayout &m_layout;
    const SplitGridUnits &m_units;
    const TLapTimes &m_base;
    const int m_u;
    const double m_k;
    const int m_dPrime;
};

// Blank for a delta of 0 or less. As a percentage or a speed the delta turns negative for a slower
// lap: 900 ticks on a first best of 90000 gives -1, and over 2.5 miles a lap of 100000 ms against
// a base of 90000 ms gives 90 - 100 = -10 mph. The percentage setting wins over the speed option;
// without a usable best or base time the speed falls back to the time delta.
QString Filler::lapDelta(int row, qint64 firstBest) const
{
    const qint64 delta = integer(row, QStringLiteral("Delta")).value_or(0);
    if (delta <= 0)
        return {};
    if (m_units.deltaPercentage)
        return firstBest > 0 ? fixed(-double(delta) / firstBest * 100, m_dPrime) : QString();
    const qint64 best = integer(row, QStringLiteral("BestTime")).value_or(0);
    if (m_layout.options.showSpeed && best > 0 && m_base.LapTime > 0)
        return fixed((1.0 / best - 1.0 / m_base.LapTime) * m_units.trackLength * m_k * 3600000.0 * m_u,
                     m_dPrime);
    return m_units.showMinutes ? clock(delta) : fixed(delta / 1000.0 / m_u, m_units.decimals);
}

// Fills the time, delta and rank cells from the given column on, so it must be called with the
// triple's first column. The index j is the section's position in the track's list, not its place
// among the chosen ones, and it also names the fields: position 3 reads "Delta3" and "SR3".
void Filler::triple(int row, QStringList &cells, int column) const
{
    const int j = m_layout.tripleSection[column];
    const TSectionData &section = m_layout.sections[j];
    const qint64 v = integer(row, section.Name).value_or(0);
    if (v <= 0 || v >= SectionTimeLimit) {
        cells[column] = cells[column + 1] = cells[column + 2] = QString();
        return;
    }
    // Trap sections show a speed even when the option asks for times.
    const bool speed = (m_layout.options.showSpeed || section.Type.contains(u'T')) && section.Length > 0;
    if (speed)
        cells[column] = fixed(section.Length * m_k / double(v) * 3600000.0 * m_u, m_dPrime);
    else
        cells[column] = m_units.showMinutes ? SecondsToTimeText(v / 1000.0 / m_u, true, m_dPrime)
                                            : fixed(v / 1000.0 / m_u, m_dPrime);
    const std::optional<qint64> delta = integer(row, QStringLiteral("Delta") + QString::number(j));
    if (m_units.deltaPercentage) {
        // The base lap may hold fewer sections than the track, and without a reference time of at
        // least 1 the percentage stays blank.
        const qint64 reference = j < m_base.Sections.size() ? m_base.Sections[j].SectionTime : 0;
        cells[column + 1] =
            reference >= 1 ? fixed(-double(delta.value_or(0)) / reference * 100, m_dPrime) : QString();
    } else if (!delta) {
        cells[column + 1] = QString();
    } else if (speed) {
        // Here the delta is read as thousandths of a speed, not as ticks, so the ticks per
        // millisecond stay out of it: -1500 shows as -1.5.
        cells[column + 1] = fixed(*delta / 1000.0, m_dPrime);
    } else {
        cells[column + 1] = fixed(*delta / 1000.0 / m_u, m_dPrime);
    }
    const std::optional<qint64> rank = integer(row, QStringLiteral("SR") + QString::number(j));
    cells[column + 2] = rank ? QString::number(*rank) : QString();
}

void Filler::record(int row, QStringList &cells, qint64 firstBest) const
{
    for (int c = 0; c < m_layout.columnCount(); ++c) {
        if (m_layout.triplePlace[c] >= 0) {
            // triple writes the other two cells as well, so places 1 and 2 are passed over.
            if (m_layout.triplePlace[c] == 0)
                triple(row, cells, c);
            continue;
        }
        const QString &h = m_layout.header[c];
        // Recognised by position because its title may be "Delta %", which is no field name.
        if (c == 5) {
            cells[c] = lapDelta(row, firstBest);
            continue;
        }
        // Three titles differ from their table fields; the others are looked up as they stand.
        const QString field = h.isEmpty()                       ? QStringLiteral("IDX")
                              : h == QLatin1String("P")         ? QStringLiteral("Rank")
                              : h == QLatin1String("BestSpeed") ? QStringLiteral("BestTime")
                                                                : h;
        const int f = t.fieldIndex(field);
        if (f < 0)
            continue; // "Tire": no field, the cell keeps its text
        if (t.isNull(row, f)) {
            cells[c] = QString();
            continue;
        }
        const ResultTable::FieldType type = t.fields()[f].type;
        const qint64 v = t.integer(row, f);
        // Counts and ranks must be caught before the last branch, which reads integers as ticks:
        // 25 laps would come out there as 0.025 at 1 tick per ms.
        if (type == ResultTable::Text || type == ResultTable::AutoIncrement || field == u"Rank" ||
            field == u"PTS" || field == u"FL" || field == u"Laps" || field == u"P2P")
            cells[c] = t.text(row, f);
        else if (field == u"BestTime" || field == u"LapTime" || field == u"PTime" || field == u"Average" ||
                 field == u"\u00b1 FLT" || field == u"\u00b1 PT")
            cells[c] = timeOrSpeed(v);
        else if (field == u"ElapsedTime" || field == u"Tow" || field == u"TOD")
            cells[c] = clock(v);
        else if (field == u"Pressure")
            cells[c] = FormatFixed(t.number(row, f), 6, 2);
        else if (type == ResultTable::Float)
            cells[c] =
                field == u"Track" || field == u"Ambient" || field == u"Humidity" || field == u"WindSpeed"
                    ? FormatFixed(t.number(row, f), 3, 0)
                    : FormatFixed(t.number(row, f), 6, m_dPrime);
        else if (h.startsWith(u'R'))
            cells[c] = QString::number(v);
        else
            cells[c] = FormatFixed(v / 1000.0 / m_u, 12, m_dPrime);
    }
}

} // namespace

// Builds the titles and tripleSection side by side, so the two must grow by the same number of
// columns. The six leading columns start at -1, a chosen section adds its position three times,
// and the final resize gives the trailing columns -1.
BestLapGridLayout BestLapGridLayout::of(const BestLapGridOptions &options, const TTrackData &track,
                                        bool deltaPercentage)
{
    BestLapGridLayout layout;
    layout.options = options;
    layout.sections = track.SectionList;
    layout.withSections = track.SSections >= 2;
    const QString delta = deltaPercentage ? QStringLiteral("Delta %") : QStringLiteral("Delta");
    QStringList &h = layout.header;
    h << QString() << QStringLiteral("P") << QStringLiteral("No") << QStringLiteral("Driver")
      << (options.showSpeed ? QStringLiteral("BestSpeed") : QStringLiteral("BestTime")) << delta;
    layout.tripleSection.assign(6, -1);
    if (!layout.withSections) {
        for (const char *title : {"FL", "Laps", "LapTime", "\u00b1 FLT", "PTS", "PTime", "\u00b1 PT",
                                  "ElapsedTime", "TOD", "Average"})
            h << QString::fromUtf8(title);
    } else {
        for (int j = 0; j < layout.sections.size(); ++j) {
            const TSectionData &section = layout.sections[j];
            if (!isChosen(section, track))
                continue;
            // The rank title takes up to two characters after the first one: "S1" gives "R1" and
            // "S12" gives "R12".
            h << section.Name << delta << u'R' + section.Name.mid(1, 2);
            layout.tripleSection.insert(layout.tripleSection.end(), {j, j, j});
        }
        for (const char *title : {"Engine", "Tire", "P2P", "Track", "Ambient", "Humidity", "Pressure",
                                  "WindSpeed", "WindDirection", "FL", "Tow", "ElapsedTime", "TOD"})
            h << QString::fromLatin1(title);
    }
    layout.tripleSection.resize(size_t(h.size()), -1);
    layout.triplePlace.assign(size_t(h.size()), -1);
    // Counts up while the section stays the same and restarts at 0 when it changes: sections 0 and
    // 2 as 0, 0, 0, 2, 2, 2 give places 0, 1, 2, 0, 1, 2.
    for (size_t c = 0; c < layout.tripleSection.size(); ++c)
        if (layout.tripleSection[c] >= 0)
            layout.triplePlace[c] = c > 0 && layout.tripleSection[c - 1] == layout.tripleSection[c]
                                        ? layout.triplePlace[c - 1] + 1
                                        : 0;
    return layout;
}

// Needs at least one row, which BestLapGridCells always supplies. Test missingSection first: with
// it set, the rows below the header are blank.
void BestLapGridFill::writeInto(GridModel &grid) const
{
    GridUpdate update(grid);
    grid.setColumnCount(int(rows.front().size()));
    grid.setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            grid.setCell(column, row, rows[row][column]);
}

BestLapGridFill BestLapGridCells(const ResultTable &table, const BestLapGridLayout &layout,
                                 const SplitGridUnits &units, const TLapTimes &baseLap)
{
    BestLapGridFill fill;
    // One blank line stays under the header when the table shows no rows.
    fill.rows.fill(QStringList(QList<QString>(layout.header.size())), std::max(table.viewCount() + 1, 2));
    fill.rows[0] = layout.header;
    for (size_t c = 0; c < layout.tripleSection.size(); ++c)
        if (layout.triplePlace[c] == 0 &&
            table.fieldIndex(layout.sections[layout.tripleSection[c]].Name) < 0) {
            fill.missingSection = true;
            return fill;
        }
    const Filler filler(table, layout, units, baseLap);
    // The percentage of the lap delta is of the first row shown.
    const int first = table.viewRow(1);
    // With no row shown this is 0, which lapDelta takes as no reference for a percentage.
    const qint64 firstBest = first >= 0 ? table.integer(first, table.fieldIndex(u"BestTime")) : 0;
    int line = 1;
    for (int row : table.viewRows())
        filler.record(row, fill.rows[line++], firstBest);
    return fill;
}

// Widths come from sample texts, not from the cells, so they stay put while the values change. A
// hidden column keeps its place with width 0, which leaves the column numbers of the layout valid
// whatever the check marks say.
void SizeBestLapColumns(GridModel &grid, const BestLapGridLayout &layout, const TextMetrics &metrics)
{
    const BestLapGridOptions &options = layout.options;
    const auto sample = [&](const char *text) { return metrics.width(QString::fromLatin1(text)) + 4; };
    GridUpdate update(grid);
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString h = grid.title(c);
        const auto is = [&](std::initializer_list<const char *> titles) {
            for (const char *title : titles)
                if (h == QLatin1String(title))
                    return true;
            return false;
        };
        int width = sample("000.0000");
        if (h.isEmpty() || h == QLatin1String("IDX"))
            width = 0;
        else if (is({"P", "No"}))
            width = sample("000");
        else if (h == QLatin1String("Tow"))
            width = sample("00.0000");
        else if (h == QLatin1String("Driver"))
            width = sample("XXXXXXXXXXXXXXXX");
        else if (h == QLatin1String("Engine"))
            width = options.engine ? sample("XXXXXXXXXX") : 0;
        else if (is({"Track", "Ambient", "Humidity", "Pressure", "WindSpeed", "WindDirection"}))
            width = sample("XXXXX");
        else if (is({"FL", "P2P", "Tire"}))
            width = sample("XXXX");
        else if (is({"ElapsedTime", "TOD"}))
            width = sample("00:00:00.0000");
        else if (c < int(layout.triplePlace.size()) && layout.triplePlace[c] >= 0) {
            const TSectionData &section = layout.sections[layout.tripleSection[c]];
            const int place = layout.triplePlace[c];
            // The kind of the section is tested first, so a kind that is off hides its whole
            // triple, and the Hide items then take single places out of the triples that remain.
            const bool hidden = !kindShown(section, options) || (place == 0 && options.hideSectionTimes) ||
                                (place == 1 && options.hideDeltas) || (place == 2 && options.hideSectionRank);
            width = hidden ? 0 : sample(place == 0 ? "000.0000" : place == 1 ? "000.000" : "000");
        } else if (!layout.withSections && h == QLatin1String("Laps"))
            width = sample("000");
        else if (!layout.withSections && h == QLatin1String("PTS"))
            width = sample("0000");
        // "Hide Deltas" takes the lap delta too.
        if (options.hideDeltas && h.startsWith(QLatin1String("Delta")))
            width = 0;
        grid.setColumnWidth(c, width);
    }
}

// With sections, the lap delta sorts by "BestTime", and the three columns of a triple sort by the
// section's time, so a double-click on its delta or rank does the same as one on its time.
QString BestLapSortField(const BestLapGridLayout &layout, int column)
{
    if (column < 0 || column >= layout.columnCount())
        return {};
    if (!layout.withSections)
        return layout.header[column];
    // The null entry stands for column 0 and must not reach fromLatin1; the test below returns
    // before that.
    static const char *const leading[] = {nullptr, "Rank", "No", "Driver", "BestTime", "BestTime"};
    if (column < 6)
        return column == 0 ? QString() : QString::fromLatin1(leading[column]);
    if (layout.tripleSection[column] >= 0)
        return layout.sections[layout.tripleSection[column]].Name;
    return layout.header[column];
}

// With four columns fixed, the mouse over header column 5 or further left gives 1. From 1, moving
// to a data row gives the index of "Driver" plus one, 3 + 1 = 4. In other positions the current
// count stays.
int BestLapFixedColumns(const BestLapGridLayout &layout, int column, int row, int current)
{
    if (row == 0 && column <= current + 1)
        return 1;
    if (current == 1)
        return layout.columnOf(QStringLiteral("Driver")) + 1;
    return current;
}
