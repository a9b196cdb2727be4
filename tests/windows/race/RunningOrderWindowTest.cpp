#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/Classes.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/widgets/StringGridView.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A race under yellow with the cars on track in the order given, all of them running.
void setTrackOrder(std::initializer_list<const char *> numbers)
{
    ClearCompetitors();
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    for (const char *number : numbers) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Status = QStringLiteral("Active");
        car.Telemetry.LastLine = QStringLiteral("SF");
        TrackAndPitOrder.append(TScoreboard{car.Number, qint32(LiveCompetitors.size()), 0});
        LiveCompetitors.append(car);
    }
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    LiveSessionInfo.TicksPerMs = 1;
    SelectDisplayView();
}

QStringList shownNumbers(TfrmRunningOrder &window)
{
    GridModel &grid = window.grid();
    const int nr = grid.findTitle(QStringLiteral("Nr"));
    QStringList numbers;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.cell(nr, row).isEmpty())
            numbers << grid.cell(nr, row).remove(u'Y');
    }
    return numbers;
}

} // namespace

// F9's item opens the window filled; each feed pass's notice refills it from the track order, which under
// the caution starts behind the safety car; a double click on a number hides that car after a Yes.
TEST(RunningOrderWindowTest, OpensFilledRefillsAfterEachPassAndHidesACar)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    ResetModelGlobals();
    setTrackOrder({"7", "3", "12"});
    TfrmMain main;
    main.show();
    QAction *item = main.menuItem(QStringLiteral("mnuRunningOrder"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownNumbers(*window), QStringList({"7", "3", "12"}));

    setTrackOrder({"7", "3", "SC", "12", "5"});
    Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
    EXPECT_EQ(shownNumbers(*window), QStringList({"12", "5", "7", "3"}));

    const int nr = window->grid().findTitle(QStringLiteral("Nr"));
    dialogs.queueButton(Dialogs::Button::Abort);
    window->hideCarAt(nr, 2);
    EXPECT_TRUE(window->HiddenCars().isEmpty());
    dialogs.queueButton(Dialogs::Button::Yes);
    window->hideCarAt(nr, 2);
    ASSERT_FALSE(dialogs.questions().isEmpty());
    EXPECT_EQ(dialogs.questions().last().text, u"Hide Car 5?");
    EXPECT_EQ(window->HiddenCars(), QStringList({"5"}));
    EXPECT_EQ(LiveCompetitors[4].Status, u"(Active)");
    Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
    EXPECT_EQ(shownNumbers(*window), QStringList({"12", "7", "3"}));
    delete window;
    ResetModelGlobals();
}

// A column dragged to another place is kept in "RunningOrder.fields" for the next start; whenever the titles
// are set the window takes the width of its shown columns, so hiding columns narrows it by theirs.
TEST(RunningOrderWindowTest, ADraggedColumnIsKeptAndTheWindowFitsItsColumns)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    ResetModelGlobals();
    setTrackOrder({"7", "3", "12"});
    TfrmMain main;
    main.show();
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    GridModel &grid = window->grid();

    window->gridView()->horizontalHeader()->moveSection(grid.findTitle(QStringLiteral("Nr")), 0);
    EXPECT_EQ(grid.title(0), u"Nr");
    const auto saved = ReadFieldsFile(RunningOrderFieldsFile(DataFolder), {64 * 1024, 20});
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, grid.titles());

    const int wide = window->floatingRect().width();
    int detailColumns = 0;
    for (const char *title : {"Line", "Elapsed", "LSP", "LD", "LastLap"})
        detailColumns += grid.columnWidth(grid.findTitle(QString::fromLatin1(title))) + 1;
    window->gridOptions().showDetails = false;
    window->UpdateTitles();
    EXPECT_EQ(window->floatingRect().width(), wide - detailColumns);
    delete window;
    ResetModelGlobals();
}

// A row dragged to another place goes back to its place in the order at once; from then on every settings
// save also writes the title row to "RunningOrder.ini", one title per line. A file that cannot be written
// leaves the settings saved.
TEST(RunningOrderWindowTest, ARowMoveKeepsTheOrderAndTheSaveWritesTheTitleRow)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    ResetModelGlobals();
    setTrackOrder({"7", "3", "12"});
    TfrmMain main;
    main.show();
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    const QString titleRowFile = RunningOrderTitleRowFile(DataFolder);
    QFile::remove(titleRowFile);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    const auto save = [&] {
        IniFile settings(file, IniFile::Mode::InMemory);
        window->SaveSettings(settings, window->key());
        return settings.readInteger(window->key(), QStringLiteral("DisplayPrecision"), -1);
    };
    save();
    EXPECT_FALSE(QFile::exists(titleRowFile));

    const QStringList order = shownNumbers(*window);
    ASSERT_EQ(order.size(), 3);
    window->gridView()->verticalHeader()->moveSection(2, 0);
    EXPECT_EQ(shownNumbers(*window), order);
    EXPECT_FALSE(QFile::exists(titleRowFile));
    EXPECT_EQ(save(), 3);
    const auto written = ReadFieldsFile(titleRowFile, {64 * 1024, 100});
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, window->grid().titles());

    ASSERT_TRUE(QFile::remove(titleRowFile));
    ASSERT_TRUE(QDir().mkdir(titleRowFile));
    EXPECT_EQ(save(), 3);
    QDir().rmdir(titleRowFile);
    delete window;
    ResetModelGlobals();
}

// A click on a "CLS" cell (a column set file can add one) asks for the colour of the class it names and
// keeps the colour chosen; a cancelled dialog or an empty cell changes nothing.
TEST(RunningOrderWindowTest, AClassCellChoosesTheClassColour)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    ResetModelGlobals();
    setTrackOrder({"7", "3"});
    TfrmMain main;
    main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    GridModel &grid = window->grid();
    const int cls = grid.findTitle(QStringLiteral("Driver"));
    grid.setTitle(cls, QStringLiteral("CLS"));
    grid.setCell(cls, 1, QStringLiteral(" PRO "));
    const qint32 before = GetClassColor(QStringLiteral("PRO"));

    dialogs.queueColor(std::nullopt);
    window->chooseClassColorAt(cls, 1);
    EXPECT_EQ(GetClassColor(QStringLiteral("PRO")), before);
    dialogs.queueColor(0x0000FF);
    window->chooseClassColorAt(cls, 1);
    EXPECT_EQ(GetClassColor(QStringLiteral("PRO")), 0x0000FF);
    EXPECT_EQ(dialogs.questions().size(), 2);
    window->chooseClassColorAt(cls, 2);
    EXPECT_EQ(dialogs.questions().size(), 2);
    delete window;
    ResetModelGlobals();
}
