/*
 * Checks the status strip of a session: six cells, a flag label and its colours, worked out from
 * the session, the options, the running order and the current time. UpdateSessionInfo writes the
 * cells into the state, which has to survive between calls so that the clock can run on, and it
 * also writes some results back into the session. The later tests cover the titles, the guarded
 * drawing of cells and the corrections made through dialogs, whose answers are queued beforehand.
 */
#include "mainwindow/status/SessionStatus.h"

#include "common/DateTimeValue.h"
#include "mainwindow/status/SessionStatusDialogs.h"
#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/SessionInfo.h"
#include "ui/grid/GridModel.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A date-time value counts days, so one second is 1/86400 of a unit, and plain numbers added to
// Morning are days.
constexpr double Second = 1.0 / 86400;
// 2026-12-13 10:00:00 as a date-time value.
const double Morning = ToDateTimeValue(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

// A race of two cars, the leader (index 1) on lap 12, with the strip's options and state.
class SessionStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = TSessionInfo();
        options = SessionStatusOptions();
        state = SessionStatusState();
        competitors.clear();
        order.clear();
        m_separators = FormatSettings::current();
        // Fixed separators keep the expected texts independent of the machine's locale.
        FormatSettings::setDecimalSeparator(u'.');
        FormatSettings::setTimeSeparator(u':');
        session.TicksPerMs = 1;
        session.Decimals = 3;
        session.RunType = QStringLiteral("R");
        session.TrackStatus = QStringLiteral("G");
        session.TimeOfDayText = QStringLiteral("10:00:00");
        session.TotalLaps = 200;
        options.liveSessionStatus = QStringLiteral("In Progress");
        options.feedConnected = true;
        // At 60000 ticks a lap and one tick per millisecond, the leader's 12 laps took 12 minutes.
        for (int laps : {11, 12}) {
            TCompetitorInfo car;
            car.Laps = laps;
            car.ElapsedTime = laps * 60000;
            competitors.append(car);
        }
        // Slot 0 of an order is a placeholder; positions count from 1.
        order.append(TScoreboard{});
        TScoreboard leader;
        leader.Index = 1;
        order.append(leader);
        TScoreboard second;
        second.Index = 0;
        order.append(second);
    }
    void TearDown() override { FormatSettings::set(m_separators); }

    // Passes the same order and cars for both pairs of lists. The session and state are kept
    // between calls, so a test can follow the strip through several updates.
    SessionStatusEffects update(double now = Morning)
    {
        const SessionStatusOrders orders{order, competitors, order, competitors, averageLap};
        return UpdateSessionInfo(session, options, orders, now, state);
    }

    TSessionInfo session;
    SessionStatusOptions options;
    SessionStatusState state;
    ArrayOfCompetitors competitors;
    TArrayOfScoreboard order;
    qint64 averageLap = 0;
    FormatSettings::Separators m_separators;
};

TEST_F(SessionStatusTest, TheClockRunsOnBetweenHeartbeats)
{
    update(Morning);
    EXPECT_EQ(state.cells[0], u"10:00:00");
    // Only whole seconds are added: 1.6 s shows as 1, and 5.2 s below as 5.
    update(Morning + 1.6 * Second);
    EXPECT_EQ(state.cells[0], u"10:00:01");
    update(Morning + 5.2 * Second); // the text written back runs on from the heartbeat, not from itself
    EXPECT_EQ(session.TimeOfDayText, u"10:00:05");
    session.TimeOfDayText = QStringLiteral("11:30:00"); // a new heartbeat restarts the count
    // The count starts at the update that first sees the new text, so 3 s later, at Morning + 9 s,
    // the clock reads 11:30:03.
    update(Morning + 6 * Second);
    EXPECT_EQ(state.cells[0], u"11:30:00");
    update(Morning + 9 * Second);
    EXPECT_EQ(state.cells[0], u"11:30:03");
}

// A restored session, or one whose feed went away, is driven by nothing: its time of day stays at the end of
// its clock; the bridge or a replay drive it as the feed does.
TEST_F(SessionStatusTest, Issue176TheClockRunsOnOnlyWhileAFeedDrivesTheSession)
{
    struct Case
    {
        bool feed;
        bool bridge;
        bool replay;
        const char *after;
    };
    for (const Case &c : {Case{false, false, false, "10:00:00"}, Case{false, true, false, "10:01:00"},
                          Case{false, false, true, "10:01:00"}, Case{true, false, false, "10:01:00"}}) {
        // The previous case left a running clock in the state and may have written 10:01:00 into
        // the session; both are put back so that each case starts from a first heartbeat.
        state = SessionStatusState();
        session.TimeOfDayText = QStringLiteral("10:00:00");
        options.feedConnected = c.feed;
        options.bridgeConnected = c.bridge;
        options.replayFileOpen = c.replay;
        update(Morning);
        update(Morning + 60 * Second);
        EXPECT_EQ(state.cells[0], QLatin1String(c.after)) << c.feed << c.bridge << c.replay;
    }
}

TEST_F(SessionStatusTest, TheSystemClockOnlyForARecentStart)
{
    options.useSystemClock = true;
    session.SessionLengthSeconds = 3600;
    session.StartDateTime = Morning - 40;
    update(Morning + 0.5);
    EXPECT_EQ(state.cells[0], u"10:00:00"); // started 40 days ago: the feed's time
    session.StartDateTime = Morning;
    // Half a day after the 10:00 start: the clock shows 22:00 and 43200 s have elapsed. That is
    // far beyond the session's 3600 s, so the time to go stops at zero instead of turning
    // negative.
    update(Morning + 0.5);
    EXPECT_EQ(state.cells[0], u"22:00:00");
    EXPECT_DOUBLE_EQ(session.ElapsedSeconds, 43200);
    EXPECT_EQ(session.TimeToGoText, u"0.000");
    // One second before the start would give -1 s, which is held at 0.
    update(Morning - Second); // before the start
    EXPECT_EQ(session.ElapsedSeconds, 0);
    EXPECT_EQ(state.cells[1], u"0");
}

TEST_F(SessionStatusTest, LapsToGoInRaces)
{
    // The cell reads laps to go / total laps, with asterisks when the count is that of the closing
    // laps; totalLaps is what the update must leave in the session. For the plain green case with
    // a leader, 200 - 12 = 188.
    struct Case
    {
        const char *flag;
        bool leader;
        const char *cell;
        int totalLaps;
    };
    const Case cases[] = {
        {"W", true, "*1 / 13*", 13}, // the white flag: the leader's next lap is the last
        {"K", true, "*0 / 12*", 12},    {"C", true, "*0 / 12*", 12},
        {"G", false, "200 / 200", 200}, // a distance race without a leader
        {"G", true, "188 / 200", 200},
    };
    for (const Case &c : cases) {
        // The update overwrites session.TotalLaps, for example with 13 under the white flag, so
        // each case needs the full set-up again.
        SetUp();
        session.TrackStatus = QString::fromLatin1(c.flag);
        if (!c.leader)
            order.setLength(1);
        update();
        EXPECT_EQ(state.cells[2], QString::fromLatin1(c.cell)) << c.flag;
        EXPECT_EQ(session.TotalLaps, c.totalLaps) << c.flag;
        // The colour is chosen from the cell's text: the asterisk makes it blue.
        EXPECT_EQ(SessionStatusBackground(2, state.cells[2]), c.cell[0] == '*' ? clBlue : clSilver);
    }
    EXPECT_EQ(SessionStatusBackground(2, QStringLiteral("N/A")), clRed);
    EXPECT_EQ(SessionStatusTextColor(clBlue), clWhite);
    EXPECT_EQ(SessionStatusTextColor(clSilver), clBlack);
}

TEST_F(SessionStatusTest, ATimedRaceOutOfTimeBecomesATimeDistanceRace)
{
    options.timedRace = true;
    session.LeaderLapsToGo = 5;
    session.LeaderLap = 12;
    session.TimeToGoSeconds = 30;
    update();
    // The total is the leader's lap plus its laps to go: 12 + 5 = 17.
    EXPECT_EQ(state.cells[2], u"*5 / 17*");
    session.TimeToGoSeconds = 0;
    session.LapsToGo = 3;
    // The update reports the switch through its return value and leaves the option to the caller.
    // The cell still follows LeaderLapsToGo, not the 3 in LapsToGo.
    EXPECT_TRUE(update().switchToTimeDistanceRace);
    EXPECT_EQ(state.cells[2], u"*5 / 17*");
}

TEST_F(SessionStatusTest, TimeDistanceRaceProjectsTheLapsWhenTimeRunsOut)
{
    options.timeDistanceRace = true;
    // In ticks: 60000 is 60 s a lap.
    averageLap = 60000;
    session.SessionLengthSeconds = 900; // 3 laps of time left for the leader at 12 minutes
    session.ElapsedSeconds = 720;
    session.LapsToGo = 188;
    session.LeaderLapsToGo = 3;
    session.LeaderLap = 12;
    update();
    EXPECT_EQ(state.cells[2], u"*3 / 14*");
    session.TrackStatus = QStringLiteral("R");
    // 900 - 750 leaves 150 s, which is 2.5 laps; the started lap counts as a whole one.
    session.ElapsedSeconds = 750;
    update();
    EXPECT_EQ(state.cells[2], u"*3 / 14*"); // 150 s at 60 s a lap: 3 laps
}

TEST_F(SessionStatusTest, FlagCellsAndLabel)
{
    // The current flag has been out for 600 - 500 = 100 s, and these are added to its own total
    // only: green shows 400 + 100 = 500 s, or 8:20, while yellow stays at its stored 100 s, or
    // 1:40.
    session.ElapsedSeconds = 600;
    session.FlagStartSeconds = 500;
    session.GreenSeconds = 400;
    session.YellowSeconds = 100;
    update();
    EXPECT_EQ(state.label, u"GREEN");
    EXPECT_EQ(state.background, clBlack);
    EXPECT_EQ(state.textColor, clLime);
    EXPECT_EQ(state.cells[3], u"8:20");
    EXPECT_EQ(state.cells[4], u"1:40");
    EXPECT_EQ(state.cells[5], u"0");

    // While the track status is white, FlagStatus decides the label and which total keeps running.
    session.TrackStatus = QStringLiteral("W");
    session.FlagStatus = QStringLiteral("Y");
    update();
    EXPECT_EQ(state.label, u"YELLOW");
    EXPECT_EQ(state.background, clYellow);
    EXPECT_EQ(state.cells[4], u"3:19");

    // After the white flag the chequered one keeps the cells and the colour.
    session.FlagStatus = QStringLiteral("K");
    update();
    EXPECT_EQ(state.label, u"CHECKERED");
    EXPECT_EQ(state.background, clYellow);
    EXPECT_EQ(state.cells[4], u"3:19");

    // Once the live session is finished its status takes the place of the flag name.
    options.liveSessionStatus = QStringLiteral("FINISHED");
    session.TrackStatus = QStringLiteral("K");
    update();
    EXPECT_EQ(state.label, u"FINISHED");
    EXPECT_EQ(state.background, clBlack);
    // A replay shows the flag of the session being viewed, so the live FINISHED must not cover it.
    options.replayViewing = true;
    update();
    EXPECT_EQ(state.label, u"[REPLAY] CHECKERED");

    options.replayViewing = false;
    options.liveSessionStatus = QStringLiteral("COLD");
    update();
    EXPECT_EQ(state.label, u"COLD");
    EXPECT_EQ(state.background, clBlue);
    EXPECT_EQ(state.textColor, clWhite);
}

TEST_F(SessionStatusTest, OvalQualifyingHidesTheFlagTotals)
{
    options.oval = true;
    session.RunType = QStringLiteral("Q");
    session.TimeToGoText = QStringLiteral("12:34.500");
    // The dashes must appear under each flag, since a flag's running total could otherwise bring a
    // time back into its cell.
    for (const char *flag : {"G", "Y", "R", "W", "C"}) {
        session.TrackStatus = QString::fromLatin1(flag);
        update();
        for (int column = 3; column < 6; ++column)
            EXPECT_EQ(state.cells[column], u"--.---") << flag;
    }
    EXPECT_EQ(state.cells[2], u"12:34"); // outside races: time to go
}

TEST(SessionStatusTitles, ClickOnColumnTwo)
{
    // From the neutral title the second argument picks the first choice; from then on a click
    // swaps the two titles.
    EXPECT_EQ(ToGoTitleAfterClick(QStringLiteral("To Go"), false), u"TimeToGo");
    EXPECT_EQ(ToGoTitleAfterClick(QStringLiteral("To Go"), true), u"LapsToGo");
    EXPECT_EQ(ToGoTitleAfterClick(QStringLiteral("LapsToGo"), true), u"TimeToGo");
    EXPECT_EQ(ToGoTitleAfterClick(QStringLiteral("TimeToGo"), true), u"LapsToGo");
}

// A cell whose style fails is reported with its place (right and bottom just outside the cell) and drawn
// plain with its text; the other cells keep their style.
TEST(SessionStatusDrawing, AFailingCellIsReportedAndDrawnPlain)
{
    GridModel grid(6, 2);
    grid.setCell(2, 1, QStringLiteral("*1 / 30*"));
    QStringList reported;
    // The guard takes three callbacks: one that styles a cell, one that gives its rectangle and
    // one that receives the error text.
    const CellStyler styler = GuardedCellStyler(
        [](const GridModel &model, int column, int row) {
            if (column == 2)
                throw std::runtime_error("no font");
            CellStyle style;
            style.text = model.cell(column, row);
            // The colour comes from row 1, the value row, so a title in row 0 is coloured with its
            // value.
            style.brush = SessionStatusBackground(column, model.cell(column, 1));
            return style;
        },
        [](int column, int row) { return QRect(column * 50, row * 18, 50, 18); },
        [&](const QString &caption) { reported << caption; });

    const CellStyle failed = styler(grid, 2, 1);
    EXPECT_EQ(failed.text, u"*1 / 30*");
    EXPECT_EQ(failed.brush, clWhite);
    // Column 2, row 1 starts at 2 * 50 = 100 and 1 * 18 = 18 and ends at 150 and 36.
    EXPECT_EQ(reported, QStringList{QStringLiteral("DrawCell error: [2,1 RECT(100,18,150,36)")});
    EXPECT_EQ(styler(grid, 3, 0).brush, clLime);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(SessionStatusTest, DoubleClickCorrections)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    // The lap order table is global, so it is emptied here and again at the end to keep laps from
    // leaking between tests.
    ResetModelGlobals();
    session.GreenLaps = session.YellowLaps = 4;
    session.GreenSeconds = 10;
    // Reset Lap Counts with only lap 0 in the lap order table: both counts 0.
    dialogs.queueButton(Dialogs::Button::Yes);
    dialogs.queueButton(Dialogs::Button::Yes);
    SetSessionDuration(3, QStringLiteral("Green"), session, 0, {});
    EXPECT_EQ(session.GreenSeconds, 0);
    EXPECT_EQ(session.GreenLaps, 0);
    EXPECT_EQ(session.YellowLaps, 0);
    LapOrderTable.setLength(4);
    // Entry 0 only fills the place of lap 0, which is not counted.
    const char *flags[] = {"", "G", "Y", "G"};
    for (int lap = 1; lap < 4; ++lap) {
        LapOrderTable[lap].setLength(2);
        LapOrderTable[lap][1].TrackStatus = QString::fromLatin1(flags[lap]);
    }
    // Answers are used in the order queued. The second one belongs to the lap counts: they are
    // recounted from slot 1 of each lap, and G, Y, G gives 2 green and 1 yellow.
    dialogs.queueButton(Dialogs::Button::No);
    dialogs.queueButton(Dialogs::Button::Yes);
    SetSessionDuration(3, QStringLiteral("Green"), session, 0, {});
    EXPECT_EQ(session.GreenLaps, 2);
    EXPECT_EQ(session.YellowLaps, 1);

    // Duration and total laps; a total that is not a number is refused, the cars are refreshed anyway.
    int refreshed = 0;
    dialogs.queueInput(QStringLiteral("1:30:00"));
    dialogs.queueInput(QStringLiteral("lots"));
    SetSessionDuration(2, QStringLiteral("LapsToGo"), session, 0, [&] { ++refreshed; });
    EXPECT_EQ(dialogs.questions().last().title, u"[2] LapsToGo");
    // 1:30:00 is 5400 s; the refused second answer leaves the total at 200.
    EXPECT_EQ(session.SessionLengthSeconds, 5400);
    EXPECT_EQ(session.TotalLaps, 200);
    EXPECT_EQ(refreshed, 1);

    session.LeaderLap = 30;
    dialogs.queueInput(QStringLiteral("6"));
    SetSessionDuration(4, QStringLiteral("Yellow"), session, 0, {});
    EXPECT_EQ(session.YellowLaps, 6);
    // Correcting one count adjusts the other: 30 - 1 - 6 = 23 green laps.
    EXPECT_EQ(session.GreenLaps, 23);

    dialogs.queueInput(QStringLiteral("10:15:00"));
    // The fourth argument is midnight of the session's day, to which the typed time is added.
    // 10:15:00 is 36900000 ms after midnight and 15 minutes after Morning.
    SetSessionDuration(1, QStringLiteral("Elapsed"), session, Morning - 10.0 / 24, {});
    EXPECT_EQ(session.StartTime, 36900000);
    EXPECT_NEAR(session.StartDateTime, Morning + 15 * 60 * Second, 1e-9);
    ResetModelGlobals();
}

} // namespace
