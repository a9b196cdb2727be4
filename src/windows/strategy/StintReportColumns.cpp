/*
 * Sizes and paints the stint report's cells. A column's width is measured on a sample text, chosen
 * by the field's name first and by its type in the stint table second. A cell starts from the pit
 * stop analysis's look, and a date-time field then gets its own text and alignment.
 */
#include "windows/strategy/StintReportColumns.h"

#include "ui/grid/TextMetrics.h"
#include "windows/strategy/StintReportRows.h"

namespace {

constexpr int Padding = 10;

ResultTable::FieldType fieldType(const QString &field)
{
    // Filled once from the stint table's own definition, so a type changed there changes the width
    // here too.
    static const ResultTable fields = [] {
        ResultTable made;
        MakeStintTable(made);
        return made;
    }();
    const int at = fields.fieldIndex(field);
    return at >= 0 ? fields.fields()[at].type : ResultTable::Integer;
}

} // namespace

int StintColumnWidth(const QString &field, const TextMetrics &metrics)
{
    // Must come before the test for "Time", which this name also contains.
    if (field == u"TimeInWindow")
        return 0;
    const auto sample = [&metrics](const QString &text) { return metrics.width(text) + Padding; };
    if (field == u"Car")
        return sample(QStringLiteral("000"));
    // Asked before the type: Duration is a Float field and would otherwise get the 00:00:00.0000
    // sample.
    if (field.contains(u"Duration"))
        return sample(QStringLiteral("0:00:00.0000"));
    if (field.contains(u"Time") || field.contains(u"Average"))
        return sample(QStringLiteral("0:00.0000"));
    switch (fieldType(field)) {
    case ResultTable::Float:
    case ResultTable::DateTime:
        return sample(QStringLiteral("00:00:00.0000"));
    case ResultTable::Integer:
        return metrics.width(QStringLiteral("Lap_OUT"));
    case ResultTable::Text:
        return sample(QString(19, u'X'));
    default:
        return sample(QStringLiteral("000.0000"));
    }
}

CellStyle StintCellStyle(const ResultTable::Field &field, const QVariant &value, int row,
                         const TCompetitorInfo *car, const PitStopPaint &paint)
{
    CellStyle style = PitStopCellStyle(field.name, field.type, value, row, car, paint);
    if (field.type == ResultTable::DateTime) {
        const QDateTime time = value.toDateTime();
        // A null value, or a time not later than midnight of day 0, leaves the cell blank.
        style.text = !value.isNull() && time > StintTimeOfDay(0)
                         ? time.toString(QStringLiteral("hh:mm:ss.zzz"))
                         : QString();
        style.alignment = Qt::AlignCenter;
    }
    return style;
}
