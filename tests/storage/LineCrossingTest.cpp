#include "CrossingFixture.h"

#include <map>
#include <tuple>

namespace {

using SectionKey = std::tuple<QString, QString, int>; // car, section, lap

std::map<SectionKey, int64_t> sectionTimes(const QList<DbRow> &rows)
{
    std::map<SectionKey, int64_t> times;
    for (const DbRow &row : rows) {
        const SectionKey key{row.value(u"Number").toString(), row.value(u"Section").toString(),
                             row.value(u"Lap").toInt()};
        EXPECT_EQ(times.count(key), 0u) << "two rows for one section of one lap";
        times[key] = row.value(u"SectionTime").toLongLong();
    }
    return times;
}

// Three cars over three laps, car 7 through the pit lane on its second lap.
TEST_F(CrossingTest, AScriptedRaceGivesTheScriptsSectionTimesOnePitStopAndTwoStints)
{
    std::map<SectionKey, int64_t> expected;
    const QString cars[] = {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("9")};
    for (int c = 0; c < 3; ++c) {
        TCompetitorInfo &car = addCar(cars[c]);
        int64_t t = (c + 1) * Second; // the first start/finish crossing
        int64_t lastLine = 0;         // where the open section started
        for (int lap = 1; lap <= 3; ++lap) {
            cross(car, SF, t);
            // The section the first crossing closes had no start crossing: it has no time and no row.
            if (lap > 1)
                expected[{cars[c], QStringLiteral("S2"), lap - 1}] = t - lastLine;
            const int64_t toT1 = (40 + c + lap) * Second;
            cross(car, T1, t + toT1);
            expected[{cars[c], QStringLiteral("S1"), lap}] = toT1;
            lastLine = t + toT1;
            t += 90 * Second + c * 500;
            if (c == 1 && lap == 2) {
                cross(car, PIN, lastLine + 30 * Second);
                cross(car, POUT, lastLine + 55 * Second);
                expected[{cars[c], QStringLiteral("L2"), lap}] = 25 * Second;
                t += 20 * Second;
            }
        }
        cross(car, SF, t);
        expected[{cars[c], QStringLiteral("S2"), 3}] = t - lastLine;
    }
    EXPECT_EQ(sectionTimes(rows(u"SectionLog")), expected);

    const TCompetitorInfo &pitted = LiveCompetitors[1];
    ASSERT_EQ(pitted.PitStopList.size(), 1);
    EXPECT_EQ(pitted.PitStops, 1);
    EXPECT_EQ(pitted.PitStopList[0].Lap, 2);
    EXPECT_EQ(pitted.PitStopList[0].SectionTime, 25 * Second);
    ASSERT_EQ(pitted.Stints.size(), 2);
    EXPECT_EQ(rows(u"Stints", QStringLiteral("7")).size(), 2);
    EXPECT_EQ(LiveCompetitors[0].Stints.size(), 1);

    const qsizetype rowCount = rows(u"SectionLog").size();
    const TSectionTimes passage = pitted.PitStopList[0];
    const int64_t bestS1 = LiveCompetitors[2].BestSections.Sections[0].SectionTime;
    for (TCompetitorInfo &car : LiveCompetitors)
        ProcessLineCrossing(car, true);
    EXPECT_EQ(rows(u"SectionLog").size(), rowCount);
    EXPECT_EQ(pitted.PitStopList.size(), 1);
    EXPECT_EQ(pitted.PitStopList[0].SectionTime, passage.SectionTime);
    EXPECT_EQ(pitted.Stints.size(), 2);
    EXPECT_EQ(LiveCompetitors[2].BestSections.Sections[0].SectionTime, bestS1);
    EXPECT_EQ(LiveCompetitors[2].BestSections.LapTime, TheoreticalBestSum(LiveCompetitors[2].BestSections.Sections));
}

TEST_F(CrossingTest, ASectionStartingAndEndingAtOneLineOpensEveryLapAndNeverCloses)
{
    addSection(QStringLiteral("LOOP"), QStringLiteral("T1"), QStringLiteral("T1"), QStringLiteral("I"));
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    lap(car, 1 * Second, 40 * Second);
    lap(car, 91 * Second, 40 * Second);
    for (int lapIndex : {1, 2}) {
        const TSectionTimes &loop = car.LapList[lapIndex].Sections[3];
        EXPECT_GT(loop.StartTime, 0);
        EXPECT_EQ(loop.EndTime, 0);
    }
    for (const DbRow &row : rows(u"SectionLog"))
        EXPECT_NE(row.value(u"Section").toString(), u"LOOP");
}

TEST_F(CrossingTest, AStartReportedAfterTheEndTimesTheSectionFromBoth)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    cross(car, T1, 20 * Second); // lap 0: S1 closes before its start arrives
    store(car, SF, 5 * Second);
    car.CrossingLap = 0; // the late start belongs to the lap already running
    car.Laps = 0;
    TCrossingInfo late = car.LapList[1].Crossings[SF];
    late.Lap = 0;
    ProcessCrossing(car, late);
    EXPECT_EQ(car.LapList[0].Sections[0].SectionTime, 15 * Second);
    QList<DbRow> s1;
    for (const DbRow &row : rows(u"SectionLog")) {
        if (row.value(u"Section").toString() == u"S1")
            s1.append(row);
    }
    // The closing had no start crossing yet and wrote nothing: the early-end row is the section's one row.
    ASSERT_EQ(s1.size(), 1);
    EXPECT_EQ(s1[0].value(u"SectionTime").toLongLong(), 15 * Second);
    EXPECT_EQ(s1[0].value(u"Lap").toInt(), 0);
    EXPECT_NEAR(s1[0].value(u"ElapsedTime").toLongLong(), 5 * Second, 1); // from the stamps, truncated
}

TEST_F(CrossingTest, ASectionOverMidnightGetsADayAdded)
{
    LiveSessionInfo.StartTime = Day - 20 * Second;
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    lap(car, 10 * Second, 30 * Second); // SF at 23:59:50, T1 at 00:00:20
    EXPECT_EQ(car.LapList[1].Sections[0].SectionTime, 30 * Second);
    EXPECT_EQ(rows(u"SectionLog").last().value(u"SectionTime").toLongLong(), 30 * Second);
}

TEST_F(CrossingTest, Issue15ACarFirstSeenMidRaceClosesItsSectionUntimed)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    car.CrossingLap = 3;
    car.Laps = 2;
    cross(car, T1, 300 * Second);
    EXPECT_EQ(car.LapList[3].Sections[0].SectionTime, 0);
    EXPECT_EQ(car.LapList[3].Sections[0].EndTime, (LiveSessionInfo.StartTime + 300 * Second) % Day);
    EXPECT_TRUE(rows(u"SectionLog").isEmpty());
}

TEST_F(CrossingTest, InLapsAreLeftOutByTheLapBeforeLiveAndByTheOwnLapWhenRegenerating)
{
    IgnoreInLapSectionTimes = true;
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    lap(car, 1 * Second, 45 * Second);
    lap(car, 91 * Second, 40 * Second);
    cross(car, SF, 181 * Second);
    // Live: lap 2's S1 counts because lap 1 was a normal lap; lap 1's does not (lap 0 has no status).
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 40 * Second);
    car.LapList[2].LapStatus = QStringLiteral("IN");
    ProcessLineCrossing(car, true);
    EXPECT_EQ(car.BestSections.Sections[0].SectionTime, 45 * Second);
}

TEST_F(CrossingTest, AGreenTimeFarAboveTheAverageStaysOutOfIt)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    car.AverageSections.Sections.setLength(3);
    car.AverageSections.Sections[0].SectionTime = 30 * Second;
    lap(car, 1 * Second, 45 * Second);
    EXPECT_EQ(car.AverageSections.Sections[0].SectionTime, 30 * Second);
    EXPECT_FALSE(ReferenceLap.Sections.isValidIndex(0) && ReferenceLap.Sections[0].SectionTime != 0);
}

TEST_F(CrossingTest, WithoutDatabaseWritingOrHeartbeatTheModelStillMoves)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    WriteToDatabase = false;
    lap(car, 1 * Second, 40 * Second);
    EXPECT_TRUE(rows(u"SectionLog").isEmpty());
    EXPECT_EQ(car.LapList[1].Sections[0].SectionTime, 40 * Second);

    // Before the first heartbeat the crossing goes to the lap count, not the crossing lap.
    LiveSessionInfo.ElapsedSeconds = 0;
    car.Laps = 4;
    cross(car, T1, 200 * Second);
    EXPECT_GT(car.LapList[4].Sections[1].StartTime, 0);
}

TEST_F(CrossingTest, PitLanePassagesAndStints)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    lap(car, 1 * Second, 40 * Second);
    // No heartbeat yet: no passage, but the stint still ends and starts.
    LiveSessionInfo.ElapsedSeconds = 0;
    car.Laps = car.CrossingLap;
    cross(car, PIN, 60 * Second);
    cross(car, POUT, 80 * Second);
    EXPECT_TRUE(car.PitStopList.isEmpty());
    EXPECT_EQ(car.Stints.size(), 2);

    // The car's own flag K or C, or a crossing under K, starts no stint.
    struct Case
    {
        const char *carFlag;
        const char *crossingFlag;
    };
    for (const Case &c : {Case{"K", "G"}, Case{"C", "G"}, Case{"G", "K"}}) {
        const qsizetype stints = car.Stints.size();
        car.TrackStatus = QString::fromLatin1(c.carFlag);
        EndStint(car, 90 * Second);
        cross(car, POUT, 100 * Second, QString::fromLatin1(c.crossingFlag));
        EXPECT_EQ(car.Stints.size(), stints) << c.carFlag << c.crossingFlag;
        StartStint(car, 101 * Second, car.CrossingLap, -1.0, -1);
    }
    car.TrackStatus = QStringLiteral("G");

    // Leaving the pits in the lap the running stint started moves its start there.
    const qsizetype stints = car.Stints.size();
    car.Stints.last().StartLap = car.CrossingLap;
    cross(car, POUT, 120 * Second);
    EXPECT_EQ(car.Stints.size(), stints);
    EXPECT_EQ(car.Stints.last().StartTime, 120 * Second);
}

TEST_F(CrossingTest, APitLaneTimeFromStampsLongerThanTheSessionIsNoTime)
{
    LiveSessionInfo.StartTime = Day - 20 * Second;
    LiveSessionInfo.ElapsedSeconds = 100;
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    lap(car, 1 * Second, 5 * Second);
    TCrossingInfo &in = store(car, PIN, 10 * Second);
    in.TimeStamp -= 1.0; // a stamp a day off
    ProcessLineCrossing(car, false);
    cross(car, POUT, 30 * Second); // after midnight: the times of day do not tell
    ASSERT_EQ(car.PitStopList.size(), 1);
    EXPECT_EQ(car.PitStopList[0].SectionTime, 0);
}

} // namespace
