#pragma once

#include "ui/grid/GridModel.h"

#include <QStringList>

// Grids of tests written as rows of texts: row 0 holds the titles.
inline void fillGrid(GridModel &grid, const QList<QStringList> &rows)
{
    grid.setColumnCount(rows.isEmpty() ? 0 : int(rows.first().size()));
    grid.setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            grid.setCell(column, row, rows[row][column]);
}

inline QStringList gridRow(const GridModel &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column)
        cells << grid.cell(column, row);
    return cells;
}

// Counts the change notices a grid sends.
struct ChangeCounter
{
    explicit ChangeCounter(GridModel &grid)
    {
        QObject::connect(&grid, &GridModel::changed, [this] { ++count; });
    }
    int count = 0;
};
