/*
 * Checks the graph window's popup menu, from the marks and states it starts with to what its
 * handlers make of a click. The fixture tests work on a window without a widget, marking items
 * directly or triggering them, and then read marks, visibility and the draw count back. The chart
 * type follows one path: CurrentChartCase turns the checked items and the run type into a
 * ChartCase, VisibilityOf answers for an item in that case, and ToggleChartMenuItem applies the
 * answers to the menu. Section items depend on the global track, so a test sets its sections
 * before it adds the items or clicks an analysis.
 */
#include "GraphFixture.h"
#include "platform/IniFile.h"
#include "ui/widgets/MenuChecks.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphVisibility.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QActionGroup>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Replaces the track's sections with one per alias, in the order given. Duplicate aliases are kept
// as separate sections, so that the menu code has to do the merging.
void setSections(const QStringList &aliases)
{
    // Emptied first because the names are numbered from the list's size: the first section is S1
    // again on a second call.
    Track.SectionList.setLength(0);
    for (const QString &alias : aliases) {
        TSectionData section;
        section.Name = QStringLiteral("S") + QString::number(Track.SectionList.size() + 1);
        section.Alias = alias;
        Track.SectionList.append(section);
    }
}

// The captions come in menu order, duplicates included, so comparing the list checks the order and
// number of the items as well as their text.
QStringList sectionCaptions(const GraphWindowState &window)
{
    QStringList captions;
    for (const QAction *item : window.menu.submenu(QStringLiteral("mnuSelectSection"))->actions())
        captions << item->text();
    return captions;
}

// Every named action of the popup tree in menu order.
QList<QAction *> namedActions(const QMenu &menu)
{
    QList<QAction *> found;
    for (QAction *action : menu.actions()) {
        // An item without a name is left out, since marks are saved and looked up by object name.
        // Its submenu is still searched, because the recursion below does not depend on this test.
        if (!action->objectName().isEmpty())
            found << action;
        if (action->menu())
            found << namedActions(*action->menu());
    }
    return found;
}

} // namespace

using GraphMenuTest = GraphFixture;

// A new window's menu is the table's: every row's mark, visibility and enabling, radio groups by parent,
// the default item; commands are enabled only once the window gives them their command.
TEST_F(GraphMenuTest, NewMenuHasTheDesignStates)
{
    for (const GraphMenuItem &row : GraphMenuItems()) {
        SCOPED_TRACE(row.name.toStdString());
        QAction *action = window.menu.item(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isCheckable(), row.has(GraphMenuItem::Checkable));
        EXPECT_EQ(action->isChecked(), row.has(GraphMenuItem::Checked));
        // This has to be read before setVisible(true) further down, which would wipe out the
        // difference between hidden and shown rows.
        EXPECT_EQ(action->isVisible(), !row.has(GraphMenuItem::Hidden));
        EXPECT_EQ(action->isSeparator(), row.has(GraphMenuItem::Separator));
        EXPECT_EQ(GraphMenu::isRadio(action), row.group != 0);
        EXPECT_EQ(window.menu.checksItself(action), row.has(GraphMenuItem::ChecksItself));
        // The Command rows expected to be enabled in a window built on its own. A Command row
        // outside this list must be disabled, so a command that the window newly registers needs
        // its name added here.
        static const QStringList registeredCommands{QStringLiteral("mnuSynchronizeCarList"),
                                                    QStringLiteral("mnuCustomCarList"),
                                                    QStringLiteral("mnuLineWidth"),
                                                    QStringLiteral("mnuPointSize"),
                                                    QStringLiteral("mnuDarkMode"),
                                                    QStringLiteral("mnuBaseLapColor"),
                                                    QStringLiteral("mnuSetMinMax"),
                                                    QStringLiteral("mnuTimeRange"),
                                                    QStringLiteral("mnuAddVirtualCar"),
                                                    QStringLiteral("mnuExtrapolateLaps"),
                                                    QStringLiteral("mnuTest")};
        const bool registered = registeredCommands.contains(row.name);
        // The Disabled flag wins over registration: a registered command whose row is Disabled is
        // still expected to be off. Rows with another kind of action depend on the flag alone.
        const bool enabled =
            !row.has(GraphMenuItem::Disabled) && (row.action != GraphMenuItem::Action::Command || registered);
        // Qt reports a hidden action disabled; shown, it is enabled as set.
        action->setVisible(true);
        EXPECT_EQ(action->isEnabled(), enabled);
    }
    EXPECT_EQ(window.menu.popup()->defaultAction(), item("mnuVsLap"));
    EXPECT_EQ(item("mnuPause")->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(window.caption, u"Graphing Analysis");
    EXPECT_FALSE(window.tmrUpdate.isActive());

    // Group 4 under the popup (the car list) and under "Select Lap" (the compare lap) are separate groups.
    window.menu.setChecked(QStringLiteral("mnuCompareBestLap"));
    EXPECT_TRUE(checked("mnuSynchronizeCarList"));
    // The two analyses are in one radio group, so checking the gap analysis clears the lap time
    // mark. This is the counterpart of the check above, where a mark in another group had to
    // survive.
    window.menu.setChecked(QStringLiteral("mnuGapAnalysis"));
    EXPECT_FALSE(checked("mnuLapTimeAnalysis"));
}

// Every named item's mark goes into the window's section and comes back: hidden items, separators and the
// run-time section items included.
TEST_F(GraphMenuTest, EveryMarkRoundTripsThroughItsSection)
{
    // The hyphen in the second alias matters: its item is saved under the name mnuBack_Straight,
    // which is among the keys looked up in the file below.
    setSections({QStringLiteral("T1"), QStringLiteral("Back-Straight")});
    AddSectionItems(window, 1);
    // Collected after the section items were added, otherwise they would be missing from the
    // pattern and from the expected marks.
    const QList<QAction *> saved = namedActions(*window.menu.popup());
    // A pattern unlike the design: the last item of each radio group, every other item of the rest.
    bool mark = true;
    // The mark is flipped before it is used, so the first item outside a group is unchecked, the
    // next one checked, and so on. Each member of a radio group checks the group's last item
    // again, which changes nothing after the first time.
    for (QAction *action : saved) {
        if (QActionGroup *group = action->actionGroup())
            group->actions().last()->setChecked(true);
        else
            action->setChecked(mark = !mark);
    }
    // The marks are read in a second pass because checking one item of a group unchecks another,
    // so a value noted while the pattern was being set could be out of date.
    QHash<QString, bool> expected;
    for (const QAction *action : saved)
        expected[action->objectName()] = action->isChecked();

    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("graphs.ini")), IniFile::Mode::InMemory);
    SaveMenuChecks(window.menu.popup(), file, QStringLiteral("frmGraphAnalysis"));
    for (const char *key :
         {"N6", "N15", "N2", "mnuByDriver", "mnuGapToClassLeaderAnalysis", "mnuBack_Straight"})
        EXPECT_TRUE(file.valueExists(QStringLiteral("frmGraphAnalysis"), QLatin1String(key))) << key;

    GraphWindowState restored;
    // The second window needs the same section items before the marks are loaded. Without them the
    // loop below would find no section items in its menu and would compare nothing for them.
    AddSectionItems(restored, 1);
    LoadMenuChecks(restored.menu.popup(), file, QStringLiteral("frmGraphAnalysis"));
    for (const QAction *action : namedActions(*restored.menu.popup())) {
        // A name that the first window did not have would be expected unchecked, as value() gives
        // false for a missing key.
        if (action->isCheckable()) {
            EXPECT_EQ(action->isChecked(), expected.value(action->objectName()))
                << action->objectName().toStdString();
        }
    }
}

// One item per alias, ignoring case and the accelerator mark, in track order; names made safe; an alias
// that names an existing item still gets its own item without taking the name over.
TEST_F(GraphMenuTest, SectionItemsOnePerAlias)
{
    // Six aliases make five items: "t1" falls together with "T1", and the first spelling becomes
    // the caption.
    setSections({QStringLiteral("T1"), QStringLiteral("t1"), QStringLiteral("Back-Straight"),
                 QStringLiteral("Turn 5"), QStringLiteral("a/b"), QStringLiteral("Pause")});
    click("mnuSectionAnalysis");
    EXPECT_EQ(sectionCaptions(window), (QStringList{"T1", "Back-Straight", "Turn 5", "a/b", "Pause"}));
    QStringList names;
    for (const QAction *action : window.menu.submenu(QStringLiteral("mnuSelectSection"))->actions())
        names << action->objectName();
    // The name is "mnu" and the alias, with the space dropped and the hyphen and slash turned into
    // underscores: "Turn 5" gives mnuTurn5 and "a/b" gives mnua_b.
    EXPECT_EQ(names, (QStringList{"mnuT1", "mnuBack_Straight", "mnuTurn5", "mnua_b", "mnuPause"}));
    EXPECT_TRUE(item("mnuSelectSection")->isVisible());
    // Two actions now have the object name mnuPause. Looking the name up must still give the
    // popup's own item, whose parent is the popup.
    EXPECT_EQ(item("mnuPause")->parent(), window.menu.popup());

    // Items stay when the track changes; a new alias is added, "&T1" is "T1" already.
    setSections({QStringLiteral("&T1"), QStringLiteral("Esses")});
    click("mnuTowAnalysis");
    EXPECT_EQ(sectionCaptions(window),
              (QStringList{"T1", "Back-Straight", "Turn 5", "a/b", "Pause", "Esses"}));

    // The items are one radio group that runs the chart menu handler.
    const QList<QAction *> sections = window.menu.submenu(QStringLiteral("mnuSelectSection"))->actions();
    // Taken here so that draws caused by the earlier clicks do not count. Two clicks on section
    // items must then add exactly two draws.
    const int before = draws;
    sections[0]->trigger();
    sections[2]->trigger();
    EXPECT_FALSE(sections[0]->isChecked());
    EXPECT_TRUE(sections[2]->isChecked());
    EXPECT_EQ(draws, before + 2);
}

// The checked analysis picks the family of cases, and the run type and a second mark refine it.
// The gap analysis in run type "R" is GapInRace, in "P" it is GapOutsideRace, and with the average
// lap checked in "Q" it is GapOutsideRaceVsAverage.
TEST(ChartCaseTest, CheckedTypeAndItsRefinements)
{
    struct Case
    {
        QStringList checks;
        const char *runType;
        ChartCase expected;
    };
    const Case cases[] = {
        {{"mnuGapAnalysis"}, "R", ChartCase::GapInRace},
        {{"mnuGapAnalysis", "mnuvsAverageLap"}, "R", ChartCase::GapInRaceVsAverage},
        {{"mnuGapAnalysis"}, "P", ChartCase::GapOutsideRace},
        {{"mnuGapAnalysis", "mnuvsAverageLap"}, "Q", ChartCase::GapOutsideRaceVsAverage},
        {{"mnuLapTimeAnalysis"}, "P", ChartCase::Laptime},
        {{"mnuLapTimeAnalysis", "mnuSortByLapTimes"}, "P", ChartCase::LaptimeSorted},
        {{"mnuTelemetry", "mnuvsLapDistance"}, "R", ChartCase::TelemetryByDistance},
        {{"mnuTelemetry", "mnuvsTimeOfDay"}, "R", ChartCase::TelemetryOtherAxis},
        {{"mnuWeather"}, "R", ChartCase::Weather},
    };
    for (const Case &c : cases) {
        // A fresh menu for each case brings back the table's own marks, so a refinement such as
        // mnuSortByLapTimes cannot carry over into the next case.
        GraphMenu menu;
        for (const GraphMenuItem &row : GraphMenuItems())
            menu.add(row);
        for (const QString &name : c.checks)
            menu.setChecked(name);
        EXPECT_EQ(CurrentChartCase(menu, QLatin1String(c.runType)), c.expected)
            << c.checks.join(u'+').toStdString();
    }
    GraphMenu none;
    for (const GraphMenuItem &row : GraphMenuItems())
        none.add(row);
    // The mark is cleared rather than moved, because checking another analysis would select that
    // one instead of leaving the menu without a type.
    none.setChecked(QStringLiteral("mnuLapTimeAnalysis"), false);
    EXPECT_EQ(CurrentChartCase(none, QStringLiteral("R")), ChartCase::NoType);
}

// An item has one of three answers in a case, and Kept is not the same as Shown. For
// mnuExtrapolateLaps all three occur: Shown for the gap in a race, Hidden for lap times, and Kept
// for the gap outside a race.
TEST(GraphVisibilityTest, ItemsByChartCase)
{
    using V = ItemVisibility;
    using C = ChartCase;
    struct Case
    {
        C chartCase;
        const char *item;
        V expected;
    };
    const Case cases[] = {
        // The gap analysis outside a race counts as checked, except where the race is named.
        {C::GapOutsideRace, "mnuvsLapLeader", V::Shown},
        {C::GapOutsideRace, "mnuMaxLaps", V::Shown},
        {C::GapOutsideRace, "mnuExtrapolateLaps", V::Kept},
        {C::GapOutsideRace, "mnuVsLap", V::Kept},
        {C::GapOutsideRace, "mnuvsLapDistance", V::Kept},
        {C::GapInRace, "mnuExtrapolateLaps", V::Shown},
        {C::GapInRace, "mnuvsLapDistance", V::Hidden},
        {C::GapInRace, "mnuCautionOffset", V::Hidden},
        {C::GapOutsideRaceVsAverage, "mnuCautionOffset", V::Shown},
        {C::Laptime, "mnuExtrapolateLaps", V::Hidden},
        {C::Laptime, "mnuvsTimeOfDay", V::Shown},
        {C::LaptimeSorted, "mnuvsTimeOfDay", V::Hidden},
        {C::LaptimeSorted, "mnuLapStatus", V::Hidden},
        {C::LaptimeSorted, "mnuvsLSP", V::Shown},
        {C::LapDiff, "mnuVsLap", V::Hidden},
        {C::LapSection, "mnuSelectBaseLap", V::Shown},
        {C::TelemetryByDistance, "mnuSelectLap", V::Shown},
        {C::TelemetryOtherAxis, "mnuSelectLap", V::Hidden},
        {C::TelemetryOtherAxis, "mnuvsElapsedTime", V::Hidden},
        {C::TelemetryOtherAxis, "mnuTelemetryChannels", V::Shown},
        {C::P2PUsed, "mnuSelectLap", V::Kept},
        {C::GapToClassLeader, "mnuLineWidth", V::Kept},
        {C::Tow, "mnuLineWidth", V::Hidden},
        {C::Tow, "mnuTireType", V::Hidden},
        {C::Tow, "mnuSelectSection", V::Shown},
        {C::GapOnTrack, "mnuGapAtEachLine", V::Shown},
        {C::Weather, "mnuSelectAllCars", V::Hidden},
        {C::Weather, "mnuVsLap", V::Kept},
        {C::Weather, "mnuvsTimeOfDay", V::Shown},
        {C::Weather, "mnuTelemetry", V::Shown},
        {C::AverageLaptimes, "mnuChartMake", V::Shown},
        {C::NoType, "mnuMaxLaps", V::Kept},
        {C::Section, "mnuCustomCarList", V::Kept},
    };
    // A failure prints the case as its number, which has to be matched against the order of the
    // values in ChartCase.
    for (const Case &c : cases)
        EXPECT_EQ(VisibilityOf(QLatin1String(c.item), c.chartCase), c.expected)
            << c.item << " in case " << int(c.chartCase);
}

// The handler applies the rules: an item kept stays as it was, one hidden or shown follows its rule.
TEST_F(GraphMenuTest, RestoredGapAnalysisOutsideARaceKeepsWhatItKeeps)
{
    // The harness starts with run type "R"; "P" makes the checked gap analysis count as
    // GapOutsideRace.
    LiveSessionInfo.RunType = QStringLiteral("P");
    window.menu.setChecked(QStringLiteral("mnuGapAnalysis"));
    // Both items have the answer Kept in this case. Hiding them first makes that visible: a
    // handler that treated Kept as Shown would bring them back.
    item("mnuExtrapolateLaps")->setVisible(false);
    item("mnuVsLap")->setVisible(false);
    // No clicked item is passed, so the handler has to work from the marks already in the menu.
    ToggleChartMenuItem(window, nullptr);
    EXPECT_TRUE(checked("mnuGapAnalysis"));
    EXPECT_EQ(window.caption, u"Gap Analysis");
    EXPECT_TRUE(item("mnuvsAverageLap")->isVisible());
    EXPECT_TRUE(item("mnuMaxLaps")->isVisible());
    EXPECT_FALSE(item("mnuExtrapolateLaps")->isVisible());
    EXPECT_FALSE(item("mnuVsLap")->isVisible());
    EXPECT_FALSE(item("mnuByDriver")->isVisible());
}

// The weather channels are enabled exactly when "vs Time Of Day" is shown and checked, or "vs ElapsedTime"
// is checked.
TEST_F(GraphMenuTest, WeatherChannelsFollowTheTimeAxes)
{
    struct Case
    {
        const char *axis;
        bool timeOfDayShown;
        bool enabled;
    };
    // Rows two and four each lack one half of the time of day condition: checked but hidden, and
    // shown but not checked. The expected state changes from row to row in the one window, so both
    // enabling and disabling are exercised.
    const Case cases[] = {
        {"mnuvsTimeOfDay", true, true},
        {"mnuvsTimeOfDay", false, false},
        {"mnuvsElapsedTime", false, true},
        {"mnuVsLap", true, false},
    };
    for (const Case &c : cases) {
        // Checking one axis clears the one before it. The last row relies on this, as time of day
        // is shown there and would enable the channels if it were still checked.
        window.menu.setChecked(QLatin1String(c.axis));
        item("mnuvsTimeOfDay")->setVisible(c.timeOfDayShown);
        EnableWeatherChannels(window.menu);
        for (const char *channel : {"mnuAmbientTemp", "mnuTrackTemp", "mnuPressure", "mnuHumidity",
                                    "mnuWindSpeed", "mnuWindDirection"})
            EXPECT_EQ(item(channel)->isEnabled(), c.enabled) << c.axis << " " << channel;
    }
}
