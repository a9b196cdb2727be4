/*
 * Works through the fuel planning of one car with figures that can be checked by hand: fuel per
 * lap, laps on a given amount, pit windows, fuel stops, counted pit stops and the fuel used in a
 * stint. The fixture supplies the track, the economies and the tank, and small helpers add laps, a
 * pit lane and stops. Lap fuel builds up from one lap to the next and starts again at a stop; what
 * remains of the tank then drives the planned stops. Several tests pass extreme or damaged values
 * to show that results stay bounded.
 */
#include "session/FuelArithmetic.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The worked figures: 2.5-mile track, 3.25 mpg green, 7.0 mpg yellow, 18.5-gallon tank, two pace laps.
class FuelArithmetic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The car is a member and so is new for each test, but the session, track and setting
        // globals are shared and have to be reset here and after the test.
        ResetModelGlobals();
        LiveSessionInfo.TrackLength = 2.5;
        LiveSessionInfo.PaceLaps = 2;
        LiveSessionInfo.TicksPerMs = 1;
        car.FuelEconomyGreen = 3.25;
        car.FuelEconomyYellow = 7.0;
        car.TankCapacity = 18.5;
    }
    void TearDown() override { ResetModelGlobals(); }

    // Entry 0 stands for the time before lap 1 and is flagged like the others, so laps + 1 entries
    // are needed.
    void withLaps(int laps, const QString &trackStatus = QStringLiteral("G"))
    {
        car.Laps = laps;
        car.LapList.setLength(laps + 1);
        for (TLapTimes &lap : car.LapList)
            lap.TrackStatus = trackStatus;
    }
    // The section is appended. A test that wants another pit lane length has to empty SectionList
    // first.
    void withPitLane(double miles)
    {
        TSectionData pitLane;
        pitLane.Name = QStringLiteral("L2");
        pitLane.Type = QStringLiteral("P");
        pitLane.Length = miles;
        Track.SectionList.append(pitLane);
    }
    void addPitStop(int lap, int64_t laneTime)
    {
        TSectionTimes stop;
        stop.Lap = lap;
        stop.SectionTime = laneTime;
        car.PitStopList.append(stop);
    }
    QList<int32_t> list(const DynArray<int32_t> &laps) { return QList<int32_t>(laps.begin(), laps.end()); }

    TCompetitorInfo car;
};

TEST_F(FuelArithmetic, FuelPerLapUsesYellowEconomyOnlyWhenThisAndThePreviousLapWereNotGreen)
{
    withLaps(3);
    // One yellow lap makes two laps cheaper, lap 2 itself and the green lap 3 after it: 0.357
    // instead of 0.769 gallons each.
    car.LapList[2].TrackStatus = QStringLiteral("Y");
    EXPECT_NEAR(FuelPerLap(car, 1), 2.5 / 3.25, 1e-12);
    EXPECT_NEAR(FuelPerLap(car, 2), 2.5 / 7.0, 1e-12); // a yellow lap
    EXPECT_NEAR(FuelPerLap(car, 3), 2.5 / 7.0, 1e-12); // green, but after a yellow lap
    // Lap 0 carries the fuel of the pace laps, 2 x 0.357 = 0.714 gallons. The yellow economy
    // applies although entry 0 is flagged green.
    UpdateLapFuel(car, 0);
    EXPECT_NEAR(car.LapList[0].StintFuel, 2.5 / 7.0 * 2, 1e-12); // two pace laps under yellow
}

TEST_F(FuelArithmetic, LapsOnFuelForwardTruncatesAndStaysBounded)
{
    struct Case
    {
        double trackLength;
        double fuel;
        bool caution;
        int32_t laps;
    };
    const Case cases[] = {
        {2.5, 10, false, 13},                  // 10 x 3.25 / 2.5 = 13.0 exactly
        {2.5, 18.5, false, 24},                // 24.05 truncated
        {2.5, 10, true, 15},                   // laps 15 to 18 planned at the yellow economy
        {2.5, std::nan(""), false, 0},         //
        {2.5, -4, false, 0},                   //
        {1e-300, 1e6, false, MaxPlanningLaps}, // would overflow 32 bits
        {1e-9, 18.5, true, MaxPlanningLaps},   // per-lap walk of a tiny track ends at the bound
        {0, 10, false, 0},                     //
    };
    for (const Case &c : cases) {
        LiveSessionInfo.TrackLength = c.trackLength;
        // In the caution case the four yellow laps take 1.43 of the 10 gallons. The remaining 8.57
        // last for 11.14 green laps, so 4 + 11 = 15 laps in full.
        CautionLapRanges = c.caution ? DynArray<TLapRange>{{15, 18}} : DynArray<TLapRange>{};
        EXPECT_EQ(LapsOnFuelForward(car, 10, 0, c.fuel), c.laps) << c.trackLength << " " << c.fuel;
    }
}

TEST_F(FuelArithmetic, PitWindowsAndFuelStopsOfTheWorkedExample)
{
    withLaps(10);
    car.LapList[10].StintFuel = 8.5; // FuelRemaining 10
    car.LapList[10].StintFuelSet = true;
    LiveSessionInfo.TotalLaps = 200;
    ASSERT_DOUBLE_EQ(FuelRemaining(car), 10.0);
    ASSERT_EQ(FinalLap(car), 200);

    CalculatePitWindows(car);
    CalculateFuelStops(car);
    // The windows are counted back from the goal, the final lap plus the pace laps: 202 - 24 =
    // 178, then 154 and so on down to 10. The next step would fall below the current lap.
    EXPECT_EQ(list(car.PitWindows), (QList<int32_t>{10, 34, 58, 82, 106, 130, 154, 178}));
    // The stops are counted forward: 10 gallons last 13 laps, to lap 23, and each full tank adds
    // 24. After 191 the next would be 215, past the end of the race.
    EXPECT_EQ(list(car.FuelStops), (QList<int32_t>{23, 47, 71, 95, 119, 143, 167, 191}));
    EXPECT_EQ(NextFuelStopAfter(car, 48, -1), 71);
    // No planned stop lies after lap 192, and -1 says so.
    EXPECT_EQ(NextFuelStopAfter(car, 192, -1), -1);

    LiveSessionInfo.TrackLength = 0; // no figures: the stops go, the windows stay
    CalculatePitWindows(car);
    CalculateFuelStops(car);
    EXPECT_EQ(car.PitWindows.size(), 8);
    EXPECT_TRUE(car.FuelStops.isEmpty());
}

TEST_F(FuelArithmetic, CarThatCannotCompleteALapGetsOneStopOnTheNextLap)
{
    withLaps(10);
    // Only 0.2 gallons are left, less than the 0.769 a green lap needs. The plan is then the next
    // lap alone, without the later stops a full tank would lead to.
    car.LapList[10].StintFuel = 18.3;
    car.LapList[10].StintFuelSet = true;
    LiveSessionInfo.TotalLaps = 200;
    CalculateFuelStops(car);
    EXPECT_EQ(list(car.FuelStops), (QList<int32_t>{11}));
}

TEST_F(FuelArithmetic, Issue6PlanningStaysBoundedOnAHugeFinalLap)
{
    withLaps(10);
    // 0.8 gallons last 1.04 laps, so each lap would add a window and a stop. Without the bound,
    // both lists would grow towards two thousand million entries.
    car.TankCapacity = 0.8; // one lap per tank
    LiveSessionInfo.TotalLaps = std::numeric_limits<int32_t>::max();
    LiveSessionInfo.PaceLaps = 1000; // the goal passes the 32-bit range
    CalculatePitWindows(car);
    CalculateFuelStops(car);
    EXPECT_EQ(car.PitWindows.size(), MaxPlanningLaps);
    EXPECT_EQ(car.FuelStops.size(), MaxPlanningLaps);
    // A goal computed in 32 bits would wrap to a negative number, and the windows counted back
    // from it would be negative too.
    EXPECT_GT(car.PitWindows[0], 0);
}

TEST_F(FuelArithmetic, DefaultMinimumPitStopTimeDrivesThePitLaneAtFiftyMphPlusFiveSeconds)
{
    struct Case
    {
        double miles;
        int32_t ticksPerMs;
        int32_t ticks;
    };
    const Case cases[] = {
        {0.25, 1, 23000},
        {0.25, 10, 230000},
        {0.0, 1, 0},
        {1e12, 10, std::numeric_limits<int32_t>::max()},
        {1e12, -10, std::numeric_limits<int32_t>::min()}, // a damaged time unit: issue 14
    };
    for (const Case &c : cases) {
        Track.SectionList = {};
        withPitLane(c.miles);
        LiveSessionInfo.TicksPerMs = c.ticksPerMs;
        EXPECT_EQ(DefaultMinimumPitStopTime(), c.ticks) << c.miles;
    }
    Track.SectionList = {};
    EXPECT_EQ(DefaultMinimumPitStopTime(), 0);
}

TEST_F(FuelArithmetic, DriveThroughIsNoCountedStopButMovesLastPitLap)
{
    withPitLane(0.25); // 23000 ticks
    withLaps(20);
    addPitStop(8, 0);      // time missing: counts
    // One tick below the default minimum of 23000 is enough to make this a drive-through. Index 2,
    // asked for below, lies past the end of the list and is answered with false.
    addPitStop(15, 22999); // drive-through
    EXPECT_TRUE(IsCountedPitStop(car, 0));
    EXPECT_FALSE(IsCountedPitStop(car, 1));
    EXPECT_FALSE(IsCountedPitStop(car, 2));
    EXPECT_EQ(CountedPitLap(car), 8);

    car.PitStopList[1].SectionTime = 23000;
    // 23000 ticks would meet the default minimum, so only the user's 30000 can turn this stop
    // down.
    MinimumPitStopTime = 30000; // the user's minimum decides too
    EXPECT_FALSE(IsCountedPitStop(car, 1));
    car.PitStopList[1].SectionTime = 22999;

    UpdateLastPitLap(car);
    // LastPitLap follows the latest passage through the pit lane, counted or not, whereas
    // CountedPitLap stays at 8. Deleting that passage brings LastPitLap back to 8 without a
    // separate update.
    EXPECT_EQ(car.LastPitLap, 15);
    EXPECT_TRUE(car.LapFuelRecalculated);
    DeletePitStop(car, 1);
    EXPECT_EQ(car.LastPitLap, 8);
}

TEST_F(FuelArithmetic, FuelUsedSinceStopNeedsSaneReadings)
{
    withPitLane(0.25);
    withLaps(6);
    // The readings are running totals in litres, 10 per lap. Fuel used in a stint is the
    // difference between two of them, converted to gallons.
    for (int lap = 1; lap <= 6; ++lap)
        car.LapList[lap].FuelUsed = lap * 10.0;
    double fuel = -1;

    EXPECT_TRUE(FuelUsedSinceStop(car, 3, fuel)); // lap 0 read 0: a full tank at the start
    EXPECT_NEAR(fuel, 30 / LitresPerGallon, 1e-12);

    car.LapList[0].FuelUsed = std::nan("");
    EXPECT_FALSE(FuelUsedSinceStop(car, 3, fuel)); // the first stint without a reference reading
    // A failed call also sets the result to 0, so no figure from an earlier call is left in it.
    EXPECT_EQ(fuel, 0);
    car.LapList[0].FuelUsed = 0;

    addPitStop(4, 0);
    EXPECT_FALSE(FuelUsedSinceStop(car, 4, fuel)); // the stop lap itself
    car.LapList[6].FuelUsed = 35;
    EXPECT_FALSE(FuelUsedSinceStop(car, 6, fuel)); // below the reading at the stop
    car.LapList[4].FuelUsed = 0;
    car.LapList[6].FuelUsed = 60;
    EXPECT_FALSE(FuelUsedSinceStop(car, 6, fuel)); // 0 at a later stop lap is no reading
    // With 40 at the stop and 60 now the readings are in order again, so the switch alone makes
    // the next call fail.
    UseTelemetryFuel = false;
    car.LapList[4].FuelUsed = 40;
    EXPECT_FALSE(FuelUsedSinceStop(car, 6, fuel));
}

TEST_F(FuelArithmetic, Issue6UpdateLapFuelFillsALongUnsetStintWithoutRecursion)
{
    const int laps = 9000;
    withLaps(laps);
    // Only the last lap is asked for, yet the laps before it have no stint fuel, so they are
    // filled first, starting from the pace laps. The sum is far above the tank, but this call
    // leaves the economy alone.
    UpdateLapFuel(car, laps);
    const double expected = 2.5 / 7.0 * 2 + laps * (2.5 / 3.25);
    EXPECT_NEAR(car.LapList[laps].StintFuel, expected, 1e-6);
    EXPECT_TRUE(car.LapList[1].StintFuelSet);
    EXPECT_FALSE(car.LapList[laps].StintFuelMeasured);
}

TEST_F(FuelArithmetic, Issue6FuelUpdateNeverLengthensTheLapListPastTheBound)
{
    withLaps(5);
    // A lap number past the bound is ignored. Growing the list to reach it would ask for a huge
    // amount of memory, while lap 8 below is in range and lengthens the list to entries 0 to 8.
    UpdateLapFuel(car, std::numeric_limits<int32_t>::max());
    UpdateLapFuel(car, MaxPlanningLaps + 1);
    EXPECT_EQ(car.LapList.size(), 6);
    car.Laps = std::numeric_limits<int32_t>::max();
    RecalculateLapFuel(car);
    EXPECT_EQ(car.LapList.size(), 6);
    UpdateLapFuel(car, 8);
    EXPECT_EQ(car.LapList.size(), 9);
}

TEST_F(FuelArithmetic, StopLapStartsANewStintAndMeasuredLapsUseReadings)
{
    withPitLane(0.25);
    withLaps(6);
    addPitStop(3, 0);
    car.LapList[3].FuelUsed = 40;
    car.LapList[5].FuelUsed = 40 + 2 * LitresPerGallon;
    // The stint starts at 0 on stop lap 3. Lap 4 has no usable reading and is estimated, lap 5
    // takes the measured 2 gallons in place of the estimate, and lap 6 adds one estimated lap to
    // that measured value.
    RecalculateLapFuel(car);
    EXPECT_EQ(car.LapList[3].StintFuel, 0.0);
    EXPECT_NEAR(car.LapList[4].StintFuel, 2.5 / 3.25, 1e-12);
    EXPECT_NEAR(car.LapList[5].StintFuel, 2.0, 1e-12);
    EXPECT_TRUE(car.LapList[5].StintFuelMeasured);
    EXPECT_NEAR(car.LapList[6].StintFuel, 2.0 + 2.5 / 3.25, 1e-12);
    EXPECT_NEAR(FuelRemaining(car), 18.5 - 2.0 - 2.5 / 3.25, 1e-12);
}

TEST_F(FuelArithmetic, EstimateAboveTheTankCalibratesTheEconomy)
{
    withLaps(2);
    car.LapList[2].StintFuel = 20;
    car.LapList[2].StintFuelSet = true;
    car.LapList[2].StintFuelMeasured = true;
    CalibrateFuelEconomy(car, 2);
    EXPECT_FALSE(car.EconomyCalibrated); // a measured lap never calibrates
    EXPECT_EQ(car.FuelEconomyGreen, 3.25);

    car.LapList[2].StintFuelMeasured = false;
    CalibrateFuelEconomy(car, 2);
    EXPECT_TRUE(car.EconomyCalibrated);
    // An estimate of 20 gallons from an 18.5-gallon tank is impossible, so both economies rise by
    // 20 / 18.5: 3.25 becomes about 3.51 and 7.0 about 7.57. The lap fuel is then worked out again
    // with them.
    EXPECT_NEAR(car.FuelEconomyGreen, 3.25 * 20 / 18.5, 1e-12);
    EXPECT_NEAR(car.FuelEconomyYellow, 7.0 * 20 / 18.5, 1e-12);
    EXPECT_TRUE(car.LapFuelRecalculated);
    EXPECT_LT(car.LapList[2].StintFuel, 20);
}

TEST_F(FuelArithmetic, PitEntryNoteIsSettledByAPassageOrTwoLapsOnTrack)
{
    withPitLane(0.25);
    withLaps(10);
    car.Status = QStringLiteral("Active");
    // The note is for the lap under way, 10 completed laps + 1 = 11, and planning starts from that
    // lap.
    SetManualPitLap(car);
    EXPECT_EQ(car.ManualPitLap, 11);
    EXPECT_TRUE(car.ManualPitLapPending);
    EXPECT_EQ(PlanningStartLap(car), 11);
    EXPECT_DOUBLE_EQ(FuelRemaining(car), 18.5); // the tank counts as full ahead of the noted stop

    addPitStop(11, 1000); // a drive-through settles the note and drops it
    ClearManualPitLap(car);
    EXPECT_EQ(car.ManualPitLap, 0);
    EXPECT_FALSE(car.ManualPitLapPending);

    // Without a passage the note can only lapse with distance: it still stands at lap 12, one lap
    // past the noted 11, and is dropped at 13.
    car.PitStopList = {};
    SetManualPitLap(car);
    withLaps(12);
    ClearManualPitLap(car);
    EXPECT_TRUE(car.ManualPitLapPending); // one lap on
    withLaps(13);
    ClearManualPitLap(car);
    EXPECT_EQ(car.ManualPitLap, 0);
    EXPECT_FALSE(car.ManualPitLapPending);
}

TEST_F(FuelArithmetic, FinalLapFollowsTheSettings)
{
    car.Laps = 30;
    car.CarLapsToGo = 12;
    LiveSessionInfo.LeaderLap = 31;
    LiveSessionInfo.LeaderLapsToGo = 20;
    EXPECT_EQ(FinalLap(car), 50);
    LiveSessionInfo.TotalLaps = 60;
    EXPECT_EQ(FinalLap(car), 60);
    UseIndividualMaxLaps = true;
    // The car's own projection, 30 + 12 = 42, goes ahead of the race length of 60 once this
    // setting is on. Without it, the race length goes ahead of the figure that comes from the
    // leader.
    EXPECT_EQ(FinalLap(car), 42);
}

} // namespace
