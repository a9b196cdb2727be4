#include "ReportFixture.h"

namespace {

TEST_F(ReportTest, TheoreticalRankingFromA1)
{
    addCar(QStringLiteral("5"), 91500, 92000);
    addCar(QStringLiteral("9"), 90250, 90750);
    ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);

    const QStringList expectedTitles = {QStringLiteral("P"),      QStringLiteral("Car"),
                                        QStringLiteral("Driver"), QStringLiteral("Time"),
                                        QStringLiteral("Delta"),  QStringLiteral("± FL")};
    const double widths[] = {2, 3, 15, 8, 8, 8};
    for (int column = 1; column <= 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(window.value(1, column), CellValue(expectedTitles[column - 1]));
        EXPECT_EQ(
            window.fake.columnWidth(window.fake.sheetNamed(window.book, QStringLiteral("Report")), column),
            widths[column - 1]);
        const SpreadsheetBackend::CellState title = window.state(1, column);
        EXPECT_EQ(title.fill, style.titleColor);
        EXPECT_EQ(title.fontColor, ReadableTextColor(style.titleColor, clBlack));
        EXPECT_TRUE(title.bold);
    }
    EXPECT_FALSE(window.value(1, 7));
    EXPECT_FALSE(window.state(1, 7).fill);

    const std::vector<std::vector<CellValue>> rows = {
        {qint32(1), QStringLiteral("'9"), QStringLiteral("'Driver 9"), 90.25, QStringLiteral("=D2-D$2"), 0.5},
        {qint32(2), QStringLiteral("'5"), QStringLiteral("'Driver 5"), 91.5, QStringLiteral("=D3-D$2"), 0.5},
    };
    for (int r = 0; r < 2; ++r) {
        for (int column = 1; column <= 6; ++column)
            EXPECT_EQ(window.value(2 + r, column), rows[r][column - 1])
                << "row " << 2 + r << " column " << column;
    }
}

TEST_F(ReportTest, TheoreticalOptionalColumnsTakeTheNextFreeOffsets)
{
    for (const OptionalColumnsCase &c : OptionalColumnsCases) {
        SCOPED_TRACE(c.after.join(u',').toStdString());
        settings.includeSpeed = c.speed;
        settings.includeEngine = c.engine;
        const ReportTable table = TheoreticalTable(settings);
        EXPECT_EQ(columnTitles(table).mid(6), c.after);
        EXPECT_EQ(table.clearEnd, 5);
        EXPECT_EQ(table.colorEnd, 5 + c.after.size());
    }

    addCar(QStringLiteral("5"), 90000);
    settings.includeSpeed = false;
    settings.includeEngine = true;
    ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
    EXPECT_EQ(window.value(2, 7), CellValue(QStringLiteral("'Engine 5")));
}

TEST_F(ReportTest, TheoreticalSpeedNeedsATrackLength)
{
    addCar(QStringLiteral("5"), 900000); // 90 s in tenths of a millisecond
    LiveSessionInfo.TicksPerMs = 10;
    settings.includeSpeed = true;
    struct Case
    {
        double miles;
        bool metric;
        std::optional<CellValue> speed;
    };
    const Case cases[] = {
        {0, false, std::nullopt},
        {2.5, false, CellValue(100.0)},
        {2.5, true, CellValue(100.0 * 1.609344)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.miles);
        window.fake.clear(window.fake.sheetNamed(window.book, QStringLiteral("Report")),
                          CellRange(1, 1, 9, 9));
        LiveSessionInfo.TrackLength = c.miles;
        LiveSessionInfo.Metric = c.metric;
        ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
        EXPECT_EQ(window.value(1, 7), CellValue(QStringLiteral("Speed")));
        ASSERT_EQ(window.value(2, 7).has_value(), c.speed.has_value());
        if (c.speed) {
            EXPECT_NEAR(window.value(2, 7)->number(), c.speed->number(), 1e-9);
        }
    }
}

TEST_F(ReportTest, TheoreticalRowsOfCarsWithoutAFastLapOrATheoreticalTime)
{
    addCar(QStringLiteral("5"), 0, 95000); // no theoretical time: last, with one hour
    addCar(QStringLiteral("9"), 90000);    // no fast lap
    addCar(QStringLiteral("12"), 91000, 91500);
    ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
    EXPECT_EQ(window.value(2, 2), CellValue(QStringLiteral("'9")));
    EXPECT_EQ(window.value(2, 6), CellValue(-90.0));
    EXPECT_EQ(window.value(4, 2), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.value(4, 4), CellValue(3600.0));
}

// Issue 182: the cars as a race leaves them between two rankings. The last ranking placed car 5 first, car
// 9 second, car 7 (no best sections, given the hour) third and car 3 fourth; since then car 9 and car 3 have
// bettered their best sections and car 12 has joined. The report ranks the theoretical laps as the windows
// show them when it exports: every car once, fastest first, the car without one last with the hour.
TEST_F(ReportTest, Issue182TheoreticalRanksTheBestSectionsWhenItExports)
{
    addCar(QStringLiteral("5"), 91500).BestSections.Rank = 1;
    addCar(QStringLiteral("9"), 90250).BestSections.Rank = 2;
    addCar(QStringLiteral("7"), 3600000).BestSections.Rank = 3;
    addCar(QStringLiteral("3"), 92000).BestSections.Rank = 4;
    addCar(QStringLiteral("12"), 91000);
    ASSERT_EQ(exportTheoretical(), ReportOutcome::Complete);
    QStringList rows;
    for (int row = 2; row <= 6; ++row) {
        const std::optional<CellValue> car = window.value(row, 2);
        rows << (car ? QStringLiteral("%1 %2 %3")
                           .arg(window.value(row, 1)->integer())
                           .arg(car->text())
                           .arg(window.value(row, 4)->number())
                     : QString());
    }
    EXPECT_EQ(rows, (QStringList{"1 '9 90.25", "2 '12 91", "3 '5 91.5", "4 '3 92", "5 '7 3600"}));
}

TEST_F(ReportTest, AFailingBlockEndsTheExportWithTheExportingCaption)
{
    // Rows are written in list order, not by rank.
    addCar(QStringLiteral("9"), 90000);
    addCar(QStringLiteral("5"), 91000);
    addCar(QStringLiteral("12"), 92000);
    window.fake.failCell(QStringLiteral("Report"), 3, 3); // the driver of rank 2
    EXPECT_EQ(exportTheoretical(), ReportOutcome::Failed);
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    EXPECT_EQ(window.captions, QStringList{ExportingTheoretical});
    EXPECT_TRUE(window.value(2, 6));                                // rank 1 whole
    EXPECT_EQ(window.value(3, 2), CellValue(QStringLiteral("'5"))); // rank 2: its first block only
    EXPECT_FALSE(window.value(3, 4));
    EXPECT_FALSE(window.value(4, 1)); // rank 3 not reached
}

} // namespace
