/*
 * Sorts two corner cells into an ordered rectangle, names cells in A1 style and rejects positions
 * below 1. Construction checks nothing, so a range with a row or column of 0 can exist and still
 * be named; the two check functions turn it into a SpreadsheetError.
 */
#include "CellRange.h"

#include "SpreadsheetError.h"
#include "common/CellReferences.h"

#include <algorithm>

CellRange::CellRange(int row, int column)
    : CellRange(row, column, row, column)
{
}

// Corners (4, 4) and (2, 2) give rows 2 to 4 and columns 2 to 4, just as the reverse order does.
CellRange::CellRange(int row1, int column1, int row2, int column2)
    : firstRow(std::min(row1, row2))
    , firstColumn(std::min(column1, column2))
    , lastRow(std::max(row1, row2))
    , lastColumn(std::max(column1, column2))
{
}

bool CellRange::contains(int row, int column) const
{
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
}

QString CellRange::name() const
{
    const QString first = CellName(firstRow, firstColumn);
    if (firstRow == lastRow && firstColumn == lastColumn)
        return first;
    return first + QLatin1Char(':') + CellName(lastRow, lastColumn);
}

QString CellName(int row, int column)
{
    const QString letters = column >= 1 ? ColumnNumberToLetters(column) : QStringLiteral("?");
    const QString digits = row >= 1 ? QString::number(row) : QStringLiteral("?");
    return letters + digits;
}

void CheckCellPosition(int row, int column)
{
    if (row < 1 || column < 1)
        throw SpreadsheetError(QStringLiteral("There is no cell at row %1, column %2.").arg(row).arg(column));
}

// The constructor sorts the corners, so testing the first row and column covers the last ones too.
void CheckCellRange(const CellRange &range)
{
    if (range.firstRow < 1 || range.firstColumn < 1)
        throw SpreadsheetError(QStringLiteral("There is no cell range %1.").arg(range.name()));
}
