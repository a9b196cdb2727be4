#pragma once

#include "common/Colors.h"

#include <QString>
#include <QVariant>
#include <Qt>
#include <optional>

// How one cell of the flag times table shows: its text and alignment by the field's type and name, and
// the row's colour by its track status.
struct FlagTimesCell
{
    bool drawn = true; // false: the grid's own look stands (a field of no known type: IDX)
    QString text;
    Qt::Alignment alignment = Qt::AlignCenter;
};

// The background of a row by its track status: "GREEN" in any letter case or "G" lime, "YELLOW" or "Y"
// yellow, "RED" or "R" red; nothing for any other status or none.
std::optional<TColor> FlagStatusColor(const QVariant &trackStatus);

// A cell of a FlagTimes field: texts as they are (a null one as a blank), integers as numbers but the
// "...Time" counts of ticks as compact time, ElapsedTime, Duration and "...Time" floats (seconds) as compact
// time, other floats with three decimals in the locale's form and zero as nothing, TOD as the date-time.
FlagTimesCell FlagTimesCellText(const QString &field, const QVariant &value, int ticksPerMs);
