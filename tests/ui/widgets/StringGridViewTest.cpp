/*
 * Checks that a StringGridView and the GridModel it shows stay in step in both directions: changes
 * to the grid reach the view, and resizing, moving or typing in the view reaches the grid. The
 * grid keeps its titles in row 0, while the view's model shows them as the header, so view row r
 * is grid row r + 1. Grid cells are addressed column first, model indexes row first. The last test
 * covers a view that outlives its grid.
 */
#include "ui/widgets/StringGridView.h"

#include "ui/grid/GridRows.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sends a whole click straight to the widget, without the event queue, so its effects are in place
// on return. The release names the button that went up but reports no button as still held.
void press(QWidget *widget, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, keys);
    QApplication::sendEvent(widget, &event);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, keys);
    QApplication::sendEvent(widget, &release);
}

struct ViewFixture : ::testing::Test
{
    ViewFixture()
    {
        // Three grid rows including the titles, which the view counts as two rows.
        fillGrid(grid, {{"P", "Nr", "Name"}, {"1", "12", "Ann"}, {"2", "5", "Bo"}});
        view.resize(400, 200);
        view.show();
    }
    // Declared before the view, which is bound to it; members are destroyed in reverse order, so
    // the view goes first.
    GridModel grid;
    StringGridView view{grid};
};

using StringGridViewTest = ViewFixture;

} // namespace

TEST_F(StringGridViewTest, ViewFollowsTheGridInOneStep)
{
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "Nr");
    {
        // The inner block ends the update before the view is checked, so the four changes are
        // judged together.
        GridUpdate update(grid);
        grid.setColumnWidth(2, 0);
        grid.setColumnWidth(0, 33);
        grid.setRowCount(5);
        grid.setCell(1, 4, "8");
    }
    // A grid width of 0 shows up as a hidden section, not as a very narrow one.
    EXPECT_TRUE(view.horizontalHeader()->isSectionHidden(2));
    EXPECT_EQ(view.columnWidth(0), 33);
    EXPECT_EQ(view.model()->rowCount(), 4);
    // Grid column 1, row 4 is model row 3, column 1, as the title row is not counted.
    EXPECT_EQ(view.model()->index(3, 1).data().toString(), "8");

    view.horizontalHeader()->resizeSection(1, 77);
    EXPECT_EQ(grid.columnWidth(1), 77);
}

TEST_F(StringGridViewTest, DraggedColumnMovesInTheGridAndTheViewKeepsItsOrder)
{
    view.horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(grid.titles(), QStringList({"Nr", "Name", "P"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"12", "Ann", "1"}));
    // The grid's columns took the new order, so the header must be back at its plain order; were
    // it to keep its own move as well, the columns would appear moved twice.
    EXPECT_EQ(view.horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Nr");
}

TEST_F(StringGridViewTest, RowsMoveByTheirHandlesOnlyWhereMovable)
{
    EXPECT_EQ(view.rowHandleWidth(), 0);
    view.setRowsMovable(true);
    EXPECT_TRUE(view.verticalHeader()->isVisible());
    EXPECT_GT(view.rowHandleWidth(), 0);
    QList<std::pair<int, int>> moves;
    QObject::connect(&view, &StringGridView::rowMoved, [&moves](int from, int to) {
        moves.append({from, to});
    });
    // Header sections 1 and 0 are grid rows 2 and 1, which is why rowMoved is expected to report
    // the pair 2, 1.
    view.verticalHeader()->moveSection(1, 0);
    EXPECT_EQ(gridRow(grid, 1), QStringList({"2", "5", "Bo"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"1", "12", "Ann"}));
    EXPECT_EQ(view.verticalHeader()->visualIndex(1), 1);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "5");
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{2, 1}}));
}

TEST_F(StringGridViewTest, PressesReportCellsWithTheHeaderAsRowZero)
{
    QList<GridClick> clicks;
    QObject::connect(&view, &StringGridView::cellPressed,
                     [&clicks](const GridClick &click) { clicks << click; });
    const QRect cell = view.visualRect(view.model()->index(1, 1));
    press(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
    // Three pixels inside the third column's header, clear of the section's edge.
    press(view.horizontalHeader()->viewport(), Qt::RightButton, Qt::NoModifier,
          QPoint(view.horizontalHeader()->sectionPosition(2) + 3, 3));
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0].column, 1);
    EXPECT_EQ(clicks[0].row, 2);
    EXPECT_EQ(clicks[0].modifiers, Qt::ShiftModifier);
    EXPECT_EQ(clicks[1].column, 2);
    EXPECT_EQ(clicks[1].row, 0);
    EXPECT_EQ(clicks[1].button, Qt::RightButton);
}

TEST_F(StringGridViewTest, CopiesTextWithTheSeparatorAsked)
{
    grid.setCell(1, 1, "K12");
    view.copyText(true, ",");
    // Columns are joined by the separator passed in and rows by a carriage return, with none after
    // the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), "P,Nr,Name\r1,12,Ann\r2,5,Bo");
}

TEST_F(StringGridViewTest, AnEditableGridTakesTypingRightOfItsFixedColumns)
{
    QAbstractItemModel &model = *view.model();
    EXPECT_FALSE(model.setData(model.index(0, 2), "Cy")) << "a grid that is not editable";
    grid.setEditable(true);
    // One fixed column makes column 0 read-only even in an editable grid; column 2 lies to the
    // right of it and takes the text.
    grid.setFixedColumns(1);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "9"));
    EXPECT_TRUE(model.setData(model.index(0, 2), "Cy"));
    EXPECT_EQ(grid.cell(2, 1), "Cy");
    // The refused write must leave the old value behind, not merely return false.
    EXPECT_EQ(grid.cell(0, 1), "1");
}

// A window's grid member goes before the window's child views, which are still hidden, resized and asked for
// their sizes while the window closes.
TEST(StringGridViewLifetimeTest, AViewWhoseGridWentIsEmptyAndReadsNothing)
{
    // Held by pointer so that the grid can be destroyed while the view is still alive.
    auto grid = std::make_unique<GridModel>();
    fillGrid(*grid, {{"P", "Nr"}, {"1", "12"}});
    StringGridView view(*grid);
    view.show();
    grid.reset();
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(view.model()->columnCount(), 0);
    view.resize(300, 100);
    // Grabbing renders the view, so painting is tried without a grid as well as resizing and
    // hiding.
    EXPECT_FALSE(view.grab().isNull());
    view.hide();
}
