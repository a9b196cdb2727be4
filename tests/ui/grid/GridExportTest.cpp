/*
 * Checks how a string grid is turned into clipboard text and CSV, and how its columns are sized to
 * their texts. Each test fills a grid whose first row becomes the titles, then compares the
 * complete output, so separators and line ends count too. A column width of 0 means hidden, for
 * export and sizing alike.
 */
#include "ui/grid/GridExport.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/GridRows.h"
#include "ui/grid/TextMetrics.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(GridExportTest, MarkersStripOnlyFromNumbersOutsideTextColumns)
{
    const struct
    {
        QString text;
        QString stripped;
    } cases[] = {
        {"1:23.456T", "1:23.456"}, {"T12", "12"}, {"12PP", "12P"}, {"*Y41.250", "41.250"}, {"Pit", "Pit"},
        {"K12C", "K12C"},          {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripCellMarkers(c.text), c.stripped) << c.text.toStdString();

    GridModel grid;
    // With stripping on, only the Time cell changes; the title T1 and the driver text "T1 Racer"
    // keep their leading T.
    fillGrid(grid, {{"T1", "Time", "DRIVER", "Gap"}, {"T5", "1:23.456T", "T1 Racer", "12PP"}});
    EXPECT_EQ(StringGridText(grid, true), "T1\tTime\tDRIVER\tGap\rT5\t1:23.456\tT1 Racer\t12PP");
    EXPECT_EQ(StringGridText(grid, false, ","), "T1,Time,DRIVER,Gap\rT5,1:23.456T,T1 Racer,12PP");
}

TEST(GridExportTest, HiddenLastColumnLeavesTrailingSeparatorAndRowsEndWithCrOnly)
{
    GridModel grid;
    fillGrid(grid, {{"P", "Nr", "Hidden"}, {"1", "12", "x"}, {"2", "5", "y"}});
    // The hidden column's texts are left out, but the separator before them stays. Rows are joined
    // by a carriage return, with none after the last.
    grid.setColumnWidth(2, 0);
    EXPECT_EQ(StringGridText(grid, false), "P\tNr\t\r1\t12\t\r2\t5\t");
}

TEST(GridExportTest, GivenTitlesAreCopiedInPlaceOfTheHeaderAndTheGridKeepsItsOwn)
{
    GridModel grid;
    fillGrid(grid, {{"Nr", "S1", "S2"}, {"12", "31.2", "40.1"}});
    EXPECT_EQ(StringGridText(grid, false, {}, {"Nr", "Turn 1", "Back"}), "Nr\tTurn 1\tBack\r12\t31.2\t40.1");
    EXPECT_EQ(grid.titles(), (QStringList{"Nr", "S1", "S2"}));
}

TEST(GridExportTest, CsvQuotesOnlyWhatNeedsIt)
{
    GridModel grid;
    fillGrid(grid, {{"Name", "Note"}, {"A \"Fast\" One", "a,b"}, {"plain", "two\nlines"}});
    EXPECT_EQ(StringGridCsv(grid, u','),
              "Name,Note\r\n\"A \"\"Fast\"\" One\",\"a,b\"\r\nplain,\"two\nlines\"\r\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("grid.csv");
    ASSERT_TRUE(SaveStringGridToCsv(grid, path, u','));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared because the file opens with the UTF-8 byte order mark, which text
    // decoding could swallow.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBFName,Note\r\n"));

    QString error;
    // The directory does not exist, so the file cannot be created.
    EXPECT_FALSE(SaveStringGridToCsv(grid, dir.filePath("missing/grid.csv"), u',', &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GridExportTest, AutoSizeGrowsOnlyUnlessFittingExactlyAndKeepsHiddenColumns)
{
    GridModel grid;
    fillGrid(grid, {{"Name", "P", "X"}, {"ABCDEFGHIJ", "1", ""}, {"AB", "10", ""}});
    grid.setColumnWidth(0, 20);
    grid.setColumnWidth(1, 200);
    grid.setColumnWidth(2, 0);
    const FixedTextMetrics metrics(7);

    // Ten characters of 7 pixels need 70 + 4, more than the 20 set, so column 0 grows. Column 1
    // needs far less than its 200 and keeps it.
    AutoSizeStringGridColumns(grid, metrics, 4, false, false, -1);
    EXPECT_EQ(grid.columnWidth(0), 70 + 4);
    EXPECT_EQ(grid.columnWidth(1), 200);
    EXPECT_EQ(grid.columnWidth(2), 0);

    // Fitting exactly may also shrink: column 1 drops from 200 to the 14 pixels of "10" plus 6.
    AutoSizeStringGridColumns(grid, metrics, 4, true, true, 3);
    EXPECT_EQ(grid.columnWidth(1), 14 + 6);
}
