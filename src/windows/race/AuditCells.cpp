/*
 * Turns one audit row into what a grid needs: field names, raw values, default columns and the
 * look of each cell. The AuditColumn order drives it all, as names are looked up by enum position
 * and the columns are built by counting through it. StyleAuditCell() starts from the raw value of
 * AuditValue(), so an unknown time is recognised in one place.
 */
#include "windows/race/AuditCells.h"

#include "common/TimeText.h"
#include "windows/race/TimelineMonitor.h"

#include <algorithm>

namespace {

// Dividing by 1000 and by the ticks per ms gives seconds: 12345 ticks at 10 per ms are 1.2345 s.
// The lower limit of 1 prevents a division by zero.
QString ticksText(qint64 ticks, int ticksPerMs)
{
    return SecondsToTimeText(double(ticks) / 1000.0 / std::max(ticksPerMs, 1), true, 3);
}

// A missing time becomes a null variant, which StyleAuditCell() tests for, so it stays distinct
// from a time of 0.
QVariant optionalTicks(const std::optional<qint64> &ticks)
{
    return ticks ? QVariant(*ticks) : QVariant();
}

} // namespace

QString AuditFieldName(AuditColumn column)
{
    static const char *const names[] = {"TOD", "ElapsedTime", "SectionTime", "Car",
                                        "Lap", "Line",        "Delta",       "Flag"};
    // This catches a missing name but not a wrong order; the names must be kept in enum order by
    // hand.
    static_assert(std::size(names) == std::size_t(AuditColumn::ColumnCount));
    const auto index = std::size_t(column);
    // ColumnCount and values outside the enum give an empty name, which lets callers cast a plain
    // section number.
    return index < std::size(names) ? QString::fromLatin1(names[index]) : QString();
}

AuditColumn AuditColumnOf(const QString &field)
{
    for (int column = 0; column < int(AuditColumn::ColumnCount); ++column) {
        if (AuditFieldName(AuditColumn(column)).compare(field, Qt::CaseInsensitive) == 0)
            return AuditColumn(column);
    }
    return AuditColumn::ColumnCount;
}

QVariant AuditValue(const AuditRow &row, AuditColumn column)
{
    switch (column) {
    case AuditColumn::TOD:
        return row.tod;
    case AuditColumn::ElapsedTime:
        return row.elapsed;
    case AuditColumn::SectionTime:
        return optionalTicks(row.sectionTime);
    case AuditColumn::Car:
        return row.car;
    case AuditColumn::Lap:
        return row.lap;
    case AuditColumn::Line:
        return row.line;
    case AuditColumn::Delta:
        return optionalTicks(row.delta);
    case AuditColumn::Flag:
        return row.flag;
    case AuditColumn::ColumnCount:
        break;
    }
    return {};
}

DataGridColumns DefaultAuditColumns()
{
    DataGridColumns columns;
    for (int column = 0; column < int(AuditColumn::ColumnCount); ++column) {
        const QString field = AuditFieldName(AuditColumn(column));
        columns.append({field, field, column == int(AuditColumn::ElapsedTime) ? 0 : 64, true});
    }
    return columns;
}

void StyleAuditCell(const AuditRow &row, AuditColumn column, const AuditPaint &paint, CellStyle &style)
{
    const QVariant value = AuditValue(row, column);
    if (value.isNull()) {
        // Just the text is cleared. Brush and font stay as the caller set them, so an empty cell
        // does not take the chosen car's colour either.
        style.text.clear();
        return;
    }
    if (!paint.selectedCar.isEmpty() && row.car == paint.selectedCar) {
        style.brush = paint.teamCarColor;
        if (style.brush == clBlue)
            style.font = clWhite;
    }
    style.alignment = Qt::AlignCenter;
    switch (column) {
    case AuditColumn::TOD:
    case AuditColumn::ElapsedTime:
    case AuditColumn::SectionTime:
    case AuditColumn::Delta:
        style.text = ticksText(value.toLongLong(), paint.ticksPerMs);
        style.alignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    // The flag colour is set after the chosen car's colour and so replaces it. A flag with another
    // first letter keeps the brush it had.
    case AuditColumn::Flag:
        style.text = row.flag;
        if (row.flag.startsWith(u'G'))
            style.brush = clLime;
        else if (row.flag.startsWith(u'K'))
            style.brush = clBlack;
        else if (row.flag.startsWith(u'R'))
            style.brush = clRed;
        else if (row.flag.startsWith(u'Y'))
            style.brush = clYellow;
        break;
    case AuditColumn::Line:
        style.text = row.line;
        if (row.line.startsWith(u'P'))
            style.brush = clRed;
        break;
    default:
        style.text = value.toString();
        break;
    }
    // This has to come last, since the text colour depends on the brush that the steps above
    // settled on.
    style.font = ReadableTextColor(style.brush, style.font);
}

QString AuditSelectionCaption(const QString &car, qint64 elapsed, qint64 startTime, int ticksPerMs)
{
    return QStringLiteral("Time Line Audit: #") + car + QStringLiteral(" at ") +
           ticksText(elapsed, ticksPerMs) + QStringLiteral(" [TOD: ") +
           ticksText(elapsed + startTime, ticksPerMs) + u']';
}
