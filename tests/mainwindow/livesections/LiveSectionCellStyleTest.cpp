/*
 * Checks how a cell's title, text, car and row number turn into a brush, a font and the text
 * shown. Marks such as *, ** and Y travel inside the text: LiveSectionCellStyle reads them to
 * choose colours and strips them from what is displayed. style() builds its context from the model
 * at the moment of the call, so tests change options, session or car data between calls and watch
 * the result move.
 */
#include "LiveSectionsFixture.h"

#include "mainwindow/livesections/LiveSectionCellStyle.h"

namespace {

constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Leader = 0xE6E0B0;

} // namespace

// Cars 12 (the team car) and 5; distinct colours for every setting the painter reads.
class LiveSectionCellStyleTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        rankedCar("12");
        rankedCar("5");
        paint.gridColor = 0xFFFFFF;
        paint.gridFontColor = 0x000000;
        paint.sessionBestColor = 0x00FF00;
        paint.personalBestColor = 0xFF00FF;
        paint.lappedCarColor = 0x808080;
        paint.teamCarColor = 0x00A5FF;
        options.flashColor = 0x123456;
    }

    CellStyle style(const char *title, const char *text, const char *car = "5", int rowNumber = 1)
    {
        return LiveSectionCellStyle(QString::fromUtf8(title), QString::fromUtf8(text), QString::fromLatin1(car),
                                    rowNumber, context());
    }
};

TEST_F(LiveSectionCellStyleTest, MarksChooseTheColoursAndLeaveTheBareValue)
{
    struct Case
    {
        const char *title;
        const char *text;
        const char *shown;
        TColor brush;
        TColor font; // the colour asked for; it is then made readable on the brush
    };
    // The ± P1 row gets the session best colour without carrying a mark. In Proj. and Throttle the
    // plus is dropped but changes the font or the brush, and Nr loses its K and swaps black and
    // white. Name keeps its Y: what is a mark in DS1 is here part of the text.
    const Case cases[] = {
        {"S1", "**28.000", "28.000", 0x00FF00, 0x000000},
        {"S1", "*28.000", "28.000", 0xFF00FF, 0x000000},
        {"DS1", "Y*-0.200", "-0.200", Yellow, Red},
        {"± P6", "*-0.2", "-0.2", 0xFF00FF, 0x000000},
        {"± P1", "-0.2", "-0.2", 0x00FF00, 0x000000},
        {"Proj.", "**+59.500", "59.500", 0x00FF00, Red},
        {"Nr", "12K", "12", 0x000000, 0xFFFFFF},
        {"Throttle", "+60", "60", Yellow, 0x000000},
        {"Name", "Y. Driver", "Y. Driver", 0xFFFFFF, 0x000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.text);
        const CellStyle s = style(c.title, c.text);
        EXPECT_EQ(s.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(s.brush, c.brush);
        // The expected font goes through the same function, so this tests which colour is asked
        // for, not how it is made readable.
        EXPECT_EQ(s.font, ReadableTextColor(c.brush, c.font));
    }
}

TEST_F(LiveSectionCellStyleTest, GapColoursApplyOnlyInRaces)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    EXPECT_EQ(style("Gap", "*0.300+").brush, paint.lappedCarColor);
    EXPECT_EQ(style("Gap", "*0.300+").text, QStringLiteral("0.300"));
    EXPECT_EQ(style("Gap", "**").brush, Leader);
    EXPECT_EQ(style("Gap", "*0.300", "12").brush, paint.lappedCarColor) << "the team car's colour gives way";
    LiveSessionInfo.RunType = QStringLiteral("P");
    EXPECT_EQ(style("Gap", "*0.300+").brush, paint.gridColor);
    EXPECT_EQ(style("Gap", "*0.300+").text, QStringLiteral("0.300"));
}

TEST_F(LiveSectionCellStyleTest, TheTeamCarFlashesOnEvenMillisecondsBeforeItsPitLap)
{
    options.followedCars = QStringLiteral("12,5");
    LiveSessionInfo.RunType = QStringLiteral("R");
    // The copy comes first, as it would overwrite the values set below.
    TeamCar = LiveCompetitors[0];
    TeamCar.Status = QStringLiteral("Active");
    TeamCar.GreenFlagStops = 30;
    TeamCar.LastPitLap = 10;
    TeamCar.Laps = 29;
    // context() puts this value over its clock reading. At 29 laps against a GreenFlagStops of 30,
    // an even 2 flashes and an odd 3 does not; at 27 laps even 2 stays plain. Car 5 is followed
    // too but keeps the highlight colour.
    clockMilliseconds = 2;
    EXPECT_EQ(style("S1", "28.000", "12").brush, options.flashColor);
    EXPECT_EQ(style("S1", "28.000", "5").brush, paint.highlightColor);
    clockMilliseconds = 3;
    EXPECT_EQ(style("S1", "28.000", "12").brush, paint.teamCarColor);
    clockMilliseconds = 2;
    TeamCar.Laps = 27;
    EXPECT_EQ(style("S1", "28.000", "12").brush, paint.teamCarColor);
}

TEST_F(LiveSectionCellStyleTest, TelemetryStatesGreyOutSpeedAndRpm)
{
    TCompetitorInfo &car = LiveCompetitors[1];
    // The same four dashes are rewritten by title and state: seven characters for Speed and five
    // for RPM at status 5, then a P is appended for Speed once the car is in the pit.
    car.Telemetry.ServerStatus = 5;
    EXPECT_EQ(style("Speed", "----").text, QStringLiteral("---.---"));
    EXPECT_EQ(style("RPM", "----").text, QStringLiteral("-----"));
    car.Telemetry.ServerStatus = 7;
    EXPECT_EQ(style("RPM", "900").brush, Red);
    EXPECT_EQ(style("RPM", "2500").brush, Yellow);
    car.Status = QStringLiteral("IN PIT");
    EXPECT_EQ(style("Speed", "----").text, QStringLiteral("---- P"));
    EXPECT_EQ(style("Speed", "----", "99").text, QStringLiteral("----")) << "a car not found is never added";
    EXPECT_EQ(LiveCompetitors.size(), 2);
}

TEST_F(LiveSectionCellStyleTest, TitlesSitOnTheTitleColourAndEmptyCellsOnTheRowColour)
{
    const CellStyle title = style("Proj.*", "Proj.*", "", 0);
    EXPECT_EQ(title.brush, paint.titleColor);
    EXPECT_EQ(title.alignment, Qt::AlignCenter);
    options.shadeRows = true;
    EXPECT_EQ(style("S1", " ", "5", 2).brush, paint.shadedRowColor);
    EXPECT_EQ(style("S1", " ", "5", 2).text, QString());
}

TEST_F(LiveSectionCellStyleTest, TimeColumnWidthFollowsTheDigits)
{
    const FixedTextMetrics fixed(7);
    // Characters times 7 pixels, plus 5. No digits need 4 characters (33 pixels), the first digit
    // adds two, itself and the point (47), and later ones add one each up to 9 characters (68), so
    // 7 digits are as wide as 4.
    const std::pair<int, int> widths[] = {{0, 4 * 7 + 5}, {1, 6 * 7 + 5}, {2, 7 * 7 + 5},
                                          {3, 8 * 7 + 5}, {4, 9 * 7 + 5}, {7, 9 * 7 + 5}};
    for (const auto &[digits, width] : widths)
        EXPECT_EQ(LiveSectionTimeColumnWidth(fixed, digits), width) << digits;
}
