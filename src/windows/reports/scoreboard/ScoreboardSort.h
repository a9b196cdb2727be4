#pragma once

#include "ui/grid/SortState.h"

class ResultTable;

// A double click on a board's title: the table ordered by that column ("POS" orders by "P"), ascending
// first, reversed by the next double click on it, the column sorted by before as second key. A title that
// names no field of the table keeps the order and the keys as they were; false then.
bool SortScoreboardByTitle(ResultTable &table, SortState &sort, const QString &title);
