/*
 * Puts small fields of cars into the global model, runs BuildRunningOrder on a view of it and
 * checks the order, ranks, gap texts and leader data it writes back. The fixture starts from a
 * green race in progress, and tests change the run type or statuses before they build. Places
 * start at slot 1 of an order, and a slot holds the car's index in the competitor list, not its
 * number. Changed car data or options show up only after another build.
 */
#include "session/RunningOrder.h"

#include "OrderTestModel.h"

namespace {

class RunningOrderTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so it cannot overwrite the race values set below.
        OrderTestModel::SetUp();
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
    }

    // Returns the car inside the live list so that a test can set further fields. Use the
    // reference before adding another car, as the list may move its entries when it grows.
    static TCompetitorInfo &raceCar(const char *number, qint32 laps, qint64 elapsed, qint64 lapTime = 90000)
    {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        car.Laps = laps;
        car.ElapsedTime = elapsed;
        car.LapTime = lapTime;
        return car;
    }

    // Looks a car up by number, because its list index says nothing about its place. An unknown
    // number gives the first car, so the list must not be empty.
    static const TCompetitorInfo &carOf(const char *number)
    {
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (car.Number == QLatin1String(number))
                return car;
        return LiveCompetitors[0];
    }
};

} // namespace

TEST_F(RunningOrderTest, Issue9StartingGridBeforeTheRaceStartsLeavesUnclaimedSlotsEmpty)
{
    // Blanks and lower case in the run type must still be read as a race.
    LiveSessionInfo.RunType = QStringLiteral(" r ");
    LiveSessionInfo.TrackStatus = QStringLiteral("U");
    LiveSessionInfo.SessionStatus = QStringLiteral("Waiting to Begin");
    addCars({"1", "2", "3", "4", "5"});
    LiveCompetitors[0].StartPosition = 3;
    LiveCompetitors[1].StartPosition = 0; // takes its list index + 1
    LiveCompetitors[2].StartPosition = 1;
    LiveCompetitors[3].StartPosition = 1; // same as car 3: the later one holds the slot
    LiveCompetitors[4].StartPosition = 9; // beyond the field
    // A leftover order that is shorter than the field and names car 5 in slot 1. The build must
    // resize it to five places and drop the old entry.
    ResultsOrder.setLength(2);
    ResultsOrder[1].Index = 4;

    BuildRunningOrder(liveView());

    EXPECT_EQ(numbersOf(ResultsOrder), listOf({"4", "2", "1", "-", "-"}));
    EXPECT_EQ(ResultsOrder[4].Index, -1); // unclaimed
    EXPECT_EQ(LiveCompetitors[1].StartPosition, 2);
    // Car 5 keeps its start position as its rank although no slot 9 exists, so a rank here need
    // not match a slot.
    EXPECT_EQ(LiveCompetitors[4].Rank, 9);
    EXPECT_TRUE(LiveCompetitors[0].GapToLeader.isEmpty()); // no gaps on the grid
}

TEST_F(RunningOrderTest, RaceOrderIsHeldWhileTheFirstCarHasNoLap)
{
    raceCar("1", 0, -1);
    raceCar("2", 1, 90000);
    // An order from an earlier build, with car 1 ahead of car 2. Car 2's completed lap would put
    // it first, but the order stays until car 1 has a lap too. Then both have one lap and 90000
    // beats 95000.
    ResultsOrder.setLength(3);
    ResultsOrder[1].Index = 0;
    ResultsOrder[2].Index = 1;

    BuildRunningOrder(liveView());
    EXPECT_EQ(numbersOf(ResultsOrder), listOf({"1", "2"}));

    LiveCompetitors[0].Laps = 1;
    LiveCompetitors[0].ElapsedTime = 95000;
    BuildRunningOrder(liveView());
    EXPECT_EQ(numbersOf(ResultsOrder), listOf({"2", "1"}));
}

TEST_F(RunningOrderTest, RaceOrderByLapsAndElapsedTime)
{
    struct Car
    {
        const char *number;
        qint32 laps;
        qint64 elapsed;
        const char *status;
    };
    struct Case
    {
        const char *name;
        std::vector<Car> cars;
        std::initializer_list<const char *> expected;
    };
    // Laps outweigh time: in the first case car 1 has the smallest time, 900, but is last with 9
    // laps against 10. The tail rules outweigh both: P1 with 9 laps ends up behind car 7 with 1.
    const Case cases[] = {
        {"laps first, then time",
         {{"1", 9, 900, "Active"}, {"2", 10, 1000, "Active"}, {"3", 10, 990, "Active"}},
         {"3", "2", "1"}},
        {"equal laps and time keep list order",
         {{"1", 5, 500, "Active"}, {"2", 5, 500, "Active"}},
         {"1", "2"}},
        {"nobody timed: reverse list order",
         {{"1", 0, -1, "Active"}, {"2", 0, -1, "Active"}, {"3", 0, -1, "Active"}},
         {"3", "2", "1"}},
        {"in pit with no time at the tail",
         {{"1", 0, -1, "IN PIT"}, {"2", 3, 300, "Active"}, {"3", 4, 410, "Active"}},
         {"3", "2", "1"}},
        {"a P number and an empty car number at the tail",
         {{"P1", 9, 100, "Active"}, {"", 9, 100, "Active"}, {"7", 1, 100, "Active"}},
         {"7", "P1", ""}},
    };
    for (const Case &c : cases) {
        // Each case needs an empty field and no earlier order that could be held. The reset also
        // drops the fixture's run type, so it is set again.
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("R");
        for (const Car &spec : c.cars)
            raceCar(spec.number, spec.laps, spec.elapsed).Status = QString::fromLatin1(spec.status);
        BuildRunningOrder(liveView());
        EXPECT_EQ(numbersOf(ResultsOrder), listOf(c.expected)) << c.name;
        for (qsizetype slot = 1; slot < ResultsOrder.size(); ++slot)
            EXPECT_EQ(LiveCompetitors[ResultsOrder[slot].Index].Rank, slot) << c.name;
    }
}

TEST_F(RunningOrderTest, PracticeOrderByFastestLap)
{
    LiveSessionInfo.RunType.clear(); // becomes "T"
    struct Car
    {
        const char *number;
        qint64 fast;
        qint64 secondBest;
        qint32 laps;
    };
    // A fast time of 0 means no fast lap. Such cars go behind the timed ones, the one with more
    // laps first: car 5 with 5 laps, then car 1 with 3.
    const Car cars[] = {
        {"1", 0, 0, 3},     {"2", 80000, 0, 2}, {"3", 80000, 81000, 2},
        {"4", 79000, 0, 1}, {"5", 0, 0, 5},     {"6", 80000, 80500, 4},
    };
    for (const Car &spec : cars) {
        TCompetitorInfo &car = raceCar(spec.number, spec.laps, spec.laps * 1000);
        car.FastTime = spec.fast;
        car.SecondBestTime = spec.secondBest;
    }

    const OrderView view = liveView();
    BuildRunningOrder(view);

    EXPECT_EQ(view.sessionInfo.RunType, QStringLiteral("T"));
    // Car 6 passes car 3 on its smaller second-best time, but not car 2, which has none.
    EXPECT_EQ(numbersOf(ResultsOrder), listOf({"4", "2", "6", "3", "5", "1"}));
    EXPECT_EQ(carOf("4").GapToLeader, QString());
    EXPECT_EQ(carOf("2").GapToLeader, QStringLiteral("1.000"));
    EXPECT_EQ(carOf("2").GapToPrevious, QStringLiteral("1.000"));
    // Cars 2 and 6 share the fast time 80000, and a difference of zero gives an empty text, not
    // "0.000".
    EXPECT_EQ(carOf("6").GapToPrevious, QString());
    EXPECT_EQ(carOf("5").GapToLeader, QString()); // no fast lap
    EXPECT_EQ(carOf("5").LapsBLeader, 0);
}

TEST_F(RunningOrderTest, RaceGapTexts)
{
    raceCar("1", 10, 900000, 90000); // leader
    raceCar("2", 10, 983457, 90000); // 83.457 s behind on the same lap
    raceCar("3", 9, 850000, 90000);  // one lap fewer, crossed before the leader: same lap
    raceCar("4", 9, 905000, 90000).Telemetry.LastTimeLineIndex = 0; // crossed after the leader: 1L
    LiveCompetitors[0].Telemetry.LastTimeLineIndex = 0;
    LiveCompetitors[3].LastLineTime = 905000;
    LiveCompetitors[0].LastLineTime = 900000;
    LiveCompetitors[0].CrossingLap = 11;

    const OrderView view = liveView();
    BuildRunningOrder(view);

    ASSERT_EQ(numbersOf(ResultsOrder), listOf({"1", "2", "3", "4"}));
    EXPECT_EQ(carOf("1").GapToLeader, QStringLiteral("0.000"));
    EXPECT_EQ(carOf("1").GapToPrevious, QStringLiteral("---"));
    EXPECT_EQ(carOf("2").GapToLeader, QStringLiteral("83.457"));
    EXPECT_EQ(carOf("2").TimeBLeader, 83457);
    // Being a lap down, car 3 has one lap time added before the comparison: 850000 + 90000 -
    // 900000 = 40000.
    EXPECT_EQ(carOf("3").GapToLeader, QStringLiteral("40.000"));
    EXPECT_EQ(carOf("3").LapsBLeader, 0);
    EXPECT_EQ(carOf("4").GapToLeader, QStringLiteral("1L"));
    EXPECT_EQ(carOf("4").LapsBLeader, 1);
    // Cars 3 and 4 both have 9 laps, so this gap is a plain time, 905000 - 850000, although car 4
    // is a lap behind the leader.
    EXPECT_EQ(carOf("4").GapToPrevious, QStringLiteral("55.000"));
    EXPECT_EQ(LiveSessionInfo.LeaderNumber, QStringLiteral("1"));
    // The leader's lap comes from its CrossingLap, 11, not from its 10 completed laps.
    EXPECT_EQ(LiveSessionInfo.LeaderLap, 11);
    EXPECT_EQ(view.sessionInfo.LeaderLap, 11);

    ShowMinutes = true;
    BuildRunningOrder(liveView());
    EXPECT_EQ(carOf("2").GapToLeader, QStringLiteral("1:23.457"));
}

TEST_F(RunningOrderTest, LapsBehindCountsWhereTheCarIsOnTheRoad)
{
    struct Case
    {
        const char *name;
        qint32 line;     // the lapped car's last timeline; the leader's is 2
        qint64 lineTime; // when it got there; the leader at 1000
        const char *expected;
    };
    const Case cases[] = {
        {"further round the lap", 3, 500, "1L"},
        {"same line, reached earlier", 2, 900, "1L"},
        {"same line, reached later", 2, 1100, "2L"},
        {"earlier line", 1, 100, "2L"},
    };
    for (const Case &c : cases) {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("R");
        TCompetitorInfo &leader = raceCar("1", 10, 900000);
        leader.Telemetry.LastTimeLineIndex = 2;
        leader.LastLineTime = 1000;
        TCompetitorInfo &lapped = raceCar("2", 8, 880000);
        lapped.Telemetry.LastTimeLineIndex = c.line;
        lapped.LastLineTime = c.lineTime;
        BuildRunningOrder(liveView());
        EXPECT_EQ(LiveCompetitors[1].GapToLeader, QLatin1String(c.expected)) << c.name;
    }
}

TEST_F(RunningOrderTest, Issue9TotalLapsIsLeftAloneOutsideRaces)
{
    LiveSessionInfo.RunType = QStringLiteral("P");
    // The leader has only 12 laps, so a total taken from the laps driven would show up as a change
    // from 200.
    LiveSessionInfo.TotalLaps = 200;
    raceCar("1", 12, 1000).FastTime = 900;
    raceCar("2", 4, 1000).FastTime = 950;

    const OrderView view = liveView();
    BuildRunningOrder(view);

    EXPECT_EQ(view.sessionInfo.TotalLaps, 200);
    EXPECT_EQ(LiveSessionInfo.LeaderNumber, QStringLiteral("1"));
}

TEST_F(RunningOrderTest, Issue9ReplayViewOrdersTheReplayCopyOnly)
{
    raceCar("1", 5, 500);
    raceCar("2", 6, 600);
    ReplayState.Competitors = LiveCompetitors.copy();
    // With 7 laps car 1 leads the replay, while the live data, 5 laps against 6, would put car 2
    // first. The expected order therefore shows which list was read.
    ReplayState.Competitors[0].Laps = 7;
    ReplayState.SessionInfo = LiveSessionInfo;
    // Must be set before liveView() is called, since the view then stands for the replay data.
    ReplayState.Active = true;

    BuildRunningOrder(liveView());

    EXPECT_EQ(numbersOf(ReplayState.ResultsOrder()), listOf({"1", "2"}));
    EXPECT_EQ(ReplayState.SessionInfo.LeaderNumber, QStringLiteral("1"));
    EXPECT_TRUE(ResultsOrder.isEmpty());
    EXPECT_TRUE(LiveSessionInfo.LeaderNumber.isEmpty());
    EXPECT_EQ(LiveCompetitors[0].Rank, 0);
}
