/*
 * Checks how the competitor list is turned into table rows: which cars get one, how a row is found
 * again on the next refresh, and which key orders the rows. Tests add cars through the fixture,
 * call the refresh and read both the table and the returned result. The table keeps its rows
 * between calls, so tests that refresh repeatedly depend on what the earlier call left behind.
 */
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

#include "ScoreboardFixture.h"

#include <stdexcept>

namespace {

using ScoreboardRefreshTest = ScoreboardTest;

TEST_F(ScoreboardRefreshTest, OnlyPlacedCarsWithANumberGetARowInPositionOrder)
{
    // Only "9" and "5" qualify: the others have a number starting with "P" or "UN", no number, or
    // position 0. They are added out of order, so the result also shows the sorting.
    addCar(QStringLiteral("5"), 2);
    addCar(QStringLiteral("P1"), 3);
    addCar(QStringLiteral("UN7"), 4);
    addCar(QStringLiteral("9"), 1);
    addCar(QString(), 5);
    addCar(QStringLiteral("8"), 0);
    const ScoreboardRefreshResult result = RefreshScoreboard(m_table, m_pass, {});
    EXPECT_EQ(numbers(m_table), (QStringList{QStringLiteral("9"), QStringLiteral("5")}));
    EXPECT_EQ(result.sortKey, u"P");
    EXPECT_EQ(result.qualifyingCarNumber, u"5"); // the latest crossing of the pass
}

TEST_F(ScoreboardRefreshTest, AnEmptyBoardOfCheckMarksSwitchesShowAllOn)
{
    addCar(QStringLiteral("5"), 1);
    ScoreboardOptions options;
    options.showAll = false;
    // No car has a check mark, so this refresh leaves the table empty and reports the switch in
    // its result. The rows appear on the next refresh with showAll set, which the test does
    // itself.
    EXPECT_TRUE(RefreshScoreboard(m_table, m_pass, options).showAllSwitchedOn);
    EXPECT_EQ(m_table.rowCount(), 0);
    options.showAll = true;
    RefreshScoreboard(m_table, m_pass, options);
    EXPECT_EQ(m_table.rowCount(), 1);
}

TEST_F(ScoreboardRefreshTest, RowsAreFoundAgainAndKeptUntilARebuild)
{
    addCar(QStringLiteral("5"), 1);
    addCar(QStringLiteral("6"), 2);
    RefreshScoreboard(m_table, m_pass, {});
    LiveCompetitors[0].Laps = 11;
    // The renamed car no longer qualifies, but an ordinary refresh only updates or adds rows, so
    // its old row stays. The refresh item empties the table first, and then only car 5 comes back.
    LiveCompetitors[1].Number = QStringLiteral("P6"); // leaves the board
    RefreshScoreboard(m_table, m_pass, {});
    EXPECT_EQ(m_table.rowCount(), 2);
    EXPECT_EQ(m_table.integer(0, field("Laps")), 11);
    ScoreboardOptions refreshItem;
    refreshItem.fromRefreshItem = true;
    EXPECT_TRUE(RefreshScoreboard(m_table, m_pass, refreshItem).tableEmptied);
    EXPECT_EQ(numbers(m_table), QStringList{QStringLiteral("5")});
}

TEST_F(ScoreboardRefreshTest, KeysTellQualifyingEntriesApartAndTwoRoundBoardsByNumber)
{
    // Both entries carry the number 5. Different QualID values must keep them from sharing one
    // row.
    TCompetitorInfo &first = addCar(QStringLiteral("5"), 1);
    first.QualID = 1;
    TCompetitorInfo &second = addCar(QStringLiteral("5"), 2);
    second.QualID = 2;
    RefreshScoreboard(m_table, m_pass, {});
    EXPECT_EQ(m_table.rowCount(), 2);

    // The call removes all rows; it is not a query. Without it the rows of the previous key would
    // remain and spoil the count.
    m_table.empty();
    LiveCompetitors[0].QualID = 0;
    LiveCompetitors[1].QualID = 0;
    LiveCompetitors[1].ResultId = 9;
    RefreshScoreboard(m_table, m_pass, {});
    EXPECT_EQ(m_table.rowCount(), 2); // "Nr;ResultID"
    m_table.empty();
    m_pass.sessionCode = QStringLiteral("VQ03");
    RefreshScoreboard(m_table, m_pass, {});
    EXPECT_EQ(m_table.rowCount(), 1); // "Nr" alone
}

TEST_F(ScoreboardRefreshTest, OneFailingCarKeepsItsRowAndNamesItself)
{
    addCar(QStringLiteral("5"), 1);
    addCar(QStringLiteral("6"), 2);
    RefreshScoreboard(m_table, m_pass, {});
    LiveCompetitors[0].Laps = 20;
    LiveCompetitors[1].Laps = 20;
    // The row builder is replaced by one that throws for car 6 and otherwise does the normal work.
    // Both cars get new laps, so an unchanged row can be told from an updated one.
    const auto failingSix = [](const ScoreboardPass &pass, int index) {
        if ((*pass.competitors)[index].Number == u"6")
            throw std::runtime_error("bad car");
        return ScoreboardRowValues(pass, index);
    };
    const ScoreboardRefreshResult result = RefreshScoreboard(m_table, m_pass, {}, failingSix);
    EXPECT_EQ(result.errorCaption, u"ERROR Updating Scoreboard: 1 6");
    EXPECT_EQ(m_table.integer(0, field("Laps")), 20);
    // The failing car still shows the 10 laps of the first refresh, while car 5 has moved to 20.
    // The exception does not leave the refresh but ends up in the caption.
    EXPECT_EQ(m_table.integer(1, field("Laps")), 10);
}

TEST_F(ScoreboardRefreshTest, QualifyingSessionsFollowTheQualifyingRank)
{
    m_pass.runType = QStringLiteral("Q");
    // Ranks run against positions here: ordering by "P" would give 5, 6, 7 instead of 6, 5, 7.
    addCar(QStringLiteral("5"), 1).QualifyingPosition = 2;
    addCar(QStringLiteral("6"), 2).QualifyingPosition = 1;
    addCar(QStringLiteral("7"), 3); // no rank: after every ranked car
    EXPECT_EQ(RefreshScoreboard(m_table, m_pass, {}).sortKey, u"QRank");
    EXPECT_EQ(numbers(m_table), (QStringList{QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("7")}));
}

} // namespace
