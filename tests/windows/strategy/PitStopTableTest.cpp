/*
 * Checks the titles and column widths that DrawPitStopTitles gives the pit stop grid, and the look
 * PitWindowsCellStyle gives single cells. The style tests share a fixture whose constructor fills
 * the grid, one known car and the options. Each test then changes the grid or options before
 * asking for a style, so the order of those steps matters.
 */
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/strategy/PitStopTitles.h"
#include "windows/strategy/PitWindowsCellStyle.h"

#include <gtest/gtest.h>

TEST(PitStopTableTest, TitlesAndWidthsFollowTheColumnCount)
{
    const FixedTextMetrics metrics(7, 13);
    GridModel grid(8, 3);
    DrawPitStopTitles(grid, metrics);
    EXPECT_EQ(grid.titles(),
              QStringList({"", "Nr", "Name", "Total", "Fuel", "Next(#Rq)", "Stop N", "Pit Time"}));
    EXPECT_EQ(grid.defaultRowHeight(), 15);
    // A character is 7 wide here, so Name gets 17 characters plus 5, or 124.
    EXPECT_EQ(grid.columnWidth(Name), 17 * 7 + 5);
    EXPECT_EQ(grid.columnWidth(Total), 12 * 7 + 5);

    grid.setColumnCount(12);
    // Twenty characters exceed the 17 that Name had while empty, so the column must widen to 20 *
    // 7 + 5 = 145.
    grid.setCell(Name, 2, QString(20, u'x'));
    DrawPitStopTitles(grid, metrics);
    EXPECT_EQ(grid.titles().mid(8), QStringList({"Stop -1", "Pit Time", "Stop -2", "Pit Time"}));
    EXPECT_EQ(grid.columnWidth(8), 7 * 7 + 2);
    EXPECT_EQ(grid.columnWidth(9), 7 * 7 + 5);
    EXPECT_EQ(grid.columnWidth(Name), 20 * 7 + 5);

    // Three columns are too few for the table, so drawing the titles must widen the grid to six.
    GridModel narrow(3, 1);
    DrawPitStopTitles(narrow, metrics);
    EXPECT_EQ(narrow.columnCount(), 6);
}

namespace {

class PitStopCellStyleTest : public ::testing::Test
{
protected:
    PitStopCellStyleTest()
        : grid(8, 7)
    {
        DrawPitStopTitles(grid, FixedTextMetrics());
        const char *numbers[] = {"3", "12", "K12C", "8", "5", "9"};
        // Row 0 holds the titles, so row 1 is car "3" and row 3 is "K12C".
        for (int row = 1; row < 7; ++row)
            grid.setCell(Nr, row, QString::fromLatin1(numbers[row - 1]));
        TCompetitorInfo twelve;
        twelve.Number = QStringLiteral("12");
        twelve.CarColor = 0x0000AA;
        twelve.PenColor = clWhite;
        twelve.OffTrack = true;
        cars.append(twelve);
        options.gridColor = clWhite;
        options.shadedRowColor = 0xDDDDDD;
        options.defaultCarColor = clBlack;
        // The match is exact, so "K12C" finds car 12 only if its marks are removed before the
        // lookup. The pointer leads into cars and lasts only while that array is unchanged.
        options.findCar = [this](const QString &number) -> const TCompetitorInfo * {
            for (const TCompetitorInfo &car : cars)
                if (car.Number == number)
                    return &car;
            return nullptr;
        };
    }

    // The style object is built anew on each call, so options changed between two calls take
    // effect.
    CellStyle style(int column, int row) const { return PitWindowsCellStyle(options)(grid, column, row); }

    GridModel grid;
    ArrayOfCompetitors cars;
    PitWindowsCellOptions options;
};

} // namespace

TEST_F(PitStopCellStyleTest, TitlesLoseTheirFirstStar)
{
    grid.setTitle(Nr, QStringLiteral("**Nr"));
    EXPECT_EQ(style(Nr, 0).text, "*Nr");
    EXPECT_EQ(style(Name, 0).alignment, Qt::AlignCenter);
}

TEST_F(PitStopCellStyleTest, RowsShadeInBlocksOfRowsToShade)
{
    options.rowsToShade = 2;
    QList<TColor> shades;
    for (int row = 1; row <= 6; ++row)
        shades.append(style(Fuel, row).brush);
    // Blocks count from row 1: rows 1 and 2 are plain, 3 and 4 shaded, 5 and 6 plain again.
    EXPECT_EQ(shades, QList<TColor>({clWhite, clWhite, 0xDDDDDD, 0xDDDDDD, clWhite, clWhite}));
    options.shadeRows = false;
    EXPECT_EQ(style(Fuel, 3).brush, clWhite);
}

TEST_F(PitStopCellStyleTest, CarsAreFoundThroughTheirMarkedNumbers)
{
    // "K12C" is car 12: its own colours in the Nr cell, italic while off the track.
    options.shadeRows = false;
    for (int row : {2, 3}) {
        EXPECT_EQ(style(Nr, row).brush, 0x0000AA) << row;
        EXPECT_EQ(style(Nr, row).font, clWhite) << row;
        EXPECT_TRUE(style(Fuel, row).italic) << row;
        EXPECT_EQ(style(Fuel, row).brush, clWhite) << row;
    }
    // Row 1 is car "3", which is not in cars, so the lookup gives null and the text stays upright.
    EXPECT_FALSE(style(Fuel, 1).italic);
    options.carColorRows = true;
    EXPECT_EQ(style(Fuel, 3).brush, 0x0000AA);
}

TEST_F(PitStopCellStyleTest, FollowedCarsAndAlignment)
{
    // Order matters: the first number, "8" in row 4, gets the team colour and larger font, while
    // "5" in row 5 is only highlighted. Neither is in cars, so the Nr text alone must decide.
    options.followedCars = QStringLiteral("8,5");
    options.teamFontGrow = 2;
    EXPECT_EQ(style(Name, 4).brush, options.teamCarColor);
    EXPECT_EQ(style(Name, 4).fontGrow, 2);
    EXPECT_EQ(style(Name, 5).brush, options.highlightColor);
    EXPECT_EQ(style(Name, 5).fontGrow, 0);

    grid.setTitle(Fuel, QStringLiteral("Fuel."));
    EXPECT_EQ(style(Fuel, 1).alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(style(Name, 1).alignment, Qt::AlignCenter);
    EXPECT_EQ(style(Name, 1).rightEdge, clSilver);
}
