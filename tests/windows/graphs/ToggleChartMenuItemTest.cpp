/*
 * Clicks items of a graph window's menu and checks what the menu handler leaves behind: check
 * marks, captions, visible items, axis limits and the values typed into prompts. Answers are
 * queued before the clicks, because a prompt takes its reply while the click is still running.
 * Most simple cases are rows of one table, each run on a new harness from the same starting
 * values; cases that need cars, replay or a replaced command have tests of their own. The session,
 * competitor and replay data are globals shared with the code under test.
 */
#include "windows/graphs/ToggleChartMenuItem.h"

#include "GraphFixture.h"
#include "platform/TextLog.h"

#include <functional>

namespace {

// Items clicked in order on a new window, with the answers the prompts get (none: cancelled).
struct MenuCase
{
    const char *name;
    // Set as the session's run type before any click. In the table, "R" lets gap analysis be
    // chosen and "P" turns it away.
    const char *runType;
    QList<const char *> clicks;
    QList<std::optional<QString>> answers;
    std::function<void(GraphHarness &)> expect;
};

// The order matters: prepare runs after the run type is set and before the clicks, so it can
// change session and window values that the handler then reads.
void run(const MenuCase &c, const std::function<void(GraphHarness &)> &prepare = {})
{
    SCOPED_TRACE(c.name);
    GraphHarness h;
    LiveSessionInfo.RunType = QLatin1String(c.runType);
    if (prepare)
        prepare(h);
    for (const std::optional<QString> &answer : c.answers)
        h.dialogs.queueInput(answer);
    for (const char *name : c.clicks)
        h.click(name);
    // A reply left over means that a prompt the case counts on never came up, so this also proves
    // that a click asked nothing more than once too few.
    EXPECT_EQ(h.dialogs.pendingReplies(), 0) << "prompts unanswered";
    c.expect(h);
}

QString askedDefault(const GraphHarness &h, int question)
{
    // An index past the last question yields an empty default, so a prompt that was not asked
    // fails the comparison instead of reading out of range.
    return h.dialogs.questions().value(question).defaultText;
}

} // namespace

TEST(ChartMenuTest, ClicksSetOptionsCaptionsAndValues)
{
    const MenuCase cases[] = {
        {"gap analysis needs a race",
         "P",
         {"mnuGapAnalysis"},
         {},
         [](GraphHarness &h) {
             // Outside a race the click falls back to the lap time chart, and the clicked item
             // does not stay checked.
             EXPECT_TRUE(h.checked("mnuLapTimeAnalysis"));
             EXPECT_FALSE(h.checked("mnuGapAnalysis"));
             EXPECT_EQ(h.window.caption, u"Laptime Chart");
         }},
        {"gap analysis in a race",
         "R",
         {"mnuGapAnalysis"},
         {},
         [](GraphHarness &h) {
             EXPECT_TRUE(h.checked("mnuGapAnalysis"));
             EXPECT_EQ(h.window.caption, u"Gap Analysis");
             EXPECT_TRUE(h.item("mnuvsAverageLap")->isVisible());
             EXPECT_FALSE(h.item("mnuvsLapDistance")->isVisible());
         }},
        {"telemetry has no lap axis",
         "R",
         {"mnuTelemetry"},
         {},
         [](GraphHarness &h) {
             // Choosing telemetry moves the check mark from the lap axis to lap distance by
             // itself; no prompt for the number of laps appears, as no answer is queued.
             EXPECT_TRUE(h.checked("mnuvsLapDistance"));
             EXPECT_FALSE(h.checked("mnuVsLap"));
             EXPECT_TRUE(h.item("mnuSelectBaseLap")->isVisible());
             EXPECT_TRUE(h.item("mnuSelectLap")->isVisible());
             EXPECT_TRUE(h.item("mnuTelemetryChannels")->isVisible());
         }},
        {"lap analysis draws against distance",
         "R",
         {"mnuLapDiffAnalysis"},
         {},
         [](GraphHarness &h) {
             EXPECT_TRUE(h.checked("mnuvsLapDistance"));
             EXPECT_FALSE(h.item("mnuVsLap")->isVisible());
             EXPECT_EQ(h.window.caption, u"Lap Analysis");
         }},
        {"weather",
         "R",
         {"mnuWeather"},
         {},
         [](GraphHarness &h) {
             EXPECT_TRUE(h.checked("mnuvsTimeOfDay"));
             EXPECT_EQ(h.window.chart.title, QStringList{"Weather"});
             for (const char *name : {"mnuClearAllCars", "mnuSelectAllCars", "mnuSynchronizeCarList"})
                 EXPECT_FALSE(h.item(name)->isVisible()) << name;
             EXPECT_TRUE(h.item("mnuTrackTemp")->isEnabled());
             EXPECT_EQ(h.window.tmrUpdate.interval(), 30000u);
             EXPECT_TRUE(h.window.tmrUpdate.isActive());
         }},
        {"every chart type names its window, the weather writes clock times and the test item stays hidden "
         "(issue 141)",
         "R",
         {"mnuTelemetry", "mnuWeather"},
         {},
         [](GraphHarness &h) {
             EXPECT_EQ(h.window.caption, u"Weather");
             EXPECT_FALSE(h.item("mnuTest")->isVisible());
             const struct
             {
                 const char *type;
                 const char *caption;
             } captions[] = {{"mnuGapToLeaderAnalysis", "Gap To Leader Analysis"},
                             {"mnuGapOnTrackAnalysis", "Gap On Track Analysis"},
                             {"mnuWeather", "Weather"}};
             // The clicks follow each other on one window, so each caption has to replace the
             // last. Weather stays at the end because the axis checks below read the chart it
             // leaves.
             for (const auto &c : captions) {
                 h.click(c.type);
                 EXPECT_EQ(h.window.caption, QLatin1String(c.caption)) << c.type;
             }
             // After a lap chart's one-lap step, the weather's time axis chooses a clock step of its own.
             const ChartAxis &bottom = h.window.chart.bottomAxis;
             EXPECT_EQ(bottom.increment, 0);
             EXPECT_EQ(bottom.dateTimeFormat, u"h:mm:ss");
             EXPECT_EQ(bottom.labelStyle, AxisLabelStyle::Values);
         }},
        {"the weather timer keeps running",
         "R",
         {"mnuWeather", "mnuLapTimeAnalysis"},
         {},
         [](GraphHarness &h) {
             // Going back to a lap chart brings the car items back but does not stop the timer
             // that the weather chart started.
             EXPECT_TRUE(h.window.tmrUpdate.isActive());
             EXPECT_TRUE(h.item("mnuSelectAllCars")->isVisible());
             EXPECT_EQ(h.window.caption, u"Laptime Chart");
         }},
        {"lap behind leader on",
         "R",
         {"mnuGapAnalysis", "mnuLapBehindLeader"},
         {},
         [](GraphHarness &h) {
             // The window starts with "10L" and "m1". The new "L" goes between them, in text
             // order, rather than at the end.
             EXPECT_EQ(h.window.VirtualCars, (QStringList{"10L", "L", "m1"}));
         }},
        {"lap behind leader off again",
         "R",
         {"mnuGapAnalysis", "mnuLapBehindLeader", "mnuLapBehindLeader"},
         {},
         [](GraphHarness &h) {
             EXPECT_FALSE(h.checked("mnuLapBehindLeader"));
             // The second click takes out the entry that is exactly "L"; "10L" stays although it
             // ends in the same letter.
             EXPECT_EQ(h.window.VirtualCars, (QStringList{"10L", "m1"}));
         }},
        {"max laps",
         "R",
         {"mnuMaxLaps"},
         {QStringLiteral("15")},
         [](GraphHarness &h) {
             EXPECT_TRUE(h.checked("mnuMaxLaps"));
             EXPECT_EQ(h.window.MaxLapsToGraph, 15);
             EXPECT_EQ(h.item("mnuMaxLaps")->text(), u"Max Laps [15]");
             // The prompt offers the value held before the click, here the 5 that the table's
             // preparation sets.
             EXPECT_EQ(askedDefault(h, 0), u"5");
         }},
        {"max laps unchecked frees the lap axis",
         "R",
         {"mnuMaxLaps", "mnuMaxLaps"},
         {QStringLiteral("15")},
         [](GraphHarness &h) {
             // Two clicks share one answer: checking the item asks for a number, unchecking it
             // asks nothing.
             EXPECT_FALSE(h.checked("mnuMaxLaps"));
             // The lap axis started fixed at 1 to 10 and is released, while the left axis keeps
             // its limits. With the scale locked, as in the next case, the lap axis stays fixed
             // too.
             EXPECT_TRUE(h.window.chart.bottomAxis.automatic());
             EXPECT_FALSE(h.window.chart.leftAxis.automatic());
         }},
        {"lock scale keeps the lap axis",
         "R",
         {"mnuLockScale", "mnuMaxLaps", "mnuMaxLaps"},
         {QStringLiteral("15")},
         [](GraphHarness &h) { EXPECT_FALSE(h.window.chart.bottomAxis.automatic()); }},
        {"compare car",
         "R",
         {"mnuGapAnalysis", "mnuvsSpecificCar"},
         {QStringLiteral(" 7 ")},
         [](GraphHarness &h) {
             // The answer is typed as " 7 "; the blanks around it are dropped before it is stored
             // and shown.
             EXPECT_EQ(h.window.CompareCarNumber, u"7");
             EXPECT_EQ(h.item("mnuvsSpecificCar")->text(), u"vs Car #7");
             EXPECT_EQ(h.dialogs.questions().value(0).title, u"Compare Car");
         }},
        {"average lap",
         "R",
         {"mnuGapAnalysis", "mnuvsAverageLap"},
         {QStringLiteral("80")},
         [](GraphHarness &h) {
             EXPECT_EQ(askedDefault(h, 0), u"0.000");
             // The answer is in seconds and stored in milliseconds here, so 80 becomes 80000. The
             // 3000000 of a later case would be 3,000,000,000, more than the 2,147,483,647 a
             // signed 32-bit number holds, and leaves 0.
             EXPECT_EQ(h.window.UserAverageLapTime, 80000);
             EXPECT_TRUE(h.item("mnuCautionOffset")->isVisible());
         }},
        {"average lap 0 keeps the own average",
         "R",
         {"mnuGapAnalysis", "mnuvsAverageLap"},
         {QStringLiteral("0")},
         [](GraphHarness &h) { EXPECT_EQ(h.window.UserAverageLapTime, 0); }},
        {"average lap beyond 32 bits",
         "R",
         {"mnuGapAnalysis", "mnuvsAverageLap"},
         {QStringLiteral("3000000")},
         [](GraphHarness &h) { EXPECT_EQ(h.window.UserAverageLapTime, 0); }},
        {"base lap car and lap",
         "R",
         {"mnuLapAnalysis", "mnuBaseLapSpecificLap"},
         {QStringLiteral("12"), QStringLiteral(" 4 ")},
         [](GraphHarness &h) {
             EXPECT_EQ(h.window.BaseLapCarNumber, u"12");
             EXPECT_EQ(h.window.BaseLapNumber, 4);
             // The car is asked for first and the lap second. The second text shows the lap number
             // held so far, 0, not the one being typed.
             EXPECT_EQ(h.dialogs.questions().value(1).text, u"Base Lap Lap Number: 0");
         }},
        {"compare lap unreadable",
         "R",
         {"mnuLapAnalysis", "mnuCompareSpecificLap"},
         {QStringLiteral("x")},
         [](GraphHarness &h) {
             // An answer that is no number gives lap 0, yet the item stays checked.
             EXPECT_EQ(h.window.CompareLapNumber, 0);
             EXPECT_TRUE(h.checked("mnuCompareSpecificLap"));
         }},
        {"telemetry laps",
         "R",
         {"mnuTelemetry", "mnuvsLapDistance"},
         {QStringLiteral("3")},
         [](GraphHarness &h) {
             // The default of 2 is the window's starting value. An unreadable answer stores 1 in
             // its place, while cancelling keeps the 2, so the two are not interchangeable.
             EXPECT_EQ(askedDefault(h, 0), u"2");
             EXPECT_EQ(h.window.TelemLaps, 3);
         }},
        {"telemetry laps unreadable",
         "R",
         {"mnuTelemetry", "mnuvsLapDistance"},
         {QStringLiteral("x")},
         [](GraphHarness &h) { EXPECT_EQ(h.window.TelemLaps, 1); }},
        {"telemetry laps cancelled",
         "R",
         {"mnuTelemetry", "mnuvsLapDistance"},
         {std::nullopt},
         [](GraphHarness &h) { EXPECT_EQ(h.window.TelemLaps, 2); }},
        {"telemetry time",
         "R",
         {"mnuTelemetry", "mnuvsTimeOfDay"},
         {QStringLiteral("2:00")},
         [](GraphHarness &h) {
             // The duration is held in milliseconds and offered as minutes and seconds: 300000
             // shows as 5:00, and "2:00" is stored as 120000. Text that cannot be read keeps the
             // old 300000.
             EXPECT_EQ(askedDefault(h, 0), u"5:00");
             EXPECT_EQ(h.window.DisplayDuration, 120000);
             // Against time of day no single lap is picked, so the lap choice that telemetry shows
             // over lap distance goes away.
             EXPECT_FALSE(h.item("mnuSelectLap")->isVisible());
         }},
        {"telemetry time unreadable",
         "R",
         {"mnuTelemetry", "mnuvsTimeOfDay"},
         {QStringLiteral("zz")},
         [](GraphHarness &h) { EXPECT_EQ(h.window.DisplayDuration, 300000); }},
    };
    for (const MenuCase &c : cases) {
        // Both axes start with fixed limits, so an axis that turns automatic was released by the
        // clicks. The 5 laps and the two virtual cars are what the cases above expect to find or
        // keep.
        run(c, [](GraphHarness &h) {
            h.window.MaxLapsToGraph = 5;
            h.window.VirtualCars = {"10L", "m1"};
            h.window.chart.leftAxis.setMinMax(0, 100);
            h.window.chart.bottomAxis.setMinMax(1, 10);
        });
    }
}

// Cancel returns the offered text, which is stored again: the average lap as far as its decimals show it.
TEST(ChartMenuTest, CancelledAverageLapKeepsTheShownDecimals)
{
    const MenuCase c{"average lap cancelled",
                     "R",
                     {"mnuGapAnalysis", "mnuvsAverageLap"},
                     {std::nullopt},
                     [](GraphHarness &h) {
                         // With 10 ticks to a millisecond, 80800 ticks are 8.08 s, offered with
                         // one decimal as "8.1". Storing that text again gives 81000, so
                         // cancelling moves the value by 200 ticks.
                         EXPECT_EQ(askedDefault(h, 0), u"8.1");
                         EXPECT_EQ(h.window.UserAverageLapTime, 81000);
                     }};
    run(c, [](GraphHarness &h) {
        LiveSessionInfo.Decimals = 1;
        LiveSessionInfo.TicksPerMs = 10;
        h.window.UserAverageLapTime = 80'800; // 8.08 s in tenths of a millisecond
    });
}

// An answer to "Max Laps" that is no whole number sets the caption with the old value, says why and ends
// the command: no refresh follows.
TEST(ChartMenuTest, UnreadableMaxLapsEndsWithoutRefresh)
{
    GraphHarness h;
    h.window.MaxLapsToGraph = 5;
    h.dialogs.queueInput(QStringLiteral("abc"));
    h.click("mnuMaxLaps");
    EXPECT_EQ(h.draws, 0);
    EXPECT_EQ(h.window.MaxLapsToGraph, 5);
    EXPECT_EQ(h.item("mnuMaxLaps")->text(), u"Max Laps [5]");
    // The first question is the prompt and the second the message. The assertion stops the test
    // here if the message is absent, as the next checks index it.
    ASSERT_EQ(h.dialogs.questions().size(), 2);
    EXPECT_EQ(h.dialogs.questions()[1].kind, ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(h.dialogs.questions()[1].text.contains(u"'abc'"));
}

// Clearing all cars while a custom list is kept takes the listed cars' check marks away; the refresh that
// follows finds the list empty and takes the cars still checked.
TEST(ChartMenuTest, ClearAllCarsUnderACustomList)
{
    GraphHarness h;
    h.addCar("12", "GT", true);
    h.addCar("7", "GT", true);
    h.addCar("33", "GT", true);
    // Cars 12 and 7 are listed and 33 is not, though all three are checked. That difference is
    // what shows whose check marks the clearing removes.
    h.dialogs.queueInput(QStringLiteral("12,7"));
    h.click("mnuCustomCarList");
    ASSERT_EQ(h.window.CarList, (QStringList{"12", "7"}));

    h.click("mnuClearAllCars");
    EXPECT_FALSE(LiveCompetitors[0].Selected);
    EXPECT_FALSE(LiveCompetitors[1].Selected);
    EXPECT_TRUE(LiveCompetitors[2].Selected);
    EXPECT_FALSE(h.checked("mnuClearAllCars"));
    // The list is no longer a custom one: it follows the check marks again, which is why car 33
    // fills it.
    EXPECT_TRUE(h.checked("mnuSynchronizeCarList"));
    EXPECT_EQ(h.window.CarList, QStringList{"33"});
}

// Replay viewing shows its own copy of the competitor list in another order: "Clear All Cars" clears the
// listed cars there by number.
TEST(ChartMenuTest, ClearAllCarsFindsCarsByNumberDuringReplay)
{
    GraphHarness h;
    for (const char *number : {"1", "2", "3"})
        h.addCar(number, "GT", true);
    // The replay order is 3, 1, 2. Car 1 stands first in the live list but second here, so
    // clearing by live position would uncheck car 3.
    for (int live : {2, 0, 1})
        ReplayState.Competitors.append(LiveCompetitors[live]);
    // The replay list and the active flag are set before the view is selected, so that the
    // selection can turn to the replay copy.
    ReplayState.Active = true;
    SelectDisplayView();
    // Checked directly rather than clicked, so no prompt for the car list comes up.
    h.window.menu.setChecked(QStringLiteral("mnuCustomCarList"));
    h.window.CarList = {"1"};

    h.click("mnuClearAllCars");
    QStringList stillChecked;
    for (const TCompetitorInfo &car : ReplayState.Competitors) {
        if (car.Selected)
            stillChecked << car.Number;
    }
    // The rebuilt car list has the order of the replay copy, not of the live list.
    EXPECT_EQ(stillChecked, (QStringList{"3", "2"}));
    EXPECT_EQ(h.window.CarList, (QStringList{"3", "2"}));
}

// A click on an item the handler toggles toggles it once; an item that checks itself is toggled by the click
// alone; a command that runs the handler with its own item toggles it there.
TEST(ChartMenuTest, EachItemIsToggledOnce)
{
    GraphHarness h;
    h.click("mnuGraphAsSpeed");
    EXPECT_TRUE(h.checked("mnuGraphAsSpeed"));
    h.click("mnuChartMake");
    EXPECT_TRUE(h.checked("mnuChartMake"));
    h.click("mnuPause");
    EXPECT_TRUE(h.checked("mnuPause"));

    h.window.setCommand(QStringLiteral("mnuTimeRange"),
                        [&h](QAction *item) { ToggleChartMenuItem(h.window, item); });
    // Clicked twice to see both directions. Were the item toggled by the click and again by the
    // handler, the two would cancel out and the first check would fail.
    h.click("mnuTimeRange");
    EXPECT_TRUE(h.checked("mnuTimeRange"));
    h.click("mnuTimeRange");
    EXPECT_FALSE(h.checked("mnuTimeRange"));
    // The pause item was checked above and is still on, so the caption carries the mark through
    // the later clicks.
    EXPECT_TRUE(h.window.caption.endsWith(u" (PAUSED)"));
}

// Every run hides, disables and unchecks "By Driver", which only a settings load can check again.
TEST(ChartMenuTest, ByDriverIsTakenAwayByEveryRun)
{
    GraphHarness h;
    h.item("mnuByDriver")->setChecked(true);
    // Without an item nothing is toggled, but the rest of the handler still runs, including one
    // redraw.
    ToggleChartMenuItem(h.window, nullptr);
    EXPECT_FALSE(h.checked("mnuByDriver"));
    EXPECT_FALSE(h.item("mnuByDriver")->isVisible());
    EXPECT_EQ(h.draws, 1);
}

// A command that fails is logged under its item's name; the menu goes on.
TEST(ChartMenuTest, AFailingCommandIsLogged)
{
    GraphHarness h;
    // Emptied first, so that a line found below was written by this click and not by an earlier
    // test.
    LogFile().clearRecentLines();
    h.window.setCommand(QStringLiteral("mnuPrint"),
                        [](QAction *) { throw std::runtime_error("no printer"); });
    h.click("mnuPrint");
    EXPECT_TRUE(LogFile().recentLines().contains(u"*** Error in mnuPrint: no printer"));
}
