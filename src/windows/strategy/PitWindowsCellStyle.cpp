/*
 * Turns the stop table's text cells into painted ones: PitWindowsCellStyle keeps a copy of the
 * options in a CellStyler that works out text, colours and alignment anew for each cell asked
 * about. Row 0 is styled on its own; a data row finds its car through the number in its "Nr" cell.
 * Backgrounds go from weakest to strongest, each overwriting the last: shading, followed cars, car
 * colour. The font colour is checked after them, against the background that won.
 */
#include "windows/strategy/PitWindowsCellStyle.h"

#include "ui/grid/GridModel.h"

QString PitStopCarNumber(const QString &cell)
{
    QString number = cell;
    if (const qsizetype k = number.indexOf(u'K'); k >= 0)
        number.remove(k, 1);
    if (const qsizetype c = number.indexOf(u'C'); c >= 0)
        number.remove(c, 1);
    return number.trimmed();
}

CellStyler PitWindowsCellStyle(const PitWindowsCellOptions &options)
{
    return [options](const GridModel &grid, int column, int row) {
        CellStyle style;
        style.text = grid.cell(column, row);
        if (row == 0) {
            if (const qsizetype star = style.text.indexOf(u'*'); star >= 0)
                style.text.remove(star, 1);
            style.brush = options.titleColor;
            style.font = ReadableTextColor(style.brush, options.fontColor);
            style.alignment = Qt::AlignCenter;
            return style;
        }
        // With rowsToShade 2, rows 1 and 2 stay plain, 3 and 4 are shaded, 5 and 6 plain again;
        // the max keeps a 0 from dividing.
        const bool shaded = ((row - 1) / std::max(options.rowsToShade, 1)) % 2 == 1;
        style.brush = options.shadeRows && shaded ? options.shadedRowColor : options.gridColor;
        style.font = options.fontColor;

        int nrColumn = grid.findTitle(QStringLiteral("Nr"));
        if (nrColumn < 0)
            nrColumn = 2;
        const QString number = PitStopCarNumber(grid.cell(nrColumn, row));
        // Commas around both list and number make whole numbers match: in ",24,5," 24 is found at
        // 0, 5 at 3, and 4 not at all.
        const QString followed = u',' + options.followedCars + u',';
        if (const qsizetype at = followed.indexOf(u',' + number + u',');
            !options.followedCars.isEmpty() && !number.isEmpty() && at >= 0) {
            style.brush = at == 0 ? options.teamCarColor : options.highlightColor;
            if (at == 0)
                style.fontGrow = options.teamFontGrow;
        }
        const TCompetitorInfo *car = number.isEmpty() || !options.findCar ? nullptr : options.findCar(number);
        const bool ownColors = car && car->CarColor != options.defaultCarColor;
        if (options.carColorRows && ownColors)
            style.brush = car->CarColor;
        // Italic or regular replaces the team car's bold, as the row's style is set once.
        style.italic = car && car->OffTrack;
        if (column == nrColumn && ownColors) {
            style.brush = car->CarColor;
            style.font = car->PenColor;
        }
        style.font = ReadableTextColor(style.brush, style.font);
        style.alignment =
            grid.title(column).contains(u'.') ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
        style.rightEdge = clSilver;
        return style;
    };
}
