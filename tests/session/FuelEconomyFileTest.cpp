/*
 * Checks how a car's fuel figures, pit windows and per-lap stint fuel are worked out. Figures are
 * read from an ini file, pit windows follow from tank size, mileage and track length, and stint
 * fuel is summed lap by lap in the car's LapList; the reload test runs all three through
 * getFuelEconomy. The stint values rest on 2.5 / 3.25 = 0.769 gallons for a green lap and 2.5 /
 * 7.0 = 0.357 for a yellow one.
 */
#include "session/FuelEconomyFile.h"

#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<int32_t> listOf(const DynArray<int32_t> &windows)
{
    return QList<int32_t>(windows.begin(), windows.end());
}

// A car of 2.5-mile laps at 3.25 mpg green and 7.0 yellow with an 18.5-gallon tank.
TCompetitorInfo fuelCar(int laps, int lastPit)
{
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Laps = laps;
    car.LastPitLap = lastPit;
    car.FuelEconomyGreen = 3.25;
    car.FuelEconomyYellow = 7.0;
    car.TankCapacity = 18.5;
    // Lap 0 has an entry too, so a car with three laps needs indices 0 to 3.
    car.LapList.setLength(laps + 1);
    for (TLapTimes &lap : car.LapList)
        lap.TrackStatus = QStringLiteral("G");
    return car;
}

} // namespace

TEST(FuelEconomyFileTest, PitWindowsStepBackOneTankFromTheFinish)
{
    struct Case
    {
        double capacity, green, track;
        int laps, pace;
        QList<int32_t> windows;
    };
    // 18.5 gallons at 3.25 mpg cover 60.125 miles, or 24 whole laps of 2.5, so 100 laps step back
    // to 76, 52, 28 and 4. When a tank holds less than one lap, the windows all stay at the last
    // lap: 102 of them for 100 laps and a pace of 2, and no more than 10000 for two billion laps.
    const Case cases[] = {
        {18.5, 3.25, 2.5, 100, 2, {4, 28, 52, 76}},
        {18.5, 3.25, 2.5, 20, 2, {}},   // one tank reaches the end
        {18.5, 3.25, 0, 100, 2, {}},    // no track
        {-18.5, 3.25, 2.5, 100, 2, {}}, // a negative tank plans nothing
        {18.5, 0, 2.5, 100, 2, {}},
        // A tank that does not last a lap plans a stop every lap of the race, not one per drop (issue 145).
        {0.0000001, 3.25, 2.5, 100, 2, QList<int32_t>(102, 100)},
        {18.5, 0.00000001, 2.5, 100, 2, QList<int32_t>(102, 100)},
        {0.0000001, 3.25, 2.5, 2000000000, 2, QList<int32_t>(10000, 2000000000)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listOf(PitWindowsFromEconomy(c.capacity, c.green, c.track, c.laps, c.pace)), c.windows)
            << c.capacity << " gal, " << c.green << " mpg, " << c.track << " mi, " << c.laps << " laps";
}

TEST(FuelEconomyFileTest, FiguresComeFromTheCarOverTheDefaultsOverBuiltIns)
{
    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("FuelEconomy.ini")), IniFile::Mode::InMemory);
    // Nothing has been written yet, so green and yellow are the built-in figures and the capacity
    // is the one passed in.
    FuelEconomyFigures figures = ReadFuelEconomy(file, QStringLiteral("7"), 18.5);
    EXPECT_EQ(figures.green, 3.25);
    EXPECT_EQ(figures.yellow, 7.0);
    EXPECT_EQ(figures.capacity, 18.5);
    EXPECT_EQ(ReadFuelPaceLaps(file), 2);

    WriteFuelEconomyDefaults(file, 3.5, 8.0, 3);
    file.writeFloat(QStringLiteral("FuelEconomy"), QStringLiteral("Capacity"), 22);
    WriteCarFuelEconomy(file, QStringLiteral("7"), 3.2567, 7.5);
    // A capacity that is no number must fall through to the 22 of the defaults section, not to the
    // 18.5 passed in.
    file.writeString(QStringLiteral("Car_7"), QStringLiteral("Capacity"), QStringLiteral("not a number"));
    ASSERT_TRUE(file.flush());
    const IniFile reread(file.fileName(), IniFile::Mode::InMemory);
    figures = ReadFuelEconomy(reread, QStringLiteral("7"), 18.5);
    EXPECT_EQ(figures.green, 3.2567);
    EXPECT_EQ(figures.yellow, 7.5);
    EXPECT_EQ(figures.capacity, 22);
    // Car 8 has no section of its own, so the defaults written above apply instead of the built-in
    // 3.25.
    figures = ReadFuelEconomy(reread, QStringLiteral("8"), 18.5);
    EXPECT_EQ(figures.green, 3.5);
    EXPECT_EQ(ReadFuelPaceLaps(reread), 3);
}

TEST(FuelEconomyFileTest, SaveRebuildsAStintOnlyWhenItsCurrentLapIsImplausible)
{
    const double pace = 2.5 / 7.0 * 2;
    TCompetitorInfo car = fuelCar(3, 0);
    car.LapList[2].TrackStatus = QStringLiteral("Y");
    RebuildStintFuel(car, StintFuelRebuild::Save, 2.5, 2);
    // Lap 0 holds the two pace laps at the yellow rate, 0.714, and lap 1 adds a green lap for
    // 1.484. Lap 3 is green itself but follows yellow lap 2, and is expected at the yellow rate as
    // well: 1.484 + 2 * 0.357 = 2.198.
    const double expected[] = {pace, pace + 2.5 / 3.25, pace + 2.5 / 3.25 + 2.5 / 7.0,
                               pace + 2.5 / 3.25 + 2 * 2.5 / 7.0};
    for (int lap = 0; lap <= 3; ++lap)
        EXPECT_DOUBLE_EQ(car.LapList[lap].StintFuel, expected[lap]) << lap;

    // A rebuild would give 0.714 + 3 * 0.769 = 3.022, so neither held value can match by chance: 5
    // fits the 18.5-gallon tank and stays, 30 does not and is replaced.
    for (const double held : {5.0, 30.0}) {
        TCompetitorInfo kept = fuelCar(3, 0);
        kept.LapList[3].StintFuel = held;
        RebuildStintFuel(kept, StintFuelRebuild::Save, 2.5, 2);
        EXPECT_EQ(kept.LapList[3].StintFuel == held, held <= kept.TankCapacity) << held;
    }

    // After a stop at lap 2 the stint starts from nothing.
    TCompetitorInfo stopped = fuelCar(4, 2);
    // Only green laps 3 and 4 count after the stop, 1.538 gallons, and the pace laps' fuel is not
    // added again.
    RebuildStintFuel(stopped, StintFuelRebuild::Save, 2.5, 2);
    EXPECT_EQ(stopped.LapList[2].StintFuel, 0);
    EXPECT_DOUBLE_EQ(stopped.LapList[4].StintFuel, 2 * 2.5 / 3.25);
}

TEST(FuelEconomyFileTest, ReloadGivesACarWithoutLapsItsPaceLapsFuel)
{
    QTemporaryDir dir;
    const IniFile file(dir.filePath(QStringLiteral("FuelEconomy.ini")), IniFile::Mode::InMemory);
    TSessionInfo session;
    session.PaceLaps = 2;
    session.TotalLaps = 100;
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.FuelEconomyGreen = 9;
    EXPECT_EQ(getFuelEconomy(car, file, session, 18.5).FuelEconomyGreen, 9); // no track length

    session.TrackLength = 2.5;
    // With a track length the figures are taken anew, so the built-in 3.25 replaces the car's 9.
    // Both lap entries then hold the pace laps' fuel, 2 * 2.5 / 7.0 = 0.714.
    const TCompetitorInfo reloaded = getFuelEconomy(car, file, session, 18.5);
    EXPECT_EQ(reloaded.FuelEconomyGreen, 3.25);
    EXPECT_EQ(listOf(reloaded.PitWindows), QList<int32_t>({4, 28, 52, 76}));
    ASSERT_EQ(reloaded.LapList.size(), 2);
    EXPECT_NEAR(reloaded.LapList[0].StintFuel, 0.714, 0.0005);
    EXPECT_EQ(reloaded.LapList[1].StintFuel, reloaded.LapList[0].StintFuel);

    // In the pit at the lap of its stop: a stint value beyond the tank is cleared.
    TCompetitorInfo inPit = fuelCar(5, 5);
    inPit.LapList[5].StintFuel = 40;
    EXPECT_EQ(getFuelEconomy(inPit, file, session, 18.5).LapList[5].StintFuel, 0);
}
