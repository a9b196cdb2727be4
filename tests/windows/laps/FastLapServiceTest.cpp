/*
 * Tests FastLapService on a small model built by hand: marking laps, finding the fast lap again,
 * rebuilding the order and taking marks back. The service changes the car it is given in place,
 * and the tests read the result from the car, the order lists and the LapsEdited flag. As all of
 * these are globals, the fixture resets the model before and after each test.
 */
#include "windows/laps/FastLapService.h"

#include "session/DisplayView.h"
#include "session/LapEdits.h"
#include "session/ModelGlobals.h"
#include "session/RunningOrder.h"

#include <gtest/gtest.h>

namespace {

// Two cars at ten ticks per millisecond: car 12 runs laps 1 to 9, its lap 5 the fast lap and laps 3 and 9
// the next fastest, equal; car 7 is a little slower than car 12's lap 5 and faster than its laps 3 and 9.
class FastLapServiceTest : public ::testing::Test
{
protected:
    FastLapServiceTest()
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 10;
        addCar("12", {950000, 940000, 900000, 930000, 880000, 920000, 910000, 940000, 900000});
        addCar("7", {890000, 895000});
        SelectDisplayView();
        // Cleared last, so that a test finding it set knows the service did it.
        LapsEdited = false;
    }
    ~FastLapServiceTest() override { ResetModelGlobals(); }

    static void addCar(const char *number, std::initializer_list<qint64> times)
    {
        TCompetitorInfo car;
        car.Number = car.CarNumber = QString::fromLatin1(number);
        // Entry 0 is a blank lap, which puts lap n at LapList[n] and gives the elapsed times a
        // start of 0.
        car.LapList.setLength(1);
        car.FastTime = 0;
        for (qint64 time : times) {
            TLapTimes lap;
            lap.Lap = int(car.LapList.size());
            lap.LapTime = time;
            lap.LapStatus = QStringLiteral("T");
            lap.ElapsedTime = car.LapList[car.LapList.size() - 1].ElapsedTime + time;
            car.LapList.append(lap);
            car.Laps = lap.Lap;
            car.ElapsedTime = lap.ElapsedTime;
            // A FastTime of 0 means no lap yet. The strict comparison keeps the earliest of equal
            // laps.
            if (car.FastTime == 0 || time < car.FastTime) {
                car.FastTime = time;
                car.FastLap = lap.Lap;
            }
        }
        car.OverallBestTime = car.FastTime;
        car.FastLapTimes = car.LapList[car.FastLap];
        LiveCompetitors.append(car);
    }

    static TCompetitorInfo &car12() { return LiveCompetitors[0]; }
    // Takes the same ten ticks per millisecond as the session, which the hour of a car without a
    // fast lap depends on.
    const FastLapService service{10};
};

TEST_F(FastLapServiceTest, ALapThatIsNotTheFastLapIsMarkedAndTheFastLapStays)
{
    const FastLapService::Outcome outcome = service.invalidateLap(car12(), 7, QStringLiteral("R"));
    EXPECT_EQ(car12().LapList[7].LapStatus, "INVALIDATED");
    EXPECT_EQ(car12().LapList[7].LapTime, 910000) << "the lap keeps its time";
    EXPECT_FALSE(outcome.fastLapChanged);
    EXPECT_EQ(car12().FastLap, 5);
    EXPECT_EQ(car12().FastTime, 880000);
    // The fixture builds no order, so the list is filled only if the service does it.
    EXPECT_TRUE(BestTimeOrder.isEmpty()) << "no order is rebuilt";
    EXPECT_TRUE(LapsEdited);
    EXPECT_EQ(outcome.message, "Lap #7 Invalidated for Car #12. No change to Fast Lap required.");
}

TEST_F(FastLapServiceTest, TheFastLapGoesToTheEarliestOfTheNextFastestAndTheRaceOrderFollows)
{
    const FastLapService::Outcome outcome = service.invalidateLap(car12(), 5, QStringLiteral("R"));
    EXPECT_TRUE(outcome.fastLapChanged);
    // Laps 3 and 9 both took 900000 and the earlier one wins. Car 7's 890000 now beats it, so the
    // two cars change places.
    EXPECT_EQ(car12().FastLap, 3);
    EXPECT_EQ(car12().FastTime, 900000);
    EXPECT_EQ(car12().FastLapTimes.Lap, 3);
    EXPECT_EQ(car12().OverallBestTime, 900000);
    EXPECT_EQ(outcome.message, "Refresh displays for updated Fast Lap for Car #12. Changed from 5 to 3.");
    // Two cars give three entries, as entry 0 holds no place.
    ASSERT_EQ(BestTimeOrder.size(), 3);
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[1].Index].Number, "7");
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[2].Index].Number, "12");
}

TEST_F(FastLapServiceTest, OutsideARaceTheRunningOrderIsRebuilt)
{
    LiveSessionInfo.RunType = QStringLiteral("P");
    SelectDisplayView();
    // Builds the order once with car 12 in front, so that the change made by the service can be
    // seen.
    BuildRunningOrder();
    ASSERT_EQ(LiveCompetitors[ResultsOrder[1].Index].Number, "12");
    service.invalidateLap(car12(), 5, QStringLiteral("P"));
    EXPECT_EQ(LiveCompetitors[ResultsOrder[1].Index].Number, "7");
    EXPECT_TRUE(BestTimeOrder.isEmpty());
}

TEST_F(FastLapServiceTest, ACarWithEveryTimedLapInvalidatedHasNoFastLapAndAnHourAsItsTime)
{
    TCompetitorInfo &car7 = LiveCompetitors[1];
    // The slower lap goes first and leaves lap 1 as the fast lap; the second call then takes the
    // last lap that counts.
    service.invalidateLap(car7, 2, QStringLiteral("R"));
    service.invalidateLap(car7, 1, QStringLiteral("R"));
    EXPECT_EQ(car7.FastLap, 0);
    // An hour is 3600000 ms, or 36000000 ticks here, whereas OverallBestTime falls to 0.
    EXPECT_EQ(car7.FastTime, 3600000LL * 10);
    EXPECT_EQ(car7.FastLapTimes.Lap, 0) << "the best lap is entry 0";
    EXPECT_EQ(car7.OverallBestTime, 0);
}

TEST_F(FastLapServiceTest, RecomputingWalksTheLapsUpToTheBoundGiven)
{
    car12().LapList[5].LapStatus = QStringLiteral("INVALIDATED");
    car12().LapList[2].LapTime = 0; // no time: never the fast lap
    struct Case
    {
        int lastLap;
        bool skipInvalidated;
        int fastLap;
    };
    // In turn: an invalidated lap 5 counts unless it is skipped; without it lap 3 is the fastest;
    // up to lap 2 only lap 1 has a time; a bound past the last lap does no harm; a bound of 0
    // leaves no fast lap.
    for (const Case &c :
         {Case{9, false, 5}, Case{9, true, 3}, Case{2, true, 1}, Case{99, true, 3}, Case{0, true, 0}}) {
        // Each call starts over from the laps, so the result of one case does not carry into the
        // next.
        service.recomputeFastLap(car12(), c.lastLap, c.skipInvalidated);
        EXPECT_EQ(car12().FastLap, c.fastLap) << c.lastLap << ' ' << c.skipInvalidated;
    }
}

TEST_F(FastLapServiceTest, ResetTakesBackTheInvalidationsAndTheFastLapOverEveryLap)
{
    TSectionTimes stop;
    // The pit stop on lap 5 is what makes the reset write "P"; a lap without a stop gets "T".
    stop.Lap = 5;
    car12().PitStopList.append(stop);
    car12().LapList[3].LapStatus = QStringLiteral("TOWLAP");
    service.invalidateLap(car12(), 5, QStringLiteral("R"));
    ASSERT_EQ(car12().FastLap, 3) << "a tow lap still counts";
    // The invalidation has set the flag, so it is cleared to show that the reset sets it too.
    LapsEdited = false;

    service.resetMarks(car12(), false, QStringLiteral("R"));
    EXPECT_EQ(car12().LapList[5].LapStatus, "P") << "a pit lap goes back to P";
    EXPECT_EQ(car12().LapList[3].LapStatus, "TOWLAP");
    EXPECT_EQ(car12().FastLap, 5);
    EXPECT_EQ(car12().OverallBestTime, 880000);
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[1].Index].Number, "12");
    EXPECT_TRUE(LapsEdited);
}

TEST_F(FastLapServiceTest, WithTheTowFilterTheMarkIsTowLap)
{
    car12().LapList[7].LapStatus = QStringLiteral("INVALIDATED");
    service.markTowLap(car12(), 5);
    EXPECT_EQ(car12().LapList[5].LapStatus, "TOWLAP");
    EXPECT_TRUE(LapsEdited);
    // With the tow filter the reset takes back tow marks only, just as without it only the
    // invalidations go.
    service.resetMarks(car12(), true, QStringLiteral("R"));
    EXPECT_EQ(car12().LapList[5].LapStatus, "T");
    EXPECT_EQ(car12().LapList[7].LapStatus, "INVALIDATED") << "left to the reset without tow filter";
}

} // namespace
