#include "DecoderFixture.h"
#include "feed/CompletedLap.h"
#include "session/FuelArithmetic.h"
#include "session/TrackSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr double Green = 2.5 / 3.25; // gallons per lap on a 2.5-mile track at the green economy
constexpr double Yellow = 2.5 / 7.0;

// Car 7 without telemetry at 3.25 mpg green and 7.0 mpg yellow on a 2.5-mile track; its laps 1 to 4 are
// timed green laps.
class CompletedLapFuelTest : public ::testing::Test, protected DecoderFixture
{
protected:
    void SetUp() override
    {
        LiveSessionInfo.TrackLength = 2.5;
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.FuelEconomyGreen = 3.25;
        car.FuelEconomyYellow = 7.0;
        LiveCompetitors.append(car);
        message.index = 0;
        for (int lap = 1; lap <= 4; ++lap)
            addLap(lap, "G", 90000);
        c().LapList[4].StintFuel = 10.0;
    }

    static TCompetitorInfo &c() { return LiveCompetitors[0]; }

    static TLapTimes &addLap(int lap, const char *flag, int64_t time = 90000)
    {
        if (c().LapList.size() <= lap)
            c().LapList.setLength(lap + 1);
        TLapTimes &l = c().LapList[lap];
        l.Lap = lap;
        l.LapTime = time;
        l.TrackStatus = QString::fromLatin1(flag);
        l.LapStatus = QStringLiteral("T");
        return l;
    }

    // The message of lap `lap` with field 20 `flag`.
    double fuelAfter(int lap, const char *flag)
    {
        c().Laps = lap;
        message.field[CompletedLap::TrackStatus] = flag;
        UpdateCompletedLapFuel(message);
        return c().LapList[lap].StintFuel;
    }

    CompletedLap message;
};

} // namespace

TEST_F(CompletedLapFuelTest, EconomyByTheFlagOfTheLapAndTheLapBefore)
{
    struct Case
    {
        const char *field20;
        const char *before;
        double added;
    } const cases[] = {{"G", "G", Green}, {"W", "G", Green}, {"Y", "G", Yellow}, {"G", "Y", Yellow}};
    for (const Case &k : cases) {
        c().LapList[4].TrackStatus = QString::fromLatin1(k.before);
        addLap(5, k.field20);
        EXPECT_DOUBLE_EQ(fuelAfter(5, k.field20), 10.0 + k.added) << k.field20 << " after " << k.before;
    }
}

TEST_F(CompletedLapFuelTest, PitLapRestartsTheCountUnlessItsPitEntryWasUnderRed)
{
    PitLaneStartIndex = 0;
    for (const char *flag : {"G", "R"}) {
        TLapTimes &lap = addLap(5, "G");
        lap.LapStatus = QStringLiteral("P");
        lap.StintFuel = 0;
        lap.Crossings.setLength(1);
        lap.Crossings[0].TrackStatus = QString::fromLatin1(flag);
        EXPECT_DOUBLE_EQ(fuelAfter(5, "G"), flag[0] == 'R' ? 10.0 + Green : 0.0) << flag;
    }
}

TEST_F(CompletedLapFuelTest, FuelReadingsCountInGallons)
{
    c().Telemetry.SampleFlag = true;
    c().LapList[4].FuelUsed = 40.0;
    addLap(5, "G").FuelUsed = 43.7854118;
    EXPECT_NEAR(fuelAfter(5, "Y"), 11.0, 1e-9);
}

// Laps that no message closed are filled from the last closed lap, the leader's flag choosing the economy.
TEST_F(CompletedLapFuelTest, SkippedLapsAreFilledBeforeTheNewLap)
{
    addLap(5, "G", 0);
    addLap(6, "G", 0);
    addLap(7, "G");
    LapOrderTable.setLength(7);
    LapOrderTable[6].setLength(2);
    LapOrderTable[6][1].TrackStatus = QStringLiteral("Y");
    fuelAfter(7, "G");
    EXPECT_DOUBLE_EQ(c().LapList[5].StintFuel, 10.0 + Green);
    EXPECT_DOUBLE_EQ(c().LapList[6].StintFuel, 10.0 + Green + Yellow);
    EXPECT_DOUBLE_EQ(c().LapList[7].StintFuel, 10.0 + Green + Yellow + Green);
}

TEST_F(CompletedLapFuelTest, NoLapNoFuel)
{
    c().Telemetry.SampleFlag = true;
    c().LapList[0].StintFuel = 0.5;
    EXPECT_DOUBLE_EQ(fuelAfter(0, "G"), 0.5);
}

// A counted lap is the one the fuel left is read from: the tank follows the laps as they complete.
TEST_F(CompletedLapFuelTest, FuelLeftFollowsTheCountedLaps)
{
    c().TankCapacity = 18.5;
    c().LapList[4].StintFuelSet = true;
    addLap(5, "G");
    fuelAfter(5, "G");
    EXPECT_DOUBLE_EQ(FuelRemaining(c()), 18.5 - 10.0 - Green);
}
