/*
 * Checks the Fast Lap report in two steps: the column table built from the settings, then the
 * cells, clearing and captions of a whole export into a fake window. Cars are ranked by their fast
 * lap, and those without one are left out of the rows. Speed and engine are optional columns
 * placed after the delta.
 */
#include "interchange/reports/ExportFastLap.h"

#include "ReportFixture.h"

namespace {

class FastLapTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.fastLapSheet = QStringLiteral("Report");
    }

    // A car's fast lap in ms on lap 4, and its best-lap speed.
    TCompetitorInfo &fastCar(const QString &number, qint64 lapTime, double speed = 0)
    {
        TCompetitorInfo &car = addCar(number, 0);
        car.FastLapTimes.LapTime = lapTime;
        car.FastLapTimes.Lap = 4;
        car.FastSpeed = speed;
        return car;
    }

    ReportOutcome exportFastLap() { return ExportFastLap(window, settings, style); }
};

TEST_F(FastLapTest, OptionalColumnsFollowTheDelta)
{
    for (const OptionalColumnsCase &c : OptionalColumnsCases) {
        settings.includeSpeed = c.speed;
        settings.includeEngine = c.engine;
        const ReportTable table = FastLapTable(settings);
        const QStringList titles = columnTitles(table);
        EXPECT_EQ(titles, QStringList({"P", "Car", "Driver", "FLap", "Time", "Delta"}) + c.after);
        // Both ends are zero-based column indexes. They must grow with the optional columns, or
        // the last ones would be neither cleared nor coloured: eight titles give 7.
        EXPECT_EQ(table.clearEnd, titles.size() - 1);
        EXPECT_EQ(table.colorEnd, titles.size() - 1);
    }
}

TEST_F(FastLapTest, RowsByFastLapRankWithDeltaSpeedAndEngine)
{
    fastCar(QStringLiteral("5"), 92000, 100);
    fastCar(QStringLiteral("9"), 90000, 102);
    fastCar(QStringLiteral("12"), 93000, 98);
    fastCar(QStringLiteral("07"), 0); // no best lap: no row
    LiveSessionInfo.Metric = true;
    settings.includeSpeed = settings.includeEngine = true;
    settings.clearCells = true;
    ASSERT_EQ(exportFastLap(), ReportOutcome::Complete);

    // The cleared range counts every listed car, including 07 which gets no row: four cars and the
    // title row make five rows.
    EXPECT_EQ(window.callsOf(QStringLiteral("clear")), QStringList{QStringLiteral("clear Report!A1:H5")});
    EXPECT_EQ(window.value(1, 7), CellValue(QStringLiteral("Speed")));
    EXPECT_EQ(window.value(1, 8), CellValue(QStringLiteral("Engine")));
    EXPECT_EQ(window.state(1, 8).fill, style.titleColor);
    // The leader's delta is a formula like the others, subtracting its own cell.
    const std::vector<CellValue> fastest = {
        qint32(1), QStringLiteral("'9"),     QStringLiteral("'Driver 9"), qint32(4),
        90.0,      QStringLiteral("=E2-E$2")};
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(window.value(2, column), fastest[column - 1]) << column;
    // Car 5 is second, in row 3, and its 100 mph times 1.609344 gives 160.9344 km/h.
    EXPECT_NEAR(window.value(3, 7)->number(), 160.9344, 1e-9);
    EXPECT_EQ(window.value(3, 8), CellValue(QStringLiteral("'Engine 5")));
    EXPECT_EQ(window.value(4, 6), CellValue(QStringLiteral("=E4-E$2")));
    EXPECT_FALSE(window.value(5, 2));
    EXPECT_EQ(window.captions, (QStringList{QStringLiteral("Excel Interface - Exporting Fast Lap Report."),
                                            QStringLiteral("Excel Interface - Fast Lap Report complete.")}));
}

// A missing sheet has its own outcome, yet the closing caption still appears, so the caption alone
// does not prove that anything was written.
TEST_F(FastLapTest, NoSheetCompletesWithoutWriting)
{
    fastCar(QStringLiteral("5"), 92000);
    settings.fastLapSheet = QStringLiteral("Select");
    EXPECT_EQ(exportFastLap(), ReportOutcome::NoSheet);
    EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
    EXPECT_EQ(window.captions.last(), QStringLiteral("Excel Interface - Fast Lap Report complete."));
}

} // namespace
