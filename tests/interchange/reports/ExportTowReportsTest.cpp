#include "interchange/reports/ExportTowReports.h"

#include "ReportFixture.h"
#include "session/BestTimeOrders.h"

namespace {

class TowReportsTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.towReportsSheet = QStringLiteral("Report");
        settings.towReportsCell = QStringLiteral("B3");
    }

    // A car with laps run and its best non-tow lap in ms (0: only tow laps), or without any lap.
    TCompetitorInfo &towCar(const QString &number, qint64 bestNonTow, bool hasLaps = true)
    {
        TCompetitorInfo &car = addCar(number, 0);
        car.Laps = hasLaps ? 4 : 0;
        car.ElapsedTime = hasLaps ? 400000 : -1;
        car.BestNonTowTime = int32_t(bestNonTow);
        return car;
    }

    ReportOutcome exportTow()
    {
        SortByBestNonTowLap();
        return ExportTowReports(window, settings, style);
    }
};

TEST_F(TowReportsTest, RanksByBestNonTowLapFromB3WithSpeedAndEngine)
{
    towCar(QStringLiteral("5"), 91000);
    towCar(QStringLiteral("9"), 90000);
    towCar(QStringLiteral("12"), 0);        // only tow laps: ranked after, Time 0, no speed
    towCar(QStringLiteral("30"), 0, false); // no lap: no row
    LiveSessionInfo.TrackLength = 2.5;
    settings.includeSpeed = settings.includeEngine = true;
    settings.clearCells = true;
    ASSERT_EQ(exportTow(), ReportOutcome::Complete);

    const QStringList titles = {QStringLiteral("P"),     QStringLiteral("Car"),   QStringLiteral("Driver"),
                                QStringLiteral("Time"),  QStringLiteral("Delta"), QStringLiteral("Speed"),
                                QStringLiteral("Engine")};
    for (int k = 0; k < titles.size(); ++k)
        EXPECT_EQ(window.value(3, 2 + k), CellValue(titles[k])) << k;
    EXPECT_FALSE(window.value(3, 9));
    EXPECT_EQ(window.callsOf(QStringLiteral("clear")), QStringList{QStringLiteral("clear Report!B3:H7")});

    EXPECT_EQ(window.value(4, 3), CellValue(QStringLiteral("'9")));
    EXPECT_EQ(window.value(4, 5), CellValue(90.0));
    EXPECT_EQ(window.value(4, 6), CellValue(QStringLiteral("=E4-E$4")));
    EXPECT_EQ(window.value(4, 7), CellValue(100.0));
    EXPECT_EQ(window.value(5, 3), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.value(6, 3), CellValue(QStringLiteral("'12")));
    EXPECT_EQ(window.value(6, 5), CellValue(0.0));
    EXPECT_FALSE(window.value(6, 7));
    EXPECT_EQ(window.value(6, 8), CellValue(QStringLiteral("'Engine 12")));
    EXPECT_FALSE(window.value(7, 3));
}

TEST_F(TowReportsTest, AFailureAmongTheOtherCellsLeavesRankCarAndColour)
{
    towCar(QStringLiteral("5"), 91000);
    towCar(QStringLiteral("9"), 90000);
    FollowedCars = QStringLiteral("5");
    // The colour covers every cell of the row, so the driver's write is failed by its place in the calls:
    // the sheet, 12 calls of the title row, rank and car, the fill, then the driver.
    window.fake.failCall(17);
    EXPECT_EQ(exportTow(), ReportOutcome::Failed);
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    EXPECT_EQ(window.captions.last(), QStringLiteral("Excel Interface - Exporting Tow Report."));
    EXPECT_EQ(window.value(5, 2), CellValue(qint32(2)));
    EXPECT_EQ(window.value(5, 3), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.state(5, 2).fill, style.teamCarColor);
    EXPECT_FALSE(window.value(5, 4));
    EXPECT_FALSE(window.value(5, 5));
}

} // namespace
