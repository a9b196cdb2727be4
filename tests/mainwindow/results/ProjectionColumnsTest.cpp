#include "ColumnWriterFixture.h"

// Ten ticks per millisecond, three decimals, a 2.5-mile track; car 7 runs its lap at 40.100 s projected
// against its own best of 40.300 s.
class ProjectionColumnsTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        ResultsDigits = 3;
        HoldTime = 50000;
        LiveSessionInfo.TicksPerMs = 10;
        LiveSessionInfo.TrackLength = 2.5;
        session = LiveSessionInfo;
        car.Status = QStringLiteral("Active");
        car.ProjectedLapTime = 401000;
        car.FastLapTimes.LapTime = 403000;
        car.FastTime = 403000;
        car.LapTime = 405000;
    }
};

TEST_F(ProjectionColumnsTest, LastLapJustAfterTheLineThenTheMarkedProjection)
{
    car.TOD = 1000000;
    session.TimeOfDayTicks = car.TOD + 30000; // 3 s after the crossing
    EXPECT_EQ(write("Proj."), "40.500");
    session.TimeOfDayTicks = car.TOD + 60000;
    EXPECT_EQ(write("Proj."), "*40.100");

    rankCars({"1"});
    LiveCompetitors[0].FastTime = 402000;
    EXPECT_EQ(write("Proj."), "**40.100");
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("Proj."), "**224.439");
    LiveCompetitors[0].FastTime = 400000; // the leader is faster: only the own best is beaten
    EXPECT_EQ(write("Proj."), "*224.439");

    session.TimeOfDayTicks = car.TOD + 30000;
    EXPECT_EQ(write("Proj."), "222.222");
    car.LapTime = 0;
    EXPECT_EQ(write("Proj."), "");
}

TEST_F(ProjectionColumnsTest, NoProjectionShowsNothing)
{
    car.FastLapTimes.LapTime = 0;
    car.FastTime = 0;
    EXPECT_EQ(write("Proj."), "40.100");
    car.ProjectedLapTime = 36000000; // an hour at ten ticks per millisecond
    EXPECT_EQ(write("Proj."), "");
    car.ProjectedLapTime = -1;
    EXPECT_EQ(write("Proj."), "");
    car.ProjectedLapTime = 401000;
    car.Status = QStringLiteral("In Pit");
    EXPECT_EQ(write("Proj."), "");
}

TEST_F(ProjectionColumnsTest, ProjectedPlaces)
{
    struct Case
    {
        const char *status;
        qint32 rank, projected, liveRank;
        const char *text;
    };
    const Case cases[] = {
        {"In Pit", 5, 3, 0, "*3"},    {"In Pit", 2, 3, 0, "3"},  {"In Pit", 5, 0, 0, ""},
        {"Off-Track", 5, 3, 0, ""}, {"Active", 4, 6, 0, "6"},  {"Active", 4, 2, 0, "*2"},
        {"Active", 4, 0, 3, "3"},     {"Active", 4, 0, 0, ""},
    };
    for (const Case &c : cases) {
        car.Status = QString::fromLatin1(c.status);
        car.Rank = c.rank;
        car.ProjectedRank = c.projected;
        car.LiveRank = c.liveRank;
        EXPECT_EQ(write("P+"), c.text) << c.status << ' ' << c.rank << ' ' << c.projected;
    }

    // In oval qualifying the place on the run: the live rank, else the place at the latest line, else "-".
    session.RunType = QStringLiteral("Q");
    Track.Venue = QStringLiteral("O");
    car.Status = QStringLiteral("Active");
    car.ProjectedRank = 2;
    car.LiveRank = 0;
    car.ProjectedCrossingRank = -1;
    EXPECT_EQ(write("P+"), "-");
    EXPECT_EQ(write("PIC+"), "-");
    car.ProjectedCrossingRank = 4;
    EXPECT_EQ(write("P+"), "4");
    car.LiveRank = 3;
    EXPECT_EQ(write("PIC+"), "3");
}

TEST_F(ProjectionColumnsTest, ProjectedPlaceInClass)
{
    // Class A holds the cars in places 1, 3 and 5, class B those in 2 and 4.
    addCars({"1", "2", "3", "4", "5"});
    for (int i = 0; i < 5; ++i) {
        LiveCompetitors[i].Rank = i + 1;
        LiveCompetitors[i].ClassNr = i % 2;
    }
    SelectDisplayView();
    car = LiveCompetitors[4];
    car.ClassRank = 3;
    car.ProjectedRank = 2;
    EXPECT_EQ(write("PIC+"), "*2");
    car.ProjectedRank = 4;
    EXPECT_EQ(write("PIC+"), "3");

    // The class leader dropping to third falls behind the class car now third.
    car = LiveCompetitors[0];
    car.ClassRank = 1;
    car.ProjectedRank = 3;
    EXPECT_EQ(write("PIC+"), "2");
    car.ProjectedRank = 0;
    EXPECT_EQ(write("PIC+"), "");
}

TEST_F(ProjectionColumnsTest, LiveProjectedPlace)
{
    car.Rank = 4;
    const std::pair<qint32, const char *> cases[] = {{6, "-6"}, {2, "*2"}, {4, "4"}, {0, ""}};
    for (const auto &[projected, text] : cases) {
        car.ProjectedOrderRank = projected;
        EXPECT_EQ(write("LP+"), text) << projected;
    }
    car.Rank = 0;
    car.ProjectedOrderRank = 3;
    EXPECT_EQ(write("LP+"), "3");
}
