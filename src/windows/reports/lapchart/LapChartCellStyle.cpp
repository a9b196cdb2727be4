/*
 * Works out how a lap chart cell looks from the mark letters in its text and the paint settings.
 * The steps build on each other: marks set the background, car colours the text, and a picked-out
 * car then replaces the background. The font is settled only after that, against the final
 * background, and the frame comes last.
 */
#include "windows/reports/lapchart/LapChartCellStyle.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"

namespace {

// The highlight of a picked-out car: green on an "O" cell, lighter on a yellow one, else its own colour.
TColor pickedOut(const QString &text, TColor colour)
{
    if (text.contains(u'O'))
        return clGreen;
    if (text.contains(u'Y'))
        return LightenColorByPercent(colour, 25);
    return colour;
}

} // namespace

bool InCarList(const QString &cars, const QString &number)
{
    // The added commas make whole numbers match: "1" is not found in "12,21", as ",12,21," has no
    // ",1,". A space after a comma would prevent a match.
    return !cars.isEmpty() && QString(u',' + cars + u',').contains(QString(u',' + number + u','));
}

LapChartCellLook LapChartCellStyle(const GridModel &grid, int column, int row, const LapChartPaint &paint)
{
    LapChartCellLook look;
    CellStyle &style = look.style;
    const QString text = grid.cell(column, row);
    style.alignment = Qt::AlignCenter;
    if (row == 0 || column == 0) {
        style.brush = paint.titleColor;
        style.font = ReadableTextColor(paint.titleColor, clBlack);
        style.text = text;
        return look;
    }
    style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // With 3 rows to shade, rows 1 to 3 are plain and 4 to 6 shaded. The test for more than 0 also
    // keeps the division from dividing by zero.
    const bool shaded = paint.rowsToShade > 0 && ((row - 1) / paint.rowsToShade) % 2 == 1;
    style.brush = shaded ? paint.shadedRowColor : paint.windowColor;
    TColor textColour = clBlack;
    // Later marks win over earlier ones, so a cell with both "Y" and "R" ends up red.
    if (text.contains(u'Y'))
        style.brush = clYellow;
    if (text.contains(u'K')) {
        style.brush = clBlack;
        textColour = clWhite;
    }
    if (text.contains(u'*'))
        style.brush = clLime;
    if (text.contains(u'R')) {
        style.brush = clRed;
        textColour = clWhite;
    }

    QString number = text;
    for (QChar mark : {u'*', u'P', u'Y', u'K', u'R', u'-', u'A', u'W', u'O'})
        number.remove(mark);
    style.text = number;
    style.bold = InCarList(paint.followedCars, number);

    if (paint.carColors) {
        // This replaces the white text set for "K" and "R" too; an unknown car, or one in the
        // default colour, gets a text readable on the background.
        const qint32 index = FindCompetitor(number);
        if (index >= 0 && LiveCompetitors[index].CarColor != paint.defaultCarColor)
            textColour = LiveCompetitors[index].CarColor;
        else
            textColour = ReadableTextColor(style.brush, clBlack);
    }

    // The first match wins: highlighted car, team car, followed car, then "O". Empty numbers are
    // left out because an empty highlightCar or teamCar would otherwise match every empty cell.
    if (!number.isEmpty() && number == paint.highlightCar)
        style.brush = pickedOut(text, paint.highlightColor);
    else if (!number.isEmpty() && number == paint.teamCar)
        style.brush = text.contains(u'O')   ? clGreen
                      : text.contains(u'Y') ? DarkenColorByPercent(clYellow, 50)
                                            : paint.teamCarColor;
    else if (paint.highlightTeamCars && InCarList(paint.followedCars, number))
        style.brush = pickedOut(text, paint.highlightColor);
    else if (text.contains(u'O'))
        style.brush = clLime;
    style.font = ReadableTextColor(style.brush, textColour);

    // The last mark found decides the frame, so a cell with "A" and "P" gets the pit colour.
    for (const auto &[mark, colour] :
         {std::pair{u'A', paint.alternateTireColor}, std::pair{u'W', clAqua}, std::pair{u'P', paint.pitColor}}) {
        if (text.contains(mark)) {
            style.frame = colour;
            style.frameWidth = 2;
        }
    }
    look.lapDownLine = text.contains(u'-');
    return look;
}
