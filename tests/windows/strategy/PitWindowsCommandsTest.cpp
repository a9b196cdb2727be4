#include "windows/strategy/PitWindowsCommands.h"

#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTitles.h"

#include <gtest/gtest.h>

namespace {

// Answers an input box after moving the last car to the front, as a feed update re-sorting the list while
// the box is open would.
class ResortingDialogs : public ScriptedDialogs
{
public:
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &text,
                                 bool hidden) override
    {
        std::vector<TCompetitorInfo> cars(LiveCompetitors.begin(), LiveCompetitors.end());
        std::rotate(cars.begin(), cars.end() - 1, cars.end());
        LiveCompetitors = ArrayOfCompetitors(std::move(cars));
        return ScriptedDialogs::input(title, prompt, text, hidden);
    }
};

// The table holds car 7 (18.5-gallon tank, 6.25 gallons used at its 20th lap) in row 1 and car 9 in row 2.
class PitWindowsCommandsTest : public ::testing::Test
{
protected:
    PitWindowsCommandsTest()
        : grid(8, 3)
        , scope(dialogs)
    {
        ResetModelGlobals();
        FormatSettings::setDecimalSeparator(u'.');
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        grid.setFixedRows(1);
        DrawPitStopTitles(grid, FixedTextMetrics());
        addCar(QStringLiteral("7"), 1);
        addCar(QStringLiteral("9"), 2);
    }
    ~PitWindowsCommandsTest() override { ResetModelGlobals(); }

    TCompetitorInfo &addCar(const QString &number, int row)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.LastName = QStringLiteral("Lee");
        car.Laps = 20;
        car.Status = QStringLiteral("Active");
        car.TankCapacity = 18.5;
        car.LapList.setLength(21);
        car.LapList[20].StintFuel = 6.25;
        LiveCompetitors.append(car);
        if (row > 0)
            grid.setCell(Nr, row, number);
        return LiveCompetitors.last();
    }

    static void addStop(TCompetitorInfo &car, int lap, const char *flag)
    {
        TSectionTimes stop;
        stop.Lap = lap;
        car.PitStopList.append(stop);
        if (car.LapList.isValidIndex(lap))
            car.LapList[lap].TrackStatus = QString::fromLatin1(flag);
    }

    TCompetitorInfo &car(const QString &number)
    {
        for (TCompetitorInfo &c : LiveCompetitors)
            if (c.Number == number)
                return c;
        throw std::logic_error("no car");
    }

    GridModel grid;
    ScriptedDialogs dialogs;
    DialogsScope scope;
};

} // namespace

// The box offers the fuel in the car, in gallons or litres, and the answer sets the stint's fuel used.
TEST_F(PitWindowsCommandsTest, FuelInCarSetsTheStintFuel)
{
    struct Case
    {
        bool metric;
        const char *offered;
        const char *answer;
        const char *unit;
        double used;
    };
    for (const Case &c : {Case{false, "12.25", "10", "(gallons)", 8.5},
                          Case{true, "46.37", "40", "(Litres)", 18.5 - 40 / 3.7854118}}) {
        LiveSessionInfo.Metric = c.metric;
        LiveCompetitors[0].LapList[20].StintFuel = 6.25;
        dialogs.clear();
        dialogs.queueInput(QString::fromLatin1(c.answer));
        AskFuelInCar(grid, Fuel, 1);
        ASSERT_EQ(dialogs.questions().size(), 1);
        EXPECT_EQ(dialogs.questions()[0].title, "Set Fuel In Car");
        EXPECT_EQ(dialogs.questions()[0].text, QStringLiteral("#7-Lee ") + QLatin1String(c.unit));
        EXPECT_EQ(dialogs.questions()[0].defaultText, c.offered);
        EXPECT_DOUBLE_EQ(LiveCompetitors[0].LapList[20].StintFuel, c.used);
    }
}

TEST_F(PitWindowsCommandsTest, FuelInCarAsksOnlyForACarWithItsCurrentLap)
{
    AskFuelInCar(grid, Total, 1);
    AskFuelInCar(grid, Nr, 0);
    LiveCompetitors[0].LapList.setLength(20);
    AskFuelInCar(grid, Name, 1);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    // Not a number: nothing changes.
    dialogs.queueInput(QStringLiteral("lots"));
    AskFuelInCar(grid, Nr, 2);
    EXPECT_EQ(dialogs.questions().size(), 1);
    EXPECT_DOUBLE_EQ(car(QStringLiteral("9")).LapList[20].StintFuel, 6.25);
}

// The answer lands on the car asked about even when the list was re-sorted while the box was open.
TEST_F(PitWindowsCommandsTest, FuelInCarFindsItsCarAgainAfterThePrompt)
{
    ResortingDialogs resorting;
    const DialogsScope inner(resorting);
    resorting.queueInput(QStringLiteral("10"));
    AskFuelInCar(grid, Nr, 1);
    EXPECT_EQ(LiveCompetitors[1].Number, "7");
    EXPECT_DOUBLE_EQ(car(QStringLiteral("7")).LapList[20].StintFuel, 8.5);
    EXPECT_DOUBLE_EQ(car(QStringLiteral("9")).LapList[20].StintFuel, 6.25);
}

// Without a pit-lane section the prompt is one line and offers the stored value; an answer that is not a
// number or does not fit changes nothing.
TEST_F(PitWindowsCommandsTest, MinimumPitTime)
{
    MinimumPitStopTime = 25000;
    dialogs.queueInput(QStringLiteral("30.5"));
    SetMinimumPitStopTime(true);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].title, "Minimum Pit Lane Time for Pit Stop");
    EXPECT_FALSE(dialogs.questions()[0].text.contains(u'\n'));
    EXPECT_EQ(dialogs.questions()[0].defaultText, "25.000");
    EXPECT_EQ(MinimumPitStopTime, 30500);

    for (const char *answer : {"abc", "9999999999"}) {
        dialogs.clear();
        dialogs.queueInput(QString::fromLatin1(answer));
        SetMinimumPitStopTime(true);
        EXPECT_EQ(MinimumPitStopTime, 30500) << answer;
        EXPECT_EQ(dialogs.questions().size(), 2) << answer; // the box, then the error
    }

    // The editor's call asks nothing and counts the stops again.
    dialogs.clear();
    addStop(LiveCompetitors[0], 12, "G");
    SetMinimumPitStopTime(false);
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_EQ(LiveCompetitors[0].LastPitLap, 12);
}

TEST_F(PitWindowsCommandsTest, DeletePitStopAsksForTheLastStop)
{
    DeletePitStop(grid, Nr, 1);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    addStop(LiveCompetitors[0], 8, "G");
    addStop(LiveCompetitors[0], 15, "G");
    dialogs.queueButton(Dialogs::Button::Abort);
    DeletePitStop(grid, StopN, 1);
    EXPECT_EQ(LiveCompetitors[0].PitStopList.size(), 2);
    dialogs.queueButton(Dialogs::Button::Yes);
    DeletePitStop(grid, StopN, 1);
    ASSERT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Delete Pit Stop for #7 Lap 15"),
                                            QStringLiteral("Delete Pit Stop for #7 Lap 15")}));
    ASSERT_EQ(LiveCompetitors[0].PitStopList.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].PitStopList[0].Lap, 8);
}

// Only a running car's last stop made under a flag other than green, within its laps, goes.
TEST_F(PitWindowsCommandsTest, DeleteLastNonGreenStops)
{
    addStop(LiveCompetitors[0], 10, "G");
    addStop(LiveCompetitors[0], 15, "Y"); // goes
    addStop(LiveCompetitors[1], 18, "G"); // green: stays
    addStop(addCar(QStringLiteral("11"), 0), 15, "Y");
    LiveCompetitors[2].Status = QStringLiteral("Retired");
    addStop(addCar(QStringLiteral("12"), 0), 30, "Y"); // beyond its laps
    addStop(addCar(QStringLiteral("14"), 0), 15, "Y");
    LiveCompetitors[4].Status = QStringLiteral("In Pit"); // goes

    dialogs.queueButton(Dialogs::Button::Abort);
    DeleteLastNonGreenPitStops();
    EXPECT_EQ(LiveCompetitors[0].PitStopList.size(), 2);

    dialogs.queueButton(Dialogs::Button::Yes);
    DeleteLastNonGreenPitStops();
    EXPECT_EQ(dialogs.texts().last(), "Delete Last Non-Green Pit Stop for all active cars.");
    EXPECT_EQ(LiveCompetitors[0].PitStopList.size(), 1);
    EXPECT_EQ(LiveCompetitors[1].PitStopList.size(), 1);
    EXPECT_EQ(LiveCompetitors[2].PitStopList.size(), 1);
    EXPECT_EQ(LiveCompetitors[3].PitStopList.size(), 1);
    EXPECT_EQ(LiveCompetitors[4].PitStopList.size(), 0);
}

// Recalculating computes the lap fuel first, then the plan.
TEST_F(PitWindowsCommandsTest, RecalculateComputesLapFuelAndPlan)
{
    LiveSessionInfo.TrackLength = 1;
    LiveSessionInfo.TotalLaps = 100;
    UseIndividualMaxLaps = false;
    TCompetitorInfo &c = LiveCompetitors[0];
    c.FuelEconomyGreen = 1;
    c.FuelEconomyYellow = 2;
    c.LapList[20].StintFuel = 0;
    for (TLapTimes &lap : c.LapList)
        lap.TrackStatus = QStringLiteral("G");
    RecalculatePitWindows();
    EXPECT_TRUE(c.LapFuelRecalculated);
    EXPECT_GT(c.LapList[20].StintFuel, 0);
    EXPECT_FALSE(c.FuelStops.isEmpty());
    EXPECT_FALSE(c.PitWindows.isEmpty());
}
