#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/ResultTable.h"
#include "windows/laps/LapRowStyle.h"

#include <QVariant>

// What a card's cells read of its options and the session, taken once per refresh.
struct TimeCardPaint
{
    LapPaint lap;
    int carCount = 0;          // the cars the card shows
    bool carColorRows = false; // "Car Color Row"
    bool showSpeed = false;    // "Show as Speed"
    bool mpg = false;          // "MPG"
    bool showMinutes = true;   // times as "m:ss.nnn"
    bool metric = false;
    int decimals = 3;
    double trackLength = 0.0; // miles
};

// The look and text of a card cell: `row` counts from 1, `value` is the field's (null for an empty one),
// `car` and `lap` the row's Car and Lap values. Text fields are centred and one-letter texts coloured (flags
// and statuses); floats are times or fixed-point numbers, empty for 0; a yes/no field shows nothing.
CellStyle TimeCardCellStyle(int row, const QString &field, ResultTable::FieldType type, const QVariant &value,
                            const QVariant &car, const QVariant &lap, const TimeCardPaint &paint);
