/*
 * Checks the colours, frame and shown text that PitLaneCellStyle gives a single grid cell. A test
 * writes its text through style(), which then asks for the style of that same cell, so the column
 * picks the rule under test while paint and live supply the rest. The Nr cell also matters to
 * other columns: where their style depends on the row's car, the test writes that cell first.
 * SetUp starts from a race with plain, unshaded rows, and the tests change only what they need.
 */
#include "windows/reports/pitlane/PitLaneCellStyle.h"

#include "PitLaneFixture.h"
#include "ui/grid/GridModel.h"

namespace {

class PitLaneCellStyleTest : public PitLaneTest
{
protected:
    void SetUp() override
    {
        PitLaneTest::SetUp();
        grid.setColumnCount(6);
        grid.setRowCount(4);
        grid.setTitles({QStringLiteral("#"), QStringLiteral("Nr"), QStringLiteral("Line"),
                        QStringLiteral("Lap"), QStringLiteral("PitIn"), QStringLiteral("CountDown")});
        live = {TPitLaneDetail(), TPitLaneDetail(), TPitLaneDetail(), TPitLaneDetail()};
        // The paint holds a pointer, so a test that edits or resizes live changes what the style
        // sees without setting the paint again.
        paint.live = &live;
        paint.shadedRows = false;
        paint.runType = QStringLiteral("R");
        paint.titleColor = clSilver;
        paint.teamCarColor = clAqua;
    }
    CellStyle style(int column, int row, const QString &text)
    {
        grid.setCell(column, row, text);
        return PitLaneCellStyle(grid, column, row, paint);
    }

    GridModel grid;
    TPitLaneArray live;
    PitLanePaint paint;
};

TEST_F(PitLaneCellStyleTest, MarkersAtTheStartBecomeColoursAndGo)
{
    struct Case
    {
        const char *text;
        TColor brush;
        TColor font;
        bool frame;
        const char *shown;
    };
    // Markers combine from the front: in G*7 the G makes the brush lime and the star only turns
    // the font red, while *P7 is filled red like R7 and also framed by its P. The K behind the
    // number goes too, but brings no colour.
    const Case cases[] = {
        {"R7", clRed, clWhite, false, "7"},    {"*P7", clRed, clWhite, true, "7"},
        {"Y7", clYellow, clBlack, false, "7"}, {"U7", clAqua, clBlack, false, "7"},
        {"G7", clLime, clBlack, false, "7"},   {"*7", clWhite, clRed, false, "7"},
        {"P7", clWhite, clBlack, true, "7"},   {"G*7", clLime, clRed, false, "7"},
        {"7K", clWhite, clBlack, false, "7"},
    };
    for (const Case &c : cases) {
        const CellStyle shown = style(1, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(shown.brush, c.brush) << c.text;
        // The table holds the font asked for; the expected one is that colour after its adjustment
        // to the brush.
        EXPECT_EQ(shown.font, ReadableTextColor(c.brush, c.font)) << c.text;
        EXPECT_EQ(shown.frameWidth > 0, c.frame) << c.text;
        EXPECT_EQ(shown.text, QString::fromLatin1(c.shown)) << c.text;
    }
    EXPECT_EQ(style(2, 1, QStringLiteral("PSF")).text, u"PSF") << "the line keeps its pit letter";
}

TEST_F(PitLaneCellStyleTest, LappedCarsInRacesAndPitEntriesUnderYellow)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1, 100);
    car.LapsBLeader = 1;
    car.PitStopList.last().TrackStatus = QStringLiteral("Y");
    grid.setCell(1, 1, QStringLiteral("P7"));
    EXPECT_EQ(style(3, 1, QStringLiteral("11")).brush, clYellow);
    EXPECT_EQ(style(4, 1, QStringLiteral("1:40")).brush, clYellow);
    live[1].TrackStatus = QStringLiteral("Y");
    EXPECT_EQ(style(3, 1, QStringLiteral("11")).font, ReadableTextColor(clYellow, clRed))
        << "on a yellow row the lap turns red";
    paint.runType = QStringLiteral("Q");
    // With the row's own flag cleared, only the run type is left to decide: the lap cell that was
    // yellow in the race is white.
    live[1].TrackStatus.clear();
    EXPECT_EQ(style(3, 1, QStringLiteral("11")).brush, clWhite);
}

// A car that came in after the chequered flag entered the pit lane under it, not under its stop's caution
// (issue 170); among the last stops the stop's flag still counts.
TEST_F(PitLaneCellStyleTest, Issue170APitInAfterTheFlagIsNoPitInUnderYellow)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1, 100, 140);
    car.PitStopList.last().TrackStatus = QStringLiteral("Y");
    enterUnrecorded(car, 3, 9, 600, QStringLiteral("K"));
    grid.setCell(1, 1, QStringLiteral("P7"));
    EXPECT_EQ(style(4, 1, QStringLiteral("10:00")).brush, clWhite);
    // The exit at 140 s turns the row from a car in the lane into a last stop, so the Y of its
    // passage counts again.
    live[1].PitOutTime = 140000;
    EXPECT_EQ(style(4, 1, QStringLiteral("1:40")).brush, clYellow);
}

TEST_F(PitLaneCellStyleTest, ShadesBlocksOfRowsButNotTheTeamCar)
{
    paint.shadedRows = true;
    // In blocks of one row, row 1 stays plain and row 2 is shaded.
    paint.rowsToShade = 1;
    paint.teamCarNumber = QStringLiteral("9");
    grid.setCell(1, 2, QStringLiteral("8"));
    EXPECT_EQ(style(3, 2, QStringLiteral("5")).brush, DarkenColorByPercent(clWhite, 25));
    EXPECT_EQ(style(3, 1, QStringLiteral("5")).brush, clWhite);
    grid.setCell(1, 2, QStringLiteral("9"));
    EXPECT_EQ(style(3, 2, QStringLiteral("5")).brush, clWhite);
    // Being the team car only spared the row its shade; once the car is followed as well, the row
    // takes teamCarColor.
    paint.followedCars = QStringLiteral("9");
    EXPECT_EQ(style(3, 2, QStringLiteral("5")).brush, clAqua);
}

TEST_F(PitLaneCellStyleTest, CountDownTurnsLimeAtTheMinimumAndYellowWithinTheLaunchTime)
{
    // The cell counts seconds and the paint milliseconds: with a launch time of 5000, 4 is yellow
    // and 12 still red, while -2 is already past the minimum.
    paint.minimumRequiredPitTime = 30000;
    paint.pitBoxToPitOutTime = 5000;
    EXPECT_EQ(style(5, 1, QStringLiteral("-2")).brush, clLime);
    EXPECT_EQ(style(5, 1, QStringLiteral("4")).brush, clYellow);
    EXPECT_EQ(style(5, 1, QStringLiteral("12")).brush, clRed);
    paint.minimumRequiredPitTime = 0;
    EXPECT_EQ(style(5, 1, QStringLiteral("12")).brush, clWhite);
}

TEST_F(PitLaneCellStyleTest, OnlyTheLiveRowsAndTheTitlesArePainted)
{
    EXPECT_EQ(style(1, 0, QStringLiteral("Nr")).brush, clSilver);
    // Two entries make row 1 the last live row, so row 3 keeps even its R as plain text.
    live.resize(2);
    const CellStyle beyond = style(1, 3, QStringLiteral("R7"));
    EXPECT_EQ(beyond.brush, clWhite);
    EXPECT_EQ(beyond.text, u"R7");
}

} // namespace
