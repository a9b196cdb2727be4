/*
 * Checks the database row and the stored crossing that a line crossing produces: time of day,
 * leader lap and times to the line. The tests set the session clock and the car's times, send a
 * crossing and read back the last row. The final two show that the model moves on even when no row
 * is written.
 */
#include "LineCrossingFixture.h"

namespace {

TEST_F(LineCrossingTest, TimeOfDayAndStampOfTheCrossing)
{
    session.StartDate = 46166;
    session.StartTime = 10 * 3600 * 1000; // 10:00
    session.TimeOfDayTicks = 4242;
    // With no readable time the row takes the session's clock, 4242, instead of start time plus
    // elapsed time.
    process(crossing("5", "T1", 0x7FFFFFFF).replace("7FFFFFFF", "ZZ")); // unreadable: elapsed 0
    cross("5", "T1", 10 * 60 * 1000);

    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].value(u"TOD").toLongLong(), 4242);
    EXPECT_EQ(logged[1].value(u"TOD").toLongLong(), (10 * 3600 + 600) * 1000);
    const TCrossingInfo &stored = car("5").LapList[0].Crossings[line("T1")];
    // The stamp counts in days: 10:10 is 36600 seconds, so about 0.4236 is added to the start
    // date.
    EXPECT_NEAR(stored.TimeStamp, 46166 + (10 * 3600 + 600) / 86400.0, 1e-9);
    EXPECT_EQ(stored.Lap, 0);
    EXPECT_EQ(stored.TimeLine, "T1");
}

TEST_F(LineCrossingTest, LeaderLapOfTheCrossing)
{
    // The leader completed lap 3 at 48000 and lap 4 at 95000, with three cars on each lap.
    LapOrderTable.setLength(6);
    for (const auto &[lap, elapsed] : {std::pair{3, 48000}, std::pair{4, 95000}}) {
        // Entry 1 of a lap is the leader, so three cars need four entries.
        LapOrderTable[lap].setLength(4);
        LapOrderTable[lap][1].ElapsedTime = elapsed;
    }
    session.LeaderLap = 12;
    const struct
    {
        int crossingLap;
        qint64 carElapsed;
        int leaderLap;
    } cases[] = {
        {3, 100000, 4}, // a crossing of an earlier lap than the car's current one: the leader was on lap 4
        {11, 0, 12},
        {13, 0, 13},
    };
    // 50000 lies between the leader's times for laps 3 and 4, which puts the leader on lap 4. The
    // other two cases take the larger of the session's 12 and the car's own lap.
    qint64 t = 50000;
    for (const auto &c : cases) {
        TCompetitorInfo &car5 = car("5");
        car5.CrossingLap = c.crossingLap;
        car5.ElapsedTime = c.carElapsed;
        cross("5", "T1", t);
        EXPECT_EQ(crossingRows().last().value(u"LeaderLap").toInt(), c.leaderLap) << c.crossingLap;
        t += 100000;
    }
}

TEST_F(LineCrossingTest, TimeToLineAndQualifyingTimeToLine)
{
    for (int qTime : {0, 90000}) {
        TCompetitorInfo &c = car("5");
        c.QTime = qTime;
        c.LapStartTime = 100000;
        c.LastLineTime = 0;
        // With a QTime of 90000 the crossing is at 220000, which is 120000 after the lap start;
        // the qualifying time adds QTime once more and gives 210000.
        cross("5", "T1", 130000 + qTime);
        const DbRow row = crossingRows().last();
        EXPECT_EQ(row.value(u"TimeToLine").toLongLong(), 30000 + qTime);
        EXPECT_EQ(row.value(u"QTimeToLine").toLongLong(), 30000 + 2 * qTime);
    }
}

TEST_F(LineCrossingTest, NoRowWithoutDatabaseWritingYetTheCarMoves)
{
    WriteToDatabase = false;
    cross("5", "T1", 1000);
    EXPECT_TRUE(crossingRows().isEmpty());
    EXPECT_EQ(car("5").Telemetry.LastLine, "T1");
}

TEST_F(LineCrossingTest, RowTheTableRefusesIsLoggedAndTheCrossingGoesOn)
{
    // 1000 minus this start is above 4294967296, more than 32 bits can hold.
    car("5").LapStartTime = -0x100000000LL; // a time to line beyond the 32-bit column
    cross("5", "T1", 1000);
    EXPECT_TRUE(crossingRows().isEmpty());
    EXPECT_EQ(car("5").Telemetry.LastLine, "T1");
    EXPECT_EQ(TimelineCrossings[line("T1")].LastCrossing, 1);
}

} // namespace
