#include "interchange/reports/SectorQueries.h"

#include "SectorDatabaseFixture.h"
#include "support/QueryPlanWatch.h"

namespace {

TEST(SectorAveragingTest, LapsToAverageAndRoundingHalvesToEven)
{
    struct Case
    {
        const char *laps;
        int count;
        int n;
    };
    const Case cases[] = {{"10", 7, 10}, {" 10 ", 7, 10}, {"50%", 9, 4},  {"50%", 11, 6},
                          {"10%", 4, 0}, {"abc", 5, 1},   {"abc%", 5, 1}, {"25 %", 10, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.laps);
        EXPECT_EQ(AveragedLapCount(QString::fromLatin1(c.laps), c.count), c.n);
    }
    EXPECT_EQ(AverageOfBest({1000, 1001}, 2), 1000);        // 1000.5: to the even tick
    EXPECT_EQ(AverageOfBest({1001, 1002}, 2), 1002);        // 1001.5
    EXPECT_EQ(AverageOfBest({1000, 1001, 1001}, 3), 1001);  // 1000.67
    EXPECT_EQ(AverageOfBest({1000, 2000, 9000}, 10), 4000); // fewer times than laps: all of them
    EXPECT_EQ(AverageOfBest({1000, 2000}, 1), 1000);
    EXPECT_FALSE(AverageOfBest({1000}, 0));
    EXPECT_FALSE(AverageOfBest({}, 3));
}

class SectorQueriesTest : public SectorDatabaseTest
{
};

TEST_F(SectorQueriesTest, SectorTimeRowsKeepToTheLiveSessionsLoggedLapsAndKnownEntries)
{
    addEntry(QStringLiteral("5"), QStringLiteral("V8"));
    addEntry(QStringLiteral("9"), QStringLiteral("V6"), QStringLiteral("Q1"));
    addLap(QStringLiteral("5"), 1, 90000, QStringLiteral("Ann"), 400);
    addLap(QStringLiteral("5"), 2, 91000);
    addLap(QStringLiteral("9"), 1, 89000); // no entry in this session
    addLap(QStringLiteral("5"), 1, 88000, QStringLiteral("Ann"), 0, QStringLiteral("Q1"));
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 31000, QStringLiteral("Ann"), QStringLiteral("Y"),
            1200);
    addTime(QStringLiteral("5"), 2, QStringLiteral("S1"), 30500);
    addTime(QStringLiteral("5"), 3, QStringLiteral("S1"), 30000);          // the lap is not logged
    addTime(QStringLiteral("5"), QVariant(), QStringLiteral("S1"), 29000); // no lap
    addTime(QStringLiteral("5"), 2, QStringLiteral("S1"), 0);              // no time
    addTime(QStringLiteral("5"), 2, QStringLiteral("S2"), 20000);          // another section
    addTime(QStringLiteral("9"), 1, QStringLiteral("S1"), 28000);          // no entry
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 27000, QStringLiteral("Ann"), QStringLiteral("G"),
            0,
            QStringLiteral("Q1")); // the other session

    const QList<SectorTimeRow> rows = SectorTimeRows(db(), QStringLiteral("R1"), QStringLiteral("S1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].sectionTime, 30500);
    EXPECT_EQ(rows[0].lap, 2);
    EXPECT_EQ(rows[1].sectionTime, 31000);
    EXPECT_EQ(rows[1].lapTime, 90000);
    EXPECT_EQ(rows[1].lapTow, 400);
    EXPECT_EQ(rows[1].tow, 1200);
    EXPECT_EQ(rows[1].engine, QStringLiteral("V8"));
    EXPECT_EQ(rows[1].driver, QStringLiteral("Ann"));
    // A name from the feed is a value, never SQL.
    EXPECT_TRUE(SectorTimeRows(db(), QStringLiteral("R1"), QStringLiteral("S1\" OR \"1\"=\"1")).isEmpty());
}

// An export reads the lap log and the section log once each for all its sections; equal times come as they
// were logged, and a lap logged twice gives its section time twice, as the join of the tables does.
TEST_F(SectorQueriesTest, OneReadOfTheLogsServesEverySection_Issue143)
{
    addEntry(QStringLiteral("5"), QStringLiteral("V8"));
    addLap(QStringLiteral("5"), 1, 90000);
    addLap(QStringLiteral("5"), 2, 91000);
    addLap(QStringLiteral("5"), 2, 92000);
    addTime(QStringLiteral("5"), 2, QStringLiteral("S1"), 30000);
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000);
    addTime(QStringLiteral("5"), 1, QStringLiteral("S2"), 20000);
    addTime(QStringLiteral("5"), 1, QStringLiteral("S3"), 25000);

    QueryPlanWatch watch(db());
    const SectorTimeLog log(db(), QStringLiteral("R1"), {QStringLiteral("S1"), QStringLiteral("S2")});
    const QList<SectorTimeRow> first = log.rows(QStringLiteral("S1"));
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].lap, 2);
    EXPECT_EQ(first[0].lapTime, 91000);
    EXPECT_EQ(first[1].lapTime, 92000);
    EXPECT_EQ(first[2].lap, 1);
    EXPECT_EQ(log.rows(QStringLiteral("S2")).size(), 1);
    EXPECT_TRUE(log.rows(QStringLiteral("S3")).isEmpty()); // not asked for

    EXPECT_EQ(watch.statements().filter(QStringLiteral("FROM main.\"SessionLog\"")).size(), 1);
    EXPECT_EQ(watch.statements().filter(QStringLiteral("FROM main.\"SectionLog\"")).size(), 1);
}

TEST_F(SectorQueriesTest, SectorAveragesOfGreenTimesPerCarOrDriver)
{
    addEntry(QStringLiteral("5"), QStringLiteral("V8"));
    addLap(QStringLiteral("5"), 1, 90000, QStringLiteral("Ann"));
    addLap(QStringLiteral("5"), 2, 90000, QStringLiteral("Bo"));
    addLap(QStringLiteral("7"), 1, 90000, QStringLiteral("Cy")); // no entry: no engine
    addLap(QStringLiteral("8"), 1, 90000, QStringLiteral("Di"), 0, QStringLiteral("Q1"));
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 30000, QStringLiteral("Ann"));
    addTime(QStringLiteral("5"), 2, QStringLiteral("S1"), 31001, QStringLiteral("Bo"));
    addTime(QStringLiteral("5"), 3, QStringLiteral("S1"), 29000, QStringLiteral("Bo"), QStringLiteral("Y"));
    addTime(QStringLiteral("5"), QVariant(), QStringLiteral("S1"), 28000, QStringLiteral("Bo"));
    addTime(QStringLiteral("7"), 1, QStringLiteral("S1"), 32000, QStringLiteral("Cy"));
    addTime(QStringLiteral("5"), 1, QStringLiteral("S1"), 10000, QStringLiteral("Ann"), QStringLiteral("G"),
            0, QStringLiteral("Q1"));

    const QList<SectorCar> cars = SectorCarList(db(), QStringLiteral("R1"), false);
    ASSERT_EQ(cars.size(), 3); // car 5 with each of its drivers, car 7; not the other session's car 8
    EXPECT_EQ(cars[0].car, QStringLiteral("5"));
    EXPECT_EQ(cars[2].car, QStringLiteral("7"));
    const QList<SectorAverage> byCar =
        SectorAverages(db(), QStringLiteral("R1"), cars, QStringLiteral("S1"), QStringLiteral("10"), false);
    ASSERT_EQ(byCar.size(), 3);
    EXPECT_EQ(byCar[0].average, 30500); // 30500.5 to the even tick
    EXPECT_EQ(byCar[0].engine, QStringLiteral("V8"));
    EXPECT_EQ(byCar[2].average, 32000);
    EXPECT_TRUE(byCar[2].engine.isEmpty());

    const QList<SectorCar> drivers = SectorCarList(db(), QStringLiteral("R1"), true);
    const QList<SectorAverage> byDriver =
        SectorAverages(db(), QStringLiteral("R1"), drivers, QStringLiteral("S1"), QStringLiteral("10"), true);
    ASSERT_EQ(drivers.size(), 3);
    EXPECT_EQ(drivers[1].driver, QStringLiteral("Bo"));
    EXPECT_EQ(byDriver[0].average, 30000);
    EXPECT_EQ(byDriver[1].average, 31001);
}

// The partial times of lap 0, before a car first crossed the line, are no sector times: a 1.6 s "lap" would
// pull the average far below what the car drives.
TEST_F(SectorQueriesTest, Issue141_AveragesLeaveLapZeroOut)
{
    addLap(QStringLiteral("5"), 1, 90000);
    addLap(QStringLiteral("5"), 2, 90000);
    addTime(QStringLiteral("5"), 0, QStringLiteral("S4"), 1600);
    addTime(QStringLiteral("5"), 1, QStringLiteral("S4"), 26000);
    addTime(QStringLiteral("5"), 2, QStringLiteral("S4"), 26120);
    const QList<SectorAverage> averages =
        SectorAverages(db(), QStringLiteral("R1"), SectorCarList(db(), QStringLiteral("R1"), false),
                       QStringLiteral("S4"), QStringLiteral("10"), false);
    ASSERT_EQ(averages.size(), 1);
    EXPECT_EQ(averages[0].average, 26060);
}

} // namespace
