/*
 * Checks the colours, font and text that rows and cells of the results grid get from the model,
 * the options and the cell's own text. A test fills the grid with showRows and then asks for one
 * cell through style, or for a whole row through RowCellStyle. Row 0 holds the titles and row n
 * belongs to LiveCompetitors[n - 1]. Cell texts can start with marks such as "*", "K" or "Y",
 * which choose colours and are left out of the drawn text.
 */
#include "ResultsFixture.h"

#include "mainwindow/results/ResultsCellStyle.h"
#include "mainwindow/results/ResultsPaintContext.h"

namespace {

// The bytes run blue, green, red from high to low, so 0x0000FF is red and 0x00A5FF is full red
// with some green, which makes orange.
constexpr TColor Aqua = 0xFFFF00;
constexpr TColor Lime = 0x00FF00;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Orange = 0x00A5FF;

} // namespace

// Cars 12, 5, 125 and 7 in that order; one results row per car with the given titles.
class ResultsCellStyleTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        rankCars({"12", "5", "125", "7"});
        TSectionData section;
        section.Name = QStringLiteral("T1");
        section.Alias = QStringLiteral("Turn One");
        Track.SectionList.append(section);
        // With one tick per millisecond the tests can write lap and section times directly in
        // milliseconds.
        LiveSessionInfo.TicksPerMs = 1;
        settings.teamFontGrow = 2;
        settings.teamBoldFont = true;
    }

    // The grid's titles with one row per car (its number in "Nr") and the text in the column titled code.
    void showRows(const QStringList &titles, const QString &code = {}, const QStringList &texts = {})
    {
        grid.setTitles(titles);
        grid.setRowCount(int(LiveCompetitors.size()) + 1);
        const int nr = grid.findTitle("Nr");
        for (int row = 1; row < grid.rowCount(); ++row) {
            if (nr >= 0)
                grid.setCell(nr, row, LiveCompetitors[row - 1].Number);
            // Row 1 takes texts[0]; rows beyond the end of the list get no text here.
            if (!code.isEmpty() && row - 1 < texts.size())
                grid.setCell(grid.findTitle(code), row, texts[row - 1]);
        }
    }

    // Built anew for each check, so whatever a test has just changed in the globals, settings,
    // options or improvement list takes effect at its next call.
    ResultsPaintContext context()
    {
        SelectDisplayView();
        ResultsPaintContext paint = ResultsPaintContext::fromModel(settings, options, improvement);
        paint.heatMap = DefaultHeatMapStages();
        return paint;
    }

    // The column is looked up by its stored title, so code must be spelled as it was given to
    // showRows, stars included.
    CellStyle style(const QString &code, int row)
    {
        return ResultsCellStyle(grid, grid.findTitle(code), row, context());
    }

    GridPaintSettings settings;
    ResultsOptions options;
    QList<int> improvement;
};

TEST_F(ResultsCellStyleTest, RowColoursShadingFollowedCarsAndCarColours)
{
    showRows({"P", "Name", "Nr"});
    // Eight data rows for four cars: shading goes by row number and also covers rows without a
    // car. With blocks of two, rows 1-2 stay plain, 3-4 are shaded, 5-6 are plain and 7-8 are
    // shaded.
    grid.setRowCount(9);
    options.shadeRows = true;
    settings.rowsToShade = 2;
    QList<int> shaded;
    for (int row = 1; row <= 8; ++row) {
        if (RowCellStyle(grid, row, context()).brush == settings.shadedRowColor)
            shaded << row;
    }
    EXPECT_EQ(shaded, QList<int>({3, 4, 7, 8}));

    options.shadeRows = false;
    // Car 12 stands first in the list and gets the team colour with the larger bold font; car 5,
    // further on, gets only the highlight colour.
    FollowedCars = "12,5";
    grid.setCell(2, 1, "K12"); // marks do not hide the car
    const CellStyle team = RowCellStyle(grid, 1, context());
    EXPECT_EQ(team.brush, settings.teamCarColor);
    EXPECT_EQ(team.fontGrow, 2);
    EXPECT_TRUE(team.bold);
    EXPECT_EQ(RowCellStyle(grid, 2, context()).brush, settings.highlightColor);
    EXPECT_EQ(RowCellStyle(grid, 3, context()).brush, settings.gridColor); // 125 is not 12 or 5

    // The car's own colour replaces the team colour as background, but the team's larger font
    // stays.
    options.carColorRows = true;
    LiveCompetitors[0].CarColor = 0x123456;
    const CellStyle coloured = RowCellStyle(grid, 1, context());
    EXPECT_EQ(coloured.brush, 0x123456);
    EXPECT_EQ(coloured.fontGrow, 2);

    // Being off track turns the row italic and takes away the bold font even from the team car.
    LiveCompetitors[0].OffTrack = true;
    const CellStyle offTrack = RowCellStyle(grid, 1, context());
    EXPECT_TRUE(offTrack.italic);
    EXPECT_FALSE(offTrack.bold);
}

TEST_F(ResultsCellStyleTest, TitlesShowAliasesAndLoseTheirFirstStar)
{
    showRows({"T1", "*Proj.*", "Nr"});
    EXPECT_EQ(style("T1", 0).text, "T1");
    options.useAlternateSectionNames = true;
    EXPECT_EQ(style("T1", 0).text, "Turn One");
    // Only one star goes: "*Proj.*" is drawn as "Proj.*", while the grid keeps the full title for
    // lookups.
    const CellStyle title = style("*Proj.*", 0);
    EXPECT_EQ(title.text, "Proj.*");
    EXPECT_EQ(title.brush, settings.titleColor);
    EXPECT_EQ(title.alignment, Qt::AlignCenter);
}

TEST_F(ResultsCellStyleTest, PositionAndNumberMarks)
{
    // The sign picks the colour, minus for Lime and plus for Yellow, and "-*3" is drawn as a bare
    // "3".
    showRows({"P", "Nr"}, "P", {"-*3", "+2", "1", ""});
    const CellStyle position = style("P", 1);
    EXPECT_EQ(position.brush, Lime);
    EXPECT_EQ(position.text, "3");
    EXPECT_EQ(position.alignment, Qt::AlignCenter);
    EXPECT_EQ(style("P", 2).brush, Yellow);

    DefaultCarColor = 0x808080;
    // A car that still has the default colour has no colours of its own to show, so its K mark
    // falls back to white on black.
    LiveCompetitors[3].CarColor = DefaultCarColor;
    grid.setCell(1, 4, "K7");
    EXPECT_EQ(style("Nr", 4).brush, clBlack);
    EXPECT_EQ(style("Nr", 4).font, clWhite);
    EXPECT_EQ(style("Nr", 4).text, "7");
    // With colours of its own, the K mark swaps them: the white pen colour becomes the background
    // and the black car colour the text.
    LiveCompetitors[3].CarColor = clBlack;
    LiveCompetitors[3].PenColor = clWhite;
    DefaultCarColor = 0x808080;
    EXPECT_EQ(style("Nr", 4).brush, clWhite);
    EXPECT_EQ(style("Nr", 4).font, clBlack);
    EXPECT_EQ(style("Nr", 4).alignment, Qt::AlignRight | Qt::AlignVCenter);

    // The C mark is told apart from K by its text colour, Aqua on black.
    grid.setCell(1, 1, "C12");
    EXPECT_EQ(style("Nr", 1).brush, clBlack);
    EXPECT_EQ(style("Nr", 1).font, Aqua);
}

TEST_F(ResultsCellStyleTest, TyresLapsSinceTyreChangeAndFuel)
{
    showRows({"Tire", "LST", "FuelUsed", "Nr"});
    LiveSessionInfo.WarningThreshold = 32;
    LiveSessionInfo.AlertThreshold = 34;
    // 31 is below both thresholds and 33 lies between 32 and 34. "(34)" shows that brackets do not
    // hide the number and that reaching the alert threshold is enough.
    const struct
    {
        QString lst;
        TColor brush;
    } laps[] = {{"31", settings.gridColor}, {"33", settings.warnColor}, {"(34)", settings.alertColor}};
    for (const auto &c : laps) {
        grid.setCell(1, 1, c.lst);
        EXPECT_EQ(style("LST", 1).brush, c.brush) << c.lst.toStdString();
    }

    grid.setCell(0, 1, "A");
    EXPECT_EQ(style("Tire", 1).brush, settings.alternateTireColor);
    EXPECT_EQ(style("Tire", 1).font, clWhite);
    EXPECT_EQ(style("Tire", 2).brush, settings.gridColor);

    LiveCompetitors[0].TankCapacity = 20;
    // Shares of the 20 unit tank: 18 is exactly 90% and still plain, 18.1 is 90.5%, 19.1 is 95.5%
    // and 19.6 is 98%. A text that is not a number gets no colour.
    const struct
    {
        QString fuel;
        TColor brush;
    } fuel[] = {{"18", settings.gridColor}, {"18.1", Yellow}, {"19.1", Orange}, {"19.6", Red}, {"x", settings.gridColor}};
    for (const auto &c : fuel) {
        grid.setCell(2, 1, c.fuel);
        EXPECT_EQ(style("FuelUsed", 1).brush, c.brush) << c.fuel.toStdString();
    }
}

TEST_F(ResultsCellStyleTest, OverdueCarsAndGapOnlyInRaces)
{
    showRows({"ElapsedTime", "Gap", "Nr"}, "Gap", {"", "0.5", "", ""});
    // The car last crossed at 1000 s and laps in 100 s, so it is due at 1100 s. At that second it
    // is still plain; 1 s late gives Yellow, 51 s Orange and 101 s Red.
    LiveCompetitors[0].LapTime = 100000;
    LiveCompetitors[0].ElapsedTime = 1000000;
    const struct
    {
        double seconds;
        TColor brush;
    } overdue[] = {{1100, settings.gridColor}, {1101, Yellow}, {1151, Orange}, {1201, Red}};
    for (const auto &c : overdue) {
        LiveSessionInfo.ElapsedSeconds = c.seconds;
        EXPECT_EQ(style("ElapsedTime", 1).brush, c.brush) << c.seconds;
    }

    // Car 5 is half a second behind car 12 and laps a second faster, so its gap is coloured under
    // run type "R" but not under "P". Once it laps a second slower, the colour goes in the race
    // too.
    LiveCompetitors[0].LapTime = 90000;
    LiveCompetitors[1].LapTime = 89000;
    LiveSessionInfo.RunType = "P";
    EXPECT_EQ(style("Gap", 2).brush, settings.gridColor);
    LiveSessionInfo.RunType = "R";
    EXPECT_EQ(style("Gap", 2).brush, settings.deltaGColor);
    LiveCompetitors[1].LapTime = 91000;
    EXPECT_EQ(style("Gap", 2).brush, settings.gridColor);
}

TEST_F(ResultsCellStyleTest, ImprovementNeedsFourValuesForYellow)
{
    showRows({"Imp", "Nr"}, "Imp", {"5", "3", "x", "-2"});
    // The values stand in ascending order: the last, 5, is the best and gets Lime, the one before
    // it, 3, gets Yellow. With the two values {3, 5} further down, 3 is still second best but
    // stays plain.
    improvement = {-2, 0, 3, 5};
    EXPECT_EQ(style("Imp", 1).brush, Lime);
    EXPECT_EQ(style("Imp", 2).brush, Yellow);
    EXPECT_EQ(style("Imp", 3).brush, settings.gridColor);
    EXPECT_EQ(style("Imp", 4).brush, settings.gridColor);
    improvement = {3, 5};
    EXPECT_EQ(style("Imp", 2).brush, settings.gridColor);
}

TEST_F(ResultsCellStyleTest, SectionMarksAndHeatMap)
{
    // The letter picks the background and the stars the text colour: two stars give the session
    // best colour, one star gives Lime, each adjusted to be readable on its background. Stars and
    // letters, also a trailing "K", are dropped from the text.
    showRows({"T1", "BS_T1", "Nr"}, "T1", {"**Y41.250", "*R40.1", "G39.0K", ""});
    const CellStyle yellow = style("T1", 1);
    EXPECT_EQ(yellow.brush, Yellow);
    EXPECT_EQ(yellow.font, ReadableTextColor(Yellow, settings.sessionBestColor));
    EXPECT_EQ(yellow.text, "41.250");
    EXPECT_EQ(style("T1", 2).brush, Red);
    EXPECT_EQ(style("T1", 2).font, ReadableTextColor(Red, Lime));
    EXPECT_EQ(style("T1", 3).text, "39.0");

    options.heatMap = true;
    const auto bestSection = [](TCompetitorInfo &car, int64_t ticks) {
        car.BestSections.Sections.setLength(1);
        car.BestSections.Sections[0].SectionTime = ticks;
    };
    bestSection(LiveCompetitors[0], 40000); // the leader
    // Against the leader's 40000, 40400 is 1% slower, 40000 is level, 39880 is 0.3% faster and
    // 48000 is 20% slower. The cell text is "40.0" each time, so the colour must come from the
    // stored section time.
    const struct
    {
        int64_t ticks;
        TColor brush;
    } stages[] = {{40400, 0x00A5FF}, {40000, 0x800080}, {39880, 0x98FB98}, {48000, 0x0000FF}};
    for (const auto &c : stages) {
        bestSection(LiveCompetitors[1], c.ticks);
        grid.setCell(1, 2, "40.0");
        EXPECT_EQ(style("BS_T1", 2).brush, c.brush) << c.ticks;
    }
    // A time of 0 counts as no time and gets no heat colour, although the cell still has a text.
    LiveCompetitors[1].BestSections.Sections[0].SectionTime = 0;
    EXPECT_EQ(style("BS_T1", 2).brush, settings.gridColor);
    grid.setCell(1, 2, "<40.0");
    EXPECT_EQ(style("BS_T1", 2).brush, settings.gridColor);
}

TEST_F(ResultsCellStyleTest, BramboQualifyingColours)
{
    showRows({"P", "Name", "Nr"});
    LiveSessionInfo.SessionCode = "Q1";
    LiveSessionInfo.Series = "BRAMBO";
    LiveSessionInfo.RunType = "Q";
    LiveCompetitors[3].Status = "In Pit";
    LiveCompetitors[2].QualifyingFlag = true;
    LiveCompetitors[2].Status = "In Pit";
    // On an oval the Name cell carries the colour. Cars 125 and 7 are both in the pit, but only
    // 125 has its qualifying flag set and turns Aqua; 7 stays plain.
    Track.Oval = true;
    EXPECT_EQ(style("Name", 1).brush, Lime);
    EXPECT_EQ(style("Name", 3).brush, Aqua);
    EXPECT_EQ(style("Name", 4).brush, settings.gridColor);

    // Off the oval the colour moves from the Name cell to the position cell and depends on the
    // rank: 1 is coloured, 7 no longer is.
    Track.Oval = false;
    EXPECT_EQ(style("Name", 1).brush, settings.gridColor);
    EXPECT_EQ(style("P", 1).brush, Aqua);
    LiveCompetitors[0].Rank = 7;
    EXPECT_EQ(style("P", 1).brush, settings.gridColor);
}
