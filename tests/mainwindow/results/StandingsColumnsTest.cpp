/*
 * Checks the columns for ranks, counts, status and laps down, using the fixture's car and session.
 * The first test sets plain fields and reads them back as text; the second builds a running order
 * and then a class order, because laps down depends on who leads.
 */
#include "ColumnWriterFixture.h"
#include "session/Classes.h"

using StandingsColumnsTest = ColumnWriterFixture;

TEST_F(StandingsColumnsTest, CountsRanksAndStatus)
{
    // The values at both ends of the range: 0 and 65535 stand for no rank and print nothing, while
    // 1 and 65534 are real ranks.
    const std::vector<std::pair<int, QString>> ranks{{0, ""}, {65535, ""}, {1, "1"}, {65534, "65534"}};
    for (const auto &[rank, expected] : ranks) {
        car.OverallRank = rank;
        EXPECT_EQ(write("OR"), expected) << rank;
    }
    EXPECT_EQ(write("LLR"), "-");
    car.LastLapRank = 3;
    EXPECT_EQ(write("LLR"), "3");

    car.LapsLed = 12;
    car.StartPosition = 4;
    car.RacePassesTotal = 9;
    car.Status = QStringLiteral("In Pit");
    car.TrackStatus = QStringLiteral("Y");
    EXPECT_EQ(write("Led"), "12");
    EXPECT_EQ(write("St"), "4");
    EXPECT_EQ(write("Passes"), "9");
    EXPECT_EQ(write("Status"), "In Pit");
    EXPECT_EQ(write("Flag"), "Y");

    car.Laps = 150;
    car.CarLapsToGo = 60;
    EXPECT_EQ(write("L2G"), "60");
    EXPECT_EQ(write("MaxL"), "210");
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TotalLaps = 200;
    // In a race with a known distance the total replaces the sum 150 + 60 = 210.
    EXPECT_EQ(write("MaxL"), "200");
}

TEST_F(StandingsColumnsTest, LapsDownOnlyInARaceWithALeader)
{
    rankCars({"1", "2", "3"});
    session.RunType = QStringLiteral("P");
    EXPECT_EQ(write("LD"), "---");
    session.RunType = QStringLiteral("R");
    EXPECT_EQ(write("LapsDown"), "0");
    car.LapsBLeader = 2;
    EXPECT_EQ(write("LD"), "2");

    // Car 3 leads class B with 10 laps; the car runs in class B behind it on the road with one lap less.
    const qint32 classB = FindClass(QStringLiteral("B"), true);
    ClassLeaders[classB].LeaderIndex = 2;
    LiveCompetitors[2].Laps = 10;
    LiveCompetitors[2].Telemetry.LastTimeLineIndex = 3;
    car.ClassNr = classB;
    car.Laps = 9;
    car.Telemetry.LastTimeLineIndex = 2;
    results.options().excludeOtherClasses = true;
    // Measured against the class leader it is 10 - 9 = 1; LapsBLeader still holds 2 and is not
    // used.
    EXPECT_EQ(write("LD"), "1");
    car.Laps = 10;
    EXPECT_EQ(write("LD"), "0");

    // Slot 0 holds no car, so a length of 1 means there is no leader.
    ResultsOrder.setLength(1);
    EXPECT_EQ(write("LD"), "---");
}
