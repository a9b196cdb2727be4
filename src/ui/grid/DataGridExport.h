#pragma once

#include "ui/grid/DataGridColumns.h"

class GridModel;
class QAbstractItemModel;
class QVariant;
class TextMetrics;

// Text exports and column sizing of a data-set grid: a data set (a query model) shown through a column set.

// The visible columns of every record for a spreadsheet: a header line of titles, then one line per record,
// every value followed by a TAB, lines joined by CR LF. Date-times read mm/dd/yyyy h:nn:ss.zzz; floats become
// time text with the decimals when floatsAsTime is on and the title begins with neither "T" nor "P" and
// holds no "SPEED", or when the title holds "Elapsed" or "TOD"; an empty value under the title "P" is the
// record's 1-based position.
QString DataGridText(const QAbstractItemModel &dataSet, const DataGridColumns &columns, bool floatsAsTime,
                     int decimals);
// One value of that text, as the data-set grid also shows it; position is the record's, from 1.
QString DataGridCellText(const QVariant &value, const QString &title, int position, bool floatsAsTime,
                         int decimals);
// The same texts as a string grid, for printing: row 0 the titles, then one row per record; one column per
// column of the set, a hidden one (or one whose field the data set lacks) with width 0.
void FillGridFromDataSet(GridModel &grid, const QAbstractItemModel &dataSet, const DataGridColumns &columns,
                         bool floatsAsTime, int decimals);

// Every field of every record, each value followed by a comma (the header line of field names too), lines
// ending with CR LF. A field "TOD" (seconds of the day) is written as hh:nn:ss.zzz. Values holding a comma,
// a quote or a line break are quoted. A name without an extension gets ".csv".
QString DataSetCsv(const QAbstractItemModel &dataSet);
bool SaveDataSetToCsv(const QAbstractItemModel &dataSet, const QString &fileName, QString *error = nullptr);

// Widths from the titles and texts of the visible columns; nothing changes for an empty data set.
void AutoSizeDataGridColumns(const QAbstractItemModel &dataSet, DataGridColumns &columns,
                             const TextMetrics &metrics, int padding, bool allColumns, bool includeTitles,
                             int margin);
