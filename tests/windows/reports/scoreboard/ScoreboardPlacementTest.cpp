/*
 * Checks how cars of a results table are assigned to the rows of one or two grids, and how that
 * assignment is then drawn. Each board test fills the table through the fixture's refresh, asks
 * for a placement, and either reads the placement or shows it in grid models. Row counts include
 * the title row, so placed cars start at row 1. The last test needs no table and measures a grid
 * alone.
 */
#include "windows/reports/scoreboard/ScoreboardPlacement.h"

#include "ScoreboardFixture.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

namespace {

class ScoreboardPlacementTest : public ScoreboardTest
{
protected:
    // Cars at positions 1..count, each with its qualifying rank and status.
    void board(int count, const std::function<void(TCompetitorInfo &, int)> &set = {})
    {
        // The setter runs before the refresh, because the table takes its values from the cars at
        // that moment and a later change to a car would not reach the placement. Car numbers are
        // 100 plus the position, so position 5 is car "105".
        for (int position = 1; position <= count; ++position) {
            TCompetitorInfo &car = addCar(QString::number(100 + position), position);
            car.QualifyingPosition = position;
            if (set)
                set(car, position);
        }
        RefreshScoreboard(m_table, m_pass, {});
    }
    ScoreboardLayout qualifying(const char *code) const
    {
        ScoreboardLayout layout;
        layout.qualifyingLayout = true;
        layout.secondGridVisible = true;
        layout.sessionCode = QString::fromLatin1(code);
        return layout;
    }
    PlacedRow placedAt(const ScoreboardPlacement &placement, int position) const
    {
        // Rows are matched by the "P" field of the table row they point to, not by their place in
        // the list. A position that was not placed gives a default-built row.
        for (const PlacedRow &row : placement.rows)
            if (m_table.integer(row.tableRow, m_table.fieldIndex(u"P")) == position)
                return row;
        return {};
    }
};

TEST_F(ScoreboardPlacementTest, RowCountsOfTheLayouts)
{
    board(30);
    const struct
    {
        const char *code;
        bool qualifyingLayout;
        int first, second;
    } cases[] = {{"VQ01", true, 31, -1},
                 {"VQ02", true, 16, 16},
                 {"VQ03", true, 13, 19},
                 {"VQ04", true, 13, 19},
                 {"R", false, 31, -1}};
    // With 30 cars, VQ02 splits 15 and 15, and VQ03 and VQ04 split 12 and 18, each plus a title
    // row. "R" keeps secondGridVisible set and still expects -1, so visibility alone does not
    // bring the second grid into use.
    for (const auto &c : cases) {
        ScoreboardLayout layout = qualifying(c.code);
        layout.qualifyingLayout = c.qualifyingLayout;
        const ScoreboardPlacement placement = PlaceScoreboardRows(m_table, layout, 5);
        EXPECT_EQ(placement.firstRows, c.first) << c.code;
        EXPECT_EQ(placement.secondRows, c.second) << c.code;
    }
}

TEST_F(ScoreboardPlacementTest, SecondRoundOfVq03GoesByQualifyingRank)
{
    // Car 7 differs from its neighbours in both status and rank, so its place can only come from
    // those two values and not from its position.
    board(16, [](TCompetitorInfo &car, int position) {
        if (position == 7) {
            car.QStatus = QStringLiteral("Round 1");
            car.QualifyingPosition = 15;
        }
    });
    const ScoreboardPlacement placement = PlaceScoreboardRows(m_table, qualifying("VQ03"), 1);
    const PlacedRow roundOne = placedAt(placement, 7);
    // The first grid holds ranks 1 to 12, so rank 15 lands on row 15 - 12 = 3 of the second. The
    // car at position 15 has the same rank and gets the same row; placement does not resolve
    // duplicates.
    EXPECT_EQ(roundOne.grid, 1);
    EXPECT_EQ(roundOne.row, 3);
    EXPECT_EQ(placedAt(placement, 5).grid, 0);
    EXPECT_EQ(placedAt(placement, 5).row, 5);
    EXPECT_EQ(placedAt(placement, 15).grid, 1);
    EXPECT_EQ(placedAt(placement, 15).row, 3);
}

TEST_F(ScoreboardPlacementTest, NoRankDoesNotGrowTheSecondGrid)
{
    board(3, [](TCompetitorInfo &car, int) {
        car.QStatus = QStringLiteral("Round 1");
        car.QualifyingPosition = 0;
    });
    const ScoreboardPlacement placement = PlaceScoreboardRows(m_table, qualifying("VQ03"), 1);
    // A rank of 0 leaves only the title row in the second grid, and the cars point at row 0
    // instead of a negative row.
    EXPECT_EQ(placement.secondRows, 1);
    for (const PlacedRow &row : placement.rows)
        EXPECT_EQ(row.row, 0);
}

TEST_F(ScoreboardPlacementTest, TopRowShowsPositionsFromItOn)
{
    board(8);
    SetScoreboardTopRow(m_table, 5);
    ScoreboardLayout layout;
    layout.topRow = 5;
    const ScoreboardPlacement placement = PlaceScoreboardRows(m_table, layout, -1);
    // Positions 5 to 8 remain of the eight cars, which makes four rows and the title. Position 5
    // moves up to row 1.
    EXPECT_EQ(placement.firstRows, 5);
    ASSERT_EQ(placement.rows.size(), 4);
    EXPECT_EQ(placement.rows[0].row, 1);

    GridModel first(2, 2), second;
    first.setTitles({QStringLiteral("POS"), QStringLiteral("Nr")});
    ShowScoreboardRows(m_table, placement, m_pass, 5, first, second);
    EXPECT_EQ(first.cell(0, 1), u"5");
    EXPECT_EQ(first.cell(1, 1), u"105");
    EXPECT_EQ(first.cell(1, 4), u"108");
}

TEST_F(ScoreboardPlacementTest, AnEmptyBoardClearsRowOneWithOneNotice)
{
    board(0);
    GridModel first(1, 3), second(1, 2);
    first.setCell(0, 1, QStringLiteral("old"));
    int notices = 0;
    // The count starts after the old text is set, so it covers only the change made by showing the
    // empty placement.
    QObject::connect(&first, &GridModel::changed, [&notices] { ++notices; });
    const ScoreboardPlacement placement = PlaceScoreboardRows(m_table, {}, 2);
    EXPECT_TRUE(placement.empty);
    ShowScoreboardRows(m_table, placement, m_pass, 0, first, second);
    // The grid shrinks from three rows to two and its old cell is cleared, yet listeners hear of
    // both in a single notice.
    EXPECT_EQ(first.rowCount(), 2);
    EXPECT_EQ(first.cell(0, 1), u"");
    EXPECT_EQ(notices, 1);
}

TEST_F(ScoreboardPlacementTest, AutosizeCountsEveryColumnAndRow)
{
    // The grid has two columns and three rows, so the expected size contains one default column
    // width and one row height more than the grid itself.
    GridModel grid(2, 3);
    grid.setDefaultColumnWidth(50);
    grid.setDefaultRowHeight(20);
    grid.setColumnWidth(1, 80);
    // 10 + (50 + 1) + (80 + 1) + (50 + 1) + 12, and 3 × 21 + 21 + 50.
    EXPECT_EQ(ScoreboardAutosize(grid, 10, 1), QSize(205, 134));
}

} // namespace
