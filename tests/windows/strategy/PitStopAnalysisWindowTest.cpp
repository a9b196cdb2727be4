/*
 * Drives the pit stop table window through a real main window: tests open it by its menu item,
 * fill the live session globals with a small race, trigger popup items and read back the table,
 * the view and the recorded dialogs. Dialog answers are queued before the action that asks for
 * them, so no test waits for a user. Two counters carry much of the proof: the refresh count, and
 * the build count, which tells a build from nothing apart from an update in place. Data changed in
 * the globals reaches the window at a refresh, so each test edits first and triggers second.
 */
#include "PitStopFixture.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "support/PdfPages.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "windows/strategy/TfrmPitStopAnalysis.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own main window, settings folder and scripted dialogs. The race data lives
// in program-wide globals rather than in the fixture, so a test that needs cars calls race()
// itself.
class PitStopAnalysisWindowTest : public ::testing::Test
{
protected:
    // The main window is shown here because Qt counts a child widget as visible only while its
    // ancestors are, and tests look at windows docked into it.
    PitStopAnalysisWindowTest()
        : scope(dialogs)
    {
        main.show();
    }

    // Goes through the menu as a user would. The result is null when the item is missing or
    // disabled, or when the program window found is not of this type, so callers assert on it
    // before using it.
    TfrmPitStopAnalysis *open()
    {
        QAction *item = main.menuItem(QStringLiteral("mnuPitStopAnalysis"));
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        return qobject_cast<TfrmPitStopAnalysis *>(main.programWindow(QStringLiteral("frmPitStopAnalysis")));
    }

    // Three cars with a stop each on laps 10, 20 and 30, and every car shown.
    void race()
    {
        PitStopFixture fixture;
        for (int car = 1; car <= 3; ++car)
            PitStopFixture::addStop(fixture.addCar(QString::number(car), 40, car), car * 10);
        LiveCompetitors = fixture.competitors;
        // One tick per millisecond makes section times read as milliseconds: 35000 is 35 seconds.
        LiveSessionInfo.TicksPerMs = 1;
    }

    // Texts of one field for the rows in view, in view order, so a single comparison checks both
    // filter and sort.
    QStringList column(TfrmPitStopAnalysis &window, const char *field)
    {
        QStringList values;
        ResultTable &table = window.table();
        for (const int row : table.viewRows())
            values.append(table.text(row, table.fieldIndex(QString::fromLatin1(field))));
        return values;
    }

    // The order of these members matters: the scope is built from the dialogs, and the main window
    // comes last so that it is made after the others and destroyed before them.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope;
    TfrmMain main;
};

} // namespace

// Shift+F2's item makes the window; without cars a refresh leaves the grid alone; the class items stay
// out of sight.
TEST_F(PitStopAnalysisWindowTest, OpensWithHiddenClassItemsAndWaitsForCars)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->refreshCount(), 0);
    // Emitted by hand, as the popup is never really opened; whatever the window adjusts just
    // before showing its items runs now.
    Q_EMIT window->popup()->aboutToShow();
    // An item that does not exist passes as well as one that is hidden.
    for (const char *name : {"mnuExcludeOtherClasses", "mnuClasses"})
        EXPECT_FALSE(window->item(QLatin1String(name)) && window->item(QLatin1String(name))->isVisible())
            << name;

    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    EXPECT_EQ(window->refreshCount(), 1);
    EXPECT_EQ(window->tableModel().rowCount(), 3);
    EXPECT_EQ(window->dataView()->columns().size(), window->table().fieldCount());

    // The editor's CSV save refills in place: a new stop is appended.
    PitStopFixture::addStop(LiveCompetitors[0], 35);
    // Unlike the menu's refresh, this refill leaves the refresh count at 1 while the row count
    // goes from 3 to 4.
    window->RefreshPitStops();
    EXPECT_EQ(window->refreshCount(), 1);
    EXPECT_EQ(window->tableModel().rowCount(), 4);
}

// A refresh after new laps brings the shown table up to date in place, as a build from nothing would make
// it; an option, the chosen cars, edited laps or a cleared session make the next refresh build it anew.
TEST_F(PitStopAnalysisWindowTest, RefreshesWorkOnNewStopsUntilSomethingElseChanged_Issue143)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    ASSERT_EQ(window->buildCount(), 1);

    // Gives every car one more lap, and car 1 a stop on the lap before its newest, so that a lap
    // after the stop is already there when the refresh looks at it.
    const auto refreshAfterNewLaps = [&] {
        for (TCompetitorInfo &car : LiveCompetitors) {
            // A copy, so that advancing the lap number and elapsed time leaves the lap already in
            // the list as it was.
            TLapTimes lap = car.LapList.last();
            lap.Lap += 1;
            lap.ElapsedTime += lap.LapTime;
            car.LapList.append(lap);
            car.Laps = lap.Lap;
        }
        PitStopFixture::addStop(LiveCompetitors[0], LiveCompetitors[0].Laps - 1);
        window->item(QStringLiteral("mnuRefresh"))->trigger();
    };
    // Turns every row of a table into one line of text and sorts the lines. An update in place may
    // hold its rows in another order than a fresh build, and that must not count as a difference.
    const auto rows = [&](const ResultTable &table) {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row) {
            QStringList cells;
            for (int field = 0; field < table.fieldCount(); ++field)
                cells.append(table.text(row, field));
            texts.append(cells.join(u';'));
        }
        texts.sort();
        return texts;
    };
    // The expected rows: built without any kept progress from the same globals and the window's
    // current options. Totals come after the rows, since they are worked out on rows already in
    // the table.
    const auto rebuilt = [&] {
        ResultTable table;
        MakePitStopTable(table, Track);
        BuildPitStopRows({LiveCompetitors, LiveSessionInfo, Track, LapOrderTable, FollowedCars,
                          PitLaneStartIndex, PitLaneEndIndex, window->options()},
                         table);
        ApplyPitStopTotals(table, Track.PitControlLine == Track.ControlLine);
        return rows(table);
    };

    // Each pass adds one stop of car 1, so the 3 rows become 6 while the build count stays at 1.
    for (int pass = 0; pass < 3; ++pass)
        refreshAfterNewLaps();
    EXPECT_EQ(window->buildCount(), 1) << "brought up to date in place";
    EXPECT_EQ(window->tableModel().rowCount(), 6);
    EXPECT_EQ(rows(window->table()), rebuilt());

    LiveCompetitors[1].LapList[18].LapTime = 61000; // the lap before car 2's stop, edited
    // Announces the edit that was just written straight into the lap list. Car 2's stop is an old
    // one, so an update that looks only at new stops would keep its outdated values.
    Q_EMIT DisplayNotice::program().changed(DisplayChange::LapEdits);
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->buildCount(), 2) << "edited laps";
    EXPECT_EQ(rows(window->table()), rebuilt());

    // After a forced build, updates in place work again: a seventh row arrives and the count stays
    // at 2.
    refreshAfterNewLaps();
    EXPECT_EQ(window->buildCount(), 2);
    // Switching the option and refreshing afterwards cost one build together, not two.
    window->item(QStringLiteral("mnuTimelostvsLeader"))->trigger();
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->buildCount(), 3) << "an option";
    LiveCompetitors[2].Selected = true;
    // The item was switched on at the start, so this trigger switches it off and the table narrows
    // to the selected cars.
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    EXPECT_EQ(window->buildCount(), 4) << "an option";
    // Car 1 now has 5 stops (its first, three from the passes and one after the edit) and car 3
    // has one, which gives the 6 rows expected below.
    LiveCompetitors[0].Selected = true;
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->buildCount(), 5) << "the chosen cars";
    EXPECT_EQ(window->tableModel().rowCount(), 6) << "cars 1 and 3";
    EXPECT_EQ(rows(window->table()), rebuilt());
}

// The popup reads top to bottom as the users know it, the frames' items in their places.
TEST_F(PitStopAnalysisWindowTest, PopupItemsInTheirOrder)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    QStringList captions;
    // Hidden items are in this list too, which is why the class items appear among the captions
    // although users do not see them. Separators become dashes so that the grouping is compared as
    // well.
    for (const QAction *action : window->popup()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, QStringList({"Set Base Laptime",
                                     "Refresh",
                                     "Print",
                                     "Save CSV",
                                     "Copy To Clipboard",
                                     "Copy Image To Clipboard",
                                     "Close",
                                     "-",
                                     "Timelost vs. Leader",
                                     "-",
                                     "Hide Column",
                                     "Reset Columns",
                                     "Show All Logical Sections",
                                     "Show Physical Sections",
                                     "Show Intermediate Sections",
                                     "Show Custom Sections",
                                     "Show Pre Pit Laptimes",
                                     "Show Post Pit Laptimes",
                                     "Show All Cars",
                                     "Add Pit Stop At Checker",
                                     "Engine",
                                     "Exclude Other Classes",
                                     "Classes",
                                     "Car Color Rows",
                                     "Save layout",
                                     "Load Layout",
                                     "Set Font",
                                     "-",
                                     "Exclude non-Green Stops",
                                     "Custom Filter",
                                     "Delete Empty PITLANE stops"}));
    EXPECT_EQ(window->item(QStringLiteral("mnuRefresh"))->shortcut(), QKeySequence(Qt::Key_F5));
}

// A refresh keeps the user on the same car's stop wherever it moves; from the last ten rows the user is
// taken to the new last row, so the newest stops stay in sight.
TEST_F(PitStopAnalysisWindowTest, TheUsersRowStaysAndTheLastRowFollowsNewStops)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    // Four more stops per car, each counted from the car's newest: car 1 goes from lap 10 to 12,
    // 16, 22 and 30. With three cars that makes 15 rows, enough for some to lie outside the last
    // ten.
    for (int k = 1; k <= 4; ++k)
        for (TCompetitorInfo &car : LiveCompetitors)
            PitStopFixture::addStop(car, car.PitStopList.last().Lap + 2 * k);
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    ASSERT_EQ(window->tableModel().rowCount(), 15);
    // Names the current row by car and lap, which stays the same when rows move. The view's row
    // must first be mapped to the table's, as sorting and filtering make them differ; no current
    // row gives an empty text.
    const auto current = [&] {
        const ResultTable &table = window->table();
        const int row = window->tableModel().tableRow(window->dataView()->currentIndex().row());
        return row < 0 ? QString()
                       : table.text(row, table.fieldIndex(u"Car")) + u'@' +
                             table.text(row, table.fieldIndex(u"Lap"));
    };
    EXPECT_EQ(window->dataView()->currentIndex().row(), 14) << "a new table starts on its last row";

    // Row 2 of 15 lies before the last ten, which start at row 5, so the refresh must hold on to
    // this stop instead of jumping to the end.
    window->dataView()->setCurrentIndex(window->dataView()->model()->index(2, 3));
    const QString chosen = current();
    PitStopFixture::addStop(LiveCompetitors[2], 1); // comes first in time: every row moves down
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(current(), chosen);
    EXPECT_EQ(window->dataView()->currentIndex().row(), 3);
    EXPECT_EQ(window->dataView()->currentIndex().column(), 3);
    PitStopFixture::addStop(LiveCompetitors[1], 2);
    window->RefreshPitStops();
    EXPECT_EQ(current(), chosen) << "the editor's refill in place keeps it too";

    // The table has 17 rows by now, so row 8 is among the last ten (7 to 16) and the refresh moves
    // to the newest stop, keeping the column.
    window->dataView()->setCurrentIndex(window->dataView()->model()->index(8, 1));
    PitStopFixture::addStop(LiveCompetitors[0], 60);
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(current(), u"1@60");
    EXPECT_EQ(window->dataView()->currentIndex().column(), 1);
}

// Choosing the same title twice reverses the order, and choosing another keeps the old sort as the
// second key. An unknown field name changes nothing.
TEST_F(PitStopAnalysisWindowTest, TitleClicksSortWithThePreviousSortAsTieBreak)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    LiveCompetitors[1].PitStopList[0].SectionTime = 35000; // cars 1 and 3 tie on the pit lane
    window->item(QStringLiteral("mnuShowAll"))->trigger();

    window->dataView()->setCurrentIndex(window->dataView()->model()->index(0, 2)); // car 1
    window->SelectIndex(QStringLiteral("Car"));
    window->SelectIndex(QStringLiteral("Car"));
    EXPECT_EQ(column(*window, "Car"), QStringList({"3", "2", "1"}));
    EXPECT_EQ(window->dataView()->currentIndex(), window->dataView()->model()->index(2, 2))
        << "the user stays on car 1's row";
    // Cars 1 and 3 have equal pit lane times, so the earlier descending sort by car puts 3 before
    // 1; car 2 comes last with its longer 35 seconds.
    window->SelectIndex(QStringLiteral("PitLane"));
    EXPECT_EQ(window->sortState().previous, u"Car DESC");
    EXPECT_EQ(column(*window, "Car"), QStringList({"3", "1", "2"}));
    window->SelectIndex(QStringLiteral("Nonsense"));
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->sortState().field, u"PitLane") << "the sort survives a refresh";
    EXPECT_EQ(column(*window, "Car"), QStringList({"3", "1", "2"}));
}

// While another tab covers the window, a refresh is only remembered; it is carried out once, when
// the tab comes to the front.
TEST_F(PitStopAnalysisWindowTest, ADockedWindowBehindATabRebuildsWhenItsTabComesUp)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    main.dockManager().placeFrame(*window, DockSite::Master);
    main.menuItem(QStringLiteral("mnuPitWindows"))->trigger();
    WindowFrame *front = qobject_cast<WindowFrame *>(main.programWindow(QStringLiteral("frmPitWindows")));
    ASSERT_TRUE(front);
    main.dockManager().placeFrame(*front, DockSite::Master);
    front->raise();
    // Lets Qt deliver the events of the tab change, so the window knows it is covered before the
    // count is taken.
    QCoreApplication::processEvents();
    // Taken only now, since docking and raising may have refreshed the window already; what
    // follows is measured against this value.
    const int refreshes = window->refreshCount();
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    window->closeWindow();
    EXPECT_EQ(window->refreshCount(), refreshes);
    EXPECT_TRUE(window->isDocked()) << "Close leaves a docked window where it is";

    window->raise();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->refreshCount(), refreshes + 1);
}

// Loading a layout docks the window as the settings say and takes over the filter text. The
// settings are kept in memory, so no layout file is needed.
TEST_F(PitStopAnalysisWindowTest, SettingsDockIntoTheMainPagesAndKeepTheFilter)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    settings.writeBool(QStringLiteral("frmPitStopAnalysis"), QStringLiteral("Docked"), true);
    settings.writeString(QStringLiteral("frmPitStopAnalysis"), QStringLiteral("DockSite"), QString());
    settings.writeString(QStringLiteral("frmPitStopAnalysis"), QStringLiteral("CustomFilter"),
                         QStringLiteral("Lap>5"));
    window->LoadSettings(settings, QStringLiteral("frmPitStopAnalysis"));
    EXPECT_EQ(window->dockSite(), DockSite::Master);
    EXPECT_EQ(window->CustomFilter, u"Lap>5");
}

// The typed filter: kept while the item is off and offered again; one that does not read is refused.
TEST_F(PitStopAnalysisWindowTest, CustomFilter)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    QAction *filter = window->item(QStringLiteral("mnuCustomFilter"));

    dialogs.queueInput(QStringLiteral("Lap >= 20"));
    filter->trigger();
    EXPECT_EQ(column(*window, "Car"), QStringList({"2", "3"}));
    // The second trigger switches the filter off without asking, so no answer is queued for it.
    filter->trigger();
    EXPECT_EQ(window->tableModel().rowCount(), 3);
    // A cancelled question falls back on the text it offered, here the earlier filter, so the 2
    // rows are back.
    dialogs.queueInput(std::nullopt);
    filter->trigger();
    EXPECT_EQ(dialogs.questions().last().defaultText, u"Lap >= 20");
    EXPECT_EQ(window->tableModel().rowCount(), 2);

    filter->trigger();
    dialogs.queueInput(QStringLiteral("Lap >"));
    filter->trigger();
    // Positions count from 1: the text has five characters, and the missing value would start at
    // the sixth.
    EXPECT_TRUE(dialogs.texts().last().startsWith(u"Invalid filter: position 6"))
        << dialogs.texts().last().toStdString();
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(window->tableModel().rowCount(), 3);
}

TEST_F(PitStopAnalysisWindowTest, BaseLapOfTheCurrentRow)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    window->dataView()->setCurrentIndex(window->dataView()->model()->index(1, 0));
    // Found before the edits, so that each check reads the same table row.
    const int row = window->tableModel().tableRow(1);
    const int base = window->table().fieldIndex(u"BaseLap");

    dialogs.queueInput(QStringLiteral("1:23.456"));
    window->SetBaseLaptime();
    EXPECT_DOUBLE_EQ(window->table().number(row, base), 83.456);
    dialogs.queueInput(QStringLiteral("abc"));
    window->SetBaseLaptime();
    EXPECT_EQ(dialogs.texts().last(), u"invalid laptime");
    EXPECT_DOUBLE_EQ(window->table().number(row, base), 83.456);
    dialogs.queueInput(std::nullopt); // cancelled: the offered value stays
    window->SetBaseLaptime();
    EXPECT_DOUBLE_EQ(window->table().number(row, base), 83.456);
}

// Save CSV writes the rows shown with every field; Print paints every cell of them into the PDF.
TEST_F(PitStopAnalysisWindowTest, SavesAndPrintsItsRows)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    QTemporaryDir dir;

    dialogs.queueFile(dir.filePath(QStringLiteral("stops.csv")));
    window->item(QStringLiteral("mnuSaveCSV"))->trigger();
    QFile csv(dir.filePath(QStringLiteral("stops.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Trimming removes the final line break, which would otherwise add an empty line; a header and
    // three rows make 4.
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("PitLane"));
    EXPECT_TRUE(lines[3].contains("Driver 3"));

    dialogs.queuePrinter(PrintToPdfFile(dir.filePath(QStringLiteral("stops.pdf"))));
    window->item(QStringLiteral("mnuPrint"))->trigger();
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("stops.pdf"))).size(), 0);
    // A file with some content does not prove that printing went well, so the last dialog text is
    // checked for an error too.
    EXPECT_FALSE(dialogs.texts().last().startsWith(u"Error")) << dialogs.texts().last().toStdString();
}

// A file of five columns is reset at once; one naming a field the table lacks at the next refresh.
TEST_F(PitStopAnalysisWindowTest, ColumnFilesThatDoNotFitAreReset)
{
    TfrmPitStopAnalysis *window = open();
    ASSERT_TRUE(window);
    race();
    window->item(QStringLiteral("mnuShowAll"))->trigger();
    const int fields = window->table().fieldCount();

    // Written to the window's own column file, which LoadLayout then reads. The view must end up
    // with one column per table field, not with these five.
    DataGridColumns five = window->dataView()->columns().mid(0, 5);
    ASSERT_TRUE(SaveDataGridColumns(five, window->columnFile()));
    window->LoadLayout();
    EXPECT_EQ(window->dataView()->columns().size(), fields);

    DataGridColumns strange = window->dataView()->columns().mid(0, 8);
    // The other seven columns are valid, so this one unknown name must be enough to bring the full
    // set back.
    strange[7].field = QStringLiteral("Nonsense");
    ASSERT_TRUE(SaveDataGridColumns(strange, window->columnFile()));
    window->LoadLayout();
    EXPECT_EQ(window->dataView()->columns().size(), fields);
}
