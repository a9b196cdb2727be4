/*
 * Turns one cell of the split grid into its text, colours and alignment. SplitPaint::fromModel
 * copies the display globals once per fill, and SplitCellStyle then works from that snapshot for
 * each cell. It layers the brush in a fixed order: row look, session best colour, heat map stage,
 * with the text colour picked last to suit the result. Times are held in ticks and compared in
 * seconds.
 */
#include "windows/laps/SplitCellStyle.h"

#include "common/NumberText.h"
#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"

#include <cmath>

namespace {

// The track section a header names, by name or alternate name; -1 when none.
int sectionOf(const QString &header, const DynArray<TSectionData> &sections)
{
    if (const int s = SectionNamed(header, sections); s >= 0 || header.isEmpty())
        return s;
    // Alternate names are tried only after real names; an empty header has already returned, so it
    // cannot match a section whose Alias is empty.
    for (int i = 0; i < sections.size(); ++i)
        if (sections[i].Alias == header)
            return i;
    return -1;
}

// In ticks; 0 when the car has no entry for the section, which callers read as no time.
qint64 bestTime(const TCompetitorInfo &car, int section)
{
    return section < car.BestSections.Sections.size() ? car.BestSections.Sections[section].SectionTime : 0;
}

const TCompetitorInfo *carAt(const SplitPaint &paint, int index)
{
    return index >= 0 && index < paint.paint.cars.size() ? &paint.paint.cars[index] : nullptr;
}

// The class leader of a car when other classes are excluded and it has one; else null.
const TCompetitorInfo *classLeader(const SplitPaint &paint, const TCompetitorInfo *car)
{
    // ClassNr indexes classLeaders directly, so a class outside the list has no leader and the
    // caller falls back to P1.
    if (!paint.excludeOtherClasses || !car || car->ClassNr < 0 || car->ClassNr >= paint.classLeaders.size())
        return nullptr;
    return carAt(paint, paint.classLeaders[car->ClassNr]);
}

// The table's value of a field in the row of a car number, in seconds.
std::optional<double> tableSeconds(const SplitPaint &paint, const QString &number, const QString &field)
{
    const ResultTable *table = paint.table;
    if (!table || number.isEmpty())
        return std::nullopt;
    const int row = table->locate({table->fieldIndex(u"No")}, {number});
    const int column = table->fieldIndex(field);
    if (row < 0 || column < 0 || table->isNull(row, column))
        return std::nullopt;
    // Ticks to milliseconds to seconds: at 10 ticks per ms, 300000 becomes 30.0.
    return table->integer(row, column) / double(paint.ticksPerMs) / 1000.0;
}

// No value means the cell keeps the brush it has, as for columns whose title names no section.
std::optional<TColor> heat(const QString &header, const QString &text, const TCompetitorInfo *car,
                           const SplitPaint &paint)
{
    const int s = sectionOf(header, paint.layout.sections);
    const TCompetitorInfo *p1 = carAt(paint, paint.p1);
    const double u = paint.ticksPerMs;
    if (s < 0 || !p1 || text.trimmed().isEmpty())
        return std::nullopt;
    // P1 needs a best time above zero and under an hour (3600000 ms) in either mode, even when the
    // reference is then the class leader's.
    const qint64 p1Best = bestTime(*p1, s);
    if (p1Best <= 0 || p1Best >= 3600000.0 * u)
        return std::nullopt;
    const TCompetitorInfo *leader = classLeader(paint, car);

    double reference = 0;
    double d = 0;
    if (!paint.layout.options.averageTimes) {
        reference = (leader && bestTime(*leader, s) > 0 ? bestTime(*leader, s) : p1Best) / 1000.0 / u;
        // Negative when the car is slower: 30.3 s against a reference of 30.0 s gives -0.3, hence
        // -1 percent. Without a time of its own, d stays 0.
        if (car && bestTime(*car, s) >= 1)
            d = reference - bestTime(*car, s) / 1000.0 / u;
    } else {
        std::optional<double> found;
        if (leader)
            found = tableSeconds(paint, leader->CarNumber, header);
        if (!found)
            found = tableSeconds(paint, p1->CarNumber, header);
        // No reference row: the cell keeps its colour.
        if (!found)
            return std::nullopt;
        reference = *found;
        // The car's average is read back from the cell's text, in seconds like the reference.
        const std::optional<double> shown = ReadDecimal(text.trimmed());
        if (car && shown && s < car->BestSections.Sections.size())
            d = reference - *shown;
    }
    // A zero reference has no percentage.
    if (reference == 0)
        return std::nullopt;
    // Drops floating-point residue, so a difference on a stage boundary is not tipped over it.
    d = std::round(d * 1e10) / 1e10;
    return HeatMapStage(d / reference * 100, paint.stages);
}

} // namespace

SplitPaint SplitPaint::fromModel(const SplitGridLayout &layout, const ResultTable *table)
{
    SplitPaint paint;
    paint.paint = LapPaint::fromModel();
    paint.layout = layout;
    paint.useAlternateSectionNames = UseAlternateSectionNames;
    paint.excludeOtherClasses = ExcludeOtherClasses;
    paint.sessionBestColor = SessionBestColor;
    paint.stages = HeatMap;
    // Slot 1 of DisplayOrder is P1; slot 0 is skipped.
    paint.p1 = DisplayOrder.size() > 1 ? DisplayOrder[1].Index : -1;
    for (const TClassLeader &leader : DisplayClassLeaders())
        paint.classLeaders.append(leader.LeaderIndex);
    // At least 1, since every conversion to seconds divides by it.
    paint.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    // Borrowed, not copied: the table must outlive the paint.
    paint.table = table;
    return paint;
}

CellStyle SplitCellStyle(const GridModel &grid, int column, int row, const SplitPaint &paint)
{
    const QString text = grid.cell(column, row);
    if (row == 0)
        return LapSectionTitleStyle(text, paint.layout.sections, paint.useAlternateSectionNames, paint.paint);
    const QString number = grid.cell(paint.layout.numberColumn(column), row);
    CellStyle style = LapRowStyle(row, number, paint.paint, {paint.carColorRows});
    style.text = text;
    // These two columns keep the row's own brush and font.
    if (column == 1 || column == 3) {
        style.alignment = (column == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        return style;
    }
    const TColor font = style.font;
    if (column > 6) {
        const int first = SplitGridLayout::FirstSectionCol;
        // Integer division finds the start of the section's column group, and its rank is two
        // columns on. With 3 columns per section, first + 4 gives first + 3 + 2.
        const int rank =
            first + (column - first) / paint.layout.colsPerSection * paint.layout.colsPerSection + 2;
        if (grid.cell(rank, row) == QLatin1String("1"))
            style.brush = paint.sessionBestColor;
    }
    // Runs after the session best colour, so a stage replaces it.
    if (paint.heatMap)
        if (const std::optional<TColor> stage =
                heat(grid.title(column), text, paint.paint.car(number), paint))
            style.brush = *stage;
    style.font = ReadableTextColor(style.brush, font);
    style.alignment = (column % 3 != 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    return style;
}
