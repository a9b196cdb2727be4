/*
 * Turns a place in the split grid, or an answer typed at a prompt, into a plain result: a sort
 * field, a car number, a hint text or an averaging count. Nothing is stored here; the grid's own
 * titles and cells are read back, and the layout's column arithmetic tells which section group a
 * column belongs to. The grid must therefore have been filled with the same layout that is passed
 * in.
 */
#include "windows/laps/SplitGridActions.h"

#include "common/NumberText.h"
#include "common/TimeText.h"
#include "ui/grid/GridModel.h"

#include <cmath>

QString SplitSortField(const GridModel &grid, int column, const SplitGridLayout &layout)
{
    if (layout.options.individual)
        return {};
    switch (column) {
    case 1:
        return QStringLiteral("Rank");
    case 2:
        return QStringLiteral("No");
    case 3:
        return QStringLiteral("Driver");
    case 4:
    case 5:
        return QStringLiteral("LapTime");
    default:
        break;
    }
    // Every column of a group leads to the title of its first one, the section's name: with six
    // columns per section, column 14 belongs to the group at 13.
    return column >= SplitGridLayout::FirstSectionCol ? grid.title(layout.groupStart(column)) : QString();
}

QString SplitCarNumber(const GridModel &grid, int column, int row, const SplitGridLayout &layout)
{
    return grid.cell(layout.numberColumn(column), row).trimmed();
}

QString SplitCellHint(const GridModel &grid, int column, int row, const SplitPaint &paint, int decimals,
                      bool noHint)
{
    const SplitGridLayout &layout = paint.layout;
    if (noHint || column <= 0 || row <= 0 || column < SplitGridLayout::FirstSectionCol)
        return {};
    const int group = layout.groupStart(column);
    const int sectionColumn = layout.options.individual ? group + 1 : group;
    const QString number = SplitCarNumber(grid, column, row, layout);
    const TCompetitorInfo *car = paint.paint.car(number);
    const QString header = grid.title(sectionColumn).trimmed();
    // The title is matched back to a section index, which must also exist in the car's own list of
    // bests before it is used there.
    int section = -1;
    for (int i = 0; i < layout.sections.size() && section < 0; ++i)
        if (layout.sections[i].Name.compare(header, Qt::CaseInsensitive) == 0)
            section = i;
    if (number.isEmpty() || !car || section < 0 || section >= car->BestSections.Sections.size())
        return {};
    const TSectionTimes &best = car->BestSections.Sections[section];
    // Best times are in ticks: at 10 ticks per millisecond u is 10000, so 850000 ticks read as 85
    // seconds. A tick rate of zero counts as 1.
    const double u = 1000.0 * std::max(paint.ticksPerMs, 1);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Car #") + car->Number + crlf + header + QStringLiteral(" - ") +
           grid.cell(sectionColumn, row) + crlf + QStringLiteral("Lap ") + QString::number(best.Lap) + crlf +
           QStringLiteral("Elapsed Time: ") + SecondsToTimeText(best.ElapsedTime / u, true, decimals) + crlf +
           QStringLiteral("TOD: ") + SecondsToTimeText(best.TOD / u, false, decimals);
}

QString AverageCountText(double count)
{
    // 0.25 gives 25% and 1 gives 100%, while 0 and 5 stay plain numbers.
    if (count > 0 && count <= 1)
        return QString::number(std::llround(count * 100)) + u'%';
    return QString::number(std::llround(count));
}

AverageCountChoice ReadAverageCount(const QString &answer, double previous)
{
    AverageCountChoice choice;
    choice.count = previous;
    if (answer.contains(u'%')) {
        if (const std::optional<double> percent = ReadDecimal(QString(answer).remove(u'%').trimmed()))
            choice.count = *percent / 100;
    } else if (const std::optional<double> count = ReadDecimal(answer.trimmed())) {
        choice.count = *count;
    }
    if (choice.count < 0) {
        choice.count = 1;
        choice.averageTimes = false;
    }
    return choice;
}
