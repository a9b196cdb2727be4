/*
 * Builds the look and text of one time card cell from the row's car and lap, the field and its
 * type. The base look comes from the shared row style, the car's fastest lap recolours it, a
 * one-letter text may recolour it again, and the text colour is settled last against the final
 * brush. Nothing is kept between calls: options and session data arrive in the paint argument.
 */
#include "windows/laps/TimeCardCellStyle.h"

#include "common/TimeText.h"

namespace {

const TColor DarkRed = 0x0000008B;

void colourLetter(const QString &text, CellStyle &style)
{
    if (text == u"G") {
        style.brush = clLime;
    } else if (text == u"K") {
        style.brush = clBlack;
        style.font = clWhite;
    } else if (text == u"P") {
        // Only the text colour changes, so the brush of the row or of the fastest lap stays.
        style.font = DarkRed;
    } else if (text == u"R") {
        style.brush = clRed;
        style.font = clWhite;
    } else if (text == u"Y") {
        style.brush = clYellow;
    }
}

bool isTime(const QString &field, const TimeCardPaint &paint)
{
    // Tested first, because the rule on a leading T below would turn TOD away; both fields stay
    // clock times even with minutes off.
    if (field == u"ElapsedTime" || field == u"TOD")
        return true;
    return paint.showMinutes && !paint.showSpeed && field != u"Speed" && !field.startsWith(u'T') &&
           !field.contains(u"Fuel") && !field.toUpper().startsWith(u"SP");
}

QString floatText(const QString &field, double value, const TimeCardPaint &paint)
{
    const double gallonLitres = 3.7854118;
    if (field == u"LapFuelUsed" && paint.mpg && value > 0 && paint.trackLength > 0) {
        // Miles per gallon, or litres per 100 km for metric. On a 2.5 mile track with 0.5 gallons
        // used that is 5, or 0.5 * 3.7854118 / (2.5 * 1.609344) * 100, about 47.04.
        const double perLap = paint.metric ? value * gallonLitres / (paint.trackLength * 1.609344) * 100
                                           : paint.trackLength / value;
        return QString::number(perLap, 'f', paint.decimals);
    }
    if (field == u"FuelUsed")
        return QString::number(paint.metric ? value * gallonLitres : value, 'f', paint.decimals);
    if (field == u"Pressure")
        return QString::number(value, 'f', 2);
    if (field == u"WindSpeed")
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', paint.decimals);
}

} // namespace

CellStyle TimeCardCellStyle(int row, const QString &field, ResultTable::FieldType type, const QVariant &value,
                            const QVariant &car, const QVariant &lap, const TimeCardPaint &paint)
{
    const QString number = car.isNull() ? QString() : car.toString().trimmed();
    const TCompetitorInfo *known = paint.lap.car(number);
    LapRowOptions options;
    options.singleRowShading = true;
    options.teamFont = false;
    options.followedCars = paint.carCount >= 2 && known;
    options.carColorRows = paint.carColorRows;
    CellStyle style = LapRowStyle(row, known ? number : QString(), paint.lap, options);
    // A car the session does not know has no fastest lap to compare with, so its rows keep the
    // plain look.
    if (!lap.isNull() && known && lap.toInt() == known->FastLap)
        style.brush = clLime;

    switch (type) {
    case ResultTable::Text:
        style.text = value.isNull() ? QStringLiteral(" ") : value.toString();
        if (style.text.size() == 1)
            colourLetter(style.text, style);
        style.alignment = Qt::AlignCenter;
        break;
    case ResultTable::AutoIncrement:
    case ResultTable::Integer:
    case ResultTable::LargeInt:
        style.text = value.isNull() ? QString() : value.toString();
        style.alignment = Qt::AlignCenter;
        break;
    case ResultTable::Float: {
        const double seconds = value.toDouble();
        style.text.clear();
        if (!value.isNull() && seconds != 0)
            style.text = isTime(field, paint) ? SecondsToTimeText(seconds, true, paint.decimals)
                                              : floatText(field, seconds, paint);
        style.alignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    }
    default:
        style.text.clear();
        break;
    }
    style.font = ReadableTextColor(style.brush, style.font);
    return style;
}
