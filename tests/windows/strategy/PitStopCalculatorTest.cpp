#include "windows/strategy/PitStopCalculator.h"

#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "windows/strategy/TfrmPitStopCalculator.h"

#include <gtest/gtest.h>

namespace {

class PitStopCalculatorTest : public ::testing::Test
{
protected:
    PitStopCalculatorTest() { ResetModelGlobals(); }
    ~PitStopCalculatorTest() override { ResetModelGlobals(); }

    // A car of `laps` laps with `left` gallons of an 18.5-gallon tank, 4 mpg green and 8 mpg yellow.
    static TCompetitorInfo car(int laps, double left = 18.5)
    {
        TCompetitorInfo c;
        c.Number = QStringLiteral("7");
        c.LastName = QStringLiteral("Lee");
        c.Laps = laps;
        c.TankCapacity = 18.5;
        c.FuelEconomyGreen = 4;
        c.FuelEconomyYellow = 8;
        c.LapList.setLength(laps + 1);
        c.LapList[laps].StintFuel = 18.5 - left;
        c.LapList[laps].StintFuelSet = true;
        return c;
    }

    static QList<std::pair<int, int>> pairs(const DynArray<TLapRange> &ranges)
    {
        QList<std::pair<int, int>> out;
        for (const TLapRange &range : ranges)
            out.append({range.StartLap, range.EndLap});
        return out;
    }
};

} // namespace

TEST_F(PitStopCalculatorTest, ReadsTheValidRowsAsTyped)
{
    EXPECT_EQ(pairs(ReadCautionRanges(
                  {{"30", "25"}, {"40", ""}, {" 12 ", "15"}, {"", ""}, {"14", "20"}, {"x", "9"}})),
              (QList<std::pair<int, int>>{{12, 15}, {14, 20}}));
    EXPECT_TRUE(ReadCautionRanges({{"30", "25"}, {"", "5"}}).isEmpty());
}

TEST_F(PitStopCalculatorTest, RemainingLaps)
{
    TCompetitorInfo c = car(30);
    c.CarLapsToGo = 12;
    EXPECT_EQ(RemainingLaps(c, 0, false), 0);
    EXPECT_EQ(RemainingLaps(c, 100, false), 70);
    EXPECT_EQ(RemainingLaps(c, 20, false), 0);
    EXPECT_EQ(RemainingLaps(c, 100, true), 12);
}

// Only the laps from the next one to the last remaining one count.
TEST_F(PitStopCalculatorTest, CautionLapsAhead)
{
    CautionLapRanges = {TLapRange{5, 10}, TLapRange{18, 22}, TLapRange{60, 70}};
    const TCompetitorInfo c = car(10);
    EXPECT_EQ(CautionLapsAhead(c, 0), 0);
    EXPECT_EQ(CautionLapsAhead(c, 10), 3);
    EXPECT_EQ(CautionLapsAhead(c, 49), 5);
    EXPECT_EQ(CautionLapsAhead(c, 50), 6);
}

TEST_F(PitStopCalculatorTest, StopsNeeded)
{
    struct Case
    {
        int remaining;
        int caution;
        double left;
        double yellow;
        int stops;
    };
    // 2.5 miles a lap at 4 mpg: 0.625 gallons a green lap, 0.3125 a caution lap.
    for (const Case &c : {Case{40, 5, 6, 8, 1},       // 23.4375 needed, 17.4375 short
                          Case{40, 0, 6.5, 8, 1},     // exactly one tank short
                          Case{40, 0, 6.4, 8, 2},     // a little more
                          Case{40, 5, 6, 0, 1},       // caution laps burn nothing without a yellow economy
                          Case{60, 20, 6, 0, 2},      // 25 needed of green laps alone
                          Case{10, 0, 18.5, 8, 0}}) { // enough in the tank
        TCompetitorInfo competitor = car(10, c.left);
        competitor.FuelEconomyYellow = c.yellow;
        EXPECT_EQ(StopsNeeded(competitor, c.remaining, c.caution, 2.5), c.stops)
            << c.remaining << " " << c.caution << " " << c.left;
    }
    TCompetitorInfo competitor = car(10, 6);
    EXPECT_EQ(StopsNeeded(competitor, 40, 5, 0), 0);
    competitor.TankCapacity = 0;
    EXPECT_EQ(StopsNeeded(competitor, 40, 5, 2.5), 0);
}

// The rows recompute each car's plan with the ranges in force.
TEST_F(PitStopCalculatorTest, RowsFollowTheRanges)
{
    LiveSessionInfo.TrackLength = 1;
    UseIndividualMaxLaps = false;
    ArrayOfCompetitors cars;
    TCompetitorInfo c = car(10, 18.5);
    c.FuelEconomyGreen = 1;
    c.FuelEconomyYellow = 2;
    cars.append(c);
    LiveSessionInfo.TotalLaps = 60;
    QList<PitStopCalculatorRow> rows = PitStopCalculatorRows(cars, 60, false, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].number, "7");
    EXPECT_EQ(rows[0].lastName, "Lee");
    EXPECT_EQ(rows[0].stops, "2");
    EXPECT_EQ(rows[0].fuelStops, "28, 46");
    EXPECT_EQ(rows[0].fuelStops, LapListText(cars[0].FuelStops));
    EXPECT_EQ(rows[0].pitWindows, LapListText(cars[0].PitWindows));

    CautionLapRanges = {TLapRange{20, 35}};
    rows = PitStopCalculatorRows(cars, 60, false, 1);
    EXPECT_EQ(rows[0].stops, "2");
    EXPECT_EQ(rows[0].fuelStops, "36, 54");
}

// Each showing starts with an empty caution grid while the ranges stay in force; the buttons apply or
// clear them, list the display view's cars and redraw the pit windows.
TEST_F(PitStopCalculatorTest, WindowAppliesAndResets)
{
    LiveSessionInfo.TrackLength = 1;
    LiveCompetitors.append(car(10));
    ReplayState.Competitors.append(car(10));
    ReplayState.Competitors[0].Number = QStringLiteral("R1");
    int redraws = 0;
    TfrmPitStopCalculator window([&redraws] { ++redraws; });
    window.show();
    window.cautionGrid().setCell(0, 1, QStringLiteral("20"));
    window.cautionGrid().setCell(1, 1, QStringLiteral("25"));
    window.btnCalculateClick();
    EXPECT_EQ(pairs(CautionLapRanges), (QList<std::pair<int, int>>{{20, 25}}));
    EXPECT_EQ(window.resultGrid().cell(0, 1), "7");
    EXPECT_EQ(window.resultGrid().title(3), "Pit By (Lap)");
    EXPECT_EQ(redraws, 1);

    window.hide();
    window.show();
    EXPECT_EQ(window.cautionGrid().cell(0, 1), "");
    EXPECT_EQ(CautionLapRanges.size(), 1);
    window.btnResetClick();
    EXPECT_TRUE(CautionLapRanges.isEmpty());
    EXPECT_EQ(redraws, 2);

    ReplayState.Active = true;
    window.btnResetClick();
    EXPECT_EQ(window.resultGrid().cell(0, 1), "R1");
    ReplayState.Active = false;
    SelectDisplayView();
}
