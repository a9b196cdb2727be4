/*
 * Checks how PitLaneMonitorModel builds its two lists from the session globals: the live list of
 * cars in the lane, followed in races by the last stops, and the frozen list with the crossing
 * order under yellow. Tests fill the globals through the fixture, then call UpdateCars for the
 * live list alone or refresh for both lists and the freeze caption. A car must be added before it
 * is put into an order list, because the slot stores its index. Slot 0 of the lists holds no car,
 * and times are ticks of one millisecond.
 */
#include "PitLaneFixture.h"

namespace {

using PitLaneModelTest = PitLaneTest;

TEST_F(PitLaneModelTest, ListsThePitLaneCarsWithAPassageThenTheLastStopsInResultsOrder)
{
    addCar(QStringLiteral("7"), 3, 100);       // in the pit lane
    addCar(QStringLiteral("9"), 5);            // in the order but without a passage
    addCar(QStringLiteral("3"), 2, 40, 70);    // stopped
    addCar(QStringLiteral("12"), 1, 20, 52.5); // stopped
    inPitLane(QStringLiteral("7"));
    inPitLane(QStringLiteral("9"));
    // Car 7 is in the results order as well, but already stands in the list as a pit lane car and
    // is not repeated among the last stops.
    for (const char *car : {"12", "3", "7"})
        inResults(QString::fromLatin1(car));
    PitLaneMonitorModel model;
    ASSERT_TRUE(model.UpdateCars());
    EXPECT_EQ(numbers(model.PitLaneCars), (QStringList{"7", "12", "3"}));
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 100000);
    // A pit-out time of 0 means that the car is still in the lane.
    EXPECT_EQ(model.PitLaneCars[1].PitOutTime, 0);
    EXPECT_EQ(model.PitLaneCars[1].PitState, u"P");
    EXPECT_EQ(model.PitLaneCars[2].PitInTime, 20000);
    EXPECT_EQ(model.PitLaneCars[2].PitOutTime, 52500);

    LiveSessionInfo.RunType = QStringLiteral("P");
    model.UpdateCars();
    EXPECT_EQ(numbers(model.PitLaneCars), QStringList{"7"}) << "last stops only in races";
}

// Car 3 has passed car 12 and completed its lap, car 12 not yet: the results order holds 3 in its new slot
// and in its old one, 12 in none. The last stops list each stopped car once, by rank.
TEST_F(PitLaneModelTest, Issue139LastStopsListEachCarOnceBetweenTwoCompletedLaps)
{
    // Cars 3 and 12 share rank 1 at this moment; 3, added first, is listed first.
    addCar(QStringLiteral("3"), 1, 40, 70);
    addCar(QStringLiteral("12"), 1, 20, 52.5);
    addCar(QStringLiteral("5"), 3, 30, 60);
    for (const char *car : {"3", "3", "5"})
        inResults(QString::fromLatin1(car));
    PitLaneMonitorModel model;
    model.UpdateCars();
    EXPECT_EQ(numbers(model.PitLaneCars), (QStringList{"3", "12", "5"}));
}

TEST_F(PitLaneModelTest, ShowAllCarsOffListsOnlyFollowedCars)
{
    addCar(QStringLiteral("7"), 3, 100);
    addCar(QStringLiteral("8"), 4, 110);
    inPitLane(QStringLiteral("7"));
    inPitLane(QStringLiteral("8"));
    PitLaneMonitorModel model;
    model.options.showAllCars = false;
    model.UpdateCars();
    EXPECT_TRUE(numbers(model.PitLaneCars).isEmpty());
    // The numbers are separated by commas. Car 7 is not among them and drops out, though it leads
    // the pit lane order.
    FollowedCars = QStringLiteral("11,8");
    model.UpdateCars();
    EXPECT_EQ(numbers(model.PitLaneCars), QStringList{"8"});
}

TEST_F(PitLaneModelTest, SortsByPitInTimeStablyWithANegativeTimeFirst)
{
    addCar(QStringLiteral("1"), 1, 50);
    addCar(QStringLiteral("2"), 2, 30);
    addCar(QStringLiteral("3"), 3, 50);
    addCar(QStringLiteral("4"), 4, 30);
    // StartTime still says 10 s, but the stamp wins: it lies 5 s before the session start, which
    // makes the pit-in time negative.
    addCar(QStringLiteral("5"), 5, 10).PitStopList.last().StartStamp = stamp(-5);
    for (const char *car : {"1", "2", "3", "4", "5"})
        inPitLane(QString::fromLatin1(car));
    PitLaneMonitorModel model;
    model.options.sortByPitInTime = true;
    model.UpdateCars();
    // Cars 2 and 4 came in at 30 s, 1 and 3 at 50 s; within each pair the pit lane order is kept.
    EXPECT_EQ(numbers(model.PitLaneCars), (QStringList{"5", "2", "4", "1", "3"}));
    // The stamp is a day count in a double, so one tick of rounding is allowed on the way back.
    EXPECT_NEAR(model.PitLaneCars[1].PitInTime, -5000, 1);
}

TEST_F(PitLaneModelTest, TimesWithoutPitTimelinesOrStampsComeFromElsewhere)
{
    // The reference points into LiveCompetitors, so it should be used only until the next addCar,
    // which appends to that list.
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 3, 100);
    car.Telemetry.LastCrossingTime = 99000;
    inPitLane(QStringLiteral("7"));
    PitLaneMonitorModel model;
    LiveSessionInfo.StartDateTime = 0; // no start stamp: the last crossing's elapsed time
    model.UpdateCars();
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 99000);
    // The track has no time line of this name, and the pit-in time becomes 0 even though the last
    // crossing's 99000 is still there.
    PitInTimeline = QStringLiteral("missing");
    model.UpdateCars();
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 0);
}

// After the chequered flag no passage is recorded: a car that comes in then is in the pit lane since that
// crossing, not since its last stop (issue 170: every car showed its lap-36 pit-in after the finish).
TEST_F(PitLaneModelTest, Issue170ACarComingInAfterTheFlagIsInThePitLaneSinceItsCrossing)
{
    TCompetitorInfo &car = addCar(QStringLiteral("44"), 1, 3029.5, 3070);
    enterUnrecorded(car, 36, 61, 5420, QStringLiteral("K"));
    inPitLane(QStringLiteral("44"));
    PitLaneMonitorModel model;
    model.UpdateCars();
    ASSERT_EQ(numbers(model.PitLaneCars), QStringList{"44"});
    // Lap 61 lies after the stop's lap 36, so the crossing at 5420 s replaces the passage's 3029.5
    // s.
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 5420000);
    LiveSessionInfo.StartDateTime = 0; // no start stamp: the crossing's elapsed time
    model.UpdateCars();
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 5420000);

    // The entry of the stop itself, in the passage's own lap, leaves the passage's time.
    LiveSessionInfo.StartDateTime = Start;
    // Setting the lap list to 37 entries also cuts off lap 61 with its crossing at 5420 s, so only
    // the entry in the stop's own lap 36 is left to find.
    enterUnrecorded(car, 36, 36, 3029.5, QStringLiteral("Y"));
    model.UpdateCars();
    EXPECT_EQ(model.PitLaneCars[1].PitInTime, 3029500);
}

TEST_F(PitLaneModelTest, AStampFromAnotherYearSaturatesInsteadOfWrapping)
{
    // 400 days at ten ticks per millisecond are about 345.6 billion ticks, far beyond 32 bits, so
    // the result stops at the limit on either side.
    EXPECT_EQ(StampDifferenceTicks(Start + 400, Start, 10), std::numeric_limits<qint32>::max());
    EXPECT_EQ(StampDifferenceTicks(Start - 400, Start, 10), std::numeric_limits<qint32>::min());
    EXPECT_EQ(StampDifferenceTicks(stamp(1.5), Start, 10), 15000);
}

TEST_F(PitLaneModelTest, PauseMarksTheCaptionOnceAndKeepsTheList)
{
    addCar(QStringLiteral("7"), 3, 100);
    inPitLane(QStringLiteral("7"));
    PitLaneMonitorModel model;
    model.UpdateCars();
    model.options.pause = true;
    // Only slot 0 is left, so car 7 is gone from the lane; the paused model must go on listing it
    // until the pause ends.
    PitLaneOrder.setLength(1);
    EXPECT_FALSE(model.UpdateCars());
    // The second refused update must not put another PAUSED before the caption.
    EXPECT_FALSE(model.UpdateCars());
    EXPECT_EQ(model.Caption, u"PAUSED - Pit Lane Monitor");
    EXPECT_EQ(numbers(model.PitLaneCars), QStringList{"7"});
    model.options.pause = false;
    model.UpdateCars();
    EXPECT_EQ(model.Caption, u"Pit Lane Monitor");
    EXPECT_TRUE(numbers(model.PitLaneCars).isEmpty());
}

TEST_F(PitLaneModelTest, ANewMonitorBeforeAnyLapDataDropsItsFreezeForGood)
{
    PitLaneMonitorModel model;
    // With LapDetails still empty there is nothing to freeze, and both references end at -1.
    // Crossings and a yellow flag that come later do not bring them back.
    model.refresh();
    EXPECT_EQ(model.FreezeLap, -1);
    EXPECT_EQ(model.FreezeLine, -1);
    crossings({"7", "3"});
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    model.refresh();
    EXPECT_TRUE(model.FrozenCars.isEmpty());
}

TEST_F(PitLaneModelTest, FreezesTheCrossingOrderOnlyUnderYellow)
{
    addCar(QStringLiteral("7"), 1);
    addCar(QStringLiteral("3"), 2).Status = QStringLiteral("Off");
    crossings({"7", "3", "5"}, QStringLiteral("P"));
    LiveSessionInfo.ElapsedSeconds = 75;
    PitLaneMonitorModel model;
    model.refresh();
    // Under green the refresh already names the reference line and time in the caption, but
    // freezes no cars.
    EXPECT_TRUE(numbers(model.FrozenCars).isEmpty());
    EXPECT_EQ(model.Caption, u"Freeze @ Line:SF at: 1:15.0000");

    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    model.refresh();
    EXPECT_EQ(numbers(model.FrozenCars), (QStringList{"7", "3", "5"}));
    // The line name SF with the crossing status P appended.
    EXPECT_EQ(model.FrozenCars[1].Line, u"SFP");
    EXPECT_EQ(model.FrozenCars[3].Position, 3);
    // The crossings carry lap 4, while the caption names lap 5.
    EXPECT_EQ(model.Caption, u"Freeze @ Lap 5 Line:SF at: 1:15.0000");

    model.options.hideInactive = true; // an unknown car stays, a car neither "Active" nor "In Pit" goes
    model.refresh();
    EXPECT_EQ(numbers(model.FrozenCars), (QStringList{"7", "5"}));
    EXPECT_EQ(model.FrozenCars[2].Position, 3) << "skipped crossings keep their places";
}

// Issue 183: a cleared session drops the freeze reference, but the refresh kept the frozen list, and a
// paused monitor its live one.
TEST_F(PitLaneModelTest, ASessionClearedEmptiesBothListsPausedOrNot_Issue183)
{
    addCar(QStringLiteral("7"), 1, 100);
    inPitLane(QStringLiteral("7"));
    crossings({"7"});
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    PitLaneMonitorModel model;
    model.refresh();
    ASSERT_EQ(numbers(model.FrozenCars), QStringList{"7"});
    model.options.pause = true;

    ClearSessionModel();
    // A paused refresh does not rebuild the live list, so clear() has to empty it; otherwise car 7
    // would outlive its session.
    model.clear();
    model.refresh();
    EXPECT_TRUE(numbers(model.PitLaneCars).isEmpty());
    EXPECT_TRUE(numbers(model.FrozenCars).isEmpty());
    EXPECT_EQ(model.Caption, u"PAUSED - Pit Lane Monitor");
    EXPECT_EQ(model.FreezeLap, -1);
}

TEST_F(PitLaneModelTest, AFreezeTurnsStoppedTimedRefreshesBackOn)
{
    crossings({"7"});
    PitLaneMonitorModel model;
    // An interval of 0 stands for stopped timed refreshes. The flag is green here, so the freeze
    // reference is enough to bring back 1000 ms, without any car being frozen.
    model.IntervalMs = 0;
    model.refresh();
    EXPECT_EQ(model.IntervalMs, 1000);
}

// Issue 109: hiding a car must not rewrite the live status that other windows read.
TEST_F(PitLaneModelTest, Issue109HidingACarLeavesTheModelAsItIsAndUndoShowsItAgain)
{
    addCar(QStringLiteral("7"), 1, 100);
    // The status replaces the IN PIT that addCar gave, so the check after hiding can tell whether
    // the model wrote to it.
    addCar(QStringLiteral("3"), 2, 110).Status = QStringLiteral("Active");
    inPitLane(QStringLiteral("7"));
    inPitLane(QStringLiteral("3"));
    crossings({"7", "3"});
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    PitLaneMonitorModel model;
    model.refresh();
    model.hideCar(QStringLiteral("3"));
    // The frozen list loses the car at once, before any refresh.
    EXPECT_EQ(numbers(model.FrozenCars), QStringList{"7"});
    model.refresh();
    EXPECT_EQ(numbers(model.PitLaneCars), QStringList{"7"});
    EXPECT_EQ(numbers(model.FrozenCars), QStringList{"7"});
    EXPECT_EQ(LiveCompetitors[1].Status, u"Active");

    model.undo();
    // Undo empties the frozen list instead of putting car 3 back; the next refresh, still under
    // yellow, builds it anew from the crossings.
    EXPECT_TRUE(model.FrozenCars.isEmpty());
    model.refresh();
    EXPECT_EQ(numbers(model.PitLaneCars), (QStringList{"7", "3"}));
    EXPECT_EQ(numbers(model.FrozenCars), (QStringList{"7", "3"}));
}

TEST_F(PitLaneModelTest, OptionsCaptionNamesTheFrozenLap)
{
    PitLaneMonitorModel model;
    model.optionsCaption();
    EXPECT_EQ(model.Caption, u"Pit Lane Monitor");
    crossings({"7"});
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    model.refresh();
    model.options.excludeOtherClasses = true;
    model.optionsCaption();
    // The time is that of the frozen crossing, 60000 ticks or one minute, not the session's
    // elapsed time as in the caption of a refresh.
    EXPECT_EQ(model.Caption, u"Freeze on Lap 5 at 1:00.0000 - Exclude Other Classes");
}

} // namespace
