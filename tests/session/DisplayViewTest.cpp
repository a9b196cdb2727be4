/*
 * Checks how the display variables are pointed at the live session data or at the replay copy, and
 * how refreshing one car works out its green average, its laps to go and, for the leader, the
 * projected finish. The tests fill the live globals with hand-made cars and session figures, run
 * the refresh and read the results back from the same globals. Those globals outlive a test, so
 * the fixture resets them before and after. Where several cars run together, a results order is
 * set up first, because the expected values depend on who leads.
 */
#include "session/DisplayView.h"

#include "session/ModelSettings.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

class DisplayViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        // One tick per millisecond makes a lap of 100000 ticks last 100 s, and the worked figures
        // below rest on that. It has to follow the reset, which would otherwise undo it.
        LiveSessionInfo.TicksPerMs = 1;
    }
    void TearDown() override { ResetModelGlobals(); }

    // A car that completed `laps` laps of `lapTime` ticks under `flag`, its lap list one entry longer.
    static TCompetitorInfo car(const QString &number, int laps, int64_t lapTime, int64_t elapsed,
                               const QString &flag = QStringLiteral("G"))
    {
        TCompetitorInfo c = NewCompetitorInfo(number, -1, -1, 0);
        c.Laps = laps;
        c.LapTime = lapTime;
        c.ElapsedTime = elapsed;
        c.TrackStatus = flag;
        // Entries are indexed by lap number, so 10 laps need entries 0 to 10. The loop fills entry
        // 0 too.
        c.LapList.setLength(laps + 1);
        for (int k = 0; k <= laps; ++k) {
            c.LapList[k].LapTime = lapTime;
            c.LapList[k].TrackStatus = flag;
            c.LapList[k].LapStatus = QStringLiteral("T");
        }
        return c;
    }

    // A length of 0 gives a lap-based session and 0 total laps means no race length is known. Only
    // the session flag is set to green here; a car carries its own flag.
    static void timedSession(double lengthSeconds, int32_t lapsToGo, int32_t totalLaps)
    {
        LiveSessionInfo.SessionLengthSeconds = lengthSeconds;
        LiveSessionInfo.LapsToGo = lapsToGo;
        LiveSessionInfo.TotalLaps = totalLaps;
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
    }

    static void order(std::initializer_list<int32_t> indices)
    {
        // Cars start at slot 1, so the array is one longer than the number of cars: order({0, 1,
        // 2, 3}) makes 5 entries and gives ranks 1 to 4. The cars must already be in
        // LiveCompetitors, because their ranks are written here as well.
        ResultsOrder.setLength(qsizetype(indices.size()) + 1);
        int slot = 1;
        for (int32_t index : indices) {
            ResultsOrder[slot].Index = index;
            LiveCompetitors[index].Rank = slot++;
        }
    }
};

TEST_F(DisplayViewTest, ViewRefersToTheLiveListsAndSwitchesToTheReplayCopy)
{
    LiveCompetitors.append(car(QStringLiteral("7"), 0, 0, -1));
    SelectDisplayView();
    ASSERT_TRUE(DisplayCompetitors.refersTo(LiveCompetitors));
    DisplayCompetitors[0].Rank = 4;
    EXPECT_EQ(LiveCompetitors[0].Rank, 4);
    // A car added after the refresh is seen at once: the view holds the variable, not a copy of the list.
    LiveCompetitors.append(car(QStringLiteral("8"), 0, 0, -1));
    EXPECT_EQ(DisplayCompetitors.size(), 2);

    ReplayState.Active = true;
    // The replay gets a list of its own. With a shared one, the rank of 9 written through the view
    // further down would also show up in the live car.
    ReplayState.Competitors = LiveCompetitors.copy();
    ReplayState.SessionInfo.SessionCode = QStringLiteral("OLD");
    SelectDisplayView();
    EXPECT_TRUE(DisplayCompetitors.refersTo(ReplayState.Competitors));
    EXPECT_EQ(DisplaySessionInfo.SessionCode, QStringLiteral("OLD"));
    // An order rebuilt through the view lands in the replay copy's results order, not in the live one.
    DisplayOrder->setLength(3);
    EXPECT_EQ(ReplayState.Orders[0].size(), 3);
    EXPECT_TRUE(ResultsOrder.isEmpty());
    DisplayCompetitors[1].Rank = 9;
    EXPECT_EQ(LiveCompetitors[1].Rank, 0);

    ReplayState.Active = false;
    SelectDisplayView();
    EXPECT_TRUE(DisplayOrder.refersTo(ResultsOrder));
}

TEST_F(DisplayViewTest, CarWithoutLapsKeepsItsValuesButTheViewIsRefreshed)
{
    timedSession(3600, 0, 0);
    LiveCompetitors.append(car(QStringLiteral("7"), 0, 100000, -1));
    LiveCompetitors[0].CarLapsToGo = 12;
    LiveSessionInfo.LeaderLapsToGo = 5;
    ReplayState.Active = true;
    ReplayState.SessionInfo = LiveSessionInfo;
    // SelectDisplayView is not called here on purpose of the check below: the refresh itself has
    // to move the view to the replay, even though a car without laps gets no new figures.
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, 12);
    EXPECT_TRUE(DisplayCompetitors.refersTo(ReplayState.Competitors));
    EXPECT_EQ(ReplayState.SessionInfo.LeaderLapsToGo, 5);
}

TEST_F(DisplayViewTest, LapsToGoRules)
{
    struct Case
    {
        const char *name;
        double sessionLength;
        int32_t lapsToGo;
        int32_t totalLaps;
        const char *flag;
        int32_t expected;
    };
    // A car with 10 green laps of 100 s, 1000 s into the session.
    const Case cases[] = {
        {"lap based, no laps to go known", 0, 99999, 50, "G", 0},
        {"lap based, no race length", 60, 8, 0, "G", 8},
        {"lap based, race length", 0, 30, 25, "G", 15},
        {"timed, open end", 3600, 0, 0, "G", 27},
        {"timed, laps to go caps", 3600, 20, 0, "G", 20},
        {"timed, checkered", 3600, 0, 0, "K", 0},
    };
    // Each case starts from empty globals; without the reset, index 0 would still be the car of
    // the first case. Timed example: 3600000 - 1000000 leaves 2600000 ticks, which is 26 laps of
    // 100000, plus the lap under way = 27. With a race length of 25 laps, 25 - 10 = 15 wins over
    // the 30 laps to go.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        timedSession(c.sessionLength, c.lapsToGo, c.totalLaps);
        LiveCompetitors.append(car(QStringLiteral("7"), 10, 100000, 1000000));
        // Only the car's current flag changes, after its laps were built as green. The green
        // average therefore stays available, and the 0 of the checkered case comes from the flag
        // alone.
        LiveCompetitors[0].TrackStatus = QString::fromLatin1(c.flag);
        RefreshDisplayState(LiveCompetitors[0]);
        EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, c.expected);
    }
}

TEST_F(DisplayViewTest, FastestLapStandsInWithoutGreenLaps)
{
    timedSession(3600, 0, 0);
    LiveCompetitors.append(car(QStringLiteral("7"), 10, 100000, 1000000, QStringLiteral("Y")));
    // Ten yellow laps give no green average, so the fastest lap is the divisor. The car's LapTime
    // of 100000 is not used: it would give 27 instead of 21.
    LiveCompetitors[0].FastTime = 130000;
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].GreenAverageLapTime, 0);
    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, 21); // trunc(2600000 / 130000) + 1

    // A projection beyond the 32-bit range saturates.
    LiveCompetitors[0].FastTime = 1;
    // 1e12 s is 1e15 ticks, and at one tick per lap that is far more laps than 32 bits can hold.
    LiveSessionInfo.SessionLengthSeconds = 1e12;
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, std::numeric_limits<int32_t>::max());
}

TEST_F(DisplayViewTest, GreenAverageCountsGreenPairsAndRoundsHalfToEven)
{
    timedSession(0, 10, 0);
    TCompetitorInfo c = car(QStringLiteral("7"), 5, 100000, 500000);
    c.LapList[5].LapTime = 100001;
    c.LapList[4].LapTime = 100000;
    c.LapList[3].TrackStatus = QStringLiteral("Y"); // lap 3 is yellow: neither 3 nor 4 (after a yellow) count
    c.LapList[2].LapTime = 90000;
    LiveCompetitors.append(c);
    // The average is taken from the newest laps backwards until this many have counted. Stopping
    // after two laps without skipping any would take laps 5 and 4 and give 100000 instead of
    // 95000.
    LapsToAverage = 2;
    RefreshDisplayState(LiveCompetitors[0]);
    // Laps 5 and 2 count: (100001 + 90000) / 2 = 95000.5, rounded to the even 95000.
    EXPECT_EQ(LiveCompetitors[0].GreenAverageLapTime, 95000);

    LapsToAverage = 1;
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].GreenAverageLapTime, 100001);
}

TEST_F(DisplayViewTest, LapListAsLongAsLapsIsReadWithinItsEnd)
{
    timedSession(3600, 0, 0);
    TCompetitorInfo c = car(QStringLiteral("7"), 4, 100000, 400000);
    // Laps is 4 but the last valid index is 3, so the walk back from the newest lap must start
    // within the list. The three green laps that remain still give the average of 100000.
    c.LapList.setLength(4); // entries 0..3: lap 4 has no entry yet
    LiveCompetitors.append(c);
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].GreenAverageLapTime, 100000);
    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, 33); // trunc(3200000 / 100000) + 1
}

TEST_F(DisplayViewTest, LeaderProjectsTheFinishForTheCarsBehind)
{
    timedSession(3600, 50, 0);
    LiveCompetitors.append(car(QStringLiteral("1"), 10, 100000, 1000000));
    LiveCompetitors.append(car(QStringLiteral("2"), 10, 110000, 950000)); // 50 s behind: same lap
    LiveCompetitors.append(car(QStringLiteral("3"), 9, 110000, 850000));  // 150 s behind: a lap down
    LiveCompetitors.append(car(QStringLiteral("4"), 9, 110000, 840000, QStringLiteral("Y")));
    // Refreshing the leader projects the other cars from the averages already stored in them, so
    // these are filled in by hand. The fourth car keeps an average of 0 and is skipped, as there
    // is nothing to divide by.
    LiveCompetitors[1].GreenAverageLapTime = 110000;
    LiveCompetitors[2].GreenAverageLapTime = 110000;
    LiveCompetitors[3].CarLapsToGo = 77; // no green average: left alone
    order({0, 1, 2, 3});

    RefreshDisplayState(LiveCompetitors[0]);

    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, 27);
    EXPECT_EQ(LeaderAverageLapTime, 100000);
    EXPECT_EQ(LiveSessionInfo.LeaderLapsToGo, 27);
    EXPECT_DOUBLE_EQ(LiveSessionInfo.ProjectedFinishSeconds, 3700.0); // (27 x 100 s + 1000 s)
    EXPECT_EQ(LiveCompetitors[1].CarLapsToGo, 26); // trunc((3700000 - 950000) / 110000) + 1
    // The lapped car is projected from 1000000 and not from its own 850000, which would give
    // trunc(2850000 / 110000) + 1 = 26.
    EXPECT_EQ(LiveCompetitors[2].CarLapsToGo, 25); // trunc((3700000 - 1000000) / 110000) + 1
    EXPECT_EQ(LiveCompetitors[3].CarLapsToGo, 77);

    // A car behind refreshed on its own runs to the leader's projected finish.
    LiveCompetitors[2].ElapsedTime = 900000;
    RefreshDisplayState(LiveCompetitors[2]);
    EXPECT_EQ(LiveCompetitors[2].CarLapsToGo, 26); // trunc((3700000 - 900000) / 110000) + 1
}

TEST_F(DisplayViewTest, TeamCarUsesItsCustomAverage)
{
    timedSession(3600, 50, 40);
    LiveCompetitors.append(car(QStringLiteral("5"), 10, 100000, 1000000));
    LiveCompetitors[0].CustomAverageLapTime = 200000;
    // The team car is a separate record, so it is assigned after the custom average is set and
    // both hold 200000. The green average of 100000 would give 27 laps instead of 14.
    TeamCar = LiveCompetitors[0];
    RefreshDisplayState(LiveCompetitors[0]);
    EXPECT_EQ(LiveCompetitors[0].CarLapsToGo, 14); // min(40 - 10, trunc(2600000 / 200000) + 1)
}

TEST_F(DisplayViewTest, ClearCompetitorsLeavesOneEmptySlotInTheTwoMainOrders)
{
    // The two runs start from different lengths, empty orders and orders of two entries, and must
    // both end at one entry, the slot 0 that stays ahead of the first car.
    for (bool withCars : {false, true}) {
        SCOPED_TRACE(withCars);
        ResetModelGlobals();
        if (withCars) {
            LiveCompetitors.append(car(QStringLiteral("7"), 3, 100000, 300000));
            ClassLeaders.setLength(2);
            order({0});
            BestTimeOrder = ResultsOrder.copy();
        }
        TeamCar = withCars ? LiveCompetitors[0] : TCompetitorInfo{};
        ClearCompetitors();
        EXPECT_TRUE(LiveCompetitors.isEmpty());
        EXPECT_TRUE(DisplayCompetitors.isEmpty());
        EXPECT_TRUE(ClassLeaders.isEmpty());
        EXPECT_EQ(ResultsOrder.size(), 1);
        EXPECT_EQ(BestTimeOrder.size(), 1);
        // A copy taken before keeps its laps: nothing is freed under it.
        EXPECT_EQ(TeamCar.LapList.size(), withCars ? 4 : 0);
    }
}

// Class leaders belong to the session: resetting the session information has to empty them along
// with the session code, or the next session would start with the old classes.
TEST_F(DisplayViewTest, SessionResetEmptiesTheClasses)
{
    ClassLeaders.setLength(3);
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    ResetSessionInfo();
    EXPECT_TRUE(ClassLeaders.isEmpty());
    EXPECT_TRUE(LiveSessionInfo.SessionCode.isEmpty());
}

} // namespace
