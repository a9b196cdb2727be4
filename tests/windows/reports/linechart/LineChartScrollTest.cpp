#include "windows/reports/linechart/LineChartScroll.h"

#include <gtest/gtest.h>

namespace {

// Slots of three timelines; ten columns and ten rows fit.
constexpr int Lines = 3;

TEST(LineChartScroll, RefreshesFollowTheEndUnlessPausedOrScrolledBack)
{
    struct Case
    {
        int firstColumn;
        int firstRow;
        bool paused;
        bool lockTop;
        int newFirstColumn;
        int newFirstRow;
    };
    // Before the pass: 31 columns and 20 rows; after it 34 columns and 22 rows.
    const Case cases[] = {
        {19, 10, false, false, 24, 12}, // at both ends: follows both
        {19, 10, false, true, 24, 2},   // Lock Top keeps the first data row
        {19, 10, true, false, 19, 12},  // paused: the column stays
        {18, 10, false, false, 24, 12}, // within one slot of the end still follows
        {17, 5, false, false, 17, 5},   // further back: both stay
    };
    for (const Case &c : cases) {
        const ChartView before{c.firstColumn, 10, 31, c.firstRow, 10, 20};
        const ViewFollow follow = PlanFollow(before, Lines, c.paused);
        ChartView after = before;
        after.columnCount = 34;
        after.rowCount = 22;
        after = ApplyFollow(follow, after, c.lockTop);
        EXPECT_EQ(after.firstColumn, c.newFirstColumn) << c.firstColumn << c.paused;
        EXPECT_EQ(after.firstRow, c.newFirstRow) << c.firstRow << c.lockTop;
    }
}

TEST(LineChartScroll, PagingStopsAtBothEnds)
{
    struct Case
    {
        int firstColumn;
        int left;
        int right;
    };
    const Case cases[] = {{1, 1, 10}, {5, 1, 14}, {15, 6, 22}, {22, 13, 22}};
    for (const Case &c : cases) {
        const ChartView view{c.firstColumn, 10, 31};
        EXPECT_EQ(PageLeft(view), c.left) << c.firstColumn;
        EXPECT_EQ(PageRight(view), c.right) << c.firstColumn;
    }
}

TEST(LineChartScroll, TheLapIndexJumpsToTheFirstColumnOfTheLapsSlot)
{
    struct Case
    {
        const char *label;
        int clickedColumn;
        qsizetype unflagged;
        int column;
    };
    const Case cases[] = {
        {"  1", 0, 0, 1},  // lap 1 is slot 0
        {"  3", 0, 2, 13}, // two pre-start slots: lap 3 is slot 4
        {" -1", 0, 2, 1},  // a pre-start lap
        {"  9", 0, 0, 16}, // beyond the last slot (6 held): the last
        {"TOD", 1, 0, 1},  // not a number: the clicked column's index is the lap
    };
    for (const Case &c : cases)
        EXPECT_EQ(IndexJumpColumn(QString::fromLatin1(c.label), c.clickedColumn, c.unflagged, 6, Lines),
                  c.column)
            << c.label;
}

} // namespace
