/*
 * Turns the text stored in the chart's cells into colours, font, frame and shown text, leaving the
 * grids themselves unchanged. LineChartCellStyle sorts a cell by row and column, then hands labels
 * to labelStyle and crossings to crossingStyle. A crossing's state travels as mark letters behind
 * the car number; they are taken out of the shown text and become colours here, while
 * CrossingCarNumber strips them to get the number back. The column geometry at the end works from
 * widths the caller supplies.
 */
#include "windows/reports/linechart/LineChartCellStyle.h"

#include "ui/grid/GridModel.h"
#include "windows/reports/linechart/LineChartGrid.h"

namespace {

constexpr TColor clDarkGray = 0xA9A9A9;

// Takes every occurrence of the letter out; true when there was one.
bool takeOut(QString &text, QChar letter)
{
    const bool found = text.contains(letter);
    text.remove(letter);
    return found;
}

TColor statusColor(QChar letter, TColor titleColor)
{
    switch (letter.unicode()) {
    case 'C':
        return clNavy;
    case 'G':
        return clLime;
    case 'K':
        return clBlack;
    case 'R':
        return clRed;
    case 'U':
        return clAqua;
    case 'Y':
        return clYellow;
    default:
        return titleColor;
    }
}

// Expects column 1 or higher, because slot and line are worked out from column - 1. A missing
// slot, list or status leaves the title colour.
CellStyle labelStyle(const GridModel &grid, int column, const LineChartPaint &paint,
                     const DynArray<TLapDetails> &laps)
{
    CellStyle style;
    style.brush = paint.titleColor;
    style.alignment = Qt::AlignCenter;
    style.text = grid.cell(column, LineChartGrid::LabelRow);
    if (paint.timelineCount > 0) {
        const qsizetype slot = (column - 1) / paint.timelineCount;
        const qsizetype line = (column - 1) % paint.timelineCount;
        if (laps.isValidIndex(slot) && laps[slot].LineCrossings.isValidIndex(line)) {
            const TLineCrossings &list = laps[slot].LineCrossings[line];
            if (!list.Crossings.isEmpty() && !list.Crossings[0].TrackStatus.isEmpty())
                style.brush = statusColor(list.Crossings[0].TrackStatus.front(), paint.titleColor);
        }
    }
    // The grid keeps "SF"; crossingStyle compares that stored label with controlLineLabel, not the
    // text shown here.
    if (style.text == u"SF") {
        style.text = QStringLiteral("S/F");
        style.bold = true;
    }
    style.font = ReadableTextColor(style.brush, clBlack);
    return style;
}

// Marks are tested in a fixed order and a later one replaces the brush of an earlier one: U, Y, K,
// *, R, then the highlighted car. An unhighlighted "12YP-" is shown as "12" on yellow with a red
// font and a blue frame.
CellStyle crossingStyle(const GridModel &grid, int column, int row, const LineChartPaint &paint)
{
    CellStyle style;
    style.brush = row % 2 == 0 ? paint.shadedRowColor : paint.windowColor;
    style.font = clBlack;
    const QString stored = grid.cell(column, row);
    // The pace car's "PC" is its number, not a pit mark: only the letters after it are marks.
    const bool paceCar = stored.startsWith(u"PC");
    QString text = paceCar ? stored.mid(2) : stored;
    if (takeOut(text, u'U'))
        style.brush = clAqua;
    if (takeOut(text, u'Y'))
        style.brush = clYellow;
    if (takeOut(text, u'K')) {
        style.brush = ReadableTextColor(clBlack, paint.windowColor);
        style.font = ReadableTextColor(style.brush, clBlack);
    }
    if (takeOut(text, u'*'))
        style.brush = clLime;
    if (takeOut(text, u'R')) {
        style.brush = clRed;
        style.font = clWhite;
    }
    const bool lapDown = takeOut(text, u'-');
    const bool pit = takeOut(text, u'P');
    if (paceCar) {
        text.prepend(QStringLiteral("PC"));
        style.font = clRed;
    }
    // Compared once the marks are out and "PC" is back in front, so highlightCar has to be the
    // bare number.
    if (!paint.highlightCar.isEmpty() && paint.highlightCar == text)
        style.brush = paint.highlightColor;
    style.bold = !paint.controlLineLabel.isEmpty() &&
                 grid.cell(column, LineChartGrid::LabelRow) == paint.controlLineLabel;
    // Depends on the final brush, so it has to follow the highlight. Yellow text would vanish on
    // yellow or white, hence red text on the first and a dark grey brush for the second.
    if (lapDown) {
        if (style.brush == clYellow) {
            style.font = clRed;
        } else if (style.brush == clWhite) {
            style.brush = clDarkGray;
            style.font = clYellow;
        } else {
            style.font = clYellow;
        }
    } else {
        style.font = ReadableTextColor(style.brush, style.font);
    }
    if (pit) {
        style.frame = clBlue;
        style.frameWidth = 1;
    }
    style.text = text;
    return style;
}

} // namespace

CellStyle LineChartCellStyle(const GridModel &grid, int column, int row, const LineChartPaint &paint,
                             const DynArray<TLapDetails> &laps)
{
    // Catching column 0 here keeps it out of the slot arithmetic in labelStyle.
    if (row == LineChartGrid::HeaderRow || column == 0) {
        CellStyle style;
        style.brush = paint.titleColor;
        style.font = ReadableTextColor(paint.titleColor, clBlack);
        style.alignment =
            row == LineChartGrid::HeaderRow ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        // Column 0 numbers the crossing positions of every row, however many the grid has.
        style.text = column == 0 && row >= LineChartGrid::FirstCrossingRow ? QString::number(row - 1)
                                                                           : grid.cell(column, row);
        return style;
    }
    if (row == LineChartGrid::LabelRow)
        return labelStyle(grid, column, paint, laps);
    return crossingStyle(grid, column, row, paint);
}

CellStyle LapIndexStyle(const GridModel &index, int column, int row, TColor titleColor, TColor gridColor,
                        const DynArray<DynArray<TLapInfo>> &lapOrder)
{
    CellStyle style;
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    style.text = index.cell(column, row);
    style.brush = row == 0 ? titleColor : gridColor;
    if (row > 0) {
        bool isNumber = false;
        const int lap = index.cell(LineChartGrid::LapColumn, row).trimmed().toInt(&isNumber);
        // Entry 1 of the lap's list is read, so the list needs at least 2 entries. Labels below 0,
        // which LapLabel can give to unflagged slots, keep the grid colour.
        if (isNumber && lap >= 0 && lapOrder.isValidIndex(lap) && lapOrder[lap].size() >= 2) {
            const QString flag = lapOrder[lap][1].TrackStatus;
            const QChar letter = flag.isEmpty() ? QChar() : flag.front();
            style.brush = letter == u'G'   ? clLime
                          : letter == u'Y' ? clYellow
                          : letter == u'U' ? clAqua
                                           : gridColor;
        }
    }
    style.font = ReadableTextColor(style.brush, clBlack);
    return style;
}

// "12YP-" gives "12", but a repeated letter stays: "12YY" gives "12Y". "PC" is split off before
// the recursion, or its P would be taken for the pit mark.
QString CrossingCarNumber(const QString &text)
{
    if (text.startsWith(u"PC"))
        return QStringLiteral("PC") + CrossingCarNumber(text.mid(2));
    QString number = text;
    for (QChar letter : {u'Y', u'U', u'P', u'K', u'R', u'*', u'-'}) {
        if (const qsizetype at = number.indexOf(letter); at >= 0)
            number.remove(at, 1);
    }
    return number;
}

// Adds widths to the right of firstColumn and subtracts them to its left. With gridLeft 40,
// firstColumn 3 and widths of 50, column 5 starts at 140 and column 1 at -60. The width function
// must be set.
int ChartColumns::left(int column) const
{
    int x = gridLeft;
    if (column >= firstColumn) {
        for (int c = firstColumn; c < column; ++c)
            x += width(c);
    } else {
        for (int c = column; c < firstColumn; ++c)
            x -= width(c);
    }
    return x;
}

// With gridLeft 40, firstColumn 3 and widths of 50, a slot starting at column 2 is moved from -10
// to 40 and still shown. One starting at column 1 gives nothing, since its second column ends
// exactly at 40.
std::optional<HeaderExtent> SlotHeaderExtent(const ChartColumns &columns, int slotFirstColumn,
                                             int timelineCount)
{
    const int second = slotFirstColumn + 1;
    const int left = std::max(columns.left(slotFirstColumn), columns.gridLeft);
    if (columns.left(second) + columns.width(second) <= left)
        return std::nullopt;
    return HeaderExtent{left, columns.width(slotFirstColumn) * std::max(timelineCount, 1)};
}
