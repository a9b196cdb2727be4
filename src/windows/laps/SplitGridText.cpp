/*
 * Lays the split table's records out as grid texts, then gives the grid its column widths. The
 * header, the cells and the widths all count columns by the same layout, so a change to a group's
 * columns has to be made in all three. Records come in the table's view order, but in the
 * individual layout a section's cells go to the row of the car's rank in it. The texts are built
 * in memory first, so a table that lacks a section field is found out before the grid is touched.
 */
#include "windows/laps/SplitGridText.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ShownLap.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>
#include <limits>

namespace {

// Kilometres in a mile: the track length is in miles, so metric speeds are multiplied by this.
constexpr double Metric = 1.609344;
constexpr int TextPrecision = 7;

QString fixed(double value, int decimals)
{
    return FormatFixed(value, TextPrecision, decimals);
}

// A speed trap is shown as a speed even when the option is off. A section without a length has no
// speed to compute and stays a time.
bool isSpeedForm(const TSectionData &section, const SplitGridOptions &options)
{
    return (options.showSpeed || section.Type.contains(u'T')) && section.Length > 0;
}

// A type may hold several letters, and one enabled kind is enough to show the section. The
// exception is P, which takes a section out of the standard kind: "SP" needs the pit sections
// switched on, however the standard ones are set.
bool kindShown(const TSectionData &section, const SplitGridOptions &options)
{
    const QString &type = section.Type;
    return (options.standardSections && type.contains(u'S') && !type.contains(u'P')) ||
           (options.intermediateSections && type.contains(u'I')) ||
           (options.pitSections && type.contains(u'P')) || (options.speedTraps && type.contains(u'T')) ||
           (options.logicalSections && type.contains(u'L')) ||
           (options.customSections && type.contains(u'C'));
}

// The fields of one track section in the table; value -1 when the table has none.
struct SectionFieldIndexes
{
    int value = -1, delta = -1, rank = -1, lap = -1, elapsed = -1, tod = -1;
    int t05 = -1, t10 = -1, sd = -1, median = -1;

    // The time field bears the section's own name, while the others are numbered by its zero-based
    // place in the layout: i = 2 looks up Delta2, SR2 and S2_Lap. The list that built the table
    // must therefore have the same order as the layout's.
    SectionFieldIndexes(const ResultTable &table, const QString &name, int i)
    {
        const QString n = QString::number(i);
        const QString s = u'S' + n;
        value = table.fieldIndex(name);
        delta = table.fieldIndex(QString(QStringLiteral("Delta") + n));
        rank = table.fieldIndex(QString(QStringLiteral("SR") + n));
        lap = table.fieldIndex(QString(s + QStringLiteral("_Lap")));
        elapsed = table.fieldIndex(QString(s + QStringLiteral("_ElapsedTime")));
        tod = table.fieldIndex(QString(s + QStringLiteral("_TOD")));
        t05 = table.fieldIndex(QString(s + QStringLiteral("_T05")));
        t10 = table.fieldIndex(QString(s + QStringLiteral("_T10")));
        sd = table.fieldIndex(QString(s + QStringLiteral("_SD")));
        median = table.fieldIndex(QString(s + QStringLiteral("_Median")));
    }
};

// Writes one table record at a time into the fill. It keeps references to all its arguments, so
// they must outlive it, and the fill must already have its full size because cells are only
// replaced, never added.
class Filler
{
public:
    Filler(const ResultTable &table, const SplitGridLayout &layout, const SplitGridUnits &units,
           const SplitGridReference &reference, SplitGridFill &fill)
        : t(table)
        , m_layout(layout)
        , m_units(units)
        , m_reference(reference)
        , m_fill(fill)
        , m_u(std::max(units.ticksPerMs, 1))
        , m_m(units.metric ? Metric : 1.0)
    {
    }

    bool record(int row, int line);

private:
    // A cell past the last row or column is dropped silently. The individual layout relies on
    // this, since there the line comes from a rank in the table and not from a count of the rows.
    void set(int column, int line, const QString &text)
    {
        if (line < m_fill.rows.size() && column < m_fill.columnCount)
            m_fill.rows[line][column] = text;
    }
    // Keeps "no value" apart from zero: a field the table does not have (-1) and a null cell both
    // give nullopt, so callers need no check of their own.
    std::optional<qint64> value(int row, int field) const
    {
        if (field < 0 || t.isNull(row, field))
            return std::nullopt;
        return t.integer(row, field);
    }
    // Ticks to seconds: 12345 ticks at 1 tick per millisecond give 12.345, and at 10 ticks 1.2345,
    // before rounding.
    QString seconds(qint64 ticks, int decimals) const { return fixed(ticks / 1000.0 / m_u, decimals); }
    QString timeText(qint64 ticks, int decimals) const
    {
        return m_units.showMinutes ? SecondsToTimeText(ticks / 1000.0 / m_u, true, decimals)
                                   : seconds(ticks, decimals);
    }
    void lapColumns(int row, int line);
    // Time, delta and the last cells of a section group from column c; false when the time is none.
    bool sectionCells(int row, int line, int c, int i, const SectionFieldIndexes &fields, bool individual);

    const ResultTable &t;
    const SplitGridLayout &m_layout;
    const SplitGridUnits &m_units;
    const SplitGridReference &m_reference;
    SplitGridFill &m_fill;
    const int m_u;
    const double m_m;
};

// Fills columns 4 to 6: the theoretical lap, its delta and the gap to the fastest lap. Each is
// written only when its inputs hold, so a record may end with the lap alone.
void Filler::lapColumns(int row, int line)
{
    // The section ranking's hour (a car without an optimal or best lap yet) is no time, and no difference
    // is taken with it.
    const std::optional<qint64> lap = value(row, t.fieldIndex(u"LapTime"));
    if (!lap || !IsShownTime(*lap, m_u))
        return;
    const double L = m_units.trackLength;
    const bool speed = m_layout.options.showSpeed && L > 0;
    const int dS = m_units.speedDecimals();
    const int dT = m_units.timeDecimals();
    const double lapTime = double(*lap);
    // Length over time, brought to hours by the 3600000 milliseconds in one: 2 miles in 60000
    // ticks at 1 tick per millisecond is 120 miles per hour, or about 193.12 kilometres per hour
    // with the metric factor.
    if (speed)
        set(4, line, fixed(L * m_m / lapTime * 3600000.0 * m_u, 3));
    else
        set(4, line,
            m_units.showMinutes ? SecondsToTimeText(lapTime / 1000 / m_u, true, dT)
                                : seconds(*lap, m_units.decimals));

    // A zero reference leaves its delta empty rather than dividing by it.
    const qint64 D = value(row, t.fieldIndex(u"DeltaLap")).value_or(0);
    // Speed and percentage are positive for a faster lap, the plain time difference for a slower
    // one. Over 2 miles, 60000 ticks against 61000 is about +1.97 miles per hour; a D of 600
    // against 60000 is -1 percent. In the time form the lap less D gives back the reference, and
    // when that is no real time the cell stays empty.
    if (speed) {
        if (m_reference.lap > 0)
            set(5, line, fixed((1 / lapTime - 1.0 / m_reference.lap) * m_m * L * 3600000.0 * m_u, dS));
    } else if (m_units.deltaPercentage) {
        if (m_reference.percentLap > 0)
            set(5, line, fixed(-double(D) / m_reference.percentLap * 100, dS));
    } else if (IsShownTime(*lap - D, m_u)) {
        set(5, line, seconds(D, dT));
    }

    // E is added to the theoretical lap to get the other lap, which must be a real time as well. A
    // negative gap is shown only while times are averaged.
    const std::optional<qint64> E = value(row, t.fieldIndex(u"DeltaFL2OL"));
    if (!E || (*E < 0 && !m_layout.options.averageTimes) || !IsShownTime(*lap + *E, m_u))
        return;
    // A gap of zero has no speed difference to work out and goes on to the percentage or time
    // form.
    if (speed && *E > 0)
        set(6, line, fixed((1 / lapTime - 1 / (lapTime + *E)) * m_m * L * 3600000.0 * m_u, dS));
    else if (m_units.deltaPercentage)
        set(6, line, fixed(-double(*E) / lapTime * 100, dS));
    else
        set(6, line, seconds(*E, dT));
}

// Here c is the column of the section's time, which in the individual layout is one to the right
// of the group's start, after the car number.
bool Filler::sectionCells(int row, int line, int c, int i, const SectionFieldIndexes &fields, bool individual)
{
    const TSectionData &section = m_layout.sections[i];
    // A time of zero or less, or of 999999 and above, counts as none, and the rest of the group
    // stays blank for this car.
    const std::optional<qint64> v = value(row, fields.value);
    if (!v || *v <= 0 || *v >= 999999)
        return false;
    const bool speed = isSpeedForm(section, m_layout.options);
    const double Ls = section.Length;
    const int dS = m_units.speedDecimals();
    const int dT = m_units.timeDecimals();
    set(c, line, speed ? fixed(Ls * m_m / double(*v) * 3600 * 1000 * m_u, dS) : timeText(*v, dT));

    if (const std::optional<qint64> delta = value(row, fields.delta)) {
        const qint64 D = *delta;
        // A reference with fewer sections than the layout gives 0 here, which leaves the
        // percentage cell empty instead of dividing by zero.
        const qint64 Rs = size_t(i) < m_reference.sections.size() ? m_reference.sections[size_t(i)] : 0;
        // The time less its delta is the time compared with, and it becomes a divisor below. At
        // zero the cell falls back to the plain time difference.
        const bool speedDelta = speed && (individual ? *v - D != 0 : *v - D > 0);
        // The percentage setting comes before the speed form here. With D = 150 and a reference of
        // 30000 the cell shows -0.5 percent, negative for the slower car.
        if (m_units.deltaPercentage) {
            if (Rs != 0)
                set(c + 1, line, fixed(-double(D) / Rs * 100, dS));
        } else if (speedDelta) {
            set(c + 1, line, fixed((1.0 / (*v - D) - 1.0 / *v) * m_m * Ls * 3600000.0 * m_u, dS));
        } else {
            set(c + 1, line, seconds(D, dT));
        }
    }

    // Both layouts end up at the group's start plus 3. For a group at column 7, the ordinary call
    // passes 7 and skips the rank at 9, the individual one passes 8 and has no rank, and both give
    // 10.
    const int last = individual ? c + 2 : c + 3;
    if (!individual)
        if (const std::optional<qint64> rank = value(row, fields.rank))
            set(c + 2, line, QString::number(*rank));
    if (m_layout.options.averageTimes) {
        int column = last;
        for (int field : {fields.t05, fields.t10, fields.sd, fields.median}) {
            if (const std::optional<qint64> statistic = value(row, field))
                set(column, line, timeText(*statistic, dT));
            // Moves on for a missing statistic too, so that the ones after it stay under their own
            // titles.
            ++column;
        }
        return true;
    }
    if (const std::optional<qint64> lap = value(row, fields.lap))
        set(last, line, QString::number(*lap));
    if (const std::optional<qint64> elapsed = value(row, fields.elapsed))
        set(last + 1, line, SecondsToTimeText(*elapsed / 1000.0 / m_u, true, m_units.decimals));
    if (const std::optional<qint64> tod = value(row, fields.tod))
        set(last + 2, line, SecondsToTimeText(*tod / 1000.0 / m_u, true, m_units.decimals));
    return true;
}

// Writes one record: its leading cells and lap columns on the given line, then each section's
// group. False means that a section has no field in the table; the cells written so far stay in
// the fill, and the caller has to stop.
bool Filler::record(int row, int line)
{
    set(0, line, t.text(row, t.fieldIndex(u"IDX")));
    set(1, line, t.text(row, t.fieldIndex(u"Rank")));
    set(2, line, t.text(row, t.fieldIndex(u"No")));
    set(3, line, t.text(row, t.fieldIndex(u"Driver")));
    lapColumns(row, line);

    const bool individual = m_layout.options.individual;
    int c = SplitGridLayout::FirstSectionCol;
    // The column advances in the loop header, so a skipped section still keeps its place. After
    // the last section c is the column of the engine.
    for (int i = 0; i < m_layout.sections.size(); ++i, c += m_layout.colsPerSection) {
        const SectionFieldIndexes fields(t, m_layout.sections[i].Name, i);
        if (fields.value < 0)
            return false;
        if (!individual) {
            // The result is not needed: a car without a time in this section just has a blank
            // group, and its other sections are still filled.
            sectionCells(row, line, c, i, fields, false);
            continue;
        }
        // A car without a rank in this section is not listed in its group at all, not even by
        // number.
        const std::optional<qint64> rank = value(row, fields.rank);
        if (!rank || *rank <= 0)
            continue;
        // The group lists the cars in its section's rank order, whatever row the record has.
        const int ranked = int(std::min<qint64>(*rank, std::numeric_limits<int>::max()));
        set(c, ranked, t.text(row, t.fieldIndex(u"No")));
        // The car number took the group's first column, so the time starts one further on. Ranks
        // have to differ within a section, as a second car with the same rank would write over the
        // first.
        sectionCells(row, ranked, c + 1, i, fields, true);
    }
    if (m_layout.options.engine)
        set(c, line, t.text(row, t.fieldIndex(u"Engine")));
    return true;
}

} // namespace

// Copies the globals as they are now, so one fill keeps to one set of units throughout.
SplitGridUnits SplitGridUnits::fromModel()
{
    SplitGridUnits units;
    units.ticksPerMs = DisplaySessionInfo.TicksPerMs;
    units.decimals = DisplaySessionInfo.Decimals;
    units.reportDigits = ReportDigits;
    units.showMinutes = ShowMinutes;
    units.deltaPercentage = DeltaPercentage;
    units.metric = DisplaySessionInfo.Metric;
    units.trackLength = DisplaySessionInfo.TrackLength;
    return units;
}

int SplitGridUnits::speedDecimals() const
{
    return std::min(reportDigits, 3);
}

// The coarser setting wins: a session timed to 3 decimals and reports set to 2 give 2.
int SplitGridUnits::timeDecimals() const
{
    return std::min(decimals, reportDigits);
}

// P1 is tried first, then the chosen car, and an index that is not valid passes on to the next
// choice. Without a car the optimal lap serves for the lap and the sections. The values are copied
// out, so the result does not depend on the competitor list afterwards.
SplitGridReference SplitGridReference::fromModel(bool vsP1, int p1Index, bool vsCar, int vsCarIndex)
{
    SplitGridReference reference;
    const TLapTimes *car = nullptr;
    if (vsP1 && DisplayCompetitors.isValidIndex(p1Index))
        car = &DisplayCompetitors[p1Index].BestSections;
    else if (vsCar && DisplayCompetitors.isValidIndex(vsCarIndex))
        car = &DisplayCompetitors[vsCarIndex].BestSections;
    reference.lap = car ? car->LapTime : TheoreticalBestLap.LapTime;
    // A car with no lap keeps its zero in the speed form, which leaves that delta empty, but the
    // percentage is then taken against the optimal lap.
    reference.percentLap = car && car->LapTime > 0 ? car->LapTime : TheoreticalBestLap.LapTime;
    const TLapTimes &sections = car ? *car : TheoreticalBestLap;
    for (const TSectionTimes &entry : sections.Sections)
        reference.sections.push_back(entry.SectionTime);
    return reference;
}

SplitGridLayout SplitGridLayout::of(const SplitGridOptions &options, const DynArray<TSectionData> &sections)
{
    SplitGridLayout layout;
    layout.options = options;
    layout.sections = sections;
    // Three leading columns, then four statistics or the three of lap, elapsed time and time of
    // day. The header and the cell writer must agree with these counts.
    layout.colsPerSection = options.averageTimes ? 7 : 6;
    return layout;
}

// The number of titles becomes the column count of the fill, and cells are placed by position, so
// the order here must be the one the cells are written in.
QStringList SplitGridLayout::header(const SplitGridUnits &units) const
{
    const QString delta = units.deltaPercentage ? QStringLiteral("Delta %") : QStringLiteral("Delta");
    QStringList titles{QString(),
                       QStringLiteral("Pos"),
                       QStringLiteral("Nr"),
                       QStringLiteral("Driver"),
                       QStringLiteral("Theoretical"),
                       delta,
                       units.deltaPercentage ? QStringLiteral("FL-OL %") : QStringLiteral("FL-OL")};
    const QStringList last =
        options.averageTimes
            ? QStringList{QStringLiteral("Top 5"), QStringLiteral("Top 10"), QStringLiteral("SD"),
                          QStringLiteral("Median")}
            : QStringList{QStringLiteral("Lap"), QStringLiteral("Elapsed"), QStringLiteral("TOD")};
    for (const TSectionData &section : sections) {
        if (options.individual)
            titles << QStringLiteral("Nr") << section.Name << delta;
        else
            titles << section.Name << delta << u'R' + section.Name.mid(1, 2);
        titles << last;
    }
    if (options.engine)
        titles << QStringLiteral("Engine");
    return titles;
}

int SplitGridLayout::groupStart(int column) const
{
    if (column < FirstSectionCol)
        return -1;
    // The integer division drops the place within the group: with 6 columns each, column 14 gives
    // 7 + 7 / 6 * 6 = 13.
    return FirstSectionCol + (column - FirstSectionCol) / colsPerSection * colsPerSection;
}

int SplitGridLayout::numberColumn(int column) const
{
    return options.individual && column >= FirstSectionCol ? groupStart(column) : 2;
}

// Each row must hold columnCount texts, as SplitGridCells makes them. The grid gets its size
// before its cells.
void SplitGridFill::writeInto(GridModel &grid) const
{
    GridUpdate update(grid);
    grid.setRowCount(int(rows.size()));
    grid.setColumnCount(columnCount);
    grid.setFixedRows(1);
    grid.setFixedColumns(5);
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < columnCount; ++column)
            grid.setCell(column, row, rows[row][column]);
}

SplitGridFill SplitGridCells(const ResultTable &table, const SplitGridLayout &layout,
                             const SplitGridUnits &units, const SplitGridReference &reference)
{
    SplitGridFill fill;
    const QStringList header = layout.header(units);
    fill.columnCount = int(header.size());
    // One blank row stays under the header when there are no records: 0 records make 2 rows, 5
    // make 6. Every cell exists from the start, so a value that is never written shows as empty.
    fill.rows.fill(QStringList(QList<QString>(fill.columnCount)), std::max(table.viewCount() + 1, 2));
    fill.rows[0] = header;
    Filler filler(table, layout, units, reference, fill);
    int line = 1;
    // The view order decides the line, so sorting the table and filling again is enough to reorder
    // the grid.
    for (int row : table.viewRows()) {
        if (!filler.record(row, line++)) {
            fill.missingSection = true;
            break;
        }
    }
    return fill;
}

// Works from the titles already in the grid, so the grid has to be filled first and with this same
// layout. A width of 0 hides a column.
void SizeSplitColumns(GridModel &grid, const SplitGridLayout &layout, const TextMetrics &metrics)
{
    const SplitGridOptions &options = layout.options;
    const auto sample = [&](const char *text) { return metrics.width(QString::fromLatin1(text)) + 4; };
    const auto findSection = [&](const QString &name) -> int {
        for (int i = 0; i < layout.sections.size(); ++i)
            if (layout.sections[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    GridUpdate update(grid);
    // The group being walked through: its first column and its section's index. They carry over
    // from one column to the next, because only the first columns of a group name the section.
    int groupFirst = -1;
    int current = -1;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString h = grid.title(c);
        int width = sample("000.000");
        if (h == QLatin1String("P") || h == QLatin1String("Pos"))
            width = sample("XX");
        else if (h == QLatin1String("Theoretical"))
            width = sample("000.0000");
        else if (h == QLatin1String("Driver"))
            width = sample("XXXXXXXXXXXXXXXX");
        else if (h == QLatin1String("Elapsed") || h == QLatin1String("TOD"))
            width = sample("00:00:00.0000");
        else if (h == QLatin1String("Nr") || h.startsWith(u'R') || h.startsWith(QLatin1String("Lap")))
            width = sample("000");

        if (c >= SplitGridLayout::FirstSectionCol) {
            // In the individual layout a group starts with the car number, and the section's name
            // is the title to the right of it.
            const QString named = options.individual ? grid.title(c + 1) : h;
            // The search ignores case, so without this test the "Lap" column would be taken for a
            // section named "LAP".
            const int found = named == QLatin1String("Lap") ? -1 : findSection(named);
            const bool engine = options.engine && c == grid.columnCount() - 1 && h == QLatin1String("Engine");
            if (found >= 0 && c == layout.groupStart(c)) {
                groupFirst = c;
                current = found;
            }
            if (engine) {
                width = sample("XXXXXXXXXX");
            } else if (current < 0 || c >= groupFirst + layout.colsPerSection) {
                width = 0;
            } else {
                const TSectionData &section = layout.sections[current];
                // This is decided for every column of the group, so a section that is not shown
                // disappears with its delta, rank and lap cells. The section named "LAP" is hidden
                // whatever is chosen.
                if (options.hideSectionTimes || section.Name == QLatin1String("LAP") ||
                    !kindShown(section, options))
                    width = 0;
            }
            // Titles are matched by their beginning, which lets "Delta" cover "Delta %" too. The
            // rank test leaves out the group's first column, since in the ordinary layout that is
            // the section's own name and may itself begin with R.
            if ((h.startsWith(QLatin1String("Delta")) && options.hideDeltas) ||
                (h.startsWith(QLatin1String("Lap")) && (!options.includeLap || options.averageTimes)) ||
                (h.startsWith(QLatin1String("Elapsed")) &&
                 (!options.includeElapsed || options.averageTimes)) ||
                (h.startsWith(QLatin1String("TOD")) && (!options.includeTOD || options.averageTimes)) ||
                h.startsWith(QLatin1String("Top 5")) || h.startsWith(QLatin1String("Top 10")) ||
                h.startsWith(QLatin1String("SD")) || h.startsWith(QLatin1String("Median")) ||
                (current >= 0 && c > groupFirst && h.startsWith(u'R') && options.hideSectionRank))
                width = 0;
        }
        if (h.isEmpty() || h == QLatin1String("IDX"))
            width = 0;
        grid.setColumnWidth(c, width);
    }
    AutoSizeStringGridColumns(grid, metrics, 4, false, true, -1);
}
