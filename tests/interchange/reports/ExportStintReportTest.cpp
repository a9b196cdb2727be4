/*
 * Checks how a car's laps are split into stints and how the stint report lays them out, one row
 * per stint. The first test calls StintRows directly on cars built by stintCar; the others place
 * such cars in the live lists and run the whole export into a fake workbook. Lap times and tyres
 * follow from the lap number, so a cell's value tells which lap it came from.
 */
#include "interchange/reports/ExportStintReport.h"

#include "ReportFixture.h"

namespace {

// Both ends are included; a last lap below the first gives an empty list.
QList<int> lapsFromTo(int first, int last)
{
    QList<int> laps;
    for (int lap = first; lap <= last; ++lap)
        laps.append(lap);
    return laps;
}

// A car with the laps completed (lap n takes 60 + n s) and pit stops at the laps given.
TCompetitorInfo stintCar(const QString &number, int laps, const QList<int> &stops)
{
    TCompetitorInfo car;
    car.Number = number;
    car.FirstName = QStringLiteral("Ann");
    car.LastName = QStringLiteral("Lee");
    car.Laps = laps;
    // Laps are indexed from 1, so the list has one entry more than the car has laps and entry 0 is
    // left unfilled.
    car.LapList.setLength(laps + 1);
    for (int lap = 1; lap <= laps; ++lap) {
        car.LapList[lap].LapTime = (60 + lap) * 1000;
        car.LapList[lap].TireType = lap < 12 ? QStringLiteral("S") : QStringLiteral("H");
    }
    car.PitStopList.setLength(stops.size());
    for (qsizetype k = 0; k < stops.size(); ++k)
        car.PitStopList[k].Lap = stops[k];
    return car;
}

TEST(StintRowsTest, PitStopsSplitTheLapsBeforeTheLastCompletedOne)
{
    struct Case
    {
        int laps;
        QList<int> stops;
        QList<StintRow> rows;
    };
    // A stop's lap opens the next stint, and the last completed lap is left out: 30 laps with
    // stops at 12 and 25 give 1-11, 12-24 and 25-29. Stops at lap 0 or 1 split nothing. A repeated
    // stop adds an empty stint, and so does an earlier lap after a later one: after 6, the stop at
    // 3 leaves the start at 6. A car without laps still gets one empty row.
    const Case cases[] = {
        {30, {12, 25}, {{1, lapsFromTo(1, 11)}, {12, lapsFromTo(12, 24)}, {25, lapsFromTo(25, 29)}}},
        {10, {}, {{1, lapsFromTo(1, 9)}}},
        {10, {0, 1}, {{1, lapsFromTo(1, 9)}}},
        {10, {5, 5}, {{1, lapsFromTo(1, 4)}, {5, {}}, {5, lapsFromTo(5, 9)}}},
        {10, {6, 3}, {{1, lapsFromTo(1, 5)}, {6, {}}, {6, lapsFromTo(6, 9)}}}, // out of lap order
        {0, {}, {{1, {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.laps);
        EXPECT_EQ(StintRows(stintCar(QStringLiteral("7"), c.laps, c.stops)), c.rows);
    }
}

class StintReportTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        settings.stintReportSheet = QStringLiteral("Report");
    }

    // The cars in running order.
    void placeCars(const QList<TCompetitorInfo> &cars)
    {
        // ResultsOrder counts from 1 while its Index points into LiveCompetitors, which counts
        // from 0; hence the extra entry and the k + 1.
        ResultsOrder.setLength(cars.size() + 1);
        for (qsizetype k = 0; k < cars.size(); ++k) {
            LiveCompetitors.append(cars[k]);
            LiveCompetitors.last().Rank = qint32(k + 1);
            ResultsOrder[k + 1].Index = int(k);
        }
    }

    ReportOutcome exportStints() { return ExportStintReport(window, settings, style); }
};

TEST_F(StintReportTest, OneRowPerStintCarsInRunningOrder)
{
    TCompetitorInfo second = stintCar(QStringLiteral("5"), 16, {});
    // The driver named on the stint's first lap goes before the car's own name, so row 5 shows Bo
    // Ek and not Ann Lee.
    second.LapList[1].Driver = QStringLiteral("Bo Ek");
    placeCars({stintCar(QStringLiteral("7"), 30, {12, 25}), second});
    ASSERT_EQ(exportStints(), ReportOutcome::Complete);

    const QStringList titles = {"P", "Car", "Driver", "Tire", "Lap", "LapTimes"};
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(window.value(1, column), CellValue(titles[column - 1]));
    const int firstLaps[] = {1, 12, 25};
    // Car 7's three stints fill rows 2 to 4, which puts car 5 in row 5.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(window.value(2 + k, 2), CellValue(QStringLiteral("'7")));
        EXPECT_EQ(window.value(2 + k, 5), CellValue(qint32(firstLaps[k])));
        EXPECT_FALSE(window.value(2 + k, 1)); // "P" stays empty
    }
    EXPECT_EQ(window.value(2, 3), CellValue(QStringLiteral("'Ann Lee")));
    EXPECT_EQ(window.value(2, 4), CellValue(QStringLiteral("'S")));
    EXPECT_EQ(window.value(3, 4), CellValue(QStringLiteral("'H")));
    EXPECT_EQ(window.value(2, 6), CellValue(61.0));  // F2: lap 1
    EXPECT_EQ(window.value(2, 16), CellValue(71.0)); // P2: lap 11
    // The stint ends with lap 11 in column 16; lap 12 is the pit lap and starts the next row in
    // column 6.
    EXPECT_FALSE(window.value(2, 17));
    EXPECT_EQ(window.value(5, 2), CellValue(QStringLiteral("'5")));
    EXPECT_EQ(window.value(5, 3), CellValue(QStringLiteral("'Bo Ek")));

    // Car 5's 15 laps are the longest stint: "+1" to "+14" in G1:T1, and the title band over them.
    EXPECT_EQ(window.value(1, 7), CellValue(QStringLiteral("'+1")));
    EXPECT_EQ(window.value(1, 20), CellValue(QStringLiteral("'+14")));
    EXPECT_FALSE(window.value(1, 21));
    EXPECT_EQ(window.state(1, 20).fill, style.titleColor);
    EXPECT_FALSE(window.state(1, 21).fill);
    EXPECT_EQ(window.captions.last(), QStringLiteral("Excel Interface - Stint LapTimes Report Complete."));
}

// Car 5 has passed car 7 and completed its lap, car 7 not yet: the results order names 5 twice and 7 not at
// all. Each car's stints are written once, by rank.
TEST_F(StintReportTest, Issue139EachCarOnceBetweenTwoCompletedLaps)
{
    placeCars({stintCar(QStringLiteral("7"), 10, {}), stintCar(QStringLiteral("5"), 10, {})});
    // Both cars now hold rank 1, and both entries of the results order point at car 5. The rows
    // expected below keep the tied cars in list order, car 7 first.
    LiveCompetitors[1].Rank = 1;
    ResultsOrder[1].Index = 1;
    ASSERT_EQ(exportStints(), ReportOutcome::Complete);
    EXPECT_EQ(window.value(2, 2), CellValue(QStringLiteral("'7")));
    EXPECT_EQ(window.value(3, 2), CellValue(QStringLiteral("'5")));
    EXPECT_FALSE(window.value(4, 2));
}

TEST_F(StintReportTest, ABadStartCellOrAMissingSheetWritesNothing)
{
    placeCars({stintCar(QStringLiteral("7"), 10, {})});
    // A lower-case column letter is refused. The export fails with one dialog, and its caption
    // stays at Exporting.
    settings.stintReportCell = QStringLiteral("a1");
    EXPECT_EQ(exportStints(), ReportOutcome::Failed);
    EXPECT_EQ(dialogs.texts(), QStringList{InteractiveMode});
    EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
    EXPECT_EQ(window.captions.last(), QStringLiteral("Excel Interface - Exporting Stint Report."));

    // The bad start cell is still set, so NoSheet shows that the sheet is looked up first. This
    // outcome ends with the Complete caption although nothing was written.
    settings.stintReportSheet = QStringLiteral("Select");
    EXPECT_EQ(exportStints(), ReportOutcome::NoSheet);
    EXPECT_TRUE(window.callsOf(QStringLiteral("put")).isEmpty());
    EXPECT_EQ(window.captions.last(), QStringLiteral("Excel Interface - Stint LapTimes Report Complete."));
}

} // namespace
