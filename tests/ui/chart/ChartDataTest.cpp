/*
 * Pins the exact text of a chart's export in its two forms, tab-separated for the clipboard and
 * comma-separated for CSV, and then the CSV file written to disk. Both forms build a header of
 * series titles and one row per whole x from the lowest to the highest rounded x of all series.
 * SeparatorsScope sets the decimal separator that the clipboard text follows, while CSV keeps the
 * point, so a scope has to be alive while the clipboard text is made.
 */
#include "ui/chart/ChartData.h"

#include "ChartFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Series of 3 and 5 points at x = 1 to 3 and 1 to 5.
ChartDoc threeAndFive()
{
    ChartDoc doc;
    addLine(doc, "A", {{1, 10}, {2, 11}, {3, 12}});
    addLine(doc, "B", {{1, 20}, {2, 21}, {3, 22}, {4, 23}, {5, 24}});
    return doc;
}

} // namespace

TEST(ChartDataTest, RowsRunOverTheWholeXRangeWithBlanksWhereASeriesHasNoPoint)
{
    // A decimal comma tells the two forms apart: 10 at three decimals is 10,000 on the clipboard
    // but 10.000 in CSV, where a comma would split the cell.
    const SeparatorsScope separators(u',');
    // A blank cell is a single space, and every row, the header included, ends with a separator.
    // Clipboard rows end in CR alone, CSV rows in CR LF.
    EXPECT_EQ(ChartDataText(threeAndFive(), 3), "#\t\"A\"\t\"B\"\t\r"
                                                "1\t10,000\t20,000\t\r"
                                                "2\t11,000\t21,000\t\r"
                                                "3\t12,000\t22,000\t\r"
                                                "4\t \t23,000\t\r"
                                                "5\t \t24,000\t\r");
    EXPECT_EQ(ChartDataCsv(threeAndFive(), 3), "#,\"A\",\"B\",\r\n"
                                               "1,10.000,20.000,\r\n"
                                               "2,11.000,21.000,\r\n"
                                               "3,12.000,22.000,\r\n"
                                               "4, ,23.000,\r\n"
                                               "5, ,24.000,\r\n");
}

// A row holds the point whose x rounds to it, not the point at that position: lap 1 is exported, on row 1,
// and a lap missing from a series leaves its row blank instead of moving later laps up.
TEST(ChartDataTest, RowHoldsThePointWhoseXRoundsToIt_Issue42)
{
    const SeparatorsScope separators(u'.');
    ChartDoc doc;
    addLine(doc, "Gap", {{1, 81}, {2, 82}, {4, 84}});
    // When several points round to one row, the first wins: 2 and 2.33 both fall on row 2, which
    // shows 1, and 2.67 takes row 3 before the point at x = 3, so 4 is not exported.
    addLine(doc, "Each line", {{2, 1}, {2.33, 2}, {2.67, 3}, {3, 4}});
    // The negative x stretches the range down to -1, which also brings in row 0 although no series
    // has a point there.
    addLine(doc, "Behind", {{-1, 5}});
    EXPECT_EQ(ChartDataCsv(doc, 0), "#,\"Gap\",\"Each line\",\"Behind\",\r\n"
                                    "-1, , ,5,\r\n"
                                    "0, , , ,\r\n"
                                    "1,81, , ,\r\n"
                                    "2,82,1, ,\r\n"
                                    "3, ,3, ,\r\n"
                                    "4,84, , ,\r\n");
}

TEST(ChartDataTest, CellsTakeTheSessionDecimalsAndSixSignificantDigits)
{
    const SeparatorsScope separators(u'.');
    const struct
    {
        double y;
        int decimals;
        QString cell;
    } cases[] = {
        {83.1, 3, "83.100"},
        {83.1234567, 3, "83.124"}, // 83.1235 first, then three decimals
        {1234.56789, 4, "1234.5700"},
        {12345678.9, 1, "1.23457E+07"},
    };
    for (const auto &c : cases) {
        ChartDoc doc;
        addLine(doc, "7", {{0, c.y}});
        EXPECT_EQ(ChartDataCsv(doc, c.decimals), QString("#,\"7\",\r\n0," + c.cell + ",\r\n")) << c.y;
    }
}

TEST(ChartDataTest, TitlesAreQuotedOnTheClipboardAsTheyStandAndDoubledInCsv)
{
    ChartDoc doc;
    addLine(doc, "7 \"Rocket\"", {{1, 1}});
    EXPECT_TRUE(ChartDataText(doc, 0).startsWith("#\t\"7 \"Rocket\"\"\t\r"));
    EXPECT_TRUE(ChartDataCsv(doc, 0).startsWith("#,\"7 \"\"Rocket\"\"\",\r\n"));
}

TEST(ChartDataTest, TimeOfDayChartHasAtMostRowsZeroAndOne)
{
    ChartDoc doc;
    // 0.40 and 0.45 round to row 0, 0.55 and 0.60 to row 1; the first of each pair is kept, giving
    // 1 and 3.
    addLine(doc, "12", {{0.40, 1}, {0.45, 2}, {0.55, 3}, {0.60, 4}});
    EXPECT_EQ(ChartDataCsv(doc, 0), "#,\"12\",\r\n0,1,\r\n1,3,\r\n");

    // A series without points has no x range, so only the header is left.
    ChartDoc empty;
    empty.addSeries(SeriesKind::Line).title = "5";
    EXPECT_EQ(ChartDataCsv(empty, 0), "#,\"5\",\r\n");
}

TEST(ChartDataTest, CsvFileIsUtf8AndAFailedWriteSaysWhy)
{
    QTemporaryDir dir;
    ChartDoc doc = threeAndFive();
    // A letter outside ASCII takes two bytes in UTF-8, so a file written in a one-byte encoding
    // would not read back the same.
    doc.series(0).title = QString::fromUtf8("Müller");
    const QString path = dir.filePath("chart.csv");
    ASSERT_TRUE(SaveChartCsv(doc, 3, path));
    QFile file(path);
    // Opened without text mode, so the CR LF endings are compared as they were written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), ChartDataCsv(doc, 3));

    QString error;
    // The folder "missing" does not exist, so the file cannot be opened for writing, and the
    // message has to name the path that failed.
    EXPECT_FALSE(SaveChartCsv(doc, 3, dir.filePath("missing/chart.csv"), &error));
    EXPECT_TRUE(error.contains("missing/chart.csv")) << error.toStdString();
}
