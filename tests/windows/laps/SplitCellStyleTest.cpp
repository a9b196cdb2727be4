/*
 * Checks what the split grid shows on top of its plain text: brushes and fonts, header names, sort
 * fields, hints, and the reading of the average count prompt. The fixture fills a result table and
 * a separate list of cars in the paint with matching S1 times, then writes the table into a grid.
 * Cell text and section ranks come from the table, heat and hints from the paint's cars, so a test
 * can change one side and leave the other alone. After a change to the options or sections, the
 * layout has to be built again.
 */
#include "SplitGridFixture.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/SplitGridActions.h"

#include <QRegularExpression>

namespace {

// Columns 0 to 6 describe the car and its lap; the first section's group starts right after them.
constexpr int S1Column = 7;
constexpr TColor Shaded = 0xEEEEEE, Team = 0x00A5FF, Highlight = 0xFF0000, SessionBest = 0x00FF00;

// The grid of three cars ("1" P1 with 10 s in S1, "12" 3% slower, "5" level) painted from a hand-made paint.
class SplitCellStyleTest : public SplitGridFixture
{
protected:
    SplitCellStyleTest()
    {
        // The base constructor has already filled sections, which the layout needs.
        paint.layout = SplitGridLayout::of(options, sections);
        paint.paint.settings.gridColor = clWhite;
        paint.paint.settings.shadedRowColor = Shaded;
        paint.paint.settings.rowsToShade = 0;
        paint.paint.settings.teamCarColor = Team;
        paint.paint.settings.highlightColor = Highlight;
        paint.paint.settings.teamFontGrow = 2;
        paint.sessionBestColor = SessionBest;
        paint.stages = heatStages();
        // Lap 6 differs from the lap 4 that addCar writes to the table, so a hint showing 6 must
        // have taken it from these cars.
        for (const auto &[number, s1] :
             {std::pair{"1", 10000}, std::pair{"12", 10300}, std::pair{"5", 10000}}) {
            TCompetitorInfo car;
            car.Number = car.CarNumber = QString::fromLatin1(number);
            TSectionTimes best;
            best.SectionTime = s1;
            best.Lap = 6;
            best.ElapsedTime = 600000;
            best.TOD = 36000000;
            car.BestSections.Sections.append(best);
            paint.paint.cars.append(car);
        }
        // Indexed after the last append, so that cars can be found by number.
        paint.paint.indexCars();
        paint.p1 = 0;
        addCar(QStringLiteral("1"), 1, 90000, {{10000, 0, 1}});
        addCar(QStringLiteral("12"), 2, 90300, {{10300, 300, 3}});
        // Level with car 1 in time but ranked second, which separates a colour chosen by rank from
        // one chosen by time.
        addCar(QStringLiteral("5"), 3, 90000, {{10000, 0, 2}});
        fill().writeInto(grid);
    }

    static ArrayOfHeatMap heatStages()
    {
        ArrayOfHeatMap stages;
        // Thresholds are percentages against P1 in ascending order, slower being negative. The
        // expected colours fit the last threshold strictly below the value: -3 lies above -5 but
        // not above -2, and a level time of 0 lies above -0.0000001 but not above 0.0.
        for (const auto &[threshold, color] :
             {std::pair{-100.0, 0x0000FF}, std::pair{-10.0, 0x0045FF}, std::pair{-5.0, 0x008CFF},
              std::pair{-2.0, 0x00A5FF}, std::pair{-0.0000001, 0x800080}, std::pair{0.0, 0x98FB98}}) {
            THeatMap stage;
            stage.Threshold = threshold;
            stage.Color = TColor(color);
            stages.append(stage);
        }
        return stages;
    }

    CellStyle style(int column, int row) const { return SplitCellStyle(grid, column, row, paint); }

    SplitPaint paint;
    GridModel grid;
};

// The order within the list decides: "12" comes first and gets the team colour and the larger
// font, "5" gets the highlight at normal size, and car 1 keeps the grid colour.
TEST_F(SplitCellStyleTest, FollowedCarsTheFirstAsTheTeamCar)
{
    paint.paint.followedCars = QStringLiteral("12,5");
    EXPECT_EQ(style(3, 2).brush, Team);
    EXPECT_EQ(style(3, 2).fontGrow, 2);
    EXPECT_EQ(style(3, 3).brush, Highlight);
    EXPECT_EQ(style(3, 3).fontGrow, 0);
    EXPECT_EQ(style(3, 1).brush, clWhite);
    EXPECT_EQ(style(3, 2).alignment, Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(SplitCellStyleTest, TheCarRankedFirstInASectionTakesTheSessionBestColour)
{
    EXPECT_EQ(style(S1Column, 1).brush, SessionBest);
    EXPECT_EQ(style(S1Column + 1, 1).brush, SessionBest);
    EXPECT_EQ(style(S1Column, 3).brush, clWhite);
    EXPECT_EQ(style(4, 1).brush, clWhite) << "the lap columns are no section's";
}

TEST_F(SplitCellStyleTest, HeatMapAgainstP1)
{
    // Car 12 is 300 behind 10000, which is -3 %.
    paint.heatMap = true;
    EXPECT_EQ(style(S1Column, 2).brush, TColor(0x008CFF)) << "3% slower falls in the -5% stage";
    EXPECT_EQ(style(S1Column, 3).brush, TColor(0x800080)) << "level with P1";
    EXPECT_EQ(style(S1Column + 1, 2).brush, clWhite) << "only the section's time is coloured";

    // Changes the paint's P1 alone; the grid still holds its 10.000, so the lost colour shows that
    // heat is measured against the paint's cars.
    paint.paint.cars[0].BestSections.Sections[0].SectionTime = 0;
    EXPECT_EQ(style(S1Column, 2).brush, clWhite) << "P1 without a time there gives no heat";
}

TEST_F(SplitCellStyleTest, HeaderShowsAlternateNamesWhileTheCellKeepsTheName)
{
    sections[0].Alias = QStringLiteral("Turn 1");
    // The layout was built before the alias was set, so it is made again to take it in.
    paint.layout = SplitGridLayout::of(options, sections);
    EXPECT_EQ(style(S1Column, 0).text, QStringLiteral("S1"));
    paint.useAlternateSectionNames = true;
    EXPECT_EQ(style(S1Column, 0).text, QStringLiteral("Turn 1"));
    EXPECT_EQ(grid.title(S1Column), QStringLiteral("S1"));
}

TEST_F(SplitCellStyleTest, SortFieldsOfHeaderColumns)
{
    const SplitGridLayout layout = SplitGridLayout::of(options, sections);
    // Lap columns 4 and 5 share LapTime, and each column within a section's group sorts by that
    // section's time. Six columns per group put S1Column + 6 at the start of S2.
    const std::pair<int, const char *> cases[] = {{0, ""},
                                                  {1, "Rank"},
                                                  {2, "No"},
                                                  {3, "Driver"},
                                                  {4, "LapTime"},
                                                  {5, "LapTime"},
                                                  {6, ""},
                                                  {S1Column, "S1"},
                                                  {S1Column + 4, "S1"},
                                                  {S1Column + 6, "S2"}};
    for (const auto &[column, field] : cases)
        EXPECT_EQ(SplitSortField(grid, column, layout), QString::fromLatin1(field)) << column;
    // In the individual layout each section lists cars in its own order, so the position column
    // has no single field to sort by.
    options.individual = true;
    EXPECT_EQ(SplitSortField(grid, 1, SplitGridLayout::of(options, sections)), QString());
}

TEST_F(SplitCellStyleTest, HintOfASectionCell)
{
    EXPECT_EQ(
        SplitCellHint(grid, S1Column, 2, paint, 3, false),
        QStringLiteral("Car #12\r\nS1 - 10.300\r\nLap 6\r\nElapsed Time: 10:00.000\r\nTOD: 10:00:00.000"));
    // Another column of the group gives the same hint. section() splits at the line feed, which
    // leaves the carriage return on the text.
    EXPECT_EQ(SplitCellHint(grid, S1Column + 2, 2, paint, 3, false).section(u'\n', 1, 1),
              QStringLiteral("S1 - 10.300\r"));
    EXPECT_EQ(SplitCellHint(grid, 4, 2, paint, 3, false), QString()) << "no section";
    EXPECT_EQ(SplitCellHint(grid, S1Column, 2, paint, 3, true), QString()) << "averages or other sessions";
    grid.setCell(2, 2, QStringLiteral("99"));
    EXPECT_EQ(SplitCellHint(grid, S1Column, 2, paint, 3, false), QString()) << "a car the session lacks";
}

// In this layout a group's first column holds its own car number. Row 1 thus belongs to "5" within
// S1 and to "1" in the columns to its left.
TEST_F(SplitCellStyleTest, IndividualLayoutFindsTheCarOfTheGroup)
{
    options.individual = true;
    paint.layout = SplitGridLayout::of(options, sections);
    grid.setCell(S1Column, 1, QStringLiteral("5"));
    EXPECT_EQ(SplitCarNumber(grid, S1Column + 1, 1, paint.layout), QStringLiteral("5"));
    EXPECT_EQ(SplitCarNumber(grid, 3, 1, paint.layout), QStringLiteral("1"));
}

TEST(SplitAverageCountTest, AnswersOfTheAverageSectionTimesPrompt)
{
    struct Case
    {
        const char *answer;
        double count;
        bool averageTimes;
    };
    // A percent sign divides by 100, with blanks ignored. A negative answer gives count 1 and
    // turns averaging off, and text that is no number keeps the current count of 5.
    const Case cases[] = {
        {"25%", 0.25, true}, {"8", 8, true}, {" 10 % ", 0.1, true}, {"-3", 1, false}, {"x", 5, true}};
    for (const Case &c : cases) {
        const AverageCountChoice choice = ReadAverageCount(QString::fromLatin1(c.answer), 5);
        EXPECT_DOUBLE_EQ(choice.count, c.count) << c.answer;
        EXPECT_EQ(choice.averageTimes, c.averageTimes) << c.answer;
    }
    EXPECT_EQ(AverageCountText(0.25), QStringLiteral("25%"));
    EXPECT_EQ(AverageCountText(8), QStringLiteral("8"));
}

} // namespace
