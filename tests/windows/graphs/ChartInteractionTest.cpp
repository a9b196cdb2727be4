/*
 * Checks what the mouse, the prompts and the popup menu do to a chart that is already drawn:
 * highlighting, zooming, fixing axis ranges, choosing sections and charting the telemetry log.
 * SetUp fills the chart by hand and installs a builder that keeps it, so a refresh set off by an
 * action leaves the series in place. Prompts are answered from a queue in the order they are
 * asked, and the tests then compare the chart, the menu checks and the recorded questions. Many
 * tests run a table of cases on one window, so state that a loop does not reset carries over to
 * the next row.
 */
#include "windows/graphs/ChartInteraction.h"

#include "GraphFixture.h"
#include "platform/FormatSettings.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "ui/chart/ChartScale.h"

#include <QMenu>
#include <QTemporaryDir>

namespace {

// A chart of three line series: car 12 (its own line width 3), car 7 (no style of its own) and car 7's
// driver Smith; y values from 60 to 100 against laps 1 to 30.
class ChartInteractionTest : public GraphFixture
{
protected:
    // Lap 1 is the only y of 100 and the other laps run from 60 to 64, which gives the automatic
    // ranges 60 to 100 and 1 to 30 that the prompts quote. A style value of -1 means the car has
    // none of its own.
    void SetUp() override
    {
        FormatSettings::setDecimalSeparator(u'.');
        addCar(QStringLiteral("12"), QStringLiteral("GT"), true).GraphWidth = 3;
        TCompetitorInfo &seven = addCar(QStringLiteral("7"), QStringLiteral("GT"), true);
        seven.GraphWidth = -1;
        seven.GraphSize = -1;
        // Car 12 is looked up again here instead of through a reference kept across the second
        // addCar.
        LiveCompetitors[0].GraphSize = -1;
        for (const char *title : {"12", "7", "7-Smith"}) {
            ChartSeries &series = window.chart.addSeries(SeriesKind::Line);
            series.title = QLatin1String(title);
            series.pointsVisible = true;
            series.pointSize = window.GraphPointSize;
            for (int lap = 1; lap <= 30; ++lap)
                series.add(lap, lap == 1 ? 100 : 60 + lap % 5);
        }
        // The other two series keep the default width of 1, so the starting widths are 1, 1, 2.
        window.chart.series(2).width = 2;
        // A refresh keeps the chart as it is.
        window.builders = {{QStringLiteral("Keep"), [](const GraphWindowState &) { return true; },
                            [](GraphBuild &build) { build.counter = build.chart.seriesCount(); }}};
    }
    // This runs even when an ASSERT ends a test early, so the changed separator does not reach
    // later tests.
    void TearDown() override { FormatSettings::resetToSystem(); }

    QList<int> widths() const
    {
        QList<int> result;
        for (const ChartSeries &series : window.chart.allSeries())
            result << series.width;
        return result;
    }

    ChartAxis &bottom() { return window.chart.bottomAxis; }
    ChartAxis &left() { return window.chart.leftAxis; }
};

} // namespace

TEST_F(ChartInteractionTest, ClicksHighlightOneSeriesOrToggleWithShift)
{
    // The third argument is a point index: point 2 is lap 3, whose y is 60 + 3 % 5 = 63, as the
    // hint shows. The point size doubles from 3 to 6 along with the wider line.
    ClickSeries(window, 0, 2, false);
    EXPECT_EQ(widths(), (QList<int>{4, 1, 2}));
    EXPECT_EQ(window.chart.series(0).pointSize, 6);
    EXPECT_EQ(window.HighlightedSeries, QStringLiteral("12"));
    EXPECT_EQ(window.chart.hint, QStringLiteral("#12 (3,63)"));

    // With shift the other highlights stay, and HighlightedSeries names the series clicked last.
    ClickSeries(window, 1, 0, true);
    EXPECT_EQ(widths(), (QList<int>{4, 4, 2}));
    EXPECT_EQ(window.HighlightedSeries, QStringLiteral("7"));

    // Taking a highlight away with shift clears the name and the hint even though car 7 is still
    // thick. The line goes back to 1 here, not to the car's own width of 3.
    ClickSeries(window, 0, 0, true);
    EXPECT_EQ(widths(), (QList<int>{1, 4, 2}));
    EXPECT_EQ(window.chart.series(0).pointSize, 3);
    EXPECT_TRUE(window.HighlightedSeries.isEmpty());
    EXPECT_TRUE(window.chart.hint.isEmpty());

    // A plain click resets every thick line: car 12 to its own width, Smith to twice the line width.
    ClickSeries(window, 0, 0, false);
    // The click before left the widths at 4, 1, 2. This one resets car 12 to 3 and thickens Smith
    // from 2 to 4.
    ClickSeries(window, 2, 0, false);
    EXPECT_EQ(widths(), (QList<int>{3, 1, 4}));
    EXPECT_EQ(window.HighlightedSeries, QStringLiteral("7-Smith"));
}

TEST_F(ChartInteractionTest, LegendClicksHighlightAndChooseThePopup)
{
    // The return value of ClickLegend tells whether the editor is to open. A right click that sets
    // a highlight also asks for the car popup, and the hint has no coordinates because no point
    // was clicked.
    const struct
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool editor;
        QList<int> widths;
        bool carPopup;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, false, {4, 1, 2}, false},
        {Qt::RightButton, Qt::NoModifier, false, {4, 1, 2}, true},
        // Ctrl opens the editor and changes nothing else.
        {Qt::LeftButton, Qt::ControlModifier, true, {1, 1, 2}, false},
        {Qt::RightButton, Qt::ControlModifier, true, {1, 1, 2}, false},
    };
    for (const auto &c : cases) {
        // Only the first series is put back, as the clicks in this table leave the other two at 1
        // and 2.
        window.chart.series(0).width = 1;
        window.chart.hint.clear();
        window.carPopupNext = false;
        EXPECT_EQ(ClickLegend(window, 0, c.button, c.modifiers), c.editor);
        EXPECT_EQ(widths(), c.widths);
        EXPECT_EQ(window.carPopupNext, c.carPopup);
        EXPECT_EQ(window.chart.hint, c.editor ? QString() : QStringLiteral("#12"));
    }

    // A right click that takes a highlight away leaves the chart popup; so does a click beside the entries.
    window.chart.series(0).width = 4;
    window.carPopupNext = false;
    ClickLegend(window, 0, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(window.chart.series(0).width, 1);
    EXPECT_FALSE(window.carPopupNext);
    // Entry 5 is past the three series.
    EXPECT_FALSE(ClickLegend(window, 5, Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(window.carPopupNext);

    // With one series the legend does nothing.
    window.chart.truncateSeries(1);
    window.chart.series(0).width = 1;
    ClickLegend(window, 0, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(window.chart.series(0).width, 1);
    EXPECT_FALSE(window.carPopupNext);
}

TEST(ShiftWheelZoomTest, EachEndMovesByItsDistanceFromTheMouse)
{
    // Each end moves by a tenth of the range times the share of the plot between it and the mouse.
    // With a range of 40 over 400 pixels, the middle gives 4 * 0.5 = 2 at both ends; at y = 20 the
    // minimum moves 4 * 0.95 = 3.8, and at y = 390 the maximum moves 4 * 0.975 = 3.9.
    const struct
    {
        double mouseY;
        int delta;
        AxisRange expected;
    } cases[] = {
        {200, 120, {62, 98}},   // the middle: a twentieth of the range at each end
        {200, -120, {58, 102}}, // out
        {20, 120, {63.8, 100}}, // the top tenth: only the minimum moves
        {390, 120, {60, 96.1}}, // the bottom tenth: only the maximum moves
        {200, 0, {60, 100}},
    };
    for (const auto &c : cases) {
        const AxisRange zoomed = ShiftWheelZoom({60, 100}, 0, 400, c.mouseY, c.delta);
        EXPECT_NEAR(zoomed.minimum, c.expected.minimum, 1e-9) << c.mouseY << ' ' << c.delta;
        EXPECT_NEAR(zoomed.maximum, c.expected.maximum, 1e-9) << c.mouseY << ' ' << c.delta;
    }
}

TEST_F(ChartInteractionTest, BottomAxisAsksForLapsAndLocksTheScale)
{
    // A usable pair fixes the axis and checks the lock item; a pair that leaves the axis automatic
    // leaves the lock off. The empty range in the automatic rows is a filler and is not compared.
    const struct
    {
        QString minimum;
        QString maximum;
        bool automatic;
        AxisRange fixed;
        bool locked;
    } cases[] = {
        {"10", "0", true, {}, false}, // the second answer frees the first
        {"5", "20", false, {5, 20}, true}, {"0", "20", false, {1, 20}, true}, // the lowest lap shown stays
        {"5", "40", true, {}, false}, // past the end: the whole axis is free again
        {"x", "20", true, {}, false}, // no number: the axis stays automatic
    };
    for (const auto &c : cases) {
        bottom().setAutomatic(true);
        window.menu.setChecked(QStringLiteral("mnuLockScale"), false);
        dialogs.queueInput(c.minimum);
        dialogs.queueInput(c.maximum);
        BottomAxisPrompts(window);
        EXPECT_EQ(bottom().automatic(), c.automatic) << c.minimum.toStdString() << c.maximum.toStdString();
        if (!c.automatic) {
            EXPECT_EQ(EffectiveRange(window.chart, AxisId::Bottom), c.fixed) << c.minimum.toStdString();
        }
        EXPECT_EQ(checked("mnuLockScale"), c.locked) << c.minimum.toStdString();
    }
    // The questions of all rows are collected, so the first two belong to the row with "10" and
    // "0". The second prompt already quotes the 10 just given as its lower bound.
    const QList<ScriptedDialogs::Question> asked = dialogs.questions();
    EXPECT_EQ(asked[0].title, QStringLiteral("Minimum Lap to Display"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Minimum Lap to Display (<30)"));
    EXPECT_EQ(asked[0].defaultText, QStringLiteral("1"));
    EXPECT_EQ(asked[1].text, QStringLiteral("Maximum Lap to Display (>10)"));
    EXPECT_EQ(asked[1].defaultText, QStringLiteral("30"));
}

// On a time axis the prompts write and read times of day.
TEST_F(ChartInteractionTest, BottomTimeAxisAsksForTimesOfDay)
{
    window.menu.setChecked(QStringLiteral("mnuvsTimeOfDay"));
    // Times on the axis are fractions of a day, so the points lie at 13:00 and 14:00 and 13:15
    // reads back as 13.25 / 24.
    for (int i = 0; i < window.chart.seriesCount(); ++i)
        window.chart.series(i).points = {{13.0 / 24, 90}, {14.0 / 24, 90}};
    dialogs.queueInput(QStringLiteral("13:15:00"));
    dialogs.queueInput(QStringLiteral("13:45:00"));
    BottomAxisPrompts(window);
    EXPECT_EQ(EffectiveRange(window.chart, AxisId::Bottom), (AxisRange{13.25 / 24, 13.75 / 24}));
    EXPECT_EQ(dialogs.texts(), (QStringList{"Minimum Time to Display (<14:00:00.000)",
                                            "Maximum Time to Display (>13:15:00.000)"}));
}

TEST_F(ChartInteractionTest, SetMinMaxFixesOrFreesTheLeftAxis)
{
    // The maximum is asked before the minimum, and 0 frees an end. A minimum of 70 after a maximum
    // of 0 fixes both ends, with the maximum held at the 100 on display. In the refused pair the
    // maximum of 90 is still applied, but no refresh follows.
    const struct
    {
        QString maximum;
        QString minimum;
        bool autoMinimum;
        bool autoMaximum;
        AxisRange shown;
        bool refreshed;
    } cases[] = {
        {"0", "0", true, true, {60, 100}, true},
        {"0", "70", false, false, {70, 100}, true}, // the maximum stays where it was shown
        {"90", "0", true, false, {60, 90}, true},
        {"90", "95", false, false, {60, 90}, false}, // a minimum above the maximum is refused
        {"abc", "70", true, true, {60, 100}, false},
    };
    // The row with "abc" has to stay last: an answer that is no number ends the prompts, so its
    // "70" remains in the queue and the next row would receive it.
    for (const auto &c : cases) {
        left().setAutomatic(true);
        // A rise in the draw count shows that SetMinMax refreshed the chart.
        const int before = draws;
        dialogs.queueInput(c.maximum);
        dialogs.queueInput(c.minimum);
        SetMinMax(window, nullptr);
        // The refresh rebuilds the chart without a builder for it here; the axis keeps what was set.
        EXPECT_EQ(draws > before, c.refreshed) << c.maximum.toStdString() << '/' << c.minimum.toStdString();
        EXPECT_EQ(left().autoMinimum(), c.autoMinimum)
            << c.maximum.toStdString() << '/' << c.minimum.toStdString();
        EXPECT_EQ(left().autoMaximum(), c.autoMaximum)
            << c.maximum.toStdString() << '/' << c.minimum.toStdString();
        EXPECT_EQ(EffectiveRange(window.chart, AxisId::Left), c.shown) << c.maximum.toStdString();
    }
}

// The prompts word themselves by the chart; with the leader on top the first answer is the minimum.
TEST_F(ChartInteractionTest, SetMinMaxPromptsByChart)
{
    // In the last row the wording is the same as in the row before, but the offered values swap:
    // the first prompt offers 60, the axis minimum, and the second 100.
    const struct
    {
        std::vector<const char *> items;
        QStringList prompts;
        QStringList offered;
    } cases[] = {
        {{"mnuLapTimeAnalysis"},
         {"Maximum LapTime to Display (>60), 0 to reset.", "Minimum LapTime to Display (<100), 0 to reset."},
         {"100", "60"}},
        {{"mnuLapTimeAnalysis", "mnuGraphAsSpeed"},
         {"Maximum Speed to Display (>60), 0 to reset.", "Minimum Speed to Display (<100), 0 to reset."},
         {"100", "60"}},
        {{"mnuGapAnalysis"},
         {"Maximum Gap to Display (<100), 0 to reset.", "Minimum Gap to Display (>60), 0 to reset."},
         {"100", "60"}},
        {{"mnuGapAnalysis", "mnuLeaderOnTop"},
         {"Maximum Gap to Display (<100), 0 to reset.", "Minimum Gap to Display (>60), 0 to reset."},
         {"60", "100"}},
    };
    for (const auto &c : cases) {
        ScriptedDialogs answers;
        DialogsScope scope(answers);
        // These two are switched off for each row, otherwise the speed wording of the second row
        // would carry over into later ones.
        for (const char *item : {"mnuGraphAsSpeed", "mnuLeaderOnTop"})
            window.menu.setChecked(QLatin1String(item), false);
        for (const char *item : c.items)
            window.menu.setChecked(QLatin1String(item));
        answers.queueInput(QStringLiteral("x"));
        answers.queueInput(QStringLiteral("x"));
        SetMinMax(window, nullptr);
        // The first answer is no number, so the second question is never asked.
        ASSERT_EQ(answers.questions().size(), 1);
        EXPECT_EQ(answers.texts().first(), c.prompts.first());

        // A second set of answers keeps the unread "x" of the first out of this run. The 0 leaves
        // the range at 60 to 100, so both prompts quote the full range.
        ScriptedDialogs both;
        DialogsScope bothScope(both);
        both.queueInput(QStringLiteral("0"));
        both.queueInput(QStringLiteral("x"));
        SetMinMax(window, nullptr);
        EXPECT_EQ(both.texts(), c.prompts);
        const QList<ScriptedDialogs::Question> asked = both.questions();
        EXPECT_EQ((QStringList{asked[0].defaultText, asked[1].defaultText}), c.offered);
    }
}

TEST_F(ChartInteractionTest, TimeRangeTakesTimesOfDayAndTogglesItsItem)
{
    window.TimeRangeStart = 3600;
    window.TimeRangeEnd = 7200;
    // The range is held in seconds: 14:00:00 is 14 * 3600 = 50400. Two parts read as minutes and
    // seconds, so "13:30" is 13 * 60 + 30 = 810, and an empty answer gives 0. The rows build on
    // each other: "soon" keeps the start set by the row before.
    const struct
    {
        QString start;
        QString end;
        double expectedStart;
        double expectedEnd;
    } cases[] = {
        {"14:00:00", "", 50400, 0},
        {"soon", "0:00", 50400, 0}, // no time: that end stays
        {"13:30", "15:00:00.5", 810, 54000.5},
    };
    bool itemChecked = checked("mnuTimeRange");
    for (const auto &c : cases) {
        dialogs.queueInput(c.start);
        dialogs.queueInput(c.end);
        click("mnuTimeRange");
        // The item flips on each click, even when one of the answers could not be read.
        itemChecked = !itemChecked;
        EXPECT_DOUBLE_EQ(window.TimeRangeStart, c.expectedStart) << c.start.toStdString();
        EXPECT_DOUBLE_EQ(window.TimeRangeEnd, c.expectedEnd) << c.end.toStdString();
        EXPECT_EQ(checked("mnuTimeRange"), itemChecked);
    }
    EXPECT_EQ(dialogs.questions().first().defaultText, QStringLiteral("01:00:00.000"));
}

TEST_F(ChartInteractionTest, ZoomFixesTheAxisAndPausesTelemetry)
{
    // The ends may come in either order, as a drag from right to left would give them; the axis
    // gets 4 to 12.
    ApplyZoom(window, AxisId::Bottom, 12, 4);
    EXPECT_EQ(EffectiveRange(window.chart, AxisId::Bottom), (AxisRange{4, 12}));
    EXPECT_FALSE(checked("mnuPause"));
    window.menu.setChecked(QStringLiteral("mnuTelemetry"));
    ApplyZoom(window, AxisId::Left, 70, 80);
    EXPECT_TRUE(checked("mnuPause"));
}

TEST_F(ChartInteractionTest, PopupShowsSectionItemsForSectionChartsOnly)
{
    // The list is emptied first, because Track is shared and a second call has to replace the
    // sections, not add to them.
    const auto setSections = [](const QStringList &aliases) {
        Track.SectionList.setLength(0);
        for (const QString &alias : aliases) {
            TSectionData section;
            section.Name = alias;
            section.Alias = alias;
            Track.SectionList.append(section);
        }
    };
    const auto names = [this] {
        QStringList result;
        for (const QAction *action : window.menu.submenu(QStringLiteral("mnuSelectSection"))->actions())
            result << action->objectName() + u'=' + action->text();
        return result;
    };
    // The item's name is made from the alias: a hyphen turns into an underscore and a space is
    // dropped, while the text keeps the alias as written. Duplicates are judged by that name, so
    // different texts can collide.
    setSections({QStringLiteral("T1"), QStringLiteral("T-1")});
    PreparePopup(window);
    EXPECT_FALSE(item("mnuSelectSection")->isVisible());
    EXPECT_FALSE(item("mnuSelectSection")->isEnabled());
    EXPECT_TRUE(names().isEmpty());

    window.menu.setChecked(QStringLiteral("mnuSectionAnalysis"));
    PreparePopup(window);
    EXPECT_TRUE(item("mnuSelectSection")->isVisible());
    EXPECT_TRUE(item("mnuSelectSection")->isEnabled());
    EXPECT_EQ(names(), (QStringList{"mnuT1=T1", "mnuT_1=T-1"}));

    // "T 1" takes the name mnuT1 first; "T1" then gets no item of its own. Items are never removed.
    GraphHarness other;
    other.window.menu.setChecked(QStringLiteral("mnuTowAnalysis"));
    setSections({QStringLiteral("T 1"), QStringLiteral("T1")});
    PreparePopup(other.window);
    const QList<QAction *> items = other.window.menu.submenu(QStringLiteral("mnuSelectSection"))->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("T 1"));
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("mnuT1"));
}

// The test item charts the logged lap distances on an empty chart, and leaves a chart with series alone.
TEST_F(ChartInteractionTest, TestItemChartsTheTelemetryLog)
{
    // The directory is declared before the database so that it is removed only after the database
    // is gone.
    QTemporaryDir dir;
    SessionDatabase db{SessionSettingsIn(dir.path(), true)};
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("telemetry.abs"), true))
        << db.lastError().toStdString();
    // The callback refers to the local db, so it must not be called once the test body has ended.
    window.sessionDatabase = [&db] { return &db.connection(); };
    DbTable telemetry = db.table(u"Telemetry");
    // Time of day is stored in milliseconds: row 1 is 13:00 plus 1000 ms, which gives the label
    // 13:00:01, and row 2 has the distance 200.
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(telemetry.insert(telemetry.row(
                      {{"Car", "12"}, {"TOD", 13 * 3600000.0 + i * 1000}, {"Distance", 100.0 * i}})),
                  0);

    // The three series from SetUp are still there, so this click must add nothing; only after
    // clear does the item draw the log.
    click("mnuTest");
    EXPECT_EQ(window.chart.seriesCount(), 3);

    window.chart.clear();
    click("mnuTest");
    ASSERT_EQ(window.chart.seriesCount(), 1);
    const ChartSeries &series = window.chart.series(0);
    EXPECT_EQ(series.title, QStringLiteral("Telemetry Test"));
    ASSERT_EQ(series.count(), 3);
    EXPECT_EQ(series.points[2].y, 200);
    EXPECT_EQ(series.labelText(1), QStringLiteral("13:00:01"));
}
