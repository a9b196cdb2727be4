/*
 * Checks how BestLapAnalysis turns the cars of the live model into a table of best laps with
 * ranks, section times and deltas. A test adds cars through the fixture, sets options or session
 * globals, calls compute() and looks a value up by car number and column name. The analysis, the
 * options and the globals last for the whole test, so several tests change one thing and compute
 * again to see its effect. After a change of run type or units the tests call SelectDisplayView()
 * before computing.
 */
#include "windows/laps/BestLapFixture.h"

#include <cmath>

namespace {

class BestLapAnalysisTest : public BestLapFixture
{
};

TEST_F(BestLapAnalysisTest, ATrackWithoutTwoSectionsHasNoSectionColumns)
{
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    // Only the count is lowered; SectionList still holds four entries. The count alone is enough
    // to drop the section columns.
    Track.Sections = 1;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.table().fieldIndex(u"S1"), -1);
    EXPECT_GE(analysis.table().fieldIndex(u"WindDirection"), 0);
    // The lap time is S1 plus S2, 30000 + 40000. The trap time is not part of it.
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 70000);
}

TEST_F(BestLapAnalysisTest, ListsTheFastLapWithItsSectionsAndLeavesPitSectionsEmpty)
{
    addCar(QStringLiteral("1"), 1, {{31000, 40000, 2000}, {30000, 40000, 2100}});
    addCar(QStringLiteral("PosA"), 2, {{30000, 40000, 2000}});
    addCar(QStringLiteral("UN5"), 3, {{30000, 40000, 2000}});
    addCar(QStringLiteral("6"), 0, {{30000, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.table().rowCount(), 1) << "Pos, UN and unplaced cars are never listed";
    // The number is padded to three characters in the table, which is why the fixture's rowOf()
    // trims it before comparing.
    EXPECT_EQ(value(QStringLiteral("1"), "No"), "  1");
    EXPECT_EQ(value(QStringLiteral("1"), "Driver"), "Driver 1");
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 2);
    // From lap 2, the faster one: 70000 against 71000 for lap 1.
    EXPECT_EQ(value(QStringLiteral("1"), "S1"), 30000);
    EXPECT_EQ(value(QStringLiteral("1"), "T1"), 2100);
    EXPECT_TRUE(value(QStringLiteral("1"), "CP1").isNull()) << "a pit section's columns stay empty";
    EXPECT_TRUE(value(QStringLiteral("1"), "SR3").isNull());
}

TEST_F(BestLapAnalysisTest, AMissingSectionTimeRanksLastAndEqualTimesRankConsecutively)
{
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    addCar(QStringLiteral("2"), 2, {{30000, 0, 2000}});
    addCar(QStringLiteral("3"), 3, {{29000, 41000, 2500}});
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(value(QStringLiteral("2"), "S2"), BestLapAnalysis::MissingSection);
    EXPECT_EQ(value(QStringLiteral("2"), "SR1"), 3);
    EXPECT_EQ(value(QStringLiteral("2"), "Delta1"), BestLapAnalysis::MissingSection - 40000)
        << "measured from the leader's lap";
    EXPECT_EQ(value(QStringLiteral("3"), "SR0"), 1);
    EXPECT_EQ(value(QStringLiteral("1"), "SR0"), 2);
    EXPECT_EQ(value(QStringLiteral("2"), "SR0"), 3) << "equal times get consecutive ranks in table order";
    // 29000 against the leader's 30000: a car faster than the leader in a section has a negative
    // delta.
    EXPECT_EQ(value(QStringLiteral("3"), "Delta0"), -1000);
}

TEST_F(BestLapAnalysisTest, DeltaVsBestSectionTimeMeasuresFromEachSectionsFastest)
{
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    addCar(QStringLiteral("3"), 2, {{29000, 41000, 2500}});
    // The base is now taken per section: 29000 from car 3 for S1 and 40000 from car 1 for S2. Each
    // car is therefore 1000 behind in the section it did not win, and no time delta is negative.
    options.deltaVsBestSection = true;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(value(QStringLiteral("3"), "Delta0"), 0);
    EXPECT_EQ(value(QStringLiteral("1"), "Delta0"), 1000);
    EXPECT_EQ(value(QStringLiteral("1"), "Delta1"), 0);
    EXPECT_EQ(value(QStringLiteral("3"), "Delta1"), 1000);
}

// A trap delta follows speed and not time, so the slower car is the negative one: -36 mph is held
// as -36000.
TEST_F(BestLapAnalysisTest, ATrapSectionAlwaysGetsSpeedDeltasInThousandths)
{
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    addCar(QStringLiteral("2"), 2, {{30000, 40000, 2500}});
    ASSERT_TRUE(compute().computed);
    // 0.1 mile in 2.5 s against 2.0 s: 144 mph against 180 mph.
    EXPECT_EQ(value(QStringLiteral("2"), "Delta2"), -36000);
    EXPECT_EQ(value(QStringLiteral("1"), "Delta2"), 0);
    EXPECT_EQ(value(QStringLiteral("2"), "Delta0"), 0) << "a standard section stays in ticks";
}

TEST_F(BestLapAnalysisTest, InARaceTheBaseIsTheBestTimeLeaderSoAFasterCarHasANegativeDelta)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    addCar(QStringLiteral("2"), 2, {{29000, 40000, 2000}});
    SelectDisplayView();
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.baseLap().LapTime, 70000) << "no best-time order: the results leader";
    EXPECT_EQ(value(QStringLiteral("2"), "Delta"), -1000);

    // Positions count from 1 and slot 0 is unused, so two cars need length 3. Index counts from 0
    // in LiveCompetitors, which puts car 2 first here.
    BestTimeOrder.setLength(3);
    BestTimeOrder[1].Index = 1;
    BestTimeOrder[2].Index = 0;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.baseLap().LapTime, 69000);
    EXPECT_EQ(value(QStringLiteral("1"), "Delta"), 1000);
}

TEST_F(BestLapAnalysisTest, CombineQualifyingOutsideQualifyingKeepsTheBaseButRanksByQualifying)
{
    // The results order has car 1 ahead, while qualifying and best times have car 2 ahead. The
    // base lap therefore shows which order was used: 70000 for results, 69000 for best times.
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}}).QualifyingPosition = 2;
    addCar(QStringLiteral("2"), 2, {{29000, 40000, 2000}}).QualifyingPosition = 1;
    BestTimeOrder.setLength(3);
    BestTimeOrder[1].Index = 1;
    BestTimeOrder[2].Index = 0;
    options.combineQualifying = true;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.baseLap().LapTime, 70000) << "the results leader's, as without the option";
    EXPECT_EQ(value(QStringLiteral("1"), "Rank"), 2);
    EXPECT_EQ(value(QStringLiteral("2"), "Rank"), 1);

    LiveSessionInfo.RunType = QStringLiteral("Q");
    SelectDisplayView();
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.baseLap().LapTime, 69000) << "in qualifying the best-time leader's";
}

TEST_F(BestLapAnalysisTest, ExcludingPushToPassTakesTheEarliestFastestLapWithoutIt)
{
    // Car 1 spends a push-to-pass on laps 1 and 3; laps 2 and 4 are equal. Car 2 spends one on every lap.
    addCar(
        QStringLiteral("1"), 1,
        {{30000, 39000, 2000, 9}, {30000, 40000, 2000, 9}, {29000, 39000, 2000, 8}, {30000, 40000, 2000, 8}});
    addCar(QStringLiteral("2"), 2, {{30000, 40000, 2000, 9}, {30000, 40000, 2000, 8}});
    // Entry 0 holds the uses available at the start, and a lap has used one when its count is
    // lower than that of the lap before. Car 1 goes 10, 9, 9, 8, 8, which marks laps 1 and 3; car
    // 2 goes 10, 9, 8, which marks both.
    LiveCompetitors[1].LapList[0].PushToPass = 10;
    LiveCompetitors[0].LapList[0].PushToPass = 10;
    options.excludeP2P = true;
    ASSERT_TRUE(compute().computed);
    // Lap 3 is the fastest at 68000 but used a push-to-pass. Laps 2 and 4 tie at 70000 and the
    // earlier one is kept.
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 2);
    EXPECT_EQ(value(QStringLiteral("1"), "BestTime"), 70000);
    EXPECT_EQ(value(QStringLiteral("1"), "P2P"), 0);
    // Car 2 has no lap left. Its row stays in the table with a time of 0 and is only hidden from
    // the view.
    EXPECT_EQ(value(QStringLiteral("2"), "BestTime"), 0);
    EXPECT_EQ(analysis.table().viewCount(), 1) << "a car without a lap is not shown";

    options.excludeP2P = false;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 3);
    EXPECT_EQ(value(QStringLiteral("1"), "P2P"), 1);
}

TEST_F(BestLapAnalysisTest, ThePushToPassScanGoesOnFromTheLastLapScanned)
{
    // Appended as laps 2 to 6 behind a lap 1 that used nothing. Laps 2 and 4 use a push-to-pass,
    // so the expected best lap moves 1, 1, 3, 3, 5, 6 as the list grows.
    const std::vector<Lap> laps = {{30000, 40000, 2000, 9},
                                   {30000, 39000, 2000, 9},
                                   {29000, 38000, 2000, 8},
                                   {29000, 38500, 2000, 8},
                                   {29000, 38000, 2000, 8}};
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000, 10}});
    TCompetitorInfo &car = LiveCompetitors[0];
    car.LapList[0].PushToPass = 10;
    const TLapTimesArray all = [&] {
        TLapTimesArray list = car.LapList;
        for (const Lap &l : laps) {
            TLapTimes lap = list[1];
            lap.Lap = int(list.size());
            lap.LapTime = l.s1 + l.s2;
            lap.PushToPass = l.pushToPass;
            list.append(lap);
        }
        return list;
    }();
    options.excludeP2P = true;
    for (int n = 1; n < all.size(); ++n) {
        car.LapList = all;
        // Entry 0 is not a lap, so n laps need n + 1 entries. Each pass shows the kept analysis
        // one more lap.
        car.LapList.setLength(n + 1);
        car.Laps = n;
        ASSERT_TRUE(compute().computed);
        // A new analysis has to scan every lap, so its answer is the reference for the one that
        // goes on from its last lap.
        BestLapAnalysis fresh;
        // A copy, because compute() may switch showAll on in the options it is given.
        BestLapOptions same = options;
        ASSERT_TRUE(fresh.compute(same, BestLapAnalysis::Refill).computed);
        const ResultTable &t = fresh.table();
        EXPECT_EQ(value(QStringLiteral("1"), "FL"), t.value(0, t.fieldIndex(u"FL"))) << "after lap " << n;
    }
    EXPECT_EQ(value(QStringLiteral("1"), "FL"), 6);
}

TEST_F(BestLapAnalysisTest, NothingToListChecksShowAllCarsAndComputesOnceMore)
{
    // The only car is not selected, so there is nothing to list until showAll is on.
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}}).Selected = false;
    const LapAnalysisOutcome outcome = compute();
    EXPECT_TRUE(outcome.checkedShowAll);
    EXPECT_TRUE(options.showAll);
    EXPECT_EQ(analysis.table().viewCount(), 1);
    EXPECT_FALSE(compute().checkedShowAll) << "once on, it stays on";
}

// Issue 183: New Session empties the track's sections with the session; the analysis cleared then makes its
// table for the track as it is (it read the sections the table was made for, past the end of the list).
TEST_F(BestLapAnalysisTest, AfterTheSessionIsClearedTheTableIsMadeForTheTrackAsItIs_Issue183)
{
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    ASSERT_GE(analysis.table().fieldIndex(u"S1"), 0);

    // The same analysis object is used again after the track has lost its sections, so columns
    // from its earlier table must not survive.
    analysis.clear();
    ClearSessionModel();
    Track.SectionList = {};
    Track.Sections = 0;
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(analysis.table().rowCount(), 0);
    EXPECT_EQ(analysis.table().fieldIndex(u"S1"), -1);
}

TEST_F(BestLapAnalysisTest, MetricWeatherIsConverted)
{
    TCompetitorInfo &car = addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    // The fixture has already copied this lap into FastLapTimes, so the weather set here is only
    // in LapList, and the row has to take it from there.
    TLapTimes &lap = car.LapList[1];
    lap.TrackTemp = 95;
    lap.Humidity = 0.4;
    lap.Pressure = 30;
    lap.WindSpeed = 10;
    lap.WindDirection = QStringLiteral("NW");
    LiveSessionInfo.Metric = true;
    SelectDisplayView();
    ASSERT_TRUE(compute().computed);
    // 95 °F is (95 - 32) * 5 / 9 = 35 °C, the humidity fraction 0.4 is 40 %, 30 inHg is about
    // 101.59 kPa and 10 mph is 16.09344 km/h.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("1"), "Track").toDouble(), 35);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("1"), "Humidity").toDouble(), 40);
    EXPECT_NEAR(value(QStringLiteral("1"), "Pressure").toDouble(), 101.59167, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("1"), "WindSpeed").toDouble(), 16.09344, 1e-9);
    EXPECT_EQ(value(QStringLiteral("1"), "WindDirection"), "NW");
}

} // namespace
