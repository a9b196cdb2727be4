#pragma once

#include <QString>

// A rectangle of cells by 1-based row and column numbers, as the two corner cells of a range name it. The
// corners may come in any order; the range holds the first and the last row and column.
struct CellRange
{
    CellRange(int row, int column);
    CellRange(int row1, int column1, int row2, int column2);

    bool contains(int row, int column) const;
    // "B2:D4", or "B2" for one cell; "?" stands for a number below 1.
    QString name() const;

    friend bool operator==(const CellRange &, const CellRange &) = default;

    int firstRow;
    int firstColumn;
    int lastRow;
    int lastColumn;
};

// The A1 name of a cell; "?" stands for a row or column below 1.
QString CellName(int row, int column);
// Throws SpreadsheetError for a row or column below 1 ("12" typed as a cell names column 0).
void CheckCellPosition(int row, int column);
void CheckCellRange(const CellRange &range);
