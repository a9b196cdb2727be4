/*
 * Runs whole refreshes of the results grid and checks which car lands in which row, the pit
 * caption and the feed warning. Tests rank cars with rankCars, adjust the order lists and options,
 * call UpdateScoreboard and read the number column back. Depending on the options, rows come from
 * the results, best time, non-tow or qualifying lap order. A refresh also writes to the model,
 * repairing slots and setting qualifying positions, so several tests refresh twice to see what the
 * next pass makes of it.
 */
#include "ResultsFixture.h"
#include "session/DisplayView.h"

using ResultsRefreshTest = ResultsFixture;

TEST_F(ResultsRefreshTest, NoCarsLeaveFourEmptyRowsAndAnEmptyPitList)
{
    setTitles({"P", "Nr", "Name"});
    results.UpdateScoreboard();
    // One title row and four car rows are the least the grid shows, which is why smaller fields
    // below end in empty strings.
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(results.captions().carsInPit, "IN PIT:  [0 cars on track]");
}

TEST_F(ResultsRefreshTest, ResultsOrderFillsRowsAndOnePassSendsOneNotice)
{
    rankCars({"12", "5", "8", "3", "44", "9"});
    // Only car 44 has the pit status. Car 8 is merely in the pit list, so the caption names both,
    // yet 8 still counts among the 5 cars on track.
    LiveCompetitors[4].Status = QStringLiteral("In Pit");
    PitLaneOrder.append(TScoreboard{"44", 4, 0});
    PitLaneOrder.append(TScoreboard{"8", 2, 0});
    setTitles({"P", "Nr"});
    ChangeCounter notices(grid);
    results.UpdateScoreboard();
    EXPECT_EQ(notices.count, 1);
    EXPECT_EQ(column(1), QStringList({"12", "5", "8", "3", "44", "9"}));
    EXPECT_EQ(results.captions().carsInPit, "IN PIT: 44,8 [5 cars on track]");

    ResultsOrder.setLength(3); // two cars left: rows 3 and 4 are emptied, the grid keeps five rows
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"12", "5", "", ""}));
}

TEST_F(ResultsRefreshTest, PitNumberCarAndWrongSlotLeaveTheirRowEmptyAndTheSlotIsRepaired)
{
    rankCars({"12", "PPS", "8"});
    // Slots count from 1 and Index from 0: slot 1 should hold 0 but now holds 2, the car ranked 3.
    std::swap(ResultsOrder[1].Index, ResultsOrder[3].Index); // slot 1 names the car ranked 3
    setTitles({"P", "Nr"});
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"", "", "", ""}));
    EXPECT_EQ(ResultsOrder[1].Index, 0);
    // The first pass only put the indexes right and left those rows empty; this one fills them.
    // "PPS" gets no number in either pass.
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"12", "", "8", ""}));
}

TEST_F(ResultsRefreshTest, UncheckedClassTakesNoRowsButItsCarsCountOnTrack)
{
    rankCars({"12", "5", "8", "3"});
    for (int i = 0; i < 4; ++i)
        LiveCompetitors[i].Class = i % 2 ? QStringLiteral("Am") : QStringLiteral("Pro");
    ClassLeaders.setLength(2);
    // The key is in upper case while the cars' class is "Am". Cars 5 and 3 drop out and the
    // remaining two close up without a gap.
    results.options().classChecked.insert("AM", false);
    setTitles({"P", "Nr"});
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"12", "8", "", ""}));
    EXPECT_EQ(results.captions().carsInPit, "IN PIT:  [4 cars on track]");
}

TEST_F(ResultsRefreshTest, ImprovementValuesOnlyWithAnImpColumn)
{
    rankCars({"12", "5", "8"});
    LiveCompetitors[0].StartPosition = 3; // +2
    LiveCompetitors[1].StartPosition = 1; // -1
    LiveCompetitors[2].StartPosition = 3; // 0
    setTitles({"P", "Nr"});
    results.UpdateScoreboard();
    EXPECT_TRUE(results.improvementValues().isEmpty());
    // Each value is start position minus rank, so car 12 gets 3 - 1 = 2, and the list is kept in
    // ascending order. The column is found in any letter case.
    setTitles({"P", "Nr", "imp"});
    results.UpdateScoreboard();
    EXPECT_EQ(results.improvementValues(), QList<int>({-1, 0, 2}));
}

TEST_F(ResultsRefreshTest, QualifyingLapRankWritesClaimedRowsAndSwitchesOffWithoutALap)
{
    rankCars({"12", "5"});
    setTitles({"P", "Nr"});
    grid.setRowCount(5);
    grid.setCell(1, 1, "old");
    LiveCompetitors[0].QualifyingLaps.setLength(3);
    // Car 12's rank 3 in lap 2 puts it in row 3. Car 5 has no such lap and claims no row, and row
    // 1, claimed by nobody, keeps its old text.
    LiveCompetitors[0].QualifyingLaps[2].Rank = 3;
    results.options().sortByQRankPlus = true;
    results.options().qRankSortLap = 2;
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"old", "", "12", ""}));
    EXPECT_EQ(results.captions().carsInPit, "IN PIT:  [0 cars on track]");

    // A negative lap means none is chosen: the pass clears the option and leaves the rows as they
    // were.
    results.options().qRankSortLap = -1;
    results.UpdateScoreboard();
    EXPECT_FALSE(results.options().sortByQRankPlus);
    EXPECT_EQ(column(1), QStringList({"old", "", "12", ""}));
}

TEST_F(ResultsRefreshTest, QualifyingRankKeepsTheRowAFirstRefreshGives)
{
    rankCars({"12", "5", "8"});
    BestTimeOrder = ResultsOrder;
    std::swap(BestTimeOrder[1], BestTimeOrder[2]); // 5 is fastest
    LiveCompetitors[2].Rank = 0;                   // 8 has no result yet
    results.options().sortByQRank = true;
    setTitles({"P", "Nr"});
    // This pass sets the qualifying positions from the best time order. The second pass then
    // starts with them in place and must arrive at the same rows, with car 8 still in the third.
    results.UpdateScoreboard();
    EXPECT_EQ(LiveCompetitors[1].QualifyingPosition, 1);
    EXPECT_EQ(LiveCompetitors[0].QualifyingPosition, 2);
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"5", "12", "8", ""}));
}

TEST_F(ResultsRefreshTest, NonTowRankFirstThenRankedCarsWithoutOne)
{
    rankCars({"12", "5", "8"});
    // Ranks and list have to agree: car 8 is first and car 12 second in both. Car 5 has no non-tow
    // rank and follows by its results rank.
    LiveCompetitors[2].NonTowRank = 1;
    LiveCompetitors[0].NonTowRank = 2;
    NonTowLapOrder.append(TScoreboard{"8", 2, 0});
    NonTowLapOrder.append(TScoreboard{"12", 0, 0});
    results.options().sortByNonTowRank = true;
    setTitles({"P", "Nr"});
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"8", "12", "5", ""}));
}

// Car 8 has passed car 5 and completed its lap, car 5 not yet: the results order names 8 in its new slot
// and in its old one, 5 in none. In the non-tow and the qualifying order the cars following by rank stand
// there once each.
TEST_F(ResultsRefreshTest, Issue139CarsFollowingByRankStandOnceBetweenTwoCompletedLaps)
{
    rankCars({"12", "5", "8"});
    // Cars 5 and 8 now share rank 2, and slots 2 and 3 both point to index 2, car 8. Taking the
    // slots as they stand would show 8 twice and lose 5.
    LiveCompetitors[2].Rank = 2;
    ResultsOrder[2].Index = 2;
    setTitles({"P", "Nr"});
    results.options().sortByNonTowRank = true;
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"12", "5", "8", ""}));

    results.options().sortByNonTowRank = false;
    results.options().sortByQRank = true;
    results.UpdateScoreboard();
    EXPECT_EQ(column(1), QStringList({"12", "5", "8", ""}));
}

TEST_F(ResultsRefreshTest, FeedWarningBlinksNamesTheFeedAndStaysOffInReplay)
{
    FeedWatch feed;
    feed.hasFeed = true;
    feed.connected = true;
    feed.idleSeconds = 3;
    feed.address = "10.0.0.5";
    feed.port = "50005";
    int second = 0;
    // Both callbacks read the test's local variables, so changing feed or second is enough to
    // alter what the next refresh sees.
    results.setFeedWatch([&feed] { return feed; });
    results.setClockSecond([&second] { return second; });
    setTitles({"P", "Nr"});

    // A feed that is connected but has been silent for 3 seconds raises the warning. The colour
    // follows the clock second: red at 0, yellow at 1.
    results.UpdateScoreboard();
    EXPECT_EQ(results.captions().carsInPit, "NO DATA FEED (10.0.0.5:50005)");
    EXPECT_EQ(results.captions().announcements, "NO DATA FEED (10.0.0.5:50005)");
    EXPECT_EQ(results.captions().carsInPitColor, QColor(Qt::red));
    second = 1;
    results.UpdateScoreboard();
    EXPECT_EQ(results.captions().carsInPitColor, QColor(Qt::yellow));

    feed.connected = false;
    results.UpdateScoreboard();
    EXPECT_EQ(results.captions().carsInPit, "NOT CONNECTED");

    // A loaded replay silences the warning even though the feed is still disconnected, and the
    // invalid colour shows that no warning colour is left behind.
    feed.replayLoaded = true;
    results.UpdateScoreboard();
    EXPECT_EQ(results.captions().carsInPit, "IN PIT:  [0 cars on track]");
    EXPECT_EQ(results.captions().announcements, "");
    EXPECT_FALSE(results.captions().carsInPitColor.isValid());
}
