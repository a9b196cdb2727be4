/*
 * Checks how GridModel keeps titles, cell texts, column widths and row heights together while
 * columns and rows move, and when it sends its change notice. Each test builds a small grid, edits
 * it and reads it back through gridRow, so a value left behind shows up as a wrong list. A
 * ChangeCounter connected after the setup counts only the notices of the edits that follow.
 */
#include "ui/grid/GridModel.h"

#include "ui/grid/GridRows.h"

#include <gtest/gtest.h>

TEST(GridModelTest, ColumnMovesCarryTitleWidthAndCells)
{
    GridModel grid(3, 2);
    grid.setTitles({"CK", "P", "Nr"});
    // Cell text and width both encode the original column, so each column can be recognised after
    // a move: column 2 holds "2" and is 30 wide.
    for (int column = 0; column < 3; ++column) {
        grid.setCell(column, 1, QString::number(column));
        grid.setColumnWidth(column, 10 * (column + 1));
    }
    grid.moveColumn(2, 0);
    EXPECT_EQ(grid.titles(), QStringList({"Nr", "CK", "P"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"2", "0", "1"}));
    EXPECT_EQ(grid.columnWidth(0), 30);

    grid.insertColumn(1);
    EXPECT_EQ(grid.titles(), QStringList({"Nr", "", "CK", "P"}));
    EXPECT_EQ(grid.columnWidth(1), GridModel::DefaultColumnWidth);
    EXPECT_EQ(grid.columnWidth(2), 10);

    grid.removeColumn(0);
    EXPECT_EQ(grid.titles(), QStringList({"", "CK", "P"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", "0", "1"}));
    EXPECT_EQ(grid.findTitle("ck"), -1);
    EXPECT_EQ(grid.findTitle("ck", Qt::CaseInsensitive), 1);
}

// Rows move whole below the fixed ones; a move from, to or past a fixed row, or outside the grid, does
// nothing.
TEST(GridModelTest, RowMovesCarryCellsAndHeightAndLeaveFixedRows)
{
    GridModel grid;
    fillGrid(grid, {{"P", "Nr"}, {"1", "12"}, {"2", "5"}, {"3", "7"}});
    grid.setFixedRows(1);
    grid.setRowHeight(3, 30);
    grid.moveRow(3, 1);
    EXPECT_EQ(gridRow(grid, 1), QStringList({"3", "7"}));
    EXPECT_EQ(gridRow(grid, 3), QStringList({"2", "5"}));
    EXPECT_EQ(grid.rowHeight(1), 30);

    const auto rows = [&grid] {
        QList<QStringList> all;
        for (int row = 0; row < grid.rowCount(); ++row)
            all << gridRow(grid, row);
        return all;
    };
    const QList<QStringList> before = rows();
    ChangeCounter spy(grid);
    // In order: from the fixed row, onto it, past the last row 3, from a negative row, and onto
    // its own place.
    const struct
    {
        int from;
        int to;
    } refused[] = {{0, 2}, {2, 0}, {1, 4}, {-1, 1}, {2, 2}};
    for (const auto &move : refused) {
        grid.moveRow(move.from, move.to);
        EXPECT_EQ(rows(), before) << move.from << " -> " << move.to;
    }
    EXPECT_EQ(spy.count, 0);
}

TEST(GridModelTest, OneNoticePerUpdateAndNoneWithoutChange)
{
    GridModel grid(4, 5);
    ChangeCounter spy(grid);
    {
        // Updates nest: the eight or so edits below make a single notice, sent once both guards
        // are gone.
        GridUpdate outer(grid);
        GridUpdate inner(grid);
        for (int row = 0; row < 5; ++row)
            grid.setCell(1, row, "x");
        grid.setRowCount(20);
        grid.setColumnWidth(2, 0);
    }
    EXPECT_EQ(spy.count, 1);
    {
        // Writing the text already held and clearing a row that is already empty are no changes,
        // so even a finished update stays silent.
        GridUpdate same(grid);
        grid.setCell(1, 1, "x");
        grid.clearRow(7);
    }
    EXPECT_EQ(spy.count, 1);
    grid.setCell(99, 99, "outside");
    EXPECT_EQ(spy.count, 1);
    grid.setCell(0, 0, "now");
    EXPECT_EQ(spy.count, 2);
}

TEST(GridModelTest, HiddenCellsKeepTheirTextAndPicturesGiveWayToText)
{
    GridModel grid;
    fillGrid(grid, {{"A", "B"}, {"1", "2"}});
    // Width 0 is what hides a column; its cells can still be written and read.
    grid.setColumnWidth(1, 0);
    grid.setCell(1, 1, "fresh");
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.cell(1, 1), "fresh");

    QImage logo(4, 4, QImage::Format_ARGB32);
    // A cell shows either a text or a picture: setting the picture drops the "1", and the later
    // text drops the picture.
    grid.setPicture(0, 1, logo);
    EXPECT_TRUE(grid.cell(0, 1).isEmpty());
    EXPECT_FALSE(grid.picture(0, 1).isNull());
    grid.setCell(0, 1, "text");
    EXPECT_TRUE(grid.picture(0, 1).isNull());

    grid.ensureRow(4);
    EXPECT_EQ(grid.rowCount(), 5);
    grid.clearRow(1);
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", ""}));
}
