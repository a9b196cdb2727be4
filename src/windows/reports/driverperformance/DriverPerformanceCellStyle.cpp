/*
 * Works out the text, alignment and colours of one grid cell from its arguments and the live
 * competitors, keeping no state between calls. The background is decided in layers, where a later
 * one replaces an earlier: row shading, followed car, then the car's own colours. The font is
 * checked against the final background, and the text is chosen last.
 */
#include "windows/reports/driverperformance/DriverPerformanceCellStyle.h"

#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/ResultTable.h"

#include <cmath>

CellStyle DriverPerformanceCellStyle(const ResultTable &table, int row, int record, const QString &field,
                                     const DriverPerformancePaint &paint)
{
    CellStyle style;
    style.brush = record % 2 == 1 ? paint.windowColor : paint.shadedRowColor;
    style.font = clBlack;
    const QString car = table.text(row, table.fieldIndex(u"Car")).trimmed();
    const qint32 index = FindCompetitor(car);
    if (index >= 0) {
        // The added commas make only whole numbers match. In "7,12", searched as ",7,12,", car 7
        // is found at 0 and so is the team car, car 12 is found at 2, and car 2 is not found.
        const QString list = u',' + paint.followedCars + u',';
        const qsizetype at = paint.followedCars.isEmpty() ? -1 : list.indexOf(u',' + car + u',');
        if (at >= 0)
            style.brush = at == 0 ? paint.teamCarColor : paint.highlightColor;
        const TCompetitorInfo &competitor = LiveCompetitors[index];
        // A car with the default background and pen colour 0 counts as having no colours of its
        // own and keeps the background chosen so far.
        if (paint.carColorRows && !(competitor.CarColor == paint.defaultCarColor && competitor.PenColor == 0)) {
            style.brush = competitor.CarColor;
            style.font = competitor.PenColor;
        }
    }
    if (std::abs(ColorBrightness(style.brush) - ColorBrightness(style.font)) < 50)
        style.font = ColorBrightness(style.brush) < 50 ? clWhite : clBlack;

    const int column = table.fieldIndex(field);
    style.alignment = Qt::AlignCenter;
    if (field.compare(u"P", Qt::CaseInsensitive) == 0) {
        style.text = QString::number(record);
        return style;
    }
    if (column < 0)
        return style;
    if (table.fields()[column].type != ResultTable::Float) {
        style.text = table.text(row, column);
        return style;
    }
    style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    const double value = table.number(row, column);
    if (table.isNull(row, column) || value == 0)
        return style;
    style.text = paint.showMinutes ? SecondsToTimeText(value, true, paint.decimals)
                                   : QString::number(value, 'f', paint.decimals);
    return style;
}
