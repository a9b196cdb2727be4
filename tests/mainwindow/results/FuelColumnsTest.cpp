#include "ResultsFixture.h"

// A car of a 10-gallon tank on a 2.5-mile track after lap 2: 3 gallons used since the start (no stop),
// its fuel meter at 5, 9 and 13.5 litres at the ends of laps 0, 1 and 2.
class FuelColumnsTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        Track.TrackLength = 2.5;
        car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
        car.TankCapacity = 10;
        car.Laps = 2;
        car.LapList.setLength(3);
        const double readings[] = {5, 9, 13.5};
        for (int n = 0; n < 3; ++n) {
            car.LapList[n].FuelUsed = readings[n];
            car.LapList[n].StintFuel = 1.5 * n;
            car.LapList[n].StintFuelSet = true;
        }
    }

    QString write(const QString &code) const { return writeCell(code, car, LiveSessionInfo).text; }

    TCompetitorInfo car;
};

TEST_F(FuelColumnsTest, EconomiesAndVolumesInGallonsAndInMetricUnits)
{
    car.LapList[2].StintFuel = 0; // 10 gallons left by the lap record
    LiveSessionInfo.LapsToGo = 20;
    EXPECT_EQ(write("TMPG"), "5.000");
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("TMPG"), "47.043");
    LiveSessionInfo.LapsToGo = 0;
    EXPECT_EQ(write("TMPG"), ""); // no distance to go: no litres per 100 km
    LiveSessionInfo.Metric = false;
    EXPECT_EQ(write("TMPG"), "0.000");
    car.LapList[2].StintFuel = 3;

    struct Case
    {
        const char *code;
        const char *gallons;
        const char *metric;
    };
    const Case cases[] = {
        {"LMPG", "2.103", "111.847"},   // 4.5 litres on the lap
        {"MPG", "1.667", "141.129"},    // 3 gallons over 5 miles
        {"TotalFuel", "3.57", "13.50"}, // the meter
        {"FuelUsed", "3.00", "11.36"},
        {"LFuelUsed", "1.19", "4.50"},
    };
    for (const Case &c : cases) {
        LiveSessionInfo.Metric = false;
        EXPECT_EQ(write(c.code), c.gallons) << c.code;
        LiveSessionInfo.Metric = true;
        EXPECT_EQ(write(c.code), c.metric) << c.code;
    }
}

TEST_F(FuelColumnsTest, MissingReadingsAndLapsGiveZeroesOrEmptyCells)
{
    car.LapList[2].FuelUsed = 9; // the meter did not move
    EXPECT_EQ(write("LMPG"), "");
    car.LapList[2].FuelUsed = 2; // reset: a negative lap
    EXPECT_EQ(write("LFuelUsed"), "-1.85");
    car.LastPitLap = 2;
    car.LapList[2].StintFuel = 0; // the lap of the stop
    EXPECT_EQ(write("MPG"), "");

    car.Laps = 0;
    EXPECT_EQ(write("LMPG"), "");
    EXPECT_EQ(write("LFuelUsed"), "");
    car.LapList[0] = TLapTimes();
    EXPECT_EQ(write("TotalFuel"), "0.00");
    EXPECT_EQ(write("FuelUsed"), "0.00");

    car.Laps = 7; // past the lap list
    for (const char *code : {"TMPG", "LMPG", "MPG", "TotalFuel", "FuelUsed", "LFuelUsed"})
        EXPECT_EQ(write(code), "") << code;
}

TEST_F(FuelColumnsTest, LapsToPitAndFuelInCarFromTheFuelLeft)
{
    EXPECT_EQ(write("LapsToPit"), ""); // no green economy
    car.FuelEconomyGreen = 5;
    ResultsDigits = 2;
    EXPECT_EQ(write("LapsToPit"), "14.00"); // 7 gallons × 5 mpg / 2.5 miles
    Track.TrackLength = 0;
    EXPECT_EQ(write("LapsToPit"), "");
    EXPECT_EQ(write("FuelInCar"), "7.0");
    LiveSessionInfo.Metric = true;
    EXPECT_EQ(write("FuelInCar"), "26.5");
}
