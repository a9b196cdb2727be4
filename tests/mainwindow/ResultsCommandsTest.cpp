/*
 * Runs the main window's commands, clicks and dialogs and checks what they leave in the global
 * session records, the menu items, the grids and the INI files of a temporary data folder. SetUp
 * fills the globals before it creates the window, and TearDown destroys the window before it
 * resets them. Dialog answers are queued before the command that asks for them, and a dialog that
 * finds no answer counts as cancelled. Class items exist only after a popup has sent aboutToShow,
 * so tests that use them send it first.
 */
#include "common/DataFolder.h"
#include "mainwindow/ClassesSubMenu.h"
#include "common/DateTimeValue.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "session/Classes.h"
#include "session/DisplayView.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/PdfPages.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A main window over five cars in two classes (A: 1, 2, 3; B: 4, 5), in results order, in a data folder of
// its own.
class ResultsCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        m_dataFolder = DataFolder;
        // The closing slash is needed because file names are appended to the folder directly.
        DataFolder = m_dir.path() + u'/';
        LiveSessionInfo.TicksPerMs = 1;
        // Slot 0 is a placeholder, so the cars appended below take places 1 to 5.
        ResultsOrder.setLength(1);
        const std::pair<const char *, const char *> cars[] = {{"1", "A"}, {"2", "A"}, {"3", "A"}, {"4", "B"},
                                                              {"5", "B"}};
        for (const auto &[number, className] : cars) {
            const qint32 index = FindCompetitor(QString::fromLatin1(number), -1, true);
            // Taken only after FindCompetitor has added the car, when its index is valid.
            TCompetitorInfo &car = LiveCompetitors[index];
            car.Class = QString::fromLatin1(className);
            // The true argument adds a class at its first use, so A comes before B in the class
            // list.
            car.ClassNr = FindClass(car.Class, true);
            car.Status = QStringLiteral("Active");
            TScoreboard slot;
            slot.Number = car.Number;
            slot.Index = index;
            ResultsOrder.append(slot);
        }
        m_window = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        m_window.reset();
        ResetModelGlobals();
        DataFolder = m_dataFolder;
    }

    // Looks the car up afresh at each use. The number must be in the session, because the lookup
    // gives -1 for an unknown car and that is no index.
    TCompetitorInfo &car(const char *number) { return LiveCompetitors[FindCompetitor(QString::fromLatin1(number))]; }
    QMenu &popup(const char *name) { return *m_window->menu(QLatin1String(name)); }
    // Finds an item by its exact caption, hidden ones included, so visibility has to be checked
    // apart. Null means that the class has no item; tests use this to show that none was made.
    QAction *classItem(const char *popupName, const char *caption)
    {
        for (QAction *item : ClassesSubMenu(popup(popupName))->actions())
            if (item->text() == QLatin1String(caption))
                return item;
        return nullptr;
    }
    // Opens the file anew at each call, so a test reads what the last command saved.
    static IniFile carColors() { return IniFile(DataFolder + QStringLiteral("CarColors.ini")); }

    QTemporaryDir m_dir;
    QString m_dataFolder;
    ScriptedDialogs m_dialogs;
    // Refers to m_dialogs and so has to be declared after it.
    DialogsScope m_scope{m_dialogs};
    PdfPrintServiceScope m_printing;
    std::unique_ptr<TfrmMain> m_window;
};

// "Refresh All" fits every results column but the first to its widest text; "Refresh" leaves the widths
// (an inserted "Proj." column kept the width of its title and cut its times, issue 131).
TEST_F(ResultsCommandsTest, RefreshAllFitsTheResultsColumnsToTheirTexts131)
{
    GridModel &grid = m_window->resultsModel();
    // A width of 3 is far below what the titles need, so a fitted column cannot be mistaken for
    // one left alone.
    for (int column = 0; column < grid.columnCount(); ++column)
        grid.setColumnWidth(column, 3);
    m_window->menuItem(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(grid.columnWidth(1), 3);

    m_window->menuItem(QStringLiteral("mnuRefreshAll"))->trigger();
    ASSERT_GT(grid.rowCount(), 1);
    // The widths are measured in the view's own font; another font would give other numbers.
    const FontTextMetrics metrics(m_window->sgdSessionResults->font());
    EXPECT_EQ(grid.columnWidth(0), 3);
    for (int column = 1; column < grid.columnCount(); ++column) {
        // The title in row 0 counts as well. A widest text of 40 pixels, for example, gives a
        // column of 50.
        int widest = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            widest = std::max(widest, metrics.width(grid.cell(column, row)));
        EXPECT_EQ(grid.columnWidth(column), widest + 10) << grid.title(column).toStdString();
    }
}

TEST_F(ResultsCommandsTest, TeamCarCommandsEditTheListAndTheCaption)
{
    QAction *setTeamCar = m_window->menuItem(QStringLiteral("mnuSetTeamCar"));
    // Adds one for each notice that carries the TeamCar flag, whatever other changes come with it.
    int teamCarNotices = 0;
    QObject::connect(&DisplayNotice::program(), &DisplayNotice::changed, m_window.get(),
                     [&](DisplayChanges changes) { teamCarNotices += changes.testFlag(DisplayChange::TeamCar); });

    // The blank after the comma is dropped from the stored list, and the first number becomes the
    // team car.
    m_dialogs.queueInput(QStringLiteral("2, 5"));
    setTeamCar->trigger();
    EXPECT_EQ(FollowedCars, u"2,5");
    EXPECT_EQ(setTeamCar->text(), u"Set Team Car [2,5]");
    EXPECT_EQ(TeamCar.Number, u"2");
    EXPECT_EQ(TeamCarIndex, FindCompetitor(QStringLiteral("2")));
    EXPECT_EQ(m_dialogs.questions().last().defaultText, QString());

    // Cancelled: the list stays and is applied again.
    setTeamCar->trigger();
    EXPECT_EQ(FollowedCars, u"2,5");
    EXPECT_EQ(m_dialogs.questions().last().defaultText, u"2,5");

    // Find Car puts its number in front of the list and keeps the rest: 4 before 2,5 gives 4,2,5.
    m_dialogs.queueInput(QStringLiteral("4"));
    m_window->menuItem(QStringLiteral("mnuFindCar"))->trigger();
    EXPECT_EQ(m_dialogs.questions().last().title, u"Find Car (2,5)");
    EXPECT_EQ(FollowedCars, u"4,2,5");
    EXPECT_EQ(TeamCar.Number, u"4");
    EXPECT_EQ(setTeamCar->text(), u"Set Team Car [4,2,5]");

    // A first car not in the session: Set Team Car keeps the record, Find Car clears its number.
    m_dialogs.queueInput(QStringLiteral("99 4"));
    setTeamCar->trigger();
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_EQ(TeamCar.Number, u"4");
    // 77 is not in the session either, but on this path the number of the old team car does not
    // stay.
    m_dialogs.queueInput(QStringLiteral("77"));
    m_window->FindCar();
    EXPECT_EQ(TeamCarIndex, -1);
    EXPECT_TRUE(TeamCar.Number.isEmpty());
    // An x in place of a number empties the whole list.
    m_dialogs.queueInput(QStringLiteral("x"));
    m_window->FindCar();
    EXPECT_TRUE(FollowedCars.isEmpty());
    EXPECT_EQ(setTeamCar->text(), u"Set Team Car []");
    // One for each of the six commands above, the cancelled one included, since it applies the
    // list again.
    EXPECT_EQ(teamCarNotices, 6);
}

TEST_F(ResultsCommandsTest, CheckMarkClickTogglesAndSavesTheMark)
{
    GridModel &grid = m_window->resultsModel();
    // The command goes by column titles: CK is where a click counts, and Nr tells which car the
    // row holds.
    grid.setTitle(0, QStringLiteral("CK"));
    grid.setTitle(1, QStringLiteral("Nr"));
    // Each click refreshes the grid; the rows are written anew before the next.
    const auto click = [&](int column, int row, Qt::MouseButton button = Qt::LeftButton) {
        grid.ensureRow(2);
        // The cell reads K3, yet the car toggled is 3, so the letter in front is left out of the
        // lookup.
        grid.setCell(1, 1, QStringLiteral("K3"));
        grid.setCell(1, 2, QStringLiteral("99"));
        GridClick pressed;
        pressed.column = column;
        pressed.row = row;
        pressed.button = button;
        m_window->setCompetitorCheckmark(pressed);
    };
    click(0, 1);
    EXPECT_TRUE(car("3").Selected);
    EXPECT_TRUE(carColors().readBool(QStringLiteral("3"), QStringLiteral("Selected"), false));
    click(0, 1, Qt::RightButton); // other buttons and columns only refresh
    click(1, 1);
    EXPECT_TRUE(car("3").Selected);
    click(0, 1);
    EXPECT_FALSE(car("3").Selected);
    // Clearing a mark removes the key from the file instead of storing false.
    EXPECT_FALSE(carColors().keys(QStringLiteral("3")).contains(QStringLiteral("Selected")));
    click(0, 2); // a car not in the session changes nothing, but the grid is refreshed
    EXPECT_EQ(FindCompetitor(QStringLiteral("99")), -1);
    // The 99 written just before the click is gone, which shows that the grid was filled again.
    EXPECT_NE(grid.cell(1, 2), u"99");
}

TEST_F(ResultsCommandsTest, SelectAllMarksEveryCarAndClearAllKeepsHiddenClasses)
{
    m_window->resultsModel().setTitle(0, QStringLiteral("CK"));
    // Three cars are marked beforehand, so a command that only toggled would clear them and fail.
    car("1").Selected = car("2").Selected = car("4").Selected = true;
    m_window->menuItem(QStringLiteral("mnuResultsSelectAll"))->trigger();
    for (const char *number : {"1", "2", "3", "4", "5"}) {
        EXPECT_TRUE(car(number).Selected) << number;
        EXPECT_TRUE(carColors().readBool(QString::fromLatin1(number), QStringLiteral("Selected"), false));
    }

    // Opening the popup builds the class items; without it there would be no B item to uncheck.
    Q_EMIT popup("ppmSessionResults").aboutToShow();
    classItem("ppmSessionResults", "B")->setChecked(false);
    // B is unchecked and so hidden: cars 4 and 5 keep their marks, while those of the shown class
    // A are cleared.
    m_window->menuItem(QStringLiteral("mnuResultsClearAll"))->trigger();
    EXPECT_FALSE(car("1").Selected);
    EXPECT_FALSE(car("3").Selected);
    EXPECT_TRUE(car("4").Selected);
    EXPECT_TRUE(car("5").Selected);
}

TEST_F(ResultsCommandsTest, ClassSubmenusFollowTheSessionsClasses)
{
    QMenu &results = popup("ppmSessionResults");
    Q_EMIT results.aboutToShow();
    QMenu *classes = ClassesSubMenu(results);
    ASSERT_NE(classes, nullptr);
    EXPECT_TRUE(classes->menuAction()->isVisible());
    QAction *b = classItem("ppmSessionResults", "B");
    ASSERT_NE(b, nullptr);
    // The object name is "mnu" and the class name, and it also serves as the key in
    // ClassMenus.ini.
    EXPECT_EQ(b->objectName(), u"mnuB");
    EXPECT_TRUE(b->isChecked());

    // Unchecking B is kept in ClassMenus.ini and read by a new item.
    b->trigger();
    EXPECT_FALSE(b->isChecked());
    const IniFile classMenus(DataFolder + QStringLiteral("ClassMenus.ini"));
    // The default given is the opposite of the value expected, here and for A below, so a key
    // missing from the file fails the check.
    EXPECT_FALSE(classMenus.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuB"), true));
    EXPECT_TRUE(classMenus.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuA"), false));
    // Removing the items forces the next opening to make new ones, whose check marks can then come
    // only from the file.
    ClearClassesSubMenu(results);
    EXPECT_EQ(classItem("ppmSessionResults", "B"), nullptr);
    Q_EMIT results.aboutToShow();
    EXPECT_FALSE(classItem("ppmSessionResults", "B")->isChecked());

    // Classes that cannot name an item get none; a class gone keeps a hidden item.
    for (const char *name : {"A.B", "GT+", "GT-2 Pro"})
        FindClass(QString::fromLatin1(name), true);
    Q_EMIT results.aboutToShow();
    EXPECT_EQ(classItem("ppmSessionResults", "A.B"), nullptr);
    EXPECT_EQ(classItem("ppmSessionResults", "GT+"), nullptr);
    // The hyphen and the blank both become underscores in the name, while the caption keeps the
    // class name as it is.
    EXPECT_EQ(classItem("ppmSessionResults", "GT-2 Pro")->objectName(), u"mnuGT_2_Pro");
    // Drops the class added last, GT-2 Pro.
    ClassLeaders.setLength(ClassLeaders.size() - 1);
    Q_EMIT results.aboutToShow();
    EXPECT_FALSE(classItem("ppmSessionResults", "GT-2 Pro")->isVisible());

    // One class: no submenu.
    ClassLeaders.setLength(1);
    Q_EMIT results.aboutToShow();
    EXPECT_FALSE(classes->menuAction()->isVisible());
}

TEST_F(ResultsCommandsTest, AllAndMyClassSetTheClassItems)
{
    // Each popup has class items of its own, so both have to be opened once.
    for (const char *popupName : {"ppmSessionResults", "ppmLiveSections"})
        Q_EMIT popup(popupName).aboutToShow();
    // Car 4 is of class B, so My Class has to leave B checked and A unchecked.
    FollowedCars = QStringLiteral("4");
    m_window->setTeamCar();
    m_window->menuItem(QStringLiteral("mnuMyClass"))->trigger();
    EXPECT_FALSE(classItem("ppmSessionResults", "A")->isChecked());
    EXPECT_TRUE(classItem("ppmSessionResults", "B")->isChecked());
    // The item acts as a command and does not stay checked itself; All Classes behaves the same
    // way below.
    EXPECT_FALSE(m_window->isChecked(QStringLiteral("mnuMyClass")));
    m_window->menuItem(QStringLiteral("mnuAllClasses"))->trigger();
    EXPECT_TRUE(classItem("ppmSessionResults", "A")->isChecked());
    EXPECT_FALSE(m_window->isChecked(QStringLiteral("mnuAllClasses")));

    // A team car of no listed class: the results popup checks all again, the live sections popup does not.
    // (the option handler copies the team car from its record, so the record changes class)
    LiveCompetitors[FindCompetitor(QStringLiteral("4"))].Class = QStringLiteral("C");
    // C is set on the records only and not added through FindClass, so no class item matches it.
    TeamCar.Class = QStringLiteral("C");
    m_window->menuItem(QStringLiteral("mnuMyClass"))->trigger();
    m_window->menuItem(QStringLiteral("mnuLiveSectionMyClass"))->trigger();
    EXPECT_TRUE(classItem("ppmSessionResults", "A")->isChecked());
    EXPECT_TRUE(classItem("ppmSessionResults", "B")->isChecked());
    EXPECT_FALSE(classItem("ppmLiveSections", "A")->isChecked());
    EXPECT_FALSE(classItem("ppmLiveSections", "B")->isChecked());
}

TEST_F(ResultsCommandsTest, HideCompetitorMarksAndRestoresACar)
{
    // A grid of three columns and three rows with car 3 in column 1, row 2, the cell that the
    // selection below points at.
    GridModel liveSections(3, 3);
    liveSections.setTitle(1, QStringLiteral("Nr"));
    liveSections.setCell(1, 2, QStringLiteral("3"));
    StringGridView grid(liveSections);
    grid.setObjectName(QStringLiteral("sgdLiveSections"));
    // These three fields stand for the click that would have opened the popup. The number in the
    // selected cell becomes the default answer of the dialog.
    m_window->PopupGrid = &grid;
    m_window->SelectedColumn = 1;
    m_window->SelectedRow = 2;
    car("3").Status = QStringLiteral("In Pit");

    m_dialogs.queueInput(QStringLiteral("3"));
    m_window->menuItem(QStringLiteral("mnuHideCompetitor"))->trigger();
    EXPECT_EQ(m_dialogs.questions().last().defaultText, u"3");
    // The mark is always "(Active)": the earlier "In Pit" is not kept inside the brackets.
    EXPECT_EQ(car("3").Status, u"(Active)");
    // A car already marked needs two answers: its number, then the status to give it back.
    m_dialogs.queueInput(QStringLiteral("3"));
    m_dialogs.queueInput(QStringLiteral("Active"));
    m_window->HideCompetitor();
    EXPECT_EQ(m_dialogs.questions().last().text, u"Change Car Satus ((Active))");
    EXPECT_EQ(m_dialogs.questions().last().defaultText, u"Active");
    EXPECT_EQ(car("3").Status, u"Active");

    // A number not in the session adds that car, marked.
    m_dialogs.queueInput(QStringLiteral("42"));
    m_window->HideCompetitor();
    EXPECT_EQ(car("42").Status, u"(Active)");

    // Cancelled, or opened on another grid: nothing.
    m_window->HideCompetitor();
    m_window->PopupGrid = m_window->sgdSessionResults;
    // An answer is waiting, so the unchanged status is due to the other grid and not to a
    // cancelled dialog.
    m_dialogs.queueInput(QStringLiteral("3"));
    m_window->HideCompetitor();
    EXPECT_EQ(car("3").Status, u"Active");
}

// Clicks on the status strip switch its titles; a double click asks for the column's correction (column 0
// the two time-of-day offsets), each change going to the live session record.
TEST_F(ResultsCommandsTest, StatusStripClicksAndDoubleClicks)
{
    SessionStatusStrip &strip = *m_window->sessionStatus();
    // Each click on column 1 flips the Session Time item, and the title follows: Session when
    // checked, Elapsed when not.
    m_window->sgdSessionStatusClick(1);
    EXPECT_TRUE(m_window->isChecked(QStringLiteral("mnuSessionTime")));
    EXPECT_EQ(strip.grid().title(1), u"Session");
    m_window->sgdSessionStatusClick(1);
    EXPECT_EQ(strip.grid().title(1), u"Elapsed");
    // Set on the display record, which the strip reads, before the click on column 2 that brings
    // up the laps.
    DisplaySessionInfo.RunType = QStringLiteral("R");
    m_window->sgdSessionStatusClick(2);
    EXPECT_EQ(strip.toGoTitle(), u"LapsToGo");
    // A click on column 0 leaves the title of column 2 alone.
    m_window->sgdSessionStatusClick(0);
    EXPECT_EQ(strip.toGoTitle(), u"LapsToGo");

    // One double click on column 0 opens two dialogs in turn, so two answers are queued. The
    // second is no number, and the hours from the first are still stored.
    m_dialogs.queueInput(QStringLiteral("-5"));
    m_dialogs.queueInput(QStringLiteral("two"));
    Q_EMIT strip.columnDoubleClicked(0);
    ASSERT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_EQ(m_dialogs.questions()[0].title, u"Time Of Day Offset");
    EXPECT_EQ(m_dialogs.questions()[1].title, u"Trovan Time Of Day Offset");
    EXPECT_EQ(LiveSessionInfo.TimeZoneHours, -5);

    // The green laps are worked out again from the leader's lap: with lap 20 and 4 yellow laps
    // they come to 15, one less than the difference of 16.
    LiveSessionInfo.LeaderLap = 20;
    m_dialogs.queueInput(QStringLiteral("4"));
    Q_EMIT strip.columnDoubleClicked(4);
    EXPECT_EQ(m_dialogs.questions().last().title, u"Set Yellow Laps");
    EXPECT_EQ(LiveSessionInfo.YellowLaps, 4);
    EXPECT_EQ(LiveSessionInfo.GreenLaps, 15);
}

// A timed race whose time is up with laps left turns into a time/distance race: the race kind items are one
// group, so Timed Race is no longer checked and the next update projects the laps instead.
TEST_F(ResultsCommandsTest, ATimedRaceOutOfTimeChecksTimeDistanceRace)
{
    // Starts from a checked Timed Race, so that the change at the end can only come from the
    // update.
    m_window->menuItem(QStringLiteral("mnuTimedRace"))->trigger();
    ASSERT_TRUE(m_window->isChecked(QStringLiteral("mnuTimedRace")));
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
    // No time is left but three laps are, and the race is still running under green: the state in
    // which the kind of race changes.
    LiveSessionInfo.TimeToGoSeconds = 0;
    LiveSessionInfo.LapsToGo = 3;
    m_window->UpdateSessionInfo();
    EXPECT_TRUE(m_window->isChecked(QStringLiteral("mnuTimeDistanceRace")));
    EXPECT_FALSE(m_window->isChecked(QStringLiteral("mnuTimedRace")));
}

// "Use System Clock" shows the computer's time of day for a session started within 30 days, else the feed's.
TEST_F(ResultsCommandsTest, UseSystemClockReplacesTheFeedsTimeOfDay)
{
    QAction *systemClock = m_window->menuItem(QStringLiteral("mnuUseSystemClock"));
    ASSERT_TRUE(systemClock);
    EXPECT_TRUE(systemClock->isCheckable());
    EXPECT_FALSE(systemClock->isChecked());
    LiveSessionInfo.TimeOfDayText = QStringLiteral("1:02:03");
    // Date values count in days, so this is a start one day ago. The session is recent enough, but
    // the item is still unchecked and the feed's text is shown.
    LiveSessionInfo.StartDateTime = NowDateTimeValue() - 1;
    m_window->UpdateSessionInfo();
    EXPECT_EQ(m_window->sessionStatus()->state().cells[0], u"1:02:03");

    systemClock->trigger();
    // The clock may move on a second during the update, so the time is taken before and after it
    // and either one is accepted.
    const QString before = QTime::currentTime().toString(QStringLiteral("h:mm:ss"));
    m_window->UpdateSessionInfo();
    const QString after = QTime::currentTime().toString(QStringLiteral("h:mm:ss"));
    const QString shown = m_window->sessionStatus()->state().cells[0];
    EXPECT_TRUE(shown == before || shown == after) << qPrintable(shown);

    // With 31 days the start is past the limit, so the feed's time returns although the item is
    // still checked. The text differs from the first one, so a stale cell cannot pass.
    LiveSessionInfo.StartDateTime = NowDateTimeValue() - 31;
    LiveSessionInfo.TimeOfDayText = QStringLiteral("1:02:04");
    m_window->UpdateSessionInfo();
    EXPECT_EQ(m_window->sessionStatus()->state().cells[0], u"1:02:04");
}

// "Column Title Color" cancelled still repaints the titles of the results, live sections and best splits
// grids: a title colour set meanwhile (by a loaded configuration) shows in all three.
TEST_F(ResultsCommandsTest, CancelledTitleColourStillRepaintsTheThreeTitles)
{
    const TColor before = TitleColor;
    LiveSectionsPage &page = *m_window->liveSectionsPage();
    // Asks the view's styler for the background of the top left cell, which belongs to the title
    // row.
    const auto titleBrush = [](StringGridView *view) { return view->styler()(view->grid(), 0, 0).brush; };
    TitleColor = 0x123456;
    // Changing the global alone does not reach the views: they keep their old brush until the
    // command repaints them.
    ASSERT_NE(titleBrush(page.sgdLiveSections), 0x123456);
    ASSERT_NE(titleBrush(page.sgdFastestSplits), 0x123456);

    // An empty optional is a colour dialog closed with Cancel.
    m_dialogs.queueColor(std::nullopt);
    m_window->setTitleColor();
    EXPECT_EQ(m_dialogs.questions().last().kind, ScriptedDialogs::Kind::Color);
    EXPECT_EQ(TitleColor, 0x123456);
    EXPECT_EQ(titleBrush(page.sgdLiveSections), 0x123456);
    EXPECT_EQ(titleBrush(page.sgdFastestSplits), 0x123456);
    EXPECT_EQ(titleBrush(m_window->sgdSessionResults), 0x123456);
    // The colour is a global outside this fixture's window, so it is put back for later tests.
    TitleColor = before;
}

// "Main" brings the Main page forward, with its Live Sections page, and restores a minimised window.
TEST_F(ResultsCommandsTest, MainShowsTheMainAndLiveSectionsPages)
{
    m_window->show();
    DockManager &docks = m_window->dockManager();
    WindowFrame besideMain(QStringLiteral("frmFlagTimes"), QStringLiteral("Flag Times"));
    WindowFrame besideSections(QStringLiteral("frmPitWindows"), QStringLiteral("Pit Windows"));
    for (WindowFrame *frame : {&besideMain, &besideSections}) {
        frame->setWidget(new QLabel(frame->windowTitle()));
        docks.adopt(*frame);
    }
    // A frame just placed becomes the current page of its site and covers the page that was there.
    // The two checks below make sure of this, as otherwise the command would have nothing to bring
    // forward.
    docks.placeFrame(besideMain, DockSite::Master);
    docks.placeFrame(besideSections, DockSite::Main);
    ASSERT_EQ(docks.currentPage(DockSite::Master), &besideMain);
    ASSERT_EQ(docks.currentPage(DockSite::Main), &besideSections);
    m_window->showMinimized();

    m_window->menuItem(QStringLiteral("mnuMain"))->trigger();
    EXPECT_EQ(docks.currentPage(DockSite::Master), &docks.mainDock());
    EXPECT_EQ(docks.currentPage(DockSite::Main), &docks.liveSectionsDock());
    EXPECT_FALSE(m_window->isMinimized());
    // The frames are local and end with this test, while the window lives on until TearDown, so
    // the docks must let go of them here.
    for (WindowFrame *frame : {&besideMain, &besideSections})
        docks.forget(*frame);
}

} // namespace

// "Print" of the results popup: the print dialog, then the heading at the margins of the settings on the
// paper chosen; Cancel prints nothing.
TEST_F(ResultsCommandsTest, PrintPutsTheResultsOnThePaperChosenAtTheMargins)
{
    const double left = PrintLeftMargin;
    const double top = PrintTopMargin;
    // The margins are globals. The guard puts them back even when an ASSERT ends the test early.
    const auto restore = qScopeGuard([&] {
        PrintLeftMargin = left;
        PrintTopMargin = top;
    });
    PrintLeftMargin = 1.0;
    PrintTopMargin = 0.5;
    LiveSessionInfo.EventName = QStringLiteral("Enduro");
    const QString pdf = m_dir.filePath(QStringLiteral("results.pdf"));
    QAction *print = m_window->menuItem(QStringLiteral("mnuPrintResults"));
    // No printer is queued, so the first dialog is cancelled. It is still recorded, with a
    // proposed file name made from the event name.
    print->trigger();
    ASSERT_EQ(m_dialogs.questions().size(), 1);
    EXPECT_EQ(m_dialogs.questions()[0].kind, ScriptedDialogs::Kind::Print);
    EXPECT_EQ(m_dialogs.questions()[0].print.fileName, LogPath + QStringLiteral("Enduro results.pdf"));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // Choosing a printer is queued like any other answer; this one writes Letter pages into the
    // PDF.
    m_dialogs.queuePrinter(PrintToPdfFile(pdf, QPageSize::Letter));
    print->trigger();
    const QList<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Letter is 8.5 inches wide, and 8.5 times 72 points is 612.
    EXPECT_NEAR(pages[0].size.width(), 612, 1);
    const QRectF area = m_printing.printer().pageLayout().paintRect(QPageLayout::Point);
    // Margins are in inches and count from the printable area, not from the paper's edge: 1.0 is
    // 72 points and 0.5 is 36. Ink starts slightly inside a text's box, hence the tolerances of a
    // few points.
    EXPECT_NEAR(pages[0].inked().left(), area.left() + 72, 3);
    EXPECT_NEAR(pages[0].inked().top(), area.top() + 36, 4);
}
