/*
 * Chooses the look of one lap times cell from its place, its text and the paint settings, keeping
 * nothing between calls. LapTimesCellStyle() tests the label column, the header block and the
 * row's label in that order, and the first match decides. What is left is a lap cell, styled with
 * the text its column has in the car row.
 */
#include "windows/laps/LapTimesPaint.h"

#include "ui/grid/GridModel.h"

#include <cmath>

namespace {

CellStyle headerStyle(const QString &text, int row, const LapTimesPaint &paint)
{
    CellStyle style;
    style.text = text;
    style.alignment = Qt::AlignCenter;
    // With carRow 3, rows 1 to 3 are white, row 4 is lime, row 5 yellow and the later header rows
    // lime.
    const int carRow = paint.carRow;
    if (row == 0)
        style.brush = paint.paint.settings.titleColor;
    else if (row == 1 || row == 2 || row == carRow)
        style.brush = clWhite;
    else if (row == carRow + 2)
        style.brush = clYellow;
    else
        style.brush = clLime;
    style.font = ReadableTextColor(style.brush, paint.paint.settings.gridFontColor);
    return style;
}

} // namespace

CellStyle LapCellStyle(const QString &text, int row, const QString &car, const LapTimesPaint &paint)
{
    CellStyle style = LapRowStyle(row, car, paint.paint, {paint.carColorRows});
    QString shown = text;
    // Removes each occurrence of the mark, so the letters count neither in the shown text nor in
    // the length test for the alignment.
    const auto take = [&](QChar mark) {
        if (!shown.contains(mark))
            return false;
        shown.remove(mark);
        return true;
    };
    if (take(u'Y'))
        style.brush = clYellow;
    if (take(u'R'))
        style.brush = clRed;
    if (take(u'P'))
        style.brush = clRed;
    if (take(u'A')) {
        style.frame = paint.paint.settings.alternateTireColor;
        style.frameWidth = 1;
    }
    // Follows the brush marks because the contrast is measured against the brush they leave: a
    // brightness difference of 50 brightens it, 51 does not.
    if (take(u'T')) {
        style.font = paint.towLapColor;
        if (std::abs(ColorBrightness(style.brush) - ColorBrightness(style.font)) < 51)
            style.brush = BrightenColorByPercent(style.brush, 25);
    }
    style.font = ReadableTextColor(style.brush, style.font);
    style.text = shown;
    style.alignment = (shown.size() > 3 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    return style;
}

CellStyle LapTimesCellStyle(const GridModel &grid, int column, int row, const LapTimesPaint &paint)
{
    const QString text = grid.cell(column, row);
    if (column == 0)
        return LapTitleStyle(text, paint.paint);
    if (paint.showAverages && row < paint.firstLapRow)
        return headerStyle(text, row, paint);
    if (grid.cell(0, row).toUpper().contains(QStringLiteral("CAR")))
        return LapTitleStyle(text, paint.paint);
    return LapCellStyle(text, row, grid.cell(column, paint.carRow), paint);
}
