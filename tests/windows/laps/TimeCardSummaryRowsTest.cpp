/*
 * Checks the summary rows WriteSummaryRows puts in a time card table: three reference laps (best
 * theoretical, the leader's theoretical, the leader's best) and the car's difference to each.
 * SetUp fills the global model with three cars, a test may change it, summarize writes the rows
 * for car 12, and summary finds a row by its code. Model times are milliseconds and table times
 * seconds, so 80000 reads back as 80.0.
 */
#include "mainwindow/DisplaySettings.h"
#include "windows/laps/TimeCardFixture.h"

namespace {

// Car 12 compared with the session's best theoretical lap and with leader 7 (car 5 leads class 1).
class TimeCardSummaryRowsTest : public TimeCardFixture
{
protected:
    // The order of the addCar calls fixes the indexes used below: 0 is car 7, 1 is car 12, 2 is
    // car 5.
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        TimeCardFixture::addCar(QStringLiteral("7"), 1);
        TimeCardFixture::addCar(QStringLiteral("12"), 1);
        TimeCardFixture::addCar(QStringLiteral("5"), 1);
        theoretical(TheoreticalBestLap, 80000, {38000, 40000, 2000});
        theoretical(LiveCompetitors[0].BestSections, 82000, {39000, 41000, 2000});
        theoretical(LiveCompetitors[1].BestSections, 84000, {37000, 45000, 2000});
        theoretical(LiveCompetitors[2].BestSections, 86000, {40000, 44000, 2000});
        theoretical(LiveCompetitors[0].FastLapTimes, 85000, {40000, 43000, 2000});
        theoretical(LiveCompetitors[1].FastLapTimes, 88000, {41000, 45000, 2000});
        LiveCompetitors[0].FastLapTimes.Driver = QStringLiteral("Lee Leader");
        LiveCompetitors[0].FastLapTimes.Lap = 1;
        LiveCompetitors[0].FastLapTimes.TrackStatus = QStringLiteral("G");
        LiveCompetitors[0].Rank = 1;
        LiveCompetitors[2].Rank = 4;
        LiveCompetitors[2].TeamName = QStringLiteral("Blue");
        ResultsOrder.setLength(3);
        // Places count from 1, so slot 0 is left alone and ResultsOrder[1] is the leader, car 7.
        ResultsOrder[1].Index = 0;
        ResultsOrder[2].Index = 1;
        ClassLeaders.setLength(2);
        ClassLeaders[1].LeaderIndex = 2;
    }
    void TearDown() override
    {
        // A global, put back so that the filter set by one test does not reach the next.
        ExcludeOtherClasses = false;
        TimeCardFixture::TearDown();
    }

    static void theoretical(TLapTimes &lap, qint64 time, std::initializer_list<qint64> sections)
    {
        lap.LapTime = time;
        // Emptied first, so that a second call on the same lap replaces its sections, as the late
        // race test needs.
        lap.Sections.setLength(0);
        for (qint64 section : sections) {
            TSectionTimes entry;
            entry.SectionTime = section;
            lap.Sections.append(entry);
        }
    }

    void summarize()
    {
        const TimeCardFields fields(table, Track);
        WriteSummaryRows(table, fields, LiveCompetitors[1]);
    }
    int summary(const char *code) const
    {
        return table.locate({table.fieldIndex(u"Car")}, {QString::fromLatin1(code)});
    }
};

} // namespace

TEST_F(TimeCardSummaryRowsTest, RowsCompareTheCarWithTheBestTheoreticalLapAndTheLeader)
{
    summarize();
    // The second call must rewrite the rows of the first: six rows, not twelve.
    summarize();
    ASSERT_EQ(table.rowCount(), 6);
    struct Case
    {
        const char *code, *driver;
        double lapTime, s1;
    };
    // Differences are car minus reference: VsTL has 84.0 - 80.0 = 4.0 for the lap and 37.0 - 38.0
    // = -1.0 for S1, so a negative time means car 12 is faster.
    const Case cases[] = {
        {"BTL", "Best Theoretical", 80.0, 38.0}, {"VsTL", "Vs. Best Theoret", 4.0, -1.0},
        {"P1TL", "#7 - Team 7", 82.0, 39.0},     {"VsP1TL", "Vs. P1 Theoretic", 2.0, -2.0},
        {"P1BL", "Lee Leader", 85.0, 40.0},      {"VsP1BL", "Vs. P1 Best Lap", 3.0, 1.0},
    };
    for (const Case &c : cases) {
        const int row = summary(c.code);
        EXPECT_EQ(value(row, "Driver").toString(), c.driver) << c.code;
        EXPECT_DOUBLE_EQ(value(row, "LapTime").toDouble(), c.lapTime) << c.code;
        EXPECT_DOUBLE_EQ(value(row, "S1").toDouble(), c.s1) << c.code;
        EXPECT_DOUBLE_EQ(value(row, "T1").toDouble(), c.code[0] == 'V' ? 0.0 : 2.0) << c.code; // always times
    }
    EXPECT_EQ(value(summary("P1BL"), "P").toString(), "1");
    EXPECT_EQ(value(summary("P1BL"), "Lap").toInt(), 1);
    EXPECT_EQ(value(summary("P1BL"), "Flag").toString(), "G");
    EXPECT_DOUBLE_EQ(value(summary("BTL"), "Speed").toDouble(), 2.0 / 80000 * 3600000);
    // Speeds are subtracted the other way round, reference minus car: 90.0 - 85.71 is about 4.29,
    // positive for a slower car.
    EXPECT_DOUBLE_EQ(value(summary("VsTL"), "Speed").toDouble(), 2.0 * (1.0 / 80000 - 1.0 / 84000) * 3600000);
    // Summary speeds are never converted.
    LiveSessionInfo.Metric = true;
    summarize();
    EXPECT_DOUBLE_EQ(value(summary("BTL"), "Speed").toDouble(), 2.0 / 80000 * 3600000);
}

TEST_F(TimeCardSummaryRowsTest, TheLeaderIsTheTeamCarsClassLeaderWhileOtherClassesAreLeftOut)
{
    ExcludeOtherClasses = true;
    // Class 1 leads through ClassLeaders[1] to index 2, car 5, although ResultsOrder still puts
    // car 7 first.
    TeamCar.ClassNr = 1;
    summarize();
    EXPECT_EQ(value(summary("P1TL"), "Driver").toString(), "#5 - Blue");
    EXPECT_EQ(value(summary("P1TL"), "P").toString(), "4");
    EXPECT_DOUBLE_EQ(value(summary("P1TL"), "LapTime").toDouble(), 86.0);
}

TEST_F(TimeCardSummaryRowsTest, WithoutALeaderOnlyTheTheoreticalRowsAreWritten)
{
    // Slot 0 alone remains, so there is no first place and the four P1 rows are left out.
    ResultsOrder.setLength(1);
    summarize();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_GE(summary("BTL"), 0);
    EXPECT_GE(summary("VsTL"), 0);
}

// In a race the program joined late the ranking gives a record without a time one hour: the leader's best
// lap, driven before the program joined, is the feed's time, and the team car's theoretical lap is none.
TEST_F(TimeCardSummaryRowsTest, ARaceJoinedLateComparesNoHourAndNoneAsNoTime_Issue177)
{
    const qint64 hour = 3600000;
    theoretical(LiveCompetitors[0].FastLapTimes, hour, {hour, hour, hour});
    // These replace the hour in FastLapTimes: P1BL shows 84.0 from lap 3, and car 12's best of
    // 88.0 gives a difference of 4.0.
    LiveCompetitors[0].FastTime = 84000;
    LiveCompetitors[0].FastLap = 3;
    // S2 alone keeps a real time, so its differences, 45.0 - 40.0 and 45.0 - 41.0, can still be
    // formed.
    theoretical(LiveCompetitors[1].BestSections, hour, {hour, 45000, hour});
    summarize();

    EXPECT_DOUBLE_EQ(value(summary("P1BL"), "LapTime").toDouble(), 84.0);
    EXPECT_EQ(value(summary("P1BL"), "Lap").toInt(), 3);
    EXPECT_FALSE(value(summary("P1BL"), "S1").isValid());
    EXPECT_DOUBLE_EQ(value(summary("VsP1BL"), "LapTime").toDouble(), 4.0);
    for (const char *code : {"VsTL", "VsP1TL"}) {
        EXPECT_FALSE(value(summary(code), "LapTime").isValid()) << code;
        EXPECT_FALSE(value(summary(code), "Speed").isValid()) << code;
        EXPECT_FALSE(value(summary(code), "S1").isValid()) << code;
        EXPECT_TRUE(value(summary(code), "S2").isValid()) << code;
    }
}
