/*
 * Checks the session panel beside the board in two stages. First the session record is turned into
 * display texts and a flag picture; then captions, sizes and positions are worked out from a panel
 * input. Both stages are plain calls that need no window, and text metrics of a fixed character
 * size make the pixel results exact. Each helper builds a complete starting record, so a test
 * changes only the values it is about.
 */
#include "windows/reports/scoreboard/ScoreboardSessionValues.h"

#include "session/SessionInfo.h"
#include "ui/grid/TextMetrics.h"
#include "windows/reports/scoreboard/SessionPanelLayout.h"

#include <gtest/gtest.h>

namespace {

// The green flag has been out since second 3600 and the clock stands at 3700, so a period of 100
// seconds is running on top of the stored totals.
TSessionInfo race()
{
    TSessionInfo session;
    session.RunType = QStringLiteral("R");
    session.SessionStatus = QStringLiteral("In Progress");
    session.TrackStatus = QStringLiteral("G");
    session.ElapsedSeconds = 3700;
    session.FlagStartSeconds = 3600;
    session.GreenSeconds = 3000;
    session.GreenLaps = 40;
    session.YellowSeconds = 95;
    session.YellowLaps = 12;
    session.TimeToGoText = QStringLiteral("0:10:00");
    session.LapsToGo = 7;
    session.TotalLaps = 200;
    return session;
}

TEST(ScoreboardSessionValuesTest, RaceShowsLapsAndRunningTimes)
{
    TSessionInfo session = race();
    ScoreboardSessionValues values = SessionPanelValues(session, false);
    // The running period adds one second less than the clock difference: 3000 + 100 - 1 = 3099
    // seconds, which is 51:39. Yellow is not running and shows its stored 95 seconds.
    EXPECT_EQ(values.greenTime, u"40/51:39");
    EXPECT_EQ(values.yellowTime, u"12/1:35");
    EXPECT_EQ(values.timeToGo, u"7/0:10:00");
    // The session time is the plain elapsed time: 3700 seconds are 1:01:40.
    EXPECT_EQ(values.sessionTime, u"1:01:40");
    EXPECT_EQ(values.totalLaps, u"200");

    session.TrackStatus = QStringLiteral("Y");
    session.ElapsedSeconds = 3631; // a yellow period running for 31 s
    values = SessionPanelValues(session, false);
    // Now yellow runs: 95 + 31 - 1 = 125 seconds, or 2:05. Green falls back to its stored 3000
    // seconds.
    EXPECT_EQ(values.yellowTime, u"12/2:05");
    EXPECT_EQ(values.greenTime, u"40/50:00");

    session.TrackStatus = QStringLiteral("R");
    // Under red the green time does not run either, although the clock is past the flag's start.
    EXPECT_EQ(SessionPanelValues(session, false).greenTime, u"40/50:00");
}

TEST(ScoreboardSessionValuesTest, TimeToGoForms)
{
    TSessionInfo session = race();
    // A text of "0" leaves the laps alone. Otherwise laps and time are joined, unless the lap
    // count is 0 or as large as 90000, in which case only the time is shown.
    const struct
    {
        const char *text;
        int laps;
        const char *shown;
    } cases[] = {
        {"0", 7, "7"}, {"0:10:00", 7, "7/0:10:00"}, {"0:10:00", 90000, "0:10:00"}, {"0:10:00", 0, "0:10:00"}};
    for (const auto &c : cases) {
        session.TimeToGoText = QString::fromLatin1(c.text);
        session.LapsToGo = c.laps;
        EXPECT_EQ(SessionPanelValues(session, false).timeToGo, QString::fromLatin1(c.shown))
            << c.text << c.laps;
    }
    // The laps are still 0 from the last case, and a practice session then shows a plain "0".
    session.RunType = QStringLiteral("P");
    session.TimeToGoText = QStringLiteral("0");
    EXPECT_EQ(SessionPanelValues(session, false).timeToGo, u"0");
}

TEST(ScoreboardSessionValuesTest, OvalQualifyingHasNoGreenOrYellowTime)
{
    TSessionInfo session = race();
    session.RunType = QStringLiteral("Q");
    EXPECT_EQ(SessionPanelValues(session, true).greenTime, u"");
    // Outside a race the lap count is dropped, so the text is "51:39" and not "40/51:39".
    EXPECT_EQ(SessionPanelValues(session, false).greenTime, u"51:39");
    EXPECT_EQ(SessionPanelValues(session, false).yellowTime, u"1:35");
}

TEST(ScoreboardSessionValuesTest, EachFlagLetterHasItsPicture)
{
    TSessionInfo session = race();
    // "K" and "C" share the chequered picture, and an empty status is treated like "U".
    const struct
    {
        const char *flag;
        const char *file;
    } cases[] = {{"G", "images/flag_green.png"},     {"Y", "images/flag_yellow.png"},
                 {"R", "images/flag_red.png"},       {"K", "images/flag_checker.png"},
                 {"C", "images/flag_checker.png"},   {"W", "images/flag_white.png"},
                 {"U", "images/flag_unflagged.png"}, {"", "images/flag_unflagged.png"}};
    for (const auto &c : cases) {
        session.TrackStatus = QString::fromLatin1(c.flag);
        const ScoreboardSessionValues values = SessionPanelValues(session, false);
        EXPECT_EQ(values.pictureFile, QString::fromLatin1(c.file)) << c.flag;
        // The letter returned must also lead to a built-in picture, so that a flag can be drawn
        // for every case.
        EXPECT_FALSE(BuiltInFlagPicture(values.flag).isNull());
    }
    session.TrackStatus.clear();
    EXPECT_EQ(SessionPanelValues(session, false).flag, u'U');
}

// The picture shows the flag out now, not the last green or yellow the flag handlers keep; after the
// finish the time to go, written with the display decimals, reads as none left (issue 170: green at
// "FINISHED", "0.0000").
TEST(ScoreboardSessionValuesTest, Issue170AfterTheFinishTheChequeredFlagAndTheLapsToGoShow)
{
    TSessionInfo session = race();
    // The two flag fields disagree on purpose. If the panel read FlagStatus, the picture would be
    // the green one.
    session.FlagStatus = QStringLiteral("G");
    session.SessionStatus = QStringLiteral("FINISHED");
    session.TimeToGoText = QStringLiteral("0.0000");
    session.LapsToGo = 0;
    for (const char *flag : {"K", "C"}) {
        session.TrackStatus = QString::fromLatin1(flag);
        const ScoreboardSessionValues values = SessionPanelValues(session, false);
        EXPECT_EQ(values.pictureFile, u"images/flag_checker.png") << flag;
        EXPECT_EQ(values.greenTime, u"40/50:00") << "the green time stands still after the flag";
        EXPECT_EQ(values.timeToGo, u"0");
    }
    session.TrackStatus = QStringLiteral("W");
    EXPECT_EQ(SessionPanelValues(session, false).pictureFile, u"images/flag_white.png");
    session.RunType = QStringLiteral("P");
    EXPECT_EQ(SessionPanelValues(session, false).timeToGo, u"0");

    SessionPanelInput input;
    input.runType = QStringLiteral("R");
    // The caption depends on the same reading of the text: "0.0000" must count as zero here too,
    // or the label would mention a time beside a value that has none.
    input.timeToGoText = PanelTimeToGoText(session);
    const FixedTextMetrics metrics;
    EXPECT_EQ(ArrangeSessionPanel(input, metrics, metrics).texts[int(PanelLabel::labTimeToGo)],
              u"Laps To Go");
}

SessionPanelInput panelOf(const char *runType, bool oval)
{
    SessionPanelInput input;
    input.runType = QString::fromLatin1(runType);
    // Series, run type and the oval flag together decide between column and strip. The three
    // pictures differ in size, so each can be recognised in the expected coordinates.
    input.series = QStringLiteral("Brambo");
    input.oval = oval;
    input.timeToGoText = QStringLiteral("0:10:00");
    input.lapsToGo = 25;
    input.logo1 = QSize(60, 30);
    input.logo2 = QSize(40, 20);
    input.flag = QSize(48, 32);
    input.parentWidth = 900;
    input.clientHeight = 700;
    return input;
}

QString text(const SessionPanelArrangement &panel, PanelLabel label)
{
    return panel.texts[int(label)];
}

TEST(SessionPanelLayoutTest, CaptionsFollowTheSession)
{
    const FixedTextMetrics metrics;
    SessionPanelInput input = panelOf("R", true);
    // The caption follows the same rules as the value: both parts for 25 laps and a time, laps
    // alone for a text of "0", and time alone for 90000 laps.
    EXPECT_EQ(text(ArrangeSessionPanel(input, metrics, metrics), PanelLabel::labTimeToGo),
              u"Laps/Time To Go");
    input.timeToGoText = QStringLiteral("0");
    SessionPanelArrangement panel = ArrangeSessionPanel(input, metrics, metrics);
    EXPECT_EQ(text(panel, PanelLabel::labTimeToGo), u"Laps To Go");
    EXPECT_EQ(text(panel, PanelLabel::labGreenTime), u"Green Laps/Time");
    EXPECT_TRUE(panel.visible[int(PanelLabel::valTotalLaps)]);
    input.timeToGoText = QStringLiteral("0:10:00");
    input.lapsToGo = 90000;
    EXPECT_EQ(text(ArrangeSessionPanel(input, metrics, metrics), PanelLabel::labTimeToGo), u"Time To Go");

    panel = ArrangeSessionPanel(panelOf("Q", true), metrics, metrics);
    // The series matches the strip layout, but on an oval the panel stays a column, and the green
    // caption is empty.
    EXPECT_FALSE(panel.strip);
    EXPECT_EQ(text(panel, PanelLabel::labGreenTime), u"");
    panel = ArrangeSessionPanel(panelOf("P", false), metrics, metrics);
    EXPECT_EQ(text(panel, PanelLabel::labGreenTime), u"Green Time");
    EXPECT_FALSE(panel.visible[int(PanelLabel::valTotalLaps)]);
}

TEST(SessionPanelLayoutTest, ColumnStacksUnderTheLogoAndFlag)
{
    const FixedTextMetrics metrics(10, 20);
    const SessionPanelArrangement panel = ArrangeSessionPanel(panelOf("P", false), metrics, metrics);
    // As wide as the widest caption, "Yellow Periods" (14 characters), and 10 (issue 170: cut).
    EXPECT_EQ(panel.panel, QSize(150, 700));
    EXPECT_EQ(panel.logo1, QRect(5, 5, 60, 30));
    // The flag is centred, (150 - 48) / 2 = 51, and starts 10 below the logo, whose lower edge is
    // at 35. It ends at 77, so the first caption starts at 87.
    EXPECT_EQ(panel.flag, QRect(51, 45, 48, 32));
    // "Session" has 7 characters and is 70 wide, which centres it at (150 - 70) / 2 = 40. Its
    // value follows directly below at 87 + 20 = 107.
    EXPECT_EQ(panel.labels[int(PanelLabel::labSession)], QRect(40, 87, 70, 20));
    EXPECT_EQ(panel.labels[int(PanelLabel::valSession)].topLeft(), QPoint(0, 107));
    // The second logo is tied to the bottom of the client area and not to the labels above it.
    EXPECT_EQ(panel.logo2.top(), 700 - 20 - 10);

    SessionPanelInput wide = panelOf("P", false);
    wide.logo1 = QSize(200, 30);
    // A logo wider than the captions sets the width instead: 200 + 10.
    EXPECT_EQ(ArrangeSessionPanel(wide, metrics, metrics).panel.width(), 210);
}

// The session value is bold and may be wider than the column: it wraps at blanks, and what follows moves
// down (issue 170: "Waiting to Begi" was cut).
TEST(SessionPanelLayoutTest, Issue170TheSessionStateWrapsInTheColumn)
{
    const FixedTextMetrics metrics(10, 20);
    // Only the session value uses the bold metrics. At 11 pixels per character it can outgrow a
    // column measured with the 10-pixel font.
    const FixedTextMetrics bold(11, 20);
    SessionPanelInput input = panelOf("P", false);
    input.values.session = QStringLiteral("Waiting to Begin");
    const SessionPanelArrangement panel = ArrangeSessionPanel(input, metrics, bold);
    ASSERT_EQ(panel.panel.width(), 150);
    // "Waiting to Begin" is 176 pixels wide in bold: "Waiting to" fits the 140 and "Begin" goes below.
    EXPECT_EQ(panel.labels[int(PanelLabel::valSession)], QRect(0, 107, 140, 40));
    // Two lines of 20 end at 147, and the next caption keeps its gap of 10.
    EXPECT_EQ(panel.labels[int(PanelLabel::labSessionTime)].top(), 157);

    input.values.session = QStringLiteral("FINISHED");
    // Eight bold characters take 88 pixels, so the text fits on one line and the height goes back
    // to 20.
    EXPECT_EQ(ArrangeSessionPanel(input, metrics, bold).labels[int(PanelLabel::valSession)].height(), 20);
}

TEST(SessionPanelLayoutTest, BramboRoadQualifyingIsAStripAcrossTheTop)
{
    const FixedTextMetrics metrics(10, 20);
    const SessionPanelArrangement panel = ArrangeSessionPanel(panelOf("Q", false), metrics, metrics);
    EXPECT_TRUE(panel.strip);
    EXPECT_EQ(panel.panel.width(), 900);
    // In the strip the second logo sits at the right edge, 900 - 40 = 860, instead of at the
    // bottom.
    EXPECT_EQ(panel.logo2, QRect(860, 5, 40, 20));
    // The parts line up from the left with gaps of 10: the logo ends at 65, the flag covers 75 to
    // 123, and the captions start at 133.
    EXPECT_EQ(panel.flag.left(), 75);
    EXPECT_EQ(panel.labels[int(PanelLabel::labSession)].topLeft(), QPoint(133, 0));
    EXPECT_EQ(panel.labels[int(PanelLabel::labSessionTime)].top(), 50);
    EXPECT_EQ(panel.panel.height(), 100);
}

} // namespace
