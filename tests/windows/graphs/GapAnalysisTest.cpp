/*
 * Checks the gap analysis chart, which plots each car's elapsed time per lap against a reference:
 * an average lap, the lap leader, the current leader or a chosen car. Tests add cars with racer
 * and then call finishRace, which copies lap times and statuses into the lap order table and sets
 * the running order, so changes those should reflect come before it. gapChart builds the chart and
 * keeps its work values for inspection. Gaps are in seconds, positive for a car behind the
 * reference unless the leader is put on top.
 */
#include "windows/graphs/GapAnalysis.h"

#include "GapChartFixture.h"
#include "windows/graphs/GapCommands.h"

#include <cmath>

namespace {

using GapAnalysisTest = GapChartFixture;

QList<double> seconds(std::initializer_list<double> values)
{
    return QList<double>(values);
}

void expectNear(const QList<double> &actual, const QList<double> &expected)
{
    // Ends this helper before the loop can index past the shorter list. The calling test
    // continues.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "point " << i;
}

} // namespace

TEST_F(GapAnalysisTest, AverageLapReferenceIsTheLeadersTruncatedAverageOrTheTypedLap)
{
    // Against 60,000 ms the leader's 60,001, 120,002 and 180,002 leave 1, 2 and 2 ms. Against a
    // typed 80 s, its first lap is 60.001 - 80 = -19.999. A typed lap of 0 means none was given.
    const struct
    {
        qint32 userLapMs;
        QString titleLine;
        QList<double> leader;   // car 1, 180,002 ms over 3 laps: 60,000.67 a lap truncates to 60,000
        QList<double> pacedCar; // car 2 at exactly 60 s a lap
    } cases[] = {
        {0, QStringLiteral("(Car 1:60.000 s, Green Lap Average=60.000 s)"), seconds({0.001, 0.002, 0.002}),
         seconds({0, 0})},
        {80000, QStringLiteral("(User:80.000 s)"), seconds({-19.999, -39.998, -59.998}), seconds({-20, -40})},
    };
    racer(QStringLiteral("1"), {60001, 60001, 60000});
    racer(QStringLiteral("2"), laps(2, 60000));
    finishRace();
    for (const auto &c : cases) {
        window.UserAverageLapTime = c.userLapMs;
        gapChart({QStringLiteral("1"), QStringLiteral("2")});
        EXPECT_TRUE(checked("mnuvsAverageLap")) << "checked when no reference was";
        EXPECT_EQ(window.chart.title,
                  (QStringList{QStringLiteral("Gap Analysis vs. Average Lap"), c.titleLine}));
        EXPECT_EQ(window.chart.leftAxis.title, u"Gap");
        ASSERT_EQ(counter, 2);
        expectNear(ys(series(0)), c.leader);
        expectNear(ys(series(1)), c.pacedCar);
    }
}

TEST_F(GapAnalysisTest, CautionOffsetChargesTheLapLeadersSlowYellowLapsAgainstTheGreenAverage)
{
    const struct
    {
        const char *name;
        qint64 yellowLapMs;
        QList<qint64> offsets; // ms per race lap, then the extrapolated laps
    } cases[] = {
        // 150 s is more than twice the rolling 60 s: the loss is the time between the leader's lines
        // less the green average of 62 s.
        {"slow", 150000, {0, 0, 0, 88000, 88000, 88000, 88000, 88000}},
        {"not slower than 1.25 x the rolling average", 70000, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a race with its own car 1 only, not the one left by the case before.
        LiveCompetitors.clear();
        // Lap 4 follows the yellow lap and lap 3 is yellow: neither counts in the green average of 62 s.
        TCompetitorInfo &leader = racer(QStringLiteral("1"), {62000, 62000, c.yellowLapMs, 70000, 62000});
        leader.LapList[3].TrackStatus = QStringLiteral("Y");
        // Replaces the 62,000 that racer took from the last lap. With 60,000, a yellow lap must
        // pass 75 s to be charged, and 70 s does not.
        leader.GreenAverageLapTime = 60000;
        finishRace();
        window.ExtrapolateLaps = 2;
        check("mnuCautionOffset");
        gapChart({QStringLiteral("1")});
        EXPECT_EQ(work.greenCount, 3);
        EXPECT_EQ(work.expectedLap, 62000);
        // Entry 0 is the unused lap 0, then come five race laps and two extrapolated ones. The
        // loss of 150 - 62 = 88 s starts at lap 3 and is carried to the end.
        EXPECT_EQ(QList<qint64>(work.cautionOffset.begin(), work.cautionOffset.end()), c.offsets);
        // The leader's own time less what it lost, per lap.
        EXPECT_EQ(work.referenceLapTime, (leader.ElapsedTime - c.offsets.last()) / 5);
    }
}

TEST_F(GapAnalysisTest, GreenAverageLeavesOutLapsAfterYellowPitLapsAndYellowLaps)
{
    TCompetitorInfo &leader = racer(QStringLiteral("1"), {100000, 60000, 61000, 62000, 90000, 63000});
    // LapList counts laps from 1, so entry 0 comes before the first lap. Marking it yellow makes
    // lap 1, the 100 s one, a lap after yellow.
    leader.LapList[0].TrackStatus = QStringLiteral("Y");
    leader.LapList[3].LapStatus = QStringLiteral("P");
    leader.LapList[4].TrackStatus = QStringLiteral("Y");
    finishRace();
    gapChart({QStringLiteral("1")});
    EXPECT_EQ(work.greenCount, 2);
    // Laps 2 and 6, 60,000 + 63,000. Lap 3 is a pit lap, lap 4 is yellow and lap 5 follows it.
    EXPECT_EQ(work.greenSum, 123000);
}

TEST_F(GapAnalysisTest, CarReferencesFollowTheLapLeaderTheCurrentLeaderOrTheChosenCar)
{
    // Car 2 takes the lead at lap 10 and keeps it; car 3 runs 62 s laps.
    racer(QStringLiteral("1"), laps(12, 60000));
    // Car 2 ends lap 9 at 549 s against car 1's 540, and lap 10 at 599 s against 600. The lap
    // leader therefore changes at lap 10, while the current leader is car 2 throughout.
    QList<qint64> second = laps(9, 61000);
    second << 50000 << 50000 << 50000;
    racer(QStringLiteral("2"), second);
    racer(QStringLiteral("3"), laps(12, 62000));
    finishRace();
    const struct
    {
        const char *item;
        QString compareCar;
        QString title;
        double lap9, lap10; // car 3's gaps
    } cases[] = {
        {"mnuvsLapLeader", {}, QStringLiteral("Gap Analysis vs. Lap Leader"), 558 - 540, 620 - 599},
        {"mnuvsCurrentLeader", {}, QStringLiteral("Gap Analysis vs. Current Leader"), 558 - 549, 620 - 599},
        {"mnuvsSpecificCar", QStringLiteral("1"), QStringLiteral("Gap Analysis vs. #1"), 18, 20},
        {"mnuvsSpecificCar", QStringLiteral("99"), QStringLiteral("Gap Analysis vs. Current Leader"), 9, 21},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + c.compareCar.toStdString());
        check(c.item);
        window.CompareCarNumber = c.compareCar;
        gapChart({QStringLiteral("3")});
        EXPECT_EQ(window.chart.title, QStringList{c.title});
        ASSERT_EQ(series().count(), 12);
        // Points start at lap 1, so index 8 is lap 9 and index 9 is lap 10.
        EXPECT_NEAR(series().points[8].y, c.lap9, 1e-9);
        EXPECT_NEAR(series().points[9].y, c.lap10, 1e-9);
    }
    EXPECT_EQ(LiveCompetitors.size(), 3) << "an unknown chosen car is not added";
}

TEST_F(GapAnalysisTest, LeaderOnTopPutsTheLeaderAtZeroAndTheOthersBelow)
{
    racer(QStringLiteral("1"), laps(3, 60000));
    racer(QStringLiteral("2"), laps(3, 61000));
    finishRace();
    check("mnuvsCurrentLeader");
    check("mnuLeaderOnTop");
    gapChart({QStringLiteral("1"), QStringLiteral("2")});
    expectNear(ys(series(0)), seconds({0, 0, 0}));
    // Car 2 loses 1 s a lap. Without the leader on top these gaps would be 1, 2 and 3.
    expectNear(ys(series(1)), seconds({-1, -2, -3}));
}

TEST_F(GapAnalysisTest, LappedCarIsChargedTheCautionOffsetOfTheLeadersLap)
{
    TCompetitorInfo &leader = racer(QStringLiteral("1"), {60000, 60000, 150000, 60000, 60000});
    leader.LapList[3].TrackStatus = QStringLiteral("Y");
    leader.GreenAverageLapTime = 60000;
    racer(QStringLiteral("9"), {280000, 60000, 60000}, 2); // ends its lap j after the leader's lap j + 2
    finishRace();
    // A typed reference lap fixes the pace at 60 s, so the expected gaps depend only on the
    // caution offset.
    window.UserAverageLapTime = 60000;
    check("mnuCautionOffset");
    gapChart({QStringLiteral("9")});
    // Offset 90 s from lap 3 on: lap 1 of car 9 already pays it (leader on lap 3), as laps 2 and 3.
    expectNear(ys(series()), seconds({280 - 60 - 90, 340 - 120 - 90, 400 - 180 - 90}));
}

TEST_F(GapAnalysisTest, MaxLapsDrawsTheNewestLapsAndFixesTheLapAxis)
{
    racer(QStringLiteral("1"), laps(35, 60000));
    finishRace();
    check("mnuvsCurrentLeader");
    check("mnuMaxLaps");
    window.MaxLapsToGraph = 10;
    gapChart({QStringLiteral("1")});
    // The axis reaches back 10 laps from lap 35, so both ends are drawn and 11 points show.
    EXPECT_EQ(xs(series()).first(), 25);
    EXPECT_EQ(xs(series()).last(), 35);
    EXPECT_FALSE(window.chart.bottomAxis.automatic());
    EXPECT_EQ(window.chart.bottomAxis.minimum(), 25);
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 35);

    window.ExtrapolateLaps = 5;
    check("mnuExtrapolateLaps");
    gapChart({QStringLiteral("1")});
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 40);
}

TEST_F(GapAnalysisTest, ElapsedTimeRangeIsCountedFromTheSessionStart)
{
    racer(QStringLiteral("1"), laps(3, 60000));
    finishRace();
    // The start is in milliseconds and the range in seconds of the day. A 13:00 start turns 14:00
    // to 14:30 into 1 to 1.5 hours elapsed, given to the axis as fractions of a day.
    LiveSessionInfo.StartTime = 13 * 3600 * 1000;
    window.TimeRangeStart = 14 * 3600;
    window.TimeRangeEnd = 14.5 * 3600;
    check("mnuvsElapsedTime");
    gapChart({QStringLiteral("1")});
    EXPECT_DOUBLE_EQ(window.chart.bottomAxis.minimum(), 1.0 / 24);
    EXPECT_DOUBLE_EQ(window.chart.bottomAxis.maximum(), 1.5 / 24);
    EXPECT_EQ(window.chart.bottomAxis.title, u"Elapsed Time");
    EXPECT_TRUE(series().xDateTime);
    EXPECT_EQ(labels(series()), (QStringList{"1:00", "2:00", "3:00"}));
}

TEST_F(GapAnalysisTest, OutsideARaceOnlyTheTitleIsSet)
{
    racer(QStringLiteral("1"), laps(3, 60000));
    finishRace();
    // The car has laps to draw, so the empty chart can only come from the session type.
    LiveSessionInfo.RunType = QStringLiteral("P");
    gapChart({QStringLiteral("1")});
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(window.chart.title,
              QStringList{QStringLiteral("Gap Analysis - Not available for non-Race sessions")});
}

// A typed hour-long lap in tenths of a millisecond passes 2^31 ticks by lap 60.
TEST_F(GapAnalysisTest, Issue87LongTypedReferenceLapStaysExactPastThirtyTwoBits)
{
    // Set before racer, which multiplies every time by it. A lap is then 36,000,000 ticks and 60
    // laps are 2,160,000,000, above the 32-bit limit of 2,147,483,647.
    LiveSessionInfo.TicksPerMs = 10;
    racer(QStringLiteral("1"), laps(61, 3600000));
    finishRace();
    // The typed lap is in ticks too, so it equals each driven lap and the gap must be exactly 0.
    window.UserAverageLapTime = 3600 * 1000 * 10;
    gapChart({QStringLiteral("1")});
    ASSERT_EQ(series().count(), 61);
    for (const ChartPoint &point : series().points)
        EXPECT_EQ(point.y, 0) << "lap " << point.x;
}

TEST_F(GapAnalysisTest, TitleClickAsksForTheAverageLapOnlyAgainstTheAverageLap)
{
    racer(QStringLiteral("1"), laps(3, 60000));
    finishRace();
    window.CarList = {QStringLiteral("1")};
    check("mnuCustomCarList");
    check("mnuGapAnalysis");
    check("mnuvsLapLeader");
    ClickGapTitle(window);
    EXPECT_TRUE(dialogs.questions().isEmpty());

    check("mnuvsAverageLap");
    // The answer is queued before the click, since the click itself asks the question. The 80 is
    // in seconds and is stored as 80,000 ms.
    dialogs.queueInput(QStringLiteral("80"));
    ClickGapTitle(window);
    EXPECT_EQ(window.UserAverageLapTime, 80000);
    EXPECT_EQ(window.chart.title.value(1), u"(User:80.000 s)");
    // Only the second click redraws. The first, against the lap leader, neither asks nor draws.
    EXPECT_EQ(draws, 1);
}

// The leader's own elapsed time runs on with the pit lines of its in-lap; its laps set the average.
TEST_F(GapAnalysisTest, Issue87AverageLapLeavesOutTheLeadersTimePastItsLastLap)
{
    TCompetitorInfo &leader = racer(QStringLiteral("1"), laps(3, 60000));
    // Only the car's total grows, not its lap list. An average taken from the total would be
    // 230,000 / 3 = 76,666 ms and put lap 1 at -16.666 s, not 0.
    leader.ElapsedTime += 50000;
    finishRace();
    gapChart({QStringLiteral("1")});
    expectNear(ys(series()), seconds({0, 0, 0}));
}
