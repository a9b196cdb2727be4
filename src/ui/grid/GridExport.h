#pragma once

#include <QString>
#include <QStringList>

class GridModel;
class TextMetrics;

// Text exports and column sizing of a string grid (GridModel). Row 0 is the header row.

// The grid as text for a spreadsheet: visible columns of every row; each cell but those of the grid's last
// column is followed by the separator (so a hidden last column leaves a trailing separator); rows are
// joined by a carriage return alone. With stripMarkers the mark letters the timing grids put before or
// after numbers go (see StripCellMarkers); an empty separator is a TAB. `titles`, when given, is copied in
// place of the header row (relabelled headers, the grid itself left as it is).
QString StringGridText(const GridModel &grid, bool stripMarkers, const QString &separator = {},
                       const QStringList &titles = {});

// Removes the first occurrence of each mark letter - "T", "W", "A", "X", "Y", "R", "*", "P", "K", "C", in
// that order - from a text that begins or ends with a digit; other texts are returned as they are.
QString StripCellMarkers(const QString &text);
// Headers of columns whose letters are text, never marks: NAME, DRIVER, DIFF, GAP, STATUS, QSTATUS, CLASS.
bool IsMarkerFreeHeader(const QString &header);

// One CSV value: wrapped in double quotes, with quotes doubled, when it holds the separator, a double quote,
// a carriage return or a line feed; bare otherwise.
QString CsvValue(const QString &text, QChar separator);
// Every cell (hidden columns too), cells joined by the separator, each row ending with CR LF.
QString StringGridCsv(const GridModel &grid, QChar separator);
// Writes StringGridCsv as UTF-8 with a byte-order mark; replaces the file whole, so a failed write leaves
// the old one. False with the reason in error when the file cannot be written.
bool SaveStringGridToCsv(const GridModel &grid, const QString &fileName, QChar separator,
                         QString *error = nullptr);

// Fits the widths of the visible columns to their texts (header row too with includeHeader); hidden
// columns stay hidden. Without fitExactly a column only grows. A margin of 0 or more makes the padding
// twice the margin.
void AutoSizeStringGridColumns(GridModel &grid, const TextMetrics &metrics, int padding, bool fitExactly,
                               bool includeHeader, int margin);
