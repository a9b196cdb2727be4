/*
 * Checks how a data grid's records leave it as clipboard text and CSV, and how its column set is
 * defaulted, saved, restored and sized. A small in-memory model with two records stands for the
 * query result in each test. Column sets start from that model's fields, and the text and sizing
 * functions then read model and columns together.
 */
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/DataGridExport.h"
#include "ui/grid/TextMetrics.h"

#include <QDateTime>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records as a query model would give them: typed values under field names.
struct LapDataSet : QStandardItemModel
{
    LapDataSet()
    {
        setHorizontalHeaderLabels({"P", "TOD", "ElapsedTime", "LapTime", "Speed", "Driver"});
        appendRow({{}, 3723.5, 83.4567, 83.4567, 201.5, "Ann, Jr."});
        appendRow({{}, QVariant(), 90.0, 90.0, 180.25, "Bo"});
        item(0, 0)->setData(QVariant(), Qt::DisplayRole);
    }
    void appendRow(const QVariantList &values)
    {
        // Values are stored typed under the display role, not as strings, since the expected texts
        // depend on number formatting per field.
        QList<QStandardItem *> items;
        for (const QVariant &value : values) {
            auto *item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        QStandardItemModel::appendRow(items);
    }
};

} // namespace

// The empty P field comes out as the row number, and the hidden TOD column disappears with its
// separator. ElapsedTime is written as a time either way; LapTime becomes one only when the flag
// is true, so 90.0 with one decimal reads 1:30.0.
TEST(DataGridTest, ClipboardTextFormatsByTypeAndTitle)
{
    const LapDataSet data;
    DataGridColumns columns = DefaultDataGridColumns(data);
    columns[1].visible = false;
    const QString text = DataGridText(data, columns, false, 3);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "P\tElapsedTime\tLapTime\tSpeed\tDriver\t");
    EXPECT_EQ(lines[1], "1\t1:23.457\t83.4567\t201.5\tAnn, Jr.\t");
    EXPECT_EQ(DataGridText(data, columns, true, 1).split("\r\n")[2], "2\t1:30.0\t1:30.0\t180.25\tBo\t");
}

TEST(DataGridTest, CsvKeepsTrailingCommaWritesTimeOfDayAndQuotes)
{
    const LapDataSet data;
    const QStringList lines = DataSetCsv(data).split("\r\n");
    EXPECT_EQ(lines[0], "P,TOD,ElapsedTime,LapTime,Speed,Driver,");
    EXPECT_EQ(lines[1], ",01:02:03.500,83.4567,83.4567,201.5,\"Ann, Jr.\",");
    EXPECT_EQ(lines[2], ",,90,90,180.25,Bo,");

    QTemporaryDir dir;
    ASSERT_TRUE(SaveDataSetToCsv(data, dir.filePath("laps")));
    EXPECT_TRUE(QFile::exists(dir.filePath("laps.csv")));
}

TEST(DataGridTest, ColumnSetRoundTripAndBrokenFileFallsBackToDefaults)
{
    const LapDataSet data;
    QTemporaryDir dir;
    const QString path = DataGridColumnsFileName(dir.path() + "/", "frmLaps", "dbgLaps");
    EXPECT_TRUE(path.endsWith("/frmLaps_dbgLaps.dbg"));
    EXPECT_FALSE(LoadDataGridColumns(path, "dbgLaps", data).has_value());

    // Only three of the six fields, in another order and one of them hidden; loading must return
    // just these and not fill in the rest.
    DataGridColumns saved = {{"Driver", "Who", 90, true}, {"P", "Pos", 0, false}, {"TOD", "TOD", 70, true}};
    ASSERT_TRUE(SaveDataGridColumns(saved, path));
    EXPECT_EQ(LoadDataGridColumns(path, "dbgLaps", data), saved);

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    // Installed before the load, which reports the broken file through a dialog.
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    const std::optional<DataGridColumns> columns = LoadDataGridColumns(path, "dbgLaps", data);
    ASSERT_TRUE(columns.has_value());
    // All six fields are back as defaults, and the broken file is deleted, so the next load finds
    // none.
    EXPECT_EQ(columns->size(), 6);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts().first(), "dbgLaps grid cannot be restored. Error loading " + path);
}

TEST(DataGridTest, AutoSizeFromTextsLeavesEmptyDataSetAlone)
{
    const LapDataSet data;
    DataGridColumns columns = DefaultDataGridColumns(data, 33);
    columns[5].width = 0;
    AutoSizeDataGridColumns(data, columns, FixedTextMetrics(10), 2, false, true, -1);
    // "3723.5" has six characters of 10 pixels each, hence 60. The column set to width 0 counts as
    // hidden and is not widened.
    EXPECT_EQ(columns[1].width, 60 + 2 + 5); // the edit text of 3723.5
    EXPECT_EQ(columns[5].width, 0);

    QStandardItemModel empty;
    DataGridColumns unchanged = columns;
    AutoSizeDataGridColumns(empty, unchanged, FixedTextMetrics(10), 2, false, true, -1);
    EXPECT_EQ(unchanged, columns);
}
