/*
 * Checks that fixed columns stay in sight while a string grid scrolls, by means of an overlay
 * table laid over the grid view's left edge. The grid model holds the sizes and the number of
 * fixed columns; view and overlay both follow it, share one vertical scroll position and one
 * selection, and input on the overlay is reported by the grid view. Grid rows count the header as
 * row 0 while model rows start below it, so expected rows differ by one.
 */
#include "ui/widgets/FrozenColumnsView.h"

#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A lap chart's shape: a position column, then more laps than fit across the view, and more rows than fit.
struct FrozenFixture : ::testing::Test
{
    FrozenFixture()
    {
        for (int column = 0; column < grid.columnCount(); ++column) {
            for (int row = 0; row < grid.rowCount(); ++row)
                grid.setCell(column, row, QString::number(column) + u':' + QString::number(row));
        }
        view.resize(300, 200);
        view.show();
    }

    // Null until the grid first has fixed columns. Going back to none hides the overlay but keeps
    // the object, which the last test relies on.
    FrozenColumnsView *frozen() const { return view.findChild<FrozenColumnsView *>(); }
    QModelIndex index(int column, int row) const { return view.model()->index(row - 1, column); }

    // Comes before the view, which is built on it and has to be destroyed first.
    GridModel grid{20, 40};
    StringGridView view{grid};
};

using FrozenColumnsViewTest = FrozenFixture;

} // namespace

TEST_F(FrozenColumnsViewTest, FixedColumnStaysAtTheLeftAndScrollsWithTheRows)
{
    EXPECT_EQ(frozen(), nullptr) << "a grid without fixed columns has no overlay";
    grid.setFixedColumns(1);
    FrozenColumnsView *overlay = frozen();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().left(), view.viewport()->geometry().left());
    EXPECT_EQ(overlay->width(), grid.columnWidth(0));
    EXPECT_EQ(overlay->viewport()->height(), view.viewport()->height());

    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(10);
    const QPoint nearLeft(5, 5);
    EXPECT_LT(view.visualRect(index(0, 1)).right(), 0) << "the main view's own copy scrolled away";
    // Rows scroll by whole items, so a value of 10 puts model row 10 at the top, which is grid row
    // 11.
    EXPECT_EQ(overlay->verticalScrollBar()->value(), 10);
    EXPECT_EQ(overlay->visualRect(index(0, 11)).left(), 0);
    EXPECT_EQ(overlay->indexAt(nearLeft), index(0, 11));
    const GridClick under = view.cellAt(nearLeft);
    EXPECT_EQ(under.column, 0);
    EXPECT_EQ(under.row, 11);
    EXPECT_EQ(view.indexAt(QPoint(overlay->width() + 5, 5)).row(), index(0, 11).row());

    // Scrolling on the overlay moves the main view's rows too; a press there reports the fixed cell.
    overlay->verticalScrollBar()->setValue(12);
    EXPECT_EQ(view.verticalScrollBar()->value(), 12);
    QList<GridClick> clicks;
    QObject::connect(&view, &StringGridView::cellPressed,
                     [&clicks](const GridClick &click) { clicks << click; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(nearLeft), overlay->viewport()->mapToGlobal(nearLeft),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overlay->viewport(), &press);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].column, 0);
    EXPECT_EQ(clicks[0].row, 13);
    EXPECT_EQ(view.currentIndex(), index(0, 13)) << "one selection for both";

    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> menus;
    QObject::connect(&view, &QWidget::customContextMenuRequested,
                     [&menus](const QPoint &at) { menus << at; });
    QContextMenuEvent asked(QContextMenuEvent::Mouse, nearLeft, overlay->viewport()->mapToGlobal(nearLeft));
    QApplication::sendEvent(overlay->viewport(), &asked);
    EXPECT_EQ(menus, QList<QPoint>({nearLeft})) << "the grid's own menu, at the main view's position";
}

TEST_F(FrozenColumnsViewTest, OverlayFollowsTheGridsSizesAndCount)
{
    grid.setFixedColumns(2);
    FrozenColumnsView *overlay = frozen();
    ASSERT_NE(overlay, nullptr);
    {
        // The sizes are set while the update object lives and read only after its scope has
        // closed.
        GridUpdate update(grid);
        grid.setColumnWidth(0, 40);
        grid.setColumnWidth(1, 50);
        grid.setRowHeight(0, 31);
        grid.setRowHeight(3, 17);
    }
    // 40 + 50, the two fixed columns. Grid row 0 is the overlay's header, and grid row 3 is row 2
    // below it.
    EXPECT_EQ(overlay->width(), 90);
    EXPECT_EQ(overlay->horizontalHeader()->height(), 31);
    EXPECT_EQ(overlay->rowHeight(2), 17);
    EXPECT_TRUE(overlay->isColumnHidden(2));

    grid.setColumnWidth(1, 0);
    EXPECT_EQ(overlay->width(), 40) << "a hidden fixed column takes no room";
    overlay->horizontalHeader()->resizeSection(0, 55);
    EXPECT_EQ(grid.columnWidth(0), 55) << "sized on the overlay's header, sized in the grid";

    // Brought into view, a scrolling column lands right of the fixed ones.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    // Column 4 starts off to the left, the side the overlay covers. Scrolling it just to the
    // view's own edge would leave it underneath, so the overlay's width has to be allowed for.
    view.scrollTo(index(4, 1));
    EXPECT_GE(view.visualRect(index(4, 1)).left(), overlay->width());

    grid.setFixedColumns(0);
    EXPECT_FALSE(overlay->isVisible());
    // With the overlay hidden, cellAt() must answer from the main view again.
    EXPECT_EQ(view.cellAt(QPoint(5, 5)).column, view.indexAt(QPoint(5, 5)).column());
}
