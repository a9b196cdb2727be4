/*
 * Feeds a data grid view from a plain item model and from a result table with its own sort order,
 * then reads back what the user would see. A column set given to the view decides which fields
 * appear, in what order and under which titles, and the print grid is filled from that same
 * arrangement. Records count from 0 in the view, while the print grid keeps row 0 for the titles,
 * so record 2 is printed at row 3.
 */
#include "ui/widgets/DataGridView.h"

#include "ui/grid/DataGridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

constexpr TColor Yellow = RgbColor(255, 255, 0);

// Flag periods as a query would give them: typed values under field names.
struct FlagDataSet : QStandardItemModel
{
    // The numbers go in as int and double, not as text: the tests expect a time text from 754.25
    // and right alignment for the 12.
    FlagDataSet()
    {
        setHorizontalHeaderLabels({"Flag", "Lap", "ElapsedTime", "Note"});
        addRecord({"Y", 12, 754.25, "debris"});
        addRecord({"G", 15, 941.5, ""});
    }
    void addRecord(const QVariantList &values)
    {
        QList<QStandardItem *> items;
        for (const QVariant &value : values) {
            auto *item = new QStandardItem;
            // Setting the variant under the display role keeps its type; building the item from a
            // string would leave only text.
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        appendRow(items);
    }
};

struct DataGridViewTest : ::testing::Test
{
    DataGridViewTest()
    {
        view.setDataSet(&data);
        view.resize(500, 200);
        view.show();
    }
    QString shown(int record, int column) const
    {
        return view.model()->index(record, column).data().toString();
    }

    // Declared before the view so that it outlives it: members are destroyed in reverse order, and
    // the view was given this object's address.
    FlagDataSet data;
    DataGridView view;
};

} // namespace

TEST_F(DataGridViewTest, ShowsTheColumnSetInItsOrderWithHiddenColumnsLeftOut)
{
    EXPECT_EQ(view.model()->columnCount(), 4); // no set of its own: every field
    // An entry is a field name, title, width and visible flag, and its place in the list is its
    // column in the view. Hidden and unknown fields keep their place, so Note is column 2 and
    // Missing column 4.
    view.setColumns({{"ElapsedTime", "Elapsed", 90, true},
                     {"Flag", "F", 30, true},
                     {"Note", "Note", 80, false},
                     {"Lap", "Lap", 0, true},
                     {"Missing", "Gone", 50, true}});
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Elapsed");
    EXPECT_EQ(shown(0, 0), "12:34.250"); // elapsed times read as time text
    EXPECT_EQ(shown(1, 1), "G");
    EXPECT_EQ(view.columnWidth(0), 90);
    EXPECT_FALSE(view.isColumnHidden(1));
    EXPECT_TRUE(view.isColumnHidden(2)); // switched off
    EXPECT_TRUE(view.isColumnHidden(3)); // no width
    EXPECT_EQ(shown(0, 4), "");          // a field the data set lacks

    // The grid follows the data set, and the print grid holds what the view shows.
    data.addRecord({"K", 20, 1200.0, "end"});
    ASSERT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(shown(2, 1), "K");
    GridModel printed;
    view.fillGrid(printed);
    EXPECT_EQ(printed.title(0), "Elapsed");
    EXPECT_EQ(printed.cell(1, 3), "K");
    EXPECT_TRUE(printed.isColumnHidden(2));
}

TEST_F(DataGridViewTest, TheStylerColoursCellsOnScreenAndInPrint)
{
    view.setStyler([](const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) {
        if (column == 0 && dataSet.index(record, 0).data().toString() == "Y")
            style.brush = Yellow;
    });
    EXPECT_EQ(view.cellStyle(0, 0).brush, Yellow);
    EXPECT_EQ(view.cellStyle(1, 0).brush, clWhite);
    EXPECT_EQ(view.cellStyle(0, 1).alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight); // a number

    const QImage picture = view.viewport()->grab().toImage();
    const QRect yellow = view.visualRect(view.model()->index(0, 0));
    EXPECT_EQ(picture.pixelColor(yellow.left() + 2, yellow.center().y()), QColor(Qt::yellow));

    GridModel printed;
    view.fillGrid(printed);
    // The print styler takes the column before the row, the reverse of cellStyle(): column 0, row
    // 1 is the flag of the first record.
    EXPECT_EQ(view.gridStyler()(printed, 0, 1).brush, Yellow);
    EXPECT_EQ(view.gridStyler()(printed, 0, 1).text, "Y");
}

TEST_F(DataGridViewTest, AClickOnATitleRaisesItsSignal)
{
    QList<int> clicked;
    QObject::connect(&view, &DataGridView::titleClicked, [&clicked](int column) { clicked << column; });
    QHeaderView *header = view.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, 3);
    // A header counts a click only when press and release both arrive at its viewport over the
    // same section, here the middle of section 2.
    QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    EXPECT_EQ(clicked, QList<int>{2});
}

// A result table's new rows reach the grid as inserted rows: the current record stays current wherever
// they land, and its cells show the table's typed values as texts.
TEST(DataGridViewResultTableTest, NewRowsKeepTheCurrentRecord)
{
    ResultTable laps;
    const int lap = laps.addField(QStringLiteral("Lap"), ResultTable::Integer);
    const int time = laps.addField(QStringLiteral("LapTime"), ResultTable::Float);
    // Sorted by lap time, lap 2 (85.25) comes before lap 1 (90.5), so lap 1 starts at row 1. Laps
    // 3 (84.0) and 4 (99.0) later land at either end: the order becomes 3, 2, 1, 4 and lap 1 moves
    // to row 2.
    laps.addIndex(QStringLiteral("LapTime"), {{time}});
    laps.setCurrentIndex(QStringLiteral("LapTime"));
    const auto add = [&](int number, double seconds) {
        const int row = laps.appendRow();
        laps.setInteger(row, lap, number);
        laps.setNumber(row, time, seconds);
    };
    add(1, 90.5);
    add(2, 85.25);
    ResultTableModel model(&laps);
    DataGridView view;
    view.setDataSet(&model);
    view.setTimeFormat(true, 3);
    view.setCurrentIndex(view.model()->index(1, 0)); // lap 1
    // A model reset would clear the view's current index, so the count must stay 0 for the current
    // record to be carried along by the row insertions.
    int resets = 0;
    QObject::connect(view.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    add(3, 84.0);
    add(4, 99.0);
    model.refresh();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(view.model()->rowCount(), 4);
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(view.model()->index(2, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(view.cellStyle(0, 1).text, QStringLiteral("1:24.000"));
}
