#pragma once

#include "ui/grid/CellStyle.h"

class GridModel;
struct ResultsPaintContext;

// Cell styles of the main window's grids, pure functions of the grid's texts and a paint context.

// A title cell: the title colour, the text without its first "*" (a section's alias with alternate
// section names on), centred.
CellStyle TitleCellStyle(const QString &title, const ResultsPaintContext &context);

// The colours every data row of the three main grids starts from: shading every RowsToShade rows, the team
// car (grown, bold by setting) and the other followed cars, the car's own colour with "Car Color Rows",
// italic for a car off track. The row's car is the number in its "Nr" column (else column 2).
CellStyle RowCellStyle(const GridModel &grid, int row, const ResultsPaintContext &context);

// A cell of the results grid: the row's colours, then the rules of the column's code, which read the mark
// characters of the text, take them out, and place the text.
CellStyle ResultsCellStyle(const GridModel &grid, int column, int row, const ResultsPaintContext &context);
