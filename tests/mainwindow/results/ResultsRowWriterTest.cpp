/*
 * Checks how one car is written into its results row: which row is chosen, where the number goes
 * and what happens when a writer throws. UpdateResultLine takes a row, or 0 to have it worked out
 * from the car's rank or qualifying position. Some tests replace the real writers through
 * setWriters, so that a cell shows just the column index or the number matched from its title.
 */
#include "ResultsFixture.h"

#include "mainwindow/results/ResultWriters.h"

using ResultsRowWriterTest = ResultsFixture;

TEST_F(ResultsRowWriterTest, NumberGoesToTheNrColumnOrTheThirdAndOtherCodesStayEmptyUntilWritten)
{
    rankCars({"12", "5"});
    setTitles({"ck", "p", "Nr", "laps", "name"}); // codes in other letter case take no rule
    grid.setRowCount(3);
    grid.setCell(3, 1, "stale");
    results.UpdateResultLine(LiveCompetitors[0], 1);
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", "", "12", "", ""}));

    setTitles({"ck", "p", "name", "laps"});
    results.UpdateResultLine(LiveCompetitors[1], 0); // row from the car's rank
    EXPECT_EQ(grid.cell(2, 2), ""); // the third column's own code empties the number again
    EXPECT_EQ(results.carNumberColumn(), 2);
}

TEST_F(ResultsRowWriterTest, RowsThatResolveOutsideTheDisplayedCarsWriteNothing)
{
    rankCars({"12", "5"});
    setTitles({"P", "Nr"});
    TCompetitorInfo unranked = LiveCompetitors[0];
    // Rank 0 with row 0 leaves no valid row; writing anyway would overwrite the titles.
    unranked.Rank = 0;
    results.UpdateResultLine(unranked, 0);
    EXPECT_EQ(grid.titles(), QStringList({"P", "Nr"}));
    EXPECT_EQ(grid.rowCount(), 1);

    TCompetitorInfo wild = LiveCompetitors[0];
    // The grid must not grow to a hundred thousand rows because of one wild rank.
    wild.Rank = 100000;
    results.UpdateResultLine(wild, 0);
    EXPECT_EQ(grid.rowCount(), 1);

    results.UpdateResultLine(LiveCompetitors[1], 3); // the row after the last car grows the grid
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(1, 3), "5");
}

TEST_F(ResultsRowWriterTest, QualifyingSortPlacesCarsByQualifyingPosition)
{
    rankCars({"12", "5", "7"});
    // Slot 0 holds no car, so length 4 means three places. Car 12 goes to row 2 by its position,
    // and car 5, which has none, to row 4.
    BestTimeOrder.setLength(4); // three qualifying places
    setTitles({"P", "Nr"});
    results.options().sortByQRank = true;
    LiveCompetitors[0].QualifyingPosition = 2;
    results.UpdateResultLine(LiveCompetitors[0], 0);
    results.UpdateResultLine(LiveCompetitors[1], 0); // no position: the row after the last place
    EXPECT_EQ(grid.cell(1, 2), "12");
    EXPECT_EQ(grid.cell(1, 4), "5");
}

namespace {

// Every column shows its rule number; the "Laps" writer fails.
ResultWriter numberingWriters(int rule)
{
    // Rule 10 is the one that takes the code "Laps".
    if (rule == 10)
        return [](const WriterArgs &) -> CellOut { throw std::runtime_error("no laps"); };
    return [](const WriterArgs &args) { return CellOut{QString::number(args.column), {}}; };
}

} // namespace

TEST_F(ResultsRowWriterTest, AFailingWriterEmptiesOnlyItsOwnCell)
{
    rankCars({"12"});
    QStringList titles;
    for (int column = 0; column < 20; ++column)
        titles << (column == 5 ? QStringLiteral("Laps") : QStringLiteral("Name"));
    setTitles(titles);
    grid.setRowCount(2);
    for (int column = 0; column < 20; ++column)
        grid.setCell(column, 1, "old");
    results.setWriters(numberingWriters);
    // The throw in column 5 must not stop the loop: columns 4 and 19, before and after it, still
    // get their text. The failing cell loses its old text, and the one caption names it as column
    // 5, row 1.
    results.UpdateResultLine(LiveCompetitors[0], 1);
    EXPECT_EQ(grid.cell(4, 1), "4");
    EXPECT_EQ(grid.cell(5, 1), "");
    EXPECT_EQ(grid.cell(19, 1), "19");
    EXPECT_EQ(captions, QStringList({"Error UpdateResultLine for each column - 5:1 - Laps column"}));
}

TEST_F(ResultsRowWriterTest, APassMatchesEachColumnOnceButASharePerCar)
{
    rankCars({"12", "5"});
    // The share depends on the laps of each car: half of 9 is 4.5 and gives 4, half of 2 gives 1.
    // "LAP_3" gives 3 for both cars, so a match made once per pass can serve them all.
    LiveCompetitors[0].Laps = 9;
    LiveCompetitors[1].Laps = 2;
    setTitles({"P", "Nr", "TOP_50%", "LAP_3"});
    results.setWriters([](int) -> ResultWriter {
        return [](const WriterArgs &args) { return CellOut{QString::number(args.number), {}}; };
    });
    results.UpdateScoreboard();
    EXPECT_EQ(column(2).mid(0, 2), QStringList({"4", "1"}));
    EXPECT_EQ(column(3).mid(0, 2), QStringList({"3", "3"}));

    setTitles({"P", "Nr", "LAP_7", "TOP_2"}); // the next pass reads the new codes
    results.UpdateScoreboard();
    EXPECT_EQ(column(2).mid(0, 2), QStringList({"7", "7"}));
    EXPECT_EQ(column(3).mid(0, 2), QStringList({"2", "2"}));
}
