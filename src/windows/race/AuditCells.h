#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/DataGridColumns.h"

#include <QString>
#include <QVariant>

struct AuditRow;

// The fields of a monitor's rows, in the order its data set gives them.
enum class AuditColumn { TOD, ElapsedTime, SectionTime, Car, Lap, Line, Delta, Flag, ColumnCount };

// The field name of a column ("TOD", "ElapsedTime", ...).
QString AuditFieldName(AuditColumn column);
// The column of a field name (letter case ignored); ColumnCount for none.
AuditColumn AuditColumnOf(const QString &field);
// A row's value in a column as the data set holds it: ticks and numbers as integers, texts, and null for a
// section time or delta that is not known.
QVariant AuditValue(const AuditRow &row, AuditColumn column);
// Every field as a column of its own name; the elapsed time hidden (width 0).
DataGridColumns DefaultAuditColumns();

// How a monitor draws a row's cell: times as compact clock text with three decimals, the flag and a pit
// line in their colours, the car chosen by a double click in the team-car colour, text readable on every
// background. An unknown value is drawn as an empty cell.
struct AuditPaint
{
    QString selectedCar;
    TColor teamCarColor = clBlue;
    int ticksPerMs = 1;
};
void StyleAuditCell(const AuditRow &row, AuditColumn column, const AuditPaint &paint, CellStyle &style);

// The window's caption after a double click on a crossing: "Time Line Audit: #<car> at <elapsed> [TOD:
// <time of day>]", the time of day being elapsed + startTime.
QString AuditSelectionCaption(const QString &car, qint64 elapsed, qint64 startTime, int ticksPerMs);
