/*
 * Tests how one lap chart cell, a car number with its marks, becomes a text, colours, a frame and
 * a line. Each test sets the paint options, writes a text into the same small grid and asks for
 * the look of that cell. The options are plain fields of `paint`, so a change stays in force until
 * the test sets it again.
 */
#include "LapChartFixture.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/lapchart/LapChartCellStyle.h"

namespace {

class LapChartCellStyleTest : public LapChartTest
{
protected:
    void SetUp() override
    {
        LapChartTest::SetUp();
        grid.setColumnCount(2);
        grid.setRowCount(2);
        // The colours differ from one another, so a brush shows which rule won; the default car
        // colour and the window colour are both white. Car 3 is the team car and also one of the
        // followed cars.
        paint.highlightColor = clAqua;
        paint.teamCarColor = clFuchsia;
        paint.pitColor = clBlue;
        paint.defaultCarColor = clWhite;
        paint.windowColor = clWhite;
        paint.teamCar = QStringLiteral("3");
        paint.followedCars = QStringLiteral("3,12");
    }
    LapChartCellLook look(const char *text)
    {
        grid.setCell(1, 1, QString::fromLatin1(text));
        return LapChartCellStyle(grid, 1, 1, paint);
    }

    GridModel grid;
    LapChartPaint paint;
};

TEST_F(LapChartCellStyleTest, MarksBecomeColoursFramesAndTheTopLine)
{
    // Each mark has its own effect and leaves the text: Y fills yellow, P draws the blue frame,
    // the dash asks for the line on top.
    const LapChartCellLook lapped = look("7YP-");
    EXPECT_EQ(lapped.style.text, u"7");
    EXPECT_EQ(lapped.style.brush, clYellow);
    EXPECT_EQ(lapped.style.frame, clBlue);
    EXPECT_GT(lapped.style.frameWidth, 0);
    EXPECT_TRUE(lapped.lapDownLine);

    const LapChartCellLook chequered = look("7K");
    EXPECT_EQ(chequered.style.brush, clBlack);
    EXPECT_EQ(chequered.style.font, clWhite);
    EXPECT_EQ(chequered.style.frameWidth, 0);
    EXPECT_FALSE(chequered.lapDownLine);
}

TEST_F(LapChartCellStyleTest, HighlightedTeamAndFollowedCarsStandOut)
{
    struct Case
    {
        const char *text;
        const char *highlight;
        bool teamCars;
        TColor brush;
    };
    // A highlighted car or the team car changes the usual mark colours: O turns from lime to
    // green, and Y becomes a lighter aqua or a darker yellow. Car 12 is followed but takes the
    // highlight colour only while highlightTeamCars is on.
    const Case cases[] = {
        {"7", "7", false, clAqua},
        {"7O", "7", false, clGreen},
        {"7Y", "7", false, LightenColorByPercent(clAqua, 25)},
        {"3", "", false, clFuchsia},
        {"3O", "", false, clGreen},
        {"3Y", "", false, DarkenColorByPercent(clYellow, 50)},
        {"12", "", true, clAqua},
        {"12", "", false, clWhite},
        {"7O", "", false, clLime},
    };
    for (const Case &c : cases) {
        paint.highlightCar = QString::fromLatin1(c.highlight);
        paint.highlightTeamCars = c.teamCars;
        EXPECT_EQ(look(c.text).style.brush, c.brush) << c.text << " highlight " << c.highlight;
    }
    // The last case left highlightTeamCars off, so the bold type depends on being in the followed
    // list alone.
    EXPECT_TRUE(look("12Y").style.bold);
    EXPECT_FALSE(look("7Y").style.bold);
}

TEST_F(LapChartCellStyleTest, CarColorsTakeTheCarsOwnColourUnlessItIsTheDefault)
{
    addCar(QStringLiteral("7"));
    addCar(QStringLiteral("8"));
    LiveCompetitors[0].CarColor = clRed;
    // White equals defaultCarColor, so car 8 counts as having no colour of its own and is written
    // in black.
    LiveCompetitors[1].CarColor = clWhite;
    paint.carColors = true;
    EXPECT_EQ(look("7").style.font, clRed);
    EXPECT_EQ(look("8").style.font, clBlack);
    paint.carColors = false;
    EXPECT_EQ(look("7").style.font, clBlack);
}

TEST_F(LapChartCellStyleTest, RowsToShadeZeroShadesNothing)
{
    paint.shadedRowColor = clSilver;
    grid.setRowCount(4);
    grid.setCell(1, 3, QStringLiteral("7"));
    // Row 3 lies in a shaded band when the setting is 2; with 0 the same cell goes back to white.
    paint.rowsToShade = 2;
    EXPECT_EQ(LapChartCellStyle(grid, 1, 3, paint).style.brush, clSilver);
    paint.rowsToShade = 0;
    EXPECT_EQ(LapChartCellStyle(grid, 1, 3, paint).style.brush, clWhite);
}

} // namespace
