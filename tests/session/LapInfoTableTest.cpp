#include "session/LapInfoTable.h"

#include "OrderTestModel.h"

namespace {

class LapInfoTableTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        LiveSessionInfo.RunType = QStringLiteral("R");
    }

    // A car whose lap k ended at elapsed[k] in position ranks[k] (lap 0 included).
    static TCompetitorInfo &carWithLaps(const char *number, std::vector<qint64> elapsed,
                                        std::vector<qint32> ranks)
    {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        car.LapList.setLength(qsizetype(elapsed.size()));
        for (std::size_t k = 0; k < elapsed.size(); ++k) {
            TLapTimes &lap = car.LapList[qsizetype(k)];
            lap.ElapsedTime = elapsed[k];
            lap.LapTime = 1000;
            lap.Rank = k < ranks.size() ? ranks[k] : 0;
            lap.TrackStatus = QStringLiteral("G");
            lap.LapStatus = QStringLiteral("T");
        }
        return car;
    }

    static void leaderOnLap(qint32 laps)
    {
        ResultsOrder.setLength(2);
        ResultsOrder[1].Index = 0;
        ResultsOrder[1].Value = laps;
    }

    static std::vector<QString> row(qsizetype lap)
    {
        std::vector<QString> numbers;
        const DynArray<TLapInfo> &entries = LapOrderTable[lap];
        for (qsizetype p = 1; p < entries.size(); ++p)
            numbers.push_back(entries[p].Number);
        return numbers;
    }
};

} // namespace

TEST_F(LapInfoTableTest, Issue9TableIsSizedForTheScheduledOrTheLeadersLapsWithinACap)
{
    struct Case
    {
        const char *runType;
        qint32 totalLaps;
        qint32 leaderLaps;
        qsizetype rows;
    };
    const Case cases[] = {
        {"R", 200, 12, 201},
        {"R", 0, 12, 13},
        {"R", 2000000000, 12, 10000},
        {"P", 200, 12, 0},
    };
    for (const Case &c : cases) {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
        LiveSessionInfo.TotalLaps = c.totalLaps;
        addCars({"1", "2"});
        leaderOnLap(c.leaderLaps);
        BuildLapInfoTable(false);
        ASSERT_EQ(LapOrderTable.size(), c.rows) << c.totalLaps;
        if (c.rows > 0) {
            EXPECT_EQ(LapOrderTable[c.rows - 1].size(), 3);
        }
    }

    ResetModelGlobals();
    LiveSessionInfo.RunType = QStringLiteral("R");
    addCars({"1"});
    leaderOnLap(12);
    BuildLapInfoTable(false);
    leaderOnLap(13); // grows as the leader completes laps
    BuildLapInfoTable(false);
    EXPECT_EQ(LapOrderTable.size(), 14);
}

TEST_F(LapInfoTableTest, Issue9RowsFollowTheLapRanksAndSkipNegativeOnes)
{
    carWithLaps("1", {0, 1000, 2000}, {0, 1, 2});
    carWithLaps("2", {0, 1010, 1990}, {0, 2, 1});
    carWithLaps("3", {0, 1020}, {-3, 2});             // a negative rank is skipped; same position later wins
    carWithLaps("4", {0, 1030, 2030}, {-1, 9999, 5}); // beyond the field of four cars: skipped (issue 14)
    LiveCompetitors[0].LapList[2].LapMark[0] = 7;
    leaderOnLap(2);

    BuildLapInfoTable(false);

    ASSERT_EQ(LapOrderTable.size(), 3);
    EXPECT_EQ(LapOrderTable[0][0].Number, QStringLiteral("2")); // rank 0 writes slot 0
    EXPECT_EQ(row(1), listOf({"1", "3", "", ""}));
    EXPECT_EQ(row(2), listOf({"2", "1", "", ""}));
    EXPECT_EQ(LapOrderTable[2][2].ElapsedTime, 2000);
    EXPECT_EQ(LapOrderTable[2][2].LapMark[0], 7);
    ASSERT_EQ(LapTemplate.size(), 3);
    EXPECT_EQ(LapTemplate[2].ElapsedTime, 1990);

    // A later leader of the same lap does not replace the stored record.
    LiveCompetitors[0].LapList[2].Rank = 1;
    LiveCompetitors[1].LapList[2].Rank = 2;
    BuildLapInfoTable(false);
    EXPECT_EQ(row(2), listOf({"1", "2", "", ""}));
    EXPECT_EQ(LapTemplate[2].ElapsedTime, 1990);
}

// A restore fills the table a few laps a step: what the steps leave is the table one build gives.
TEST_F(LapInfoTableTest, ATableFilledARowAtATimeIsTheTableOfOneBuild_Issue164)
{
    carWithLaps("1", {0, 1000, 2000, 3000}, {0, 1, 2, 1});
    carWithLaps("2", {0, 1010, 1990, 3010}, {0, 2, 1, 2});
    carWithLaps("3", {0, 1020}, {0, 3});
    leaderOnLap(3);
    BuildLapInfoTable(false);
    std::vector<std::vector<QString>> whole;
    for (qsizetype lap = 0; lap < LapOrderTable.size(); ++lap)
        whole.push_back(row(lap));

    LapOrderTable.setLength(0);
    LapTemplate.setLength(0);
    ASSERT_TRUE(BeginLapInfoTable());
    // The rows get their slots as they are filled: a long race's table is not sized in one step.
    ASSERT_EQ(LapOrderTable.size(), qsizetype(whole.size()));
    EXPECT_TRUE(LapOrderTable[3].isEmpty());
    qsizetype next = 0;
    int steps = 1;
    while (FillLapInfoTableRows(next, 1))
        ++steps;
    EXPECT_EQ(steps, 4);
    ASSERT_EQ(LapOrderTable.size(), qsizetype(whole.size()));
    for (qsizetype lap = 0; lap < LapOrderTable.size(); ++lap)
        EXPECT_EQ(row(lap), whole[std::size_t(lap)]) << lap;
    ASSERT_EQ(LapTemplate.size(), 4);
    EXPECT_EQ(LapTemplate[2].ElapsedTime, 1990);

    LiveSessionInfo.RunType = QStringLiteral("P");
    EXPECT_FALSE(BeginLapInfoTable());
}

TEST_F(LapInfoTableTest, SortByLapOrdersByElapsedTimeAndLeavesUntimedSlotsEmpty)
{
    carWithLaps("1", {0, 1000}, {0, 9});
    carWithLaps("2", {0}, {0});
    carWithLaps("3", {0, 990}, {0, 9});
    carWithLaps("4", {0, 0}, {0, 4});
    carWithLaps("5", {0, 1000}, {0, 9});
    leaderOnLap(1);

    BuildLapInfoTable(true);

    EXPECT_EQ(row(1), listOf({"3", "1", "5", "", ""}));
    EXPECT_EQ(LiveCompetitors[2].LapList[1].Rank, 1);
    EXPECT_EQ(LiveCompetitors[0].LapList[1].Rank, 2);
    EXPECT_EQ(LiveCompetitors[4].LapList[1].Rank, 3);
    EXPECT_EQ(LiveCompetitors[3].LapList[1].Rank, 4); // untimed: keeps its rank

    // A row longer than the field keeps no car in its extra slots.
    LapOrderTable[1].setLength(8);
    LapOrderTable[1][7].Number = QStringLiteral("old");
    SortLapInfoByLap(1);
    EXPECT_TRUE(LapOrderTable[1][7].Number.isEmpty());

    SortLapInfoByLap(4); // any session, grows the table
    EXPECT_EQ(LapOrderTable.size(), 5);
}

// The passes refill only the rows of laps changed since the last one: the table they keep is the one a whole
// build gives, while a change to an older lap nobody noted waits for one. A table short of the leader's laps
// is built whole, as a build that sizes it gives every row its slots anew.
TEST_F(LapInfoTableTest, Issue130UpdateTakesTheNotedLapsAsAWholeBuildWould)
{
    carWithLaps("1", {0, 1000, 2000}, {0, 1, 1});
    carWithLaps("2", {0, 1010, 2010}, {0, 2, 2});
    carWithLaps("3", {0, 1020}, {0, 3});
    leaderOnLap(2);
    LiveSessionInfo.TotalLaps = 4;
    UpdateLapInfoTable(); // no table yet: built whole
    ASSERT_EQ(LapOrderTable.size(), 5);
    EXPECT_EQ(row(2), listOf({"1", "2", ""}));

    // Car 2 takes the lead on lap 3, car 3 completes lap 2 behind both, and lap 1's ranks change unnoted.
    const auto completeLap = [](qsizetype car, qint64 elapsed, qint32 rank) {
        DynArray<TLapTimes> &laps = LiveCompetitors[car].LapList;
        laps.setLength(laps.size() + 1);
        laps.last().ElapsedTime = elapsed;
        laps.last().Rank = rank;
        NoteLapForLapInfoTable(qint32(laps.size() - 1));
    };
    completeLap(1, 2990, 1);
    completeLap(0, 3000, 2);
    completeLap(2, 2030, 3);
    LiveCompetitors[0].LapList[1].Rank = 3;
    LiveCompetitors[2].LapList[1].Rank = 1;
    leaderOnLap(3);
    const quint64 stamps[] = {LapOrderRowStamp(0), LapOrderRowStamp(1), LapOrderRowStamp(2)};
    UpdateLapInfoTable();

    // Only the refilled rows tell a reader they changed.
    EXPECT_EQ(LapOrderRowStamp(0), stamps[0]);
    EXPECT_EQ(LapOrderRowStamp(1), stamps[1]);
    EXPECT_GT(LapOrderRowStamp(2), stamps[2]);
    EXPECT_GT(LapOrderRowStamp(3), LapOrderRowStamp(2));
    ASSERT_EQ(LapOrderTable.size(), 5);
    EXPECT_EQ(row(3), listOf({"2", "1", ""}));
    EXPECT_EQ(row(2), listOf({"1", "2", "3"}));
    EXPECT_EQ(row(1), listOf({"1", "2", "3"})); // not noted: kept until a whole build
    ASSERT_EQ(LapTemplate.size(), 5);
    EXPECT_EQ(LapTemplate[3].ElapsedTime, 2990);

    BuildLapInfoTable(false);
    EXPECT_EQ(row(1), listOf({"3", "2", "1"}));
    EXPECT_EQ(row(3), listOf({"2", "1", ""}));

    // A car joining the field: the update builds the table whole, unnoted laps included.
    LiveCompetitors[0].LapList[2].Rank = 2;
    LiveCompetitors[1].LapList[2].Rank = 1;
    carWithLaps("4", {0, 1030}, {0, 4});
    UpdateLapInfoTable();
    EXPECT_EQ(row(1), listOf({"3", "2", "1", "4"}));
    EXPECT_EQ(row(2), listOf({"2", "1", "3"}));
}
