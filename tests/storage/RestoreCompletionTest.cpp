/*
 * Checks the last steps of a restore, which work on the model once rows are loaded: finding the
 * followed car, filling the qualifying order and deriving the lap figures. Each test writes rows
 * for session R1, sets what the model held before, calls restore and reads the globals.
 */
#include "RestoreFixture.h"

namespace {

class RestoreCompletion : public RestoreTest
{
protected:
    void SetUp() override
    {
        // The base set-up opens the database that the session row is then written to.
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 1.0);
    }
};

TEST_F(RestoreCompletion, TheFollowedCarIsFoundOrAdded)
{
    competitor(QStringLiteral("7"));
    lap(QStringLiteral("7"), 1);
    restore();
    EXPECT_EQ(TeamCarIndex, -1);

    // The first name in the list is followed, and the blanks around it do not count.
    FollowedCars = QStringLiteral(" 7 , 9");
    restore();
    EXPECT_EQ(TeamCarIndex, FindCompetitorIndex(QStringLiteral("7")));
    EXPECT_EQ(TeamCar.Number, QStringLiteral("7"));
    EXPECT_EQ(TeamCar.LapList.size(), 21);

    // No table has a row for car 99, so the restore adds it with an empty lap list.
    FollowedCars = QStringLiteral("99");
    restore();
    EXPECT_EQ(TeamCarIndex, FindCompetitorIndex(QStringLiteral("99")));
    EXPECT_EQ(car(QStringLiteral("99")).LapList.size(), 0);
}

TEST_F(RestoreCompletion, AStaleTeamCarNumberHoldsBackNoCar)
{
    // Only the number is left over; FollowedCars is not set. The car's laps and sections must load
    // all the same.
    TeamCar.Number = QStringLiteral("7");
    competitor(QStringLiteral("7"));
    lap(QStringLiteral("7"), 1, {{QStringLiteral("LapTime"), 60000}});
    sectionTime(QStringLiteral("7"), 1, QStringLiteral("S1"), 20000);
    restore();
    EXPECT_EQ(car(QStringLiteral("7")).LapList[1].LapTime, 60000);
    EXPECT_EQ(car(QStringLiteral("7")).LapList[1].Sections[0].SectionTime, 20000);
}

TEST_F(RestoreCompletion, QualifyingSlotsSortedLapsAndTheSecondBestLap)
{
    competitor(QStringLiteral("7"), {{QStringLiteral("QualifyingPosition"), 3}});
    competitor(QStringLiteral("8"), {{QStringLiteral("QualifyingPosition"), 3}});
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 3}, {QStringLiteral("FastTime"), 59000}});
    lap(QStringLiteral("7"), 1, {{QStringLiteral("LapTime"), 61000}});
    lap(QStringLiteral("7"), 2, {{QStringLiteral("LapTime"), 59000}});
    lap(QStringLiteral("7"), 3, {{QStringLiteral("LapTime"), 60000}});
    restore();
    ASSERT_GE(QualifyingOrder.size(), 4);
    EXPECT_EQ(QualifyingOrder[3].Number, QStringLiteral("8")) << "the later car takes a shared slot";
    const TCompetitorInfo &c = car(QStringLiteral("7"));
    EXPECT_EQ(c.TimeOrder.size(), c.LapList.size());
    // By time the order is lap 2 (59000), lap 3 (60000), lap 1 (61000), and Index holds the lap
    // number. The average of the three is 60000.
    EXPECT_EQ(c.TimeOrder[0].Index, 2);
    EXPECT_EQ(c.SecondBestLap, 3);
    EXPECT_EQ(c.SecondBestTime, 60000);
    EXPECT_EQ(c.AverageLapTime, 60000);
}

// The program held the car with a second-best lap before: the restore keeps none of it (issue 183), and makes
// none up when the fast lap is last in time order.
TEST_F(RestoreCompletion, NoSecondBestLapWhenTheFastLapIsLastInOrder)
{
    competitor(QStringLiteral("7"));
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 1}, {QStringLiteral("FastTime"), 4000000}});
    lap(QStringLiteral("7"), 1, {{QStringLiteral("LapTime"), 60000}});
    LiveCompetitors.append(NewCompetitorInfo(QStringLiteral("7"), 7, -1, -1));
    // Lap 4 is not in the log, so a value that survived the restore would show.
    LiveCompetitors[0].SecondBestLap = 4;
    restore();
    EXPECT_EQ(car(QStringLiteral("7")).SecondBestLap, 0);
}

} // namespace
