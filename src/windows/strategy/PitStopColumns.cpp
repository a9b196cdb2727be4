/*
 * Decides which columns of the pit stop table are visible, how wide they are and how a cell looks.
 * Visibility comes first: a field name is matched against fixed names and against the track's
 * sections, and the width function turns a hidden column into width 0. A cell's style is built in
 * layers where a later layer overwrites an earlier one: row shading, car colours, contrast
 * correction, then text with flag colours. Nothing is kept between calls, so the result depends on
 * the options, track and paint passed in.
 */
#include "windows/strategy/PitStopColumns.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "session/CompetitorInfo.h"
#include "session/TrackLookups.h"
#include "ui/grid/TextMetrics.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

// One unchecked group is enough to hide a section that carries its letter. T counts as physical
// when P is absent, so "PT" with logical checked and physical unchecked stays visible, while "T"
// alone is hidden.
bool PitStopSectionHidden(const QString &kind, const PitStopColumnOptions &options)
{
    const auto has = [&kind](char letter) { return kind.contains(QLatin1Char(letter)); };
    return (!options.logicalSections && (has('L') || has('P'))) ||
           (!options.physicalSections && (has('S') || (has('T') && !has('P')))) ||
           (!options.intermediateSections && has('I')) || (!options.customSections && has('C'));
}

bool PitStopColumnHidden(const QString &field, const PitStopColumnOptions &options, const TTrackData &track)
{
    if (field.startsWith(u"Pit+"))
        return !options.postPitLaps;
    if (field.startsWith(u"Pit-"))
        return !options.prePitLaps;
    if (field == u"Driver" || field == u"InDriver")
        return false;
    if (field == u"Engine" && !options.engine)
        return true;
    if (field == u"STOPTIME" && !options.logicalSections)
        return true;
    // A name that is not a section of the track gives a negative index and hides nothing, so
    // ordinary data columns pass through to visible.
    const auto hiddenSection = [&](const QString &name) {
        const int section = FindNamedSection(track, name);
        return section >= 0 && PitStopSectionHidden(track.SectionList[section].Type, options);
    };
    // The field is tried as it stands and with each marker cut out, because a section has one
    // entry in the track but may have an in and an out column: "IN-X" and "OUT-X" both follow the
    // section "X".
    QString withoutIn = field, withoutOut = field;
    if (const int at = field.indexOf(u"IN-"); at >= 0)
        withoutIn.remove(at, 3);
    if (const int at = field.indexOf(u"OUT-"); at >= 0)
        withoutOut.remove(at, 4);
    return hiddenSection(field) || hiddenSection(withoutIn) || hiddenSection(withoutOut);
}

int PitStopColumnWidth(const QString &field, const PitStopColumnOptions &options, const TTrackData &track,
                       const TextMetrics &metrics)
{
    static const QStringList clockFields{QStringLiteral("TOD"), QStringLiteral("ElapsedTime"),
                                         QStringLiteral("OutElapsedTime"), QStringLiteral("StintTime")};
    // These are tested before the hidden check, so the options cannot bring them to width 0.
    static const QStringList narrowFields{
        QStringLiteral("Lap"),  QStringLiteral("P"),      QStringLiteral("Car"),     QStringLiteral("Flag"),
        QStringLiteral("Stop"), QStringLiteral("InRank"), QStringLiteral("OutRank"), QStringLiteral("LSP"),
        QStringLiteral("GL"),   QStringLiteral("YL"),     QStringLiteral("Tire")};
    // A column is as wide as its values and, so that "PitStopTime" or "InRank" can be read, its title.
    if (narrowFields.contains(field))
        return std::max(metrics.width(QStringLiteral("000")), metrics.width(field)) + 10;
    if (PitStopColumnHidden(field, options, track))
        return 0;
    if (field == u"Driver" || field == u"InDriver")
        return metrics.width(QStringLiteral("XXXXXXXXXXXXXXXXX")) + 10;
    const int values = metrics.width(clockFields.contains(field) ? QStringLiteral("00:00:00.0000")
                                                                 : QStringLiteral("000.0000"));
    return std::max(values, metrics.width(field)) + 10;
}

namespace {

// Letters not listed leave the style alone. P changes the font and keeps the brush, so the row or
// car colour stays behind it.
void flagColours(const QString &letter, CellStyle &style)
{
    if (letter == u"G") {
        style.brush = clLime;
        style.font = clBlack;
    } else if (letter == u"K") {
        style.brush = clBlack;
        style.font = clWhite;
    } else if (letter == u"P") {
        style.font = clRed;
    } else if (letter == u"R") {
        style.brush = clRed;
        style.font = clWhite;
    } else if (letter == u"Y") {
        style.brush = clYellow;
        style.font = clBlack;
    }
}

void carColours(const QString &field, const QVariant &value, const TCompetitorInfo &car,
                const PitStopPaint &paint, CellStyle &style)
{
    // The commas around both texts make the match exact: car 1 is not found in ",11,21,". A match
    // at the very start is the first car of the list and gets the team colour.
    const QString followed = u',' + paint.followedCars + u',';
    const QString number = u',' + car.Number.trimmed() + u',';
    if (!paint.followedCars.isEmpty() && followed.contains(number))
        style.brush = followed.startsWith(number) ? paint.teamCarColor : paint.highlightColor;

    if (field == u"PitLane" && paint.minimumRequiredPitTime > 0 && value.toDouble() > 0) {
        // The cell holds seconds and the limits are ticks. With 10 ticks per ms, a minimum of
        // 350000 and 40000 from box to pit out, 30 s is 300000 ticks, below 310000, so red; 32 s
        // is 320000, so yellow; 36 s keeps the brush it had.
        const double ticks = value.toDouble() * 1000.0 * paint.ticksPerMs;
        if (ticks < double(paint.minimumRequiredPitTime - paint.pitBoxToPitOutTime)) {
            style.brush = clRed;
            style.font = clWhite;
        } else if (ticks < double(paint.minimumRequiredPitTime)) {
            style.brush = clYellow;
            style.font = clBlack;
        }
        // Leaves even when neither limit applied, so a judged pit lane time does not take the
        // car's own colours and cannot be mistaken for a warning.
        return;
    }
    if (field == u"Tire") {
        const QString tyre = value.toString();
        // A wins over W when a text holds both; a text with neither, an empty one included, is
        // drawn white on black.
        if (tyre.contains(u'A')) {
            style.brush = paint.alternateTireColor;
            style.font = ReadableTextColor(paint.alternateTireColor, clWhite);
        } else if (tyre.contains(u'W')) {
            style.brush = clAqua;
            style.font = clBlack;
        } else {
            style.brush = clBlack;
            style.font = clWhite;
        }
        return;
    }
    // A car without colours of its own keeps the row's.
    if (paint.carColorRows && !(car.CarColor == paint.defaultCarColor && car.PenColor == 0)) {
        // Replaces the followed-car brush set above, so with coloured rows a car's own colours
        // win.
        style.brush = car.CarColor;
        style.font = car.PenColor;
    }
}

} // namespace

CellStyle PitStopCellStyle(const QString &field, ResultTable::FieldType type, const QVariant &value, int row,
                           const TCompetitorInfo *car, const PitStopPaint &paint)
{
    CellStyle style;
    style.brush = row % 2 == 1 ? paint.windowColor : paint.shadedRowColor;
    style.font = clBlack;
    if (car)
        carColours(field, value, *car, paint, style);
    // Must run after the car colours, whose brush may be close to the font, and before the flag
    // colours, which are fixed pairs apart from P. Black text on a brush of brightness 30 differs
    // by less than 51 and turns white.
    if (std::abs(ColorBrightness(style.brush) - ColorBrightness(style.font)) < 51)
        style.font = ColorBrightness(style.brush) < 50 ? clWhite : clBlack;

    switch (type) {
    case ResultTable::Text:
        style.text = value.isNull() ? QStringLiteral(" ") : value.toString();
        // The blank used for a null is also one character long, but it matches no flag letter and
        // so changes nothing.
        if (style.text.size() == 1 && field != u"Tire")
            flagColours(style.text, style);
        style.alignment = Qt::AlignCenter;
        break;
    case ResultTable::Integer:
    case ResultTable::LargeInt:
    case ResultTable::AutoIncrement:
        style.text = value.isNull() ? QString() : value.toString();
        style.alignment = Qt::AlignCenter;
        break;
    case ResultTable::Float: {
        const double number = value.toDouble();
        // This test precedes the formats, so a zero that was written on purpose looks the same as
        // a missing value.
        if (value.isNull() || number == 0)
            style.text.clear();
        else if (field == u"STOPTIME" || field == u"FuelEconomy" || field == u"FuelUsed")
            style.text = FormatFixed(number, 15, 2);
        else if (paint.showMinutes || field == u"OutElapsedTime" || field == u"ElapsedTime" ||
                 field == u"TOD")
            style.text = SecondsToTimeText(number, true, paint.decimals);
        else
            style.text = FormatFixed(number, 15, paint.decimals);
        style.alignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    }
    default:
        style.text.clear();
        break;
    }
    return style;
}
