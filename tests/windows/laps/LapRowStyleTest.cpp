/*
 * Checks the colours, fonts and texts that rows, titles and heat map cells of the lap grids get,
 * as plain values with nothing drawn. paint() supplies the settings, the followed cars and a few
 * cars with colours, and LapRowStyle() combines these with the row, the car number and the
 * options. One test takes its paint from the global model instead and resets that model before and
 * after.
 */
#include "windows/laps/LapRowStyle.h"

#include "mainwindow/results/ResultsPaintContext.h"
#include "session/ModelGlobals.h"

#include <gtest/gtest.h>

namespace {

// TColor is written blue, green, red, so 0x0000FF is red and 0xFF0000 blue.
TCompetitorInfo car(const char *number, TColor color = 0, TColor pen = 0)
{
    TCompetitorInfo competitor;
    competitor.Number = QString::fromLatin1(number);
    competitor.CarColor = color;
    competitor.PenColor = pen;
    return competitor;
}

LapPaint paint()
{
    LapPaint paint;
    paint.settings.gridColor = clWhite;
    paint.settings.gridFontColor = clBlack;
    paint.settings.shadedRowColor = 0xC0C0C0;
    // Groups of two: rows 1 and 2 are plain, 3 and 4 shaded, and 5 is plain again.
    paint.settings.rowsToShade = 2;
    paint.settings.teamCarColor = 0x800000; // navy: black text would not read on it
    paint.settings.highlightColor = 0x00A5FF;
    paint.settings.teamFontGrow = 2;
    paint.settings.teamBoldFont = true;
    // The first number is the team car, with the team colour and font; car 5 after it gets the
    // highlight colour only.
    paint.followedCars = QStringLiteral("12,5");
    paint.defaultCarColor = 0x00FF00;
    // 7 and 12 have their own colours, 1 has the defaults.
    paint.cars.append(car("12", 0x0000FF, 0xFFFFFF));
    paint.cars.append(car("5"));
    paint.cars.append(car("1", 0x00FF00, 0));
    paint.cars.append(car("7", 0xFF0000, 0x00FFFF));
    // Called once the list is complete, so that all four cars are in the index.
    paint.indexCars();
    return paint;
}

} // namespace

TEST(LapRowStyleTest, RowsByGroupFollowedCarsAndCarColours)
{
    const LapPaint colours = paint();
    const LapRowOptions plain;
    LapRowOptions carColors;
    carColors.carColorRows = true;
    LapRowOptions card; // a time card of one car
    // Shades every second row whatever rowsToShade says: row 2 is shaded and row 3 is not.
    card.singleRowShading = true;
    card.followedCars = false;
    card.teamFont = false;
    // Copied after teamFont was switched off, so followed cars get their colour on this card but
    // no larger or bold font.
    LapRowOptions cardOfTwo = card;
    cardOfTwo.followedCars = true;

    // The cases also fix which colour wins. Shading gives way to a followed car's colour, as in
    // row 3 for car 5, whose number is found despite the blanks around it. Both give way to the
    // car's own colours, as for car 12, which still keeps the team font.
    const struct
    {
        int row;
        const char *number;
        LapRowOptions options;
        TColor brush;
        TColor font;
        int grow;
        bool bold;
    } cases[] = {
        {1, "1", plain, clWhite, clBlack, 0, false},
        {2, "1", plain, clWhite, clBlack, 0, false},
        {3, "1", plain, 0xC0C0C0, clBlack, 0, false},
        {4, "1", plain, 0xC0C0C0, clBlack, 0, false},
        {5, "1", plain, clWhite, clBlack, 0, false},
        // The team car: its colour, grown and bold, its black text white to read on navy.
        {1, "12", plain, 0x800000, clWhite, 2, true},
        {3, " 5 ", plain, 0x00A5FF, clBlack, 0, false},
        // The car's own colours, unless they are the defaults; a number nobody has paints plain.
        {1, "7", carColors, 0xFF0000, 0x00FFFF, 0, false},
        {1, "1", carColors, clWhite, clBlack, 0, false},
        {1, "12", carColors, 0x0000FF, clWhite, 2, true},
        {3, "99", carColors, 0xC0C0C0, clBlack, 0, false},
        // The time card: every other row, no followed cars with one car, no growth with two.
        {2, "12", card, 0xC0C0C0, clBlack, 0, false},
        {3, "12", card, clWhite, clBlack, 0, false},
        {2, "12", cardOfTwo, 0x800000, clWhite, 0, false},
    };
    for (const auto &c : cases) {
        const CellStyle style = LapRowStyle(c.row, QString::fromLatin1(c.number), colours, c.options);
        EXPECT_EQ(style.brush, c.brush) << c.row << " " << c.number;
        EXPECT_EQ(style.font, c.font) << c.row << " " << c.number;
        EXPECT_EQ(style.fontGrow, c.grow) << c.row << " " << c.number;
        EXPECT_EQ(style.bold, c.bold) << c.row << " " << c.number;
    }
}

TEST(LapRowStyleTest, NoRowsPerGroupShadesNothing)
{
    LapPaint colours = paint();
    // A group size of zero or less cannot divide the rows into groups, so all four stay white,
    // where a size of 2 would shade rows 3 and 4.
    for (int rows : {0, -1}) {
        colours.settings.rowsToShade = rows;
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(LapRowStyle(row, QStringLiteral("1"), colours, {}).brush, clWhite)
                << rows << " " << row;
    }
}

TEST(LapRowStyleTest, PaintingLooksCarsUpWithoutAddingThem)
{
    ResetModelGlobals();
    LiveCompetitors.append(car("12"));
    const LapPaint colours = LapPaint::fromModel();
    EXPECT_NE(colours.car(QStringLiteral("12")), nullptr);
    EXPECT_EQ(colours.car(QStringLiteral("99")), nullptr);
    // The returned style does not matter here; the call is made to see that an unknown number
    // leaves the list at one car.
    LapRowStyle(1, QStringLiteral("99"), colours, {});
    EXPECT_EQ(LiveCompetitors.size(), 1);
    ResetModelGlobals();
}

TEST(LapRowStyleTest, TitlesInTheTitleColourCentred)
{
    LapPaint colours = paint();
    colours.settings.titleColor = 0x000000;
    const CellStyle style = LapTitleStyle(QStringLiteral("S1"), colours);
    EXPECT_EQ(style.brush, 0x000000);
    // The grid's font colour is black in this paint, yet the title on black comes out white.
    EXPECT_EQ(style.font, clWhite);
    EXPECT_EQ(style.alignment, Qt::AlignCenter);
    EXPECT_EQ(style.text, QStringLiteral("S1"));
}

TEST(LapRowStyleTest, SectionTitlesTakeTheAlternateNameWhileThoseAreShown)
{
    DynArray<TSectionData> sections(std::vector<TSectionData>(2));
    sections[0].Name = QStringLiteral("S1");
    sections[0].Alias = QStringLiteral("Turn 1");
    // The second section has no alternate name, so it keeps "S2" even while alternate names are
    // shown.
    sections[1].Name = QStringLiteral("S2");
    // "s1" finds its section because case is ignored, and a title that names no section is shown
    // as it is.
    const struct
    {
        const char *title;
        bool alternateNames;
        const char *shown;
    } cases[] = {
        {"S1", false, "S1"}, {"S1", true, "Turn 1"}, {"s1", true, "Turn 1"},
        {"S2", true, "S2"},  {"Lap", true, "Lap"},   {"", true, ""},
    };
    for (const auto &c : cases) {
        const CellStyle style =
            LapSectionTitleStyle(QString::fromLatin1(c.title), sections, c.alternateNames, paint());
        EXPECT_EQ(style.text, QString::fromLatin1(c.shown)) << c.title << ' ' << c.alternateNames;
        EXPECT_EQ(style.alignment, Qt::AlignCenter);
    }
}

TEST(HeatMapStageTest, APercentageTakesTheLastStageItPasses)
{
    const ArrayOfHeatMap stages = DefaultHeatMapStages();
    // The extremes are covered as well: -200 gets the same colour as -100, and 150 still gets one.
    const struct
    {
        double percent;
        TColor color;
    } cases[] = {
        {-3, 0x008CFF},  {0, 0x800080},   {-200, 0x0000FF}, {-100, 0x0000FF},
        {0.1, 0x98FB98}, {0.5, 0x98FB98}, {150, 0x006400},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HeatMapStage(c.percent, stages), c.color) << c.percent;
    // Without stages there is no colour at all, so a caller has to be ready for an empty result.
    EXPECT_EQ(HeatMapStage(5, {}), std::nullopt);
}
