#pragma once

#include "ui/grid/ResultTable.h"

#include <QString>

// A row filter typed by the user over a report table's fields: comparisons (=, <>, <, <=, >, >=) between
// a field (named in any case), a number or a 'quoted' text, joined by AND, OR and NOT with parentheses,
// e.g. "PitLane > 30 AND NOT Flag = 'Y'". Times are seconds, as the table holds them. The expression is
// only ever evaluated here: no text of it reaches a database.
struct RowFilterResult
{
    ResultTable::Filter filter; // null when the text does not parse
    QString error;              // "position 7: ..." (counted from 1) when it does not
};

// The filter of that text over the table's fields. A comparison with a null field is false.
RowFilterResult RowFilter(const QString &expression, const ResultTable &table);
