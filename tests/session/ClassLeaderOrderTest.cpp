#include "session/ClassLeaderOrder.h"

#include "OrderTestModel.h"
#include "session/Classes.h"
#include "session/CompetitorOrder.h"
#include "session/RunningOrder.h"

namespace {

// Cars 3 (GTP), 5 (GTD), 7 (GTP), 9 (GTD) and 11 (no class), entered in that order; the order lists are
// filled by each test.
class ClassLeaderOrderTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        gtp = FindClass(QStringLiteral("GTP"), true);
        gtd = FindClass(QStringLiteral("GTD"), true);
        for (const auto &[number, cls] :
             {std::pair{"3", gtp}, {"5", gtd}, {"7", gtp}, {"9", gtd}, {"11", -1}}) {
            TCompetitorInfo &car = addCar(QString::fromLatin1(number));
            car.ClassNr = cls;
            car.Class = ClassNameOf(cls);
        }
    }

    // Ranks the cars (by list index) in the order given and puts them in the results order.
    static void rank(std::initializer_list<int> indexes)
    {
        ResultsOrder.setLength(1);
        for (int index : indexes) {
            LiveCompetitors[index].Rank = qint32(ResultsOrder.size());
            ResultsOrder.append(TScoreboard{LiveCompetitors[index].Number, index, 0});
        }
    }

    static QString leaderOf(const ArrayOfLeaders &leaders, qint32 cls)
    {
        const qint32 index = leaders[cls].LeaderIndex;
        return LiveCompetitors.isValidIndex(index) ? LiveCompetitors[index].Number : QString::number(index);
    }

    qint32 gtp = -1;
    qint32 gtd = -1;
};

} // namespace

// The leader of a class is its first car in the results order, whichever car was entered first; a car
// without a class leads none, and a class without a car in the order has no leader.
TEST_F(ClassLeaderOrderTest, Issue139EachClassIsLedByItsFirstCarInTheResultsOrder)
{
    struct Case
    {
        const char *what;
        std::initializer_list<int> order; // list indexes by position
        const char *gtpLeader, *gtdLeader;
    };
    const Case cases[] = {
        {"the car entered first runs second in its class", {4, 2, 3, 0, 1}, "7", "9"},
        {"the classes swap places", {1, 3, 0, 2}, "3", "5"},
        {"only one class in the order", {2, 0}, "7", "-1"},
        {"an empty order", {}, "-1", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (TCompetitorInfo &car : LiveCompetitors)
            car.Rank = 0;
        rank(c.order);
        UpdateClassLeaders();
        EXPECT_EQ(leaderOf(ClassLeaders, gtp), QString::fromLatin1(c.gtpLeader));
        EXPECT_EQ(leaderOf(ClassLeaders, gtd), QString::fromLatin1(c.gtdLeader));
    }
}

// Between two completed-lap messages the slot a car left still names it: car 7 pitted from the lead to
// third, and until car 3 reports its new place slot 1 still names car 7. That copy leads nothing.
TEST_F(ClassLeaderOrderTest, Issue139AStaleSlotOfACarThatMovedIsPassedOver)
{
    rank({2, 0, 3, 1});
    LiveCompetitors[2].Rank = 3;
    ResultsOrder[3].Index = 2;
    UpdateClassLeaders();
    EXPECT_EQ(leaderOf(ClassLeaders, gtp), QStringLiteral("3"));
}

// The order steps that rebuild the results order name the leaders too: the order from the ranks the cars
// carry, and the running order, also over the replay copy with its own class list.
TEST_F(ClassLeaderOrderTest, Issue139OrderStepsNameTheLeaders)
{
    LiveCompetitors[3].Rank = 2;
    LiveCompetitors[0].Rank = 3;
    LiveCompetitors[2].Rank = 4;
    LiveCompetitors[1].Rank = 5;
    LiveCompetitors[4].Rank = 1;
    UpdateClassRank();
    EXPECT_EQ(leaderOf(ClassLeaders, gtp), QStringLiteral("3"));
    EXPECT_EQ(leaderOf(ClassLeaders, gtd), QStringLiteral("9"));

    LiveSessionInfo.RunType = QStringLiteral("R");
    for (TCompetitorInfo &car : LiveCompetitors) {
        car.Laps = 10;
        car.ElapsedTime = 900000;
    }
    LiveCompetitors[1].ElapsedTime = 890000; // car 5 leads the race
    LiveCompetitors[2].ElapsedTime = 895000; // car 7 runs second, ahead of car 3
    BuildRunningOrder(liveView());
    EXPECT_EQ(leaderOf(ClassLeaders, gtp), QStringLiteral("7"));
    EXPECT_EQ(leaderOf(ClassLeaders, gtd), QStringLiteral("5"));

    ReplayState.Active = true;
    ReplayState.Competitors = LiveCompetitors.copy();
    ReplayState.ClassLeaders = ClassLeaders.copy();
    ReplayState.Competitors[0].ElapsedTime = 880000; // in the replayed moment car 3 leads
    BuildRunningOrder(liveView());
    EXPECT_EQ(leaderOf(ReplayState.ClassLeaders, gtp), QStringLiteral("3"));
    EXPECT_EQ(leaderOf(ClassLeaders, gtp), QStringLiteral("7")) << "the live leaders stay";
    ReplayState.Active = false;
    SelectDisplayView();
}

// Laps down within the class come from the car's and its class leader's completed laps as they stand: car 7
// leads GTP with 20 laps, last seen at line 4 (its pit-in line while it stops). A car still racing counts one
// lap fewer while it runs ahead of the leader on the road; once it has taken the checkered flag every lap
// the leader has more counts. A car without a class keeps its overall count (issue 161).
TEST_F(ClassLeaderOrderTest, Issue161ClassLapsDownCountTheClassLeadersLapsAsTheyStand)
{
    struct Case
    {
        const char *what;
        qint32 laps, line;
        qint64 lineTime;
        const char *lastLapFlag;
        qint32 lapsDown;
    };
    const Case cases[] = {
        {"on the leader's lap", 20, 2, 1000, "G", 0},
        {"a lap short, behind the leader on the road", 19, 2, 1000, "G", 1},
        {"a lap short, ahead of the leader on the road", 19, 6, 1000, "G", 0},
        {"a lap short at the leader's line, after it", 19, 4, 5000, "G", 1},
        {"a lap short at the leader's line, before it", 19, 4, 3000, "G", 0},
        {"three laps short, ahead on the road", 17, 6, 1000, "Y", 2},
        {"finished a lap short, ahead of the leader on the road", 19, 6, 1000, "K", 1},
        {"more laps than the leader", 21, 2, 1000, "G", 0},
    };
    rank({2, 0});
    UpdateClassLeaders();
    TCompetitorInfo &leader = LiveCompetitors[2];
    leader.Laps = 20;
    leader.Telemetry.LastTimeLineIndex = 4;
    leader.LastLineTime = 4000;
    TCompetitorInfo &car = LiveCompetitors[0];
    car.LapsBLeader = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        car.Laps = c.laps;
        car.Telemetry.LastTimeLineIndex = c.line;
        car.LastLineTime = c.lineTime;
        car.LapList.setLength(c.laps + 1);
        car.LapList[c.laps].TrackStatus = QString::fromLatin1(c.lastLapFlag);
        EXPECT_EQ(ClassLapsBLeader(car), c.lapsDown);
    }
    EXPECT_EQ(ClassLapsBLeader(leader), 0);
    LiveCompetitors[4].LapsBLeader = 3;
    EXPECT_EQ(ClassLapsBLeader(LiveCompetitors[4]), 3) << "no class";
    LiveCompetitors[1].LapsBLeader = 2;
    EXPECT_EQ(ClassLapsBLeader(LiveCompetitors[1]), 2) << "no GTD leader";
}
