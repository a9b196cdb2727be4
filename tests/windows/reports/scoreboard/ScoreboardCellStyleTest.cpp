/*
 * Checks how DecideScoreboardCell turns a column title, a cell text, a row and a car number into
 * colours, shown text and markers. The fixture prepares a paint context and three cars; a test
 * changes the context, the pass or a car and then calls cell, which decides afresh from their
 * current state. Row 0 is the title row and rows from 1 are data. Where several rules could apply,
 * the tests also fix which one wins. Car times are in milliseconds, while the context's now is in
 * seconds.
 */
#include "windows/reports/scoreboard/ScoreboardCellStyle.h"

#include "ScoreboardFixture.h"

namespace {

using Lap = ScoreboardMarkers::Lap;
using Sort = ScoreboardMarkers::Sort;

// These five colours differ from one another, so a brush tells which rule chose it.
constexpr TColor Background = 0x00F0F0F0;
constexpr TColor Shaded = 0x00E0E0E0;
constexpr TColor Highlight = 0x0000FFFF;
constexpr TColor TeamCar = 0x00FFFF00;
constexpr TColor DefaultCar = 0x00FFFFFF;

class ScoreboardCellStyleTest : public ScoreboardTest
{
protected:
    void SetUp() override
    {
        ScoreboardTest::SetUp();
        // The context points at the fixture's pass, so a change to m_pass in a test takes effect
        // at the next cell call.
        m_context.pass = &m_pass;
        m_context.carColumn = 1;
        m_context.background = Background;
        m_context.shadedRowColor = Shaded;
        m_context.highlightColor = Highlight;
        m_context.teamCarColor = TeamCar;
        m_context.defaultCarColor = DefaultCar;
        m_context.titleColor = clSilver;
        // The cars are reached by index in this order: car(0) is number 7, car(1) is 12 and car(2)
        // is 33.
        addCar(QStringLiteral("7"), 1);
        addCar(QStringLiteral("12"), 2);
        addCar(QStringLiteral("33"), 3);
        // A car whose colour equals defaultCarColor counts as having none of its own, so the other
        // colour rules can show.
        for (TCompetitorInfo &car : LiveCompetitors)
            car.CarColor = DefaultCar;
    }

    TCompetitorInfo &car(int index) { return LiveCompetitors[index]; }

    // Without a row and number this asks about car 7 in the first data row.
    ScoreboardCellLook cell(const char *title, const QString &text, int row = 1, const QString &number = "7")
    {
        return DecideScoreboardCell(m_context, QString::fromUtf8(title), text, row, number);
    }

    ScoreboardPaintContext m_context;
};

TEST_F(ScoreboardCellStyleTest, ShadingFollowsRowsToShade)
{
    struct Case
    {
        bool shade;
        int rowsToShade;
        QList<int> shadedRows;
    };
    // Rows alternate in blocks of rowsToShade, starting with a plain block: with 2, rows 1-2 are
    // plain, 3-4 shaded, 5-6 plain and 7-8 shaded. A block size of 0 shades nothing, even with
    // shading on.
    const Case cases[] = {{true, 1, {2, 4, 6, 8}}, {true, 2, {3, 4, 7, 8}}, {true, 0, {}}, {false, 1, {}}};
    for (const Case &c : cases) {
        m_context.shadeRows = c.shade;
        m_context.rowsToShade = c.rowsToShade;
        // The empty car number keeps the car colour rules out, so only the shading decides the
        // brush.
        for (int row = 1; row <= 8; ++row)
            EXPECT_EQ(cell("Laps", "10", row, "").style.brush,
                      c.shadedRows.contains(row) ? Shaded : Background)
                << c.rowsToShade << " row " << row;
    }
}

TEST_F(ScoreboardCellStyleTest, FollowedHighlightedAndOwnColourCars)
{
    m_context.shadeRows = false;
    // A star before the first name marks a highlighted car, and followedCars is a comma-separated
    // list of numbers. Car 33 has both, and following wins.
    car(1).FirstName = QStringLiteral("*Al");
    car(2).FirstName = QStringLiteral("*Bo");
    m_context.followedCars = QStringLiteral("33,7");
    EXPECT_EQ(cell("Laps", "1", 1, "7").style.brush, TeamCar);
    EXPECT_EQ(cell("Laps", "1", 1, "12").style.brush, Highlight);
    EXPECT_EQ(cell("Laps", "1", 1, "33").style.brush, TeamCar) << "followed and starred";
    // Car 7 is still in the followed list, so this also shows that a car's own colour wins over
    // the team colour. PenColor then supplies the font.
    car(0).CarColor = 0x00112233;
    car(0).PenColor = 0x00FFFFFF;
    const CellStyle own = cell("Laps", "1", 1, "7").style;
    EXPECT_EQ(own.brush, 0x00112233);
    EXPECT_EQ(own.font, 0x00FFFFFF);
}

TEST_F(ScoreboardCellStyleTest, QualifyingRoundRulesAtTheirBoundaries)
{
    m_context.shadeRows = false;
    m_pass.runType = QStringLiteral("Q");
    m_pass.series = QStringLiteral("Brambo");
    struct Case
    {
        const char *code;
        int rank;
        qint64 best;
        bool lime;
    };
    // Each limit is tried on both sides: rank 6 is lime and 7 is not for VQ01 and VQ03, 12 and 13
    // for VQ02. VQ01 also needs a best time, so rank 3 with 0 stays plain, while VQ04 is lime at
    // rank 6 without one. Rank 0 is never lime here, and Q1 has no such rule.
    const Case cases[] = {{"VQ01", 6, 1, true},  {"VQ01", 7, 1, false},  {"VQ01", 3, 0, false},
                          {"VQ02", 12, 1, true}, {"VQ02", 13, 1, false}, {"VQ03", 6, 1, true},
                          {"VQ03", 7, 1, false}, {"VQ04", 6, 0, true},   {"VQ04", 0, 1, false},
                          {"Q1", 1, 1, false}};
    for (const Case &c : cases) {
        m_pass.sessionCode = QString::fromUtf8(c.code);
        car(0).QualifyingPosition = c.rank;
        car(0).FastTime = c.best;
        EXPECT_EQ(cell("Laps", "1").style.brush, c.lime ? 0x0000BF00 : Background) << c.code << " " << c.rank;
    }
    m_context.autoDisplayMode = false;
    EXPECT_EQ(cell("Laps", "1").style.brush, Background);
}

TEST_F(ScoreboardCellStyleTest, OvalQualifyingRunIsYellowEvenForAnUnknownCar)
{
    m_pass.oval = true;
    m_context.sessionStatus = QStringLiteral("Qualifying");
    // Number 99 is not among the three cars: the match with qualifyingCarNumber alone makes the
    // cell yellow.
    for (const char *number : {"12", "99"}) {
        m_context.qualifyingCarNumber = QString::fromUtf8(number);
        EXPECT_EQ(cell("Laps", "1", 1, m_context.qualifyingCarNumber).style.brush, clYellow) << number;
    }
    EXPECT_EQ(cell("Laps", "1", 1, "7").style.brush, Background);
}

TEST_F(ScoreboardCellStyleTest, ColumnRules)
{
    struct Case
    {
        const char *title;
        const char *text;
        TColor brush;
        TColor font;
    };
    m_context.shadeRows = false;
    m_context.alternateTireColor = clYellow;
    // Tyre letter A takes its brush from alternateTireColor, the others have fixed colours. For
    // laps down, "0" and an empty text both count as none.
    const Case cases[] = {{"Tire", "P", clBlack, clWhite},      {"Tire", "W", clBlue, clWhite},
                          {"Tire", "S", clWhite, clBlack},      {"Tire", "A", clYellow, clBlack},
                          {"Status", "In Pit", clRed, clWhite}, {"Status", "Active", Background, clBlack},
                          {"LD", "2", clYellow, clBlack},       {"LD", "0", Background, clBlack},
                          {"LapsDown", "", Background, clBlack}};
    for (const Case &c : cases) {
        const CellStyle style = cell(c.title, QString::fromUtf8(c.text)).style;
        EXPECT_EQ(style.brush, c.brush) << c.title << " " << c.text;
        EXPECT_EQ(style.font, c.font) << c.title << " " << c.text;
    }
    // The font follows the brush so that the letter stays readable: black on yellow above, white
    // on navy here.
    m_context.alternateTireColor = clNavy;
    EXPECT_EQ(cell("Tire", "A").style.font, clWhite) << "a dark alternate tyre colour";
    const CellStyle retired = cell("Status", "Retired").style;
    EXPECT_NE(retired.font, clBlack) << "other statuses are greyed";
}

TEST_F(ScoreboardCellStyleTest, EnginePictureOnlyWhenTheFileExists)
{
    // When the callback knows the name, the name moves to the markers and the text is emptied, so
    // it is not written as well as the picture. Otherwise the text stays.
    m_context.hasEnginePicture = [](const QString &name) { return name == u"Hanto"; };
    const ScoreboardCellLook present = cell("Engine", "Hanto");
    EXPECT_EQ(present.markers.enginePicture, u"Hanto");
    EXPECT_TRUE(present.style.text.isEmpty());
    const ScoreboardCellLook missing = cell("Engine", "Other");
    EXPECT_TRUE(missing.markers.enginePicture.isEmpty());
    EXPECT_EQ(missing.style.text, u"Other");
}

TEST_F(ScoreboardCellStyleTest, GapColouredForACarFasterThanTheOneAheadInRacesOnly)
{
    m_context.shadeRows = false;
    m_context.deltaGColor = clLime;
    // A lower lap time is faster, so car 12 is now 500 ms quicker than car 7 ahead of it.
    car(1).LapTime = car(0).LapTime - 500;
    EXPECT_EQ(cell("Gap", "1.0", 2, "12").style.brush, clLime);
    EXPECT_EQ(cell("Gap", "1.0", 3, "33").style.brush, Background) << "slower than the car ahead";
    car(1).Status = QStringLiteral("In Pit");
    EXPECT_EQ(cell("Gap", "1.0", 2, "12").style.brush, Background);
    // Back to Active, so that the run type is the only thing left that can stop the colour in the
    // next check.
    car(1).Status = QStringLiteral("Active");
    m_pass.runType = QStringLiteral("P");
    EXPECT_EQ(cell("Gap", "1.0", 2, "12").style.brush, Background);
}

TEST_F(ScoreboardCellStyleTest, ActivePushToPassShowsEventAndSecondsLeft)
{
    car(0).OT_Status = true;
    car(0).PushToPass = 45;
    // A non-zero event number goes before the seconds, as in "3/45"; with event 0 only the seconds
    // are shown.
    car(0).OT_Event = 3;
    const CellStyle active = cell("P2P", "45").style;
    EXPECT_EQ(active.brush, clLime);
    EXPECT_EQ(active.text, u"3/45");
    car(0).OT_Event = 0;
    EXPECT_EQ(cell("OT", "45").style.text, u"45");
    car(0).OT_Status = false;
    EXPECT_EQ(cell("P2P", "45").style.brush, Background);
}

TEST_F(ScoreboardCellStyleTest, PositionMarkersInARace)
{
    // The leader crossed at 800 s; car 12 at 800.002 s, car 33 long before.
    car(0).ElapsedTime = 800000;
    car(1).ElapsedTime = 800002;
    car(2).ElapsedTime = 700000;
    car(2).LapTime = 80000;
    car(0).TrackStatus = QStringLiteral("Y");
    struct Case
    {
        const char *number;
        const char *text;
        double now;
        Lap lap;
        const char *shown;
    };
    // A leading star turns the circle into an arrow and is removed from the shown text. Car 33
    // last crossed at 700 s with an 80 s lap: 110 s later it has no marker, 121 s later, just past
    // one and a half laps (120 s), the silver square, and 161 s later, just past two laps (160 s),
    // the black one.
    const Case cases[] = {
        {"12", "2", 801, Lap::Circle, "2"},       {"12", "*2", 801, Lap::GainArrow, "2"},
        {"7", "1", 801, Lap::Circle, "1"},        {"33", "3", 810, Lap::None, "3"},
        {"33", "3", 821, Lap::SilverSquare, "3"}, {"33", "3", 861, Lap::BlackSquare, "3"},
    };
    for (const Case &c : cases) {
        m_context.now = c.now;
        const ScoreboardCellLook position =
            cell("P", QString::fromUtf8(c.text), 1, QString::fromUtf8(c.number));
        EXPECT_EQ(position.markers.lap, c.lap) << c.number << " at " << c.now;
        EXPECT_EQ(position.style.text, QString::fromUtf8(c.shown));
    }
    m_context.now = 801;
    EXPECT_EQ(cell("P", "1").markers.lapColor, clYellow);
    // The leader crosses again: car 12 loses its circle until it crosses itself.
    car(0).ElapsedTime = 880000;
    m_context.now = 881;
    EXPECT_EQ(cell("P", "2", 1, "12").markers.lap, Lap::None);
    // A car that crossed but has no last lap time shows the black square.
    car(2).LapTime = 0;
    EXPECT_EQ(cell("P", "3", 1, "33").markers.lap, Lap::BlackSquare);
}

TEST_F(ScoreboardCellStyleTest, PositionMarkersOutsideRacesHoldForHoldTime)
{
    m_pass.runType = QStringLiteral("P");
    car(0).ElapsedTime = 800000;
    m_context.now = 805;
    // The hold time is in milliseconds: the car crossed at 800 s, so the arrow still shows 5 s
    // later at 805 but is gone after 11 s at 811. The star is removed from the text either way.
    m_context.holdTime = 10000;
    EXPECT_EQ(cell("POS", "*1").markers.lap, Lap::GainArrow);
    m_context.now = 811;
    EXPECT_EQ(cell("POS", "*1").markers.lap, Lap::None);
    EXPECT_EQ(cell("POS", "*1").style.text, u"1");
    m_context.now = 805;
    // With no hold time even a fresh crossing gets no marker.
    m_context.holdTime = 0;
    EXPECT_EQ(cell("OR", "1").markers.lap, Lap::None);
}

TEST_F(ScoreboardCellStyleTest, PitDiscForACarInThePitLaneOverItsMarker)
{
    car(0).Status = QStringLiteral("In Pit");
    car(0).ElapsedTime = 800000;
    m_context.now = 801;
    // The disc and the lap marker are separate fields, so a car in the pit lane keeps its circle
    // as well.
    const ScoreboardMarkers markers = cell("P", "1").markers;
    EXPECT_TRUE(markers.pitDisc);
    EXPECT_EQ(markers.lap, Lap::Circle);
    EXPECT_FALSE(cell("P", "2", 2, "12").markers.pitDisc);
}

TEST_F(ScoreboardCellStyleTest, BoardWithoutCarColumnPaintsTitlesOnly)
{
    // Without a car column a data row cannot be tied to a car, so its cells get neither text nor
    // markers, while row 0 still shows its caption.
    m_context.carColumn = -1;
    const ScoreboardCellLook data = cell("P", "1");
    EXPECT_TRUE(data.style.text.isEmpty());
    EXPECT_EQ(data.markers, ScoreboardMarkers());
    EXPECT_EQ(cell("P", "P", 0).style.text, u"P");
}

TEST_F(ScoreboardCellStyleTest, TitleCaptionsAndSortTriangles)
{
    struct Case
    {
        const char *title;
        bool speed;
        const char *caption;
    };
    // Some titles show a shorter caption. showAsSpeed changes QTotal but leaves Laps as it is.
    const Case captions[] = {{"OR", false, "P"},          {"QRank", false, "P"},
                             {"QLaps", false, "NL"},      {"QTotal", true, "Avg. SPD"},
                             {"QTotal", false, "QTotal"}, {"Laps", true, "Laps"}};
    for (const Case &c : captions) {
        m_context.showAsSpeed = c.speed;
        EXPECT_EQ(cell(c.title, QString::fromUtf8(c.title), 0).style.text, QString::fromUtf8(c.caption));
    }
    struct SortCase
    {
        const char *title;
        const char *key;
        Sort sort;
    };
    // A key sorts upwards unless it ends in " DESC". The POS column also answers to the key "P",
    // but this does not work the other way: key "POS" puts no triangle on column P.
    const SortCase sorts[] = {{"Laps", "Laps", Sort::Ascending},   {"Laps", "Laps DESC", Sort::Descending},
                              {"Laps", "P", Sort::None},           {"POS", "P", Sort::Ascending},
                              {"POS", "P DESC", Sort::Descending}, {"P", "POS", Sort::None}};
    for (const SortCase &c : sorts) {
        m_context.sortKey = QString::fromUtf8(c.key);
        EXPECT_EQ(cell(c.title, "", 0).markers.sort, c.sort) << c.title << " " << c.key;
    }
}

} // namespace
