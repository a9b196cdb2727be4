/*
 * Turns one value of the FlagTimes table into the text and alignment of a cell, and a track status
 * into a colour. How a value is written depends on the column's type in the session schema, then
 * on the field's name, which separates times from plain numbers. No state is kept between calls.
 */
#include "windows/reports/flagtimes/FlagTimesCells.h"

#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "storage/DbSchema.h"

#include <QLocale>

namespace {

std::optional<DbColumnType> fieldType(const QString &field)
{
    const DbTableDef *table = findTable(sessionSchema(), u"FlagTimes");
    const int column = table ? table->columnIndex(field) : -1;
    if (column < 0)
        return std::nullopt;
    return table->columns[column].type;
}

} // namespace

std::optional<TColor> FlagStatusColor(const QVariant &trackStatus)
{
    if (trackStatus.isNull())
        return std::nullopt;
    const QString status = trackStatus.toString();
    const auto is = [&status](const char *word, const char *letter) {
        // The word matches in any case but the letter only as a capital: "green" and "G" are
        // green, "g" is not.
        return status.compare(QLatin1String(word), Qt::CaseInsensitive) == 0 || status == QLatin1String(letter);
    };
    if (is("GREEN", "G"))
        return clLime;
    if (is("YELLOW", "Y"))
        return clYellow;
    if (is("RED", "R"))
        return clRed;
    return std::nullopt;
}

FlagTimesCell FlagTimesCellText(const QString &field, const QVariant &value, int ticksPerMs)
{
    FlagTimesCell cell;
    const std::optional<DbColumnType> type = fieldType(field);
    // A field that is not in the schema has no type to format by, so the cell is marked as not
    // drawn.
    if (!type) {
        cell.drawn = false;
        return cell;
    }
    switch (*type) {
    case DbColumnType::String:
    case DbColumnType::Memo:
        cell.text = value.isNull() ? QStringLiteral(" ") : value.toString();
        break;
    case DbColumnType::Integer:
    case DbColumnType::LargeInt:
        if (value.isNull())
            break;
        // Integer times are in ticks: at 10 ticks per millisecond, 36000000 becomes 3600 seconds.
        // The lower bound of 1 prevents a division by zero.
        if (field.contains(u"Time"))
            cell.text = SecondsToTimeText(value.toDouble() / 1000.0 / std::max(ticksPerMs, 1), true, 0);
        else
            cell.text = QString::number(value.toLongLong());
        break;
    case DbColumnType::Float: {
        cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
        const double number = value.toDouble();
        // Null and 0 both leave the text empty, though the cell is already right-aligned.
        if (value.isNull() || number == 0)
            break;
        // The feed stores a period's start like every elapsed time of the session, in ticks; the duration
        // is in seconds.
        if (field == u"ElapsedTime")
            cell.text = SecondsToTimeText(number / 1000.0 / std::max(ticksPerMs, 1), true, 0);
        else if (field.contains(u"Time") || field == u"Duration")
            cell.text = SecondsToTimeText(number, true, 0);
        else
            cell.text = QLocale().toString(number, 'f', 3);
        break;
    }
    case DbColumnType::DateTime:
        if (!value.isNull())
            cell.text = QLocale().toString(FromDateTimeValue(value.toDouble()), QLocale::ShortFormat);
        break;
    default:
        cell.drawn = false;
    }
    return cell;
}
