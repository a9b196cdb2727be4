/*
 * Tests how the lap order table and the cars' lap records become the text grid of the lap chart.
 * Column 0 holds the positions and lap n stands in column n + 1; row 0 holds the titles and each
 * row below it one position. A build object remembers what it has written between calls, so the
 * tests cover whole builds, builds that add to an earlier one, and starting over. The value
 * returned by build() is the leftmost column the view should show.
 */
#include "LapChartFixture.h"
#include "session/LapInfoTable.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/lapchart/LapChartBuild.h"
#include "windows/reports/lapchart/TfrmLapChart.h"

namespace {

// Returns the cells from the title row down, so index 0 is the title and index n is position n.
QStringList column(const GridModel &grid, int column)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells << grid.cell(column, row);
    return cells;
}

class LapChartBuildTest : public LapChartTest
{
protected:
    void SetUp() override
    {
        LapChartTest::SetUp();
        for (const char *number : {"7", "3", "12"})
            addCar(QString::fromLatin1(number));
        // Lap 0 is the starting order: the calls append to its order list, giving 7, 3, 12.
        complete(0, 0, 0);
        complete(1, 0, 0);
        complete(2, 0, 0);
    }

    GridModel grid;
    LapChartBuild build;
};

// Three cars still give five numbered positions, because the grid keeps a minimum of rows. Three
// columns are the positions, lap 0 and lap 1.
TEST_F(LapChartBuildTest, LapZeroIsAColumnAndPositionsNumberTheRows)
{
    complete(0, 1, 90000);
    build.build(grid, {});
    EXPECT_EQ(grid.cell(0, 0), u"P");
    EXPECT_EQ(column(grid, 1), (QStringList{"0", "7", "3", "12", "", ""}));
    EXPECT_EQ(column(grid, 0), (QStringList{"P", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid.cell(2, 0), u"1");
    EXPECT_EQ(grid.cell(2, 1), u"7");
    EXPECT_EQ(grid.columnCount(), 3);
}

TEST_F(LapChartBuildTest, MarksFollowTheFlagThePitAndTheLapsDown)
{
    struct Case
    {
        const char *flag;
        const char *lapStatus;
        int leaderLap;
        const char *cell;
    };
    // Marks follow the number in a fixed order: flag, P for the pit, then a dash when the leader's
    // lap is above the car's own. Green adds nothing, and C is written as K. Lap 1 under yellow in
    // the pit with the leader on lap 2 gives 3YP-.
    const Case cases[] = {
        {"G", "T", 1, "3"},      {"Y", "T", 1, "3Y"},     {"R", "T", 1, "3R"},     {"K", "T", 1, "3K"},
        {"C", "T", 1, "3K"},     {"", "P", 1, "3P"},      {"G", "T", 2, "3-"},     {"Y", "P", 2, "3YP-"},
        {"Yellow", "IN", 2, "3YP-"},
    };
    for (const Case &c : cases) {
        // SetUp resets the model, so lap 1's order list holds just this case's car and the cell
        // stays in row 1; startOver makes the build forget the previous case.
        SetUp();
        complete(1, 1, 90000, QString::fromLatin1(c.flag), QString::fromLatin1(c.lapStatus), c.leaderLap);
        build.startOver();
        build.build(grid, {});
        EXPECT_EQ(grid.cell(2, 1), QString::fromLatin1(c.cell)) << c.flag << ' ' << c.lapStatus;
    }
}

TEST_F(LapChartBuildTest, UnknownCarTakesNoRowAndACarWithoutTheLapKeepsItsRow)
{
    complete(0, 1, 90000);
    TLapInfo stranger;
    stranger.Number = QStringLiteral("99");
    LapOrderTable[1].append(stranger);
    complete(2, 1, 92000);
    // Car 3 stands in the list but its lap record went.
    TLapInfo gone;
    gone.Number = QStringLiteral("3");
    LapOrderTable[1].append(gone);
    build.build(grid, {});
    EXPECT_EQ(column(grid, 2).mid(0, 4), (QStringList{"1", "7", "12", ""}));
    EXPECT_EQ(LapChartCarNumber(QStringLiteral("12YP-")), u"12");
}

TEST_F(LapChartBuildTest, NewLapsMoveTheViewUnlessTheUserScrolledBack)
{
    // Lap 30 is column 31, so with ten columns the view starts at 22. Later, 17 is 7 short of the
    // new end position 24 and stays, while 20 is 5 short of 25 and moves.
    for (int lap = 1; lap <= 30; ++lap)
        complete(0, lap, lap * 90000);
    // 10 columns fit; the newest lap's column is its number + 1.
    EXPECT_EQ(build.build(grid, {1, 10}), 31 - 10 + 1);
    complete(0, 31, 31 * 90000);
    EXPECT_EQ(build.build(grid, {22, 10}), 32 - 10 + 1);
    complete(0, 32, 32 * 90000);
    EXPECT_EQ(build.build(grid, {17, 10}), 17) << "scrolled back more than 5 columns";
    complete(0, 33, 33 * 90000);
    EXPECT_EQ(build.build(grid, {20, 10}), 34 - 10 + 1) << "within 5 columns of the end";
}

TEST_F(LapChartBuildTest, EmptyingTheRowsKeepsTheLapsAndFiveRows)
{
    for (int car = 0; car < 3; ++car)
        complete(car, 1, 90000 + car);
    build.build(grid, {});
    LapChartBuild::emptyRows(grid);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(2, 0), u"1");
    EXPECT_EQ(grid.cell(2, 1), u"");
    build.startOver();
    build.build(grid, {});
    EXPECT_EQ(grid.cell(2, 3), u"12");
}

TEST_F(LapChartBuildTest, AnIncrementalBuildRewritesALapWhoseOrderChanged)
{
    complete(0, 1, 90000);
    complete(1, 1, 91000);
    complete(2, 1, 92000);
    build.build(grid, {});
    // The display pass refills lap 1: 3 ahead of 7, and 12's lap record gone.
    LiveCompetitors[0].LapList[1].Rank = 2;
    LiveCompetitors[1].LapList[1].Rank = 1;
    // A length of 1 leaves car 12 with lap 0 only. Its row in lap 1 remains, but empty.
    LiveCompetitors[2].LapList.setLength(1);
    // The lap has to be noted first, since the changed ranks reach the order table through the
    // update that follows.
    NoteLapForLapInfoTable(1);
    UpdateLapInfoTable();
    build.build(grid, {});
    EXPECT_EQ(column(grid, 2).mid(1, 3), (QStringList{"3", "7", ""}));
    GridModel whole;
    LapChartBuild().build(whole, {});
    for (int lap = 0; lap <= 1; ++lap)
        EXPECT_EQ(column(grid, lap + 1), column(whole, lap + 1)) << "lap " << lap;
}

TEST(LapChartAutoSize, GrowsToTheGridAndStopsAtTheScreensEdges)
{
    const QSize screen(1920, 1080);
    EXPECT_EQ(TfrmLapChart::AutoSize({600, 400}, 300, 200, 500, {100, 100}, screen), QSize(550, 355));
    // Here the wanted size exceeds the screen, so each side ends at the edge: 1920 - 100 and 1080
    // - 100 for a window placed at 100, 100.
    EXPECT_EQ(TfrmLapChart::AutoSize({600, 400}, 300, 2000, 5000, {100, 100}, screen), QSize(1820, 980));
}

} // namespace
