#include "windows/strategy/PitStopsPass.h"

#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTexts.h"
#include "windows/strategy/PitStopTitles.h"

#include <gtest/gtest.h>

namespace {

// A race on a one-mile track at 1 mpg with a 30-gallon tank (30 laps a tank), one tick per millisecond.
// Cars are added in running order; the model's fuel arithmetic reads the live session, so the pass is
// given that one.
class PitStopsPassTest : public ::testing::Test
{
protected:
    PitStopsPassTest()
        : grid(8, 21)
    {
        ResetModelGlobals();
        FormatSettings::setDecimalSeparator(u'.');
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackLength = 1.0;
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        LiveSessionInfo.TotalLaps = 200;
        LiveSessionInfo.PaceLaps = 2;
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        UseIndividualMaxLaps = true;
        UseTelemetryFuel = false;
        grid.setFixedRows(1);
        DrawPitStopTitles(grid, metrics);
        order.append(TScoreboard{});
    }
    ~PitStopsPassTest() override { ResetModelGlobals(); }

    // A car of `laps` laps with fuel used `used` gallons in its current stint, to run 200 laps.
    TCompetitorInfo &addCar(const QString &number, int laps, double used = 0)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.FirstName = QStringLiteral("Ann");
        car.LastName = QStringLiteral("Lee");
        car.Laps = laps;
        car.CrossingLap = laps + 1;
        car.CarLapsToGo = 200 - laps;
        car.Rank = int(order.size());
        car.Status = QStringLiteral("Active");
        car.FuelEconomyGreen = 1;
        car.FuelEconomyYellow = 2;
        car.TankCapacity = 30;
        car.LapFuelRecalculated = true;
        car.LapList.setLength(laps + 1);
        for (TLapTimes &lap : car.LapList)
            lap.TrackStatus = QStringLiteral("G");
        car.LapList[laps].StintFuel = used;
        car.LapList[laps].StintFuelSet = true;
        cars.append(car);
        order.append(TScoreboard{number, int(cars.size() - 1), laps});
        return cars.last();
    }

    static void addStop(TCompetitorInfo &car, int lap, qint64 sectionTime, qint64 elapsed = 1000000000)
    {
        TSectionTimes stop;
        stop.Lap = lap;
        stop.SectionTime = sectionTime;
        stop.ElapsedTime = elapsed;
        car.PitStopList.append(stop);
        car.LastPitLap = std::max<qint64>(car.LastPitLap, lap);
    }

    PitStopsResult pass()
    {
        const PitStopsInputs inputs{cars, order, LiveSessionInfo, 1, options, followed, showMinutes, 3,
                                    400,  {}};
        return PitStopsPass(inputs, grid, metrics, texts);
    }

    QString cell(int column, int row = 1) const { return grid.cell(column, row); }

    ArrayOfCompetitors cars;
    TArrayOfScoreboard order;
    PitStopsOptions options;
    QString followed;
    bool showMinutes = false;
    FixedTextMetrics metrics{7, 13};
    GridModel grid;
    PitStopTexts texts; // kept across the passes of a test, as the window keeps it
};

} // namespace

TEST_F(PitStopsPassTest, WithoutTrackLengthNothingIsTouched)
{
    addCar(QStringLiteral("7"), 10);
    grid.setCell(Nr, 1, QStringLiteral("old"));
    LiveSessionInfo.TrackLength = 0;
    const PitStopsResult result = pass();
    EXPECT_FALSE(result.filled);
    EXPECT_TRUE(result.bands.isEmpty());
    EXPECT_EQ(cell(Nr), "old");
}

// Only shown cars take rows: without "Show All Cars" a selected or followed car; none shown asks for every
// car next time. A post-pit entry or a rank that is not its slot leaves its row empty.
TEST_F(PitStopsPassTest, RowsFollowTheShownCars)
{
    addCar(QStringLiteral("7"), 10);
    addCar(QStringLiteral("8"), 10);
    options.showAllCars = false;
    PitStopsResult result = pass();
    EXPECT_TRUE(result.checkShowAllCars);
    EXPECT_TRUE(result.bands.isEmpty());

    followed = QStringLiteral("3,8");
    result = pass();
    EXPECT_FALSE(result.checkShowAllCars);
    EXPECT_EQ(cell(0), "2");
    EXPECT_EQ(cell(Nr), "8");
    EXPECT_EQ(grid.rowCount(), 2);

    options.showAllCars = true;
    cars[1].Number = QStringLiteral("PPS");
    result = pass();
    EXPECT_EQ(cell(Nr, 1), "7");
    EXPECT_EQ(cell(Nr, 2), "");
    EXPECT_EQ(cell(0, 2), "");
    ASSERT_EQ(result.bands.size(), 1);
    EXPECT_EQ(result.bands[0].row, 1);
}

TEST_F(PitStopsPassTest, NameIsFullOrLast)
{
    addCar(QStringLiteral("7"), 10);
    pass();
    EXPECT_EQ(cell(Name), "Ann Lee");
    options.fullName = false;
    pass();
    EXPECT_EQ(cell(Name), "Lee");
    cars[0].LastName = QStringLiteral("  ");
    pass();
    EXPECT_EQ(cell(Name), "Ann");
}

// Car 7 stopped on laps 30 and 61 and has run 75: latest first, with the stint length as an option. A stop
// recorded beyond its laps is neither shown, drawn nor counted; a section time above its elapsed time is
// shown but not counted.
TEST_F(PitStopsPassTest, PastStopsLatestFirst)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 75);
    addStop(car, 30, 7456700, 1000);
    addStop(car, 61, 20000);
    addStop(car, 80, 30000);
    car.LastPitLap = 61;
    PitStopsResult result = pass();
    EXPECT_EQ(cell(StopN), "61(31)");
    EXPECT_EQ(cell(PitTime), "20.000");
    EXPECT_EQ(cell(StopN + 2), "30(30)");
    EXPECT_EQ(cell(StopN + 4), "");
    EXPECT_EQ(cell(Total), "20.000");
    ASSERT_EQ(result.bands.size(), 1);
    QList<BandElement> stints;
    for (const BandElement &element : result.bands[0].elements)
        if (element.CurrentLap < 0 && element.EndLap < 0)
            stints.append(element);
    ASSERT_EQ(stints.size(), 2);
    EXPECT_EQ(stints[0].StartLap, 0);
    EXPECT_EQ(stints[0].stintlength, 30);
    EXPECT_EQ(stints[1].StartLap, 30);
    EXPECT_EQ(stints[1].stintlength, 31);
    EXPECT_EQ(result.bands[0].elements.last().CurrentLap, 76);
    EXPECT_EQ(result.bands[0].elements.last().stintlength, 14);

    options.includeStintLength = false;
    pass();
    EXPECT_EQ(cell(StopN), "61");
    EXPECT_EQ(cell(StopN + 2), "30");
}

// The stop texts kept from the last pass follow an edited stop, a moved stop lap (which changes the next
// stint too) and fewer decimals.
TEST_F(PitStopsPassTest, KeptStopTextsFollowEditsAndForm)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 75);
    addStop(car, 30, 20000);
    addStop(car, 61, 21000);
    pass();
    EXPECT_EQ(cell(StopN + 3), "20.000");

    car.PitStopList[0].SectionTime = 25500;
    pass();
    EXPECT_EQ(cell(StopN + 3), "25.500");

    car.PitStopList[0].Lap = 28;
    pass();
    EXPECT_EQ(cell(StopN + 2), "28(28)");
    EXPECT_EQ(cell(StopN), "61(33)");

    LiveSessionInfo.Decimals = 1;
    pass();
    EXPECT_EQ(cell(StopN + 1), "21.0");
    EXPECT_EQ(cell(StopN + 3), "25.5");
}

TEST_F(PitStopsPassTest, PitTimeTextFollowsDigitsAndMinutes)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 40);
    addStop(car, 30, 7457);
    pass();
    EXPECT_EQ(cell(PitTime), "7.457");
    car.PitStopList[0].SectionTime = 67457;
    showMinutes = true;
    pass();
    EXPECT_EQ(cell(PitTime), "1:07.457");
}

// "In Pit" under green with the pit entry 40 s ago shows the laps and the time so far; "IN PIT" keeps the
// latest stop.
TEST_F(PitStopsPassTest, RunningPitTimeWhileInThePit)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 40);
    addStop(car, 30, 20000);
    addStop(car, 41, 0);
    car.PitStopList[1].StartTime = 36000000 + 100000;
    car.LastPitLap = 30;
    LiveSessionInfo.StartTime = 36000000;
    LiveSessionInfo.ElapsedSeconds = 140;
    car.Status = QStringLiteral("In Pit");
    pass();
    EXPECT_EQ(cell(StopN), "40");
    EXPECT_EQ(cell(PitTime), "40");

    cars[0].Status = QStringLiteral("IN PIT");
    pass();
    EXPECT_EQ(cell(StopN), "30(30)");
}

// Fuel left with its unit, rounded to three digits; metric in litres.
TEST_F(PitStopsPassTest, FuelLeft)
{
    struct Case
    {
        double left;
        bool metric;
        const char *text;
    };
    for (const Case &c : {Case{18.52, false, "18.5 g"}, Case{18.52, true, "70.1 L"},
                          Case{103.7 / 3.7854118, true, "104.0 L"}}) {
        cars.clear();
        order.setLength(1);
        TCompetitorInfo &car = addCar(QStringLiteral("7"), 40);
        car.TankCapacity = 120;
        car.LapList[40].StintFuel = 120 - c.left;
        LiveSessionInfo.Metric = c.metric;
        pass();
        EXPECT_EQ(cell(Fuel), c.text) << c.text;
    }
}

// A 30-lap tank, the car at 100 with fuel to 120, 200 laps and 2 pace laps: stops 120, 150, 180, windows
// 112, 142, 172; the bars are drawn latest first, each up to the stop that ends it. The next stop goes to
// GreenFlagStops.
TEST_F(PitStopsPassTest, NextStopAndWindowBars)
{
    addCar(QStringLiteral("7"), 100, 10);
    const PitStopsResult result = pass();
    EXPECT_EQ(cell(Next), "120 (3)");
    EXPECT_EQ(cars[0].GreenFlagStops, 120);
    QList<std::pair<int, int>> bars;
    for (const BandElement &element : result.bands[0].elements)
        if (element.EndLap > 0)
            bars.append({element.StartLap, element.EndLap});
    EXPECT_EQ(bars, (QList<std::pair<int, int>>{{172, 180}, {142, 150}, {112, 120}}));
    // The current element comes last.
    EXPECT_EQ(result.bands[0].elements.last().CurrentLap, 101);
}

// A bar ending before the lap the car is on ends the loop; fuel to the end needs no stop and no bar.
TEST_F(PitStopsPassTest, WindowBarsStopAtTheCurrentLap)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 100, 10);
    car.CrossingLap = 145;
    PitStopsResult result = pass();
    int barCount = 0;
    for (const BandElement &element : result.bands[0].elements)
        barCount += element.EndLap > 0;
    EXPECT_EQ(barCount, 2);

    cars[0].CrossingLap = 101;
    cars[0].LapList[100].StintFuel = -100;
    cars[0].TankCapacity = 30;
    result = pass();
    EXPECT_EQ(cell(Next), "");
    barCount = 0;
    for (const BandElement &element : result.bands[0].elements)
        barCount += element.EndLap > 0;
    EXPECT_EQ(barCount, 0);
}

TEST_F(PitStopsPassTest, ChequeredFlagShowsLapsAndStint)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 185, 10);
    car.LastPitLap = 153;
    LiveSessionInfo.TrackStatus = QStringLiteral("K");
    pass();
    EXPECT_EQ(cell(Next), "185 (32)");
}

// Outside races the fuel columns are left alone and no plan is made; the stints are still drawn.
TEST_F(PitStopsPassTest, PracticeLeavesTheFuelColumns)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 40);
    addStop(car, 30, 20000);
    LiveSessionInfo.RunType = QStringLiteral("P");
    grid.setCell(Fuel, 1, QStringLiteral("kept"));
    const PitStopsResult result = pass();
    EXPECT_EQ(cell(Fuel), "kept");
    EXPECT_EQ(cell(Total), "");
    EXPECT_EQ(cars[0].GreenFlagStops, 0);
    ASSERT_EQ(result.bands[0].elements.size(), 2);
    EXPECT_EQ(result.bands[0].elements[0].stintlength, 30);
}

// A stop lap the lap list does not hold costs its stint element only; later rows fill. Rows of cars no
// longer shown, and stop cells of stops gone, are emptied.
TEST_F(PitStopsPassTest, MissingLapsAndStaleRows)
{
    TCompetitorInfo &first = addCar(QStringLiteral("7"), 40);
    addStop(first, 30, 20000);
    addStop(first, 35, 20000);
    first.LapList.setLength(33);
    addCar(QStringLiteral("8"), 40);
    PitStopsResult result = pass();
    EXPECT_EQ(cell(StopN), "35(5)");
    EXPECT_EQ(cell(Nr, 2), "8");
    int stints = 0;
    for (const BandElement &element : result.bands[0].elements)
        stints += element.CurrentLap < 0 && element.EndLap < 0;
    EXPECT_EQ(stints, 1);

    cars[0].PitStopList.setLength(1);
    options.showAllCars = false;
    followed = QStringLiteral("7");
    pass();
    EXPECT_EQ(cell(StopN), "30(30)");
    EXPECT_EQ(cell(StopN + 2), "");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(Nr, 2), "");
}
