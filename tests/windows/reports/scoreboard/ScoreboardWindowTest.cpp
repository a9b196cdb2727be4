/*
 * Drives whole scoreboard windows through a main window, with scripted answers in place of dialogs
 * and a fake in place of the time cards. The fixture fills the global live model and selects the
 * display view; a test then opens a board, calls its handlers and looks at the grid, the model or
 * the files in a temporary settings folder. Dialog answers must be queued before the handler that
 * asks for them. Boards are released before the globals are reset.
 */
#include "mainwindow/FakeTimeCards.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/SettingsParticipants.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "windows/reports/scoreboard/TF7.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A road race of cars 7, 3 and 12 in that order, on a board opened by the Scoreboard command.
class ScoreboardWindowTest : public ::testing::Test
{
protected:
    // The members, the main window among them, are already built when this body runs, so the model
    // is filled under an existing main window but before any board is opened.
    ScoreboardWindowTest()
    {
        ResetModelGlobals();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        int position = 0;
        for (const char *number : {"7", "3", "12"}) {
            TCompetitorInfo car;
            car.Number = car.CarNumber = QString::fromLatin1(number);
            car.Rank = ++position;
            car.Laps = 5;
            // With one tick per millisecond the cars have 80001, 80002 and 80003 ms, so no two
            // times are equal.
            car.LapTime = car.FastTime = 80000 + position;
            car.Status = QStringLiteral("Active");
            LiveCompetitors.append(car);
            TScoreboard slot;
            slot.Number = car.Number;
            slot.Index = position - 1;
            // The order list is read from slot 1, so a placeholder with index -1 takes slot 0
            // before the first car.
            if (ResultsOrder.isEmpty()) {
                TScoreboard none;
                none.Index = -1;
                ResultsOrder.append(none);
            }
            ResultsOrder.append(slot);
        }
        SelectDisplayView();
        auto cards = std::make_unique<FakeTimeCards>();
        // The main window takes ownership of the fake. This raw pointer remains for the tests to
        // read and is valid only as long as the main window keeps it.
        timeCards = cards.get();
        main.neighbours().timeCards = std::move(cards);
        main.show();
    }
    ~ScoreboardWindowTest() override
    {
        // Boards go first, while the model they show is still filled.
        main.freeListWindows(WindowRegistration::ListKind::TimingWindows);
        ResetModelGlobals();
    }

    TF7 *open()
    {
        main.OpenTimingWindow();
        const QList<QPointer<QWidget>> &boards = main.windowList(WindowRegistration::ListKind::TimingWindows);
        // The newest board is the last in the list, so a second call returns the second board. The
        // result is null if no board was opened.
        auto *board = boards.isEmpty() ? nullptr : qobject_cast<TF7 *>(boards.last().data());
        if (board)
            board->refreshNow();
        return board;
    }
    void click(TF7 &board, int row, Qt::KeyboardModifiers keys)
    {
        // The click is handed to the board as data, without a mouse event. The column is looked up
        // by title, so the helper does not depend on the column order.
        GridClick at;
        at.column = board.results().findTitle(QStringLiteral("Nr"));
        at.row = row;
        at.modifiers = keys;
        board.clickGrid(board.results(), at);
    }

    // Members are destroyed in reverse order, so the main window goes before the dialogs and the
    // folder. Moving it up would let it outlive the folder it writes its settings to.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    FakeTimeCards *timeCards = nullptr;
};

TEST_F(ScoreboardWindowTest, ShowsTheRaceInItsBuiltInColumns)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    // The board has two names: the object name counts windows from 0, and its settings go to a
    // section of their own with the same number.
    EXPECT_EQ(board->objectName(), u"F7_0");
    EXPECT_EQ(board->windowSection(QStringLiteral("F7")), u"TimingWindow_0");
    EXPECT_EQ(board->results().titles().mid(0, 4),
              (QStringList{QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name"),
                           QStringLiteral("Laps")}));
    EXPECT_EQ(board->results().cell(1, 1).trimmed(), u"7");
    EXPECT_EQ(board->results().cell(1, 3).trimmed(), u"12");
    EXPECT_EQ(board->panelLabel(PanelLabel::labGreenTime)->text(), u"Green Laps/Time");
    EXPECT_FALSE(board->flagImage()->pixmap().isNull());
    // No "Logo1" and no picture of the program's own: the first logo is hidden.
    EXPECT_TRUE(board->logo(1)->isHidden());
}

TEST_F(ScoreboardWindowTest, TopRowTakesOnlyWholeNumbers)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    dialogs.queueInput(QStringLiteral("2"));
    board->mnuTopRowClick();
    EXPECT_EQ(board->TopRow, 2);
    EXPECT_EQ(board->item(QStringLiteral("mnuTopRow"))->text(), u"Top Row [2]");
    board->refreshNow();
    EXPECT_EQ(board->results().cell(1, 1).trimmed(), u"3");
    // Cars 3 and 12 are left, plus the title row.
    EXPECT_EQ(board->results().rowCount(), 3);
    // Text that is not a number must leave the earlier value standing and not reset it to 0.
    dialogs.queueInput(QStringLiteral("eleven"));
    board->mnuTopRowClick();
    EXPECT_EQ(board->TopRow, 2);
}

TEST_F(ScoreboardWindowTest, ShiftClickTogglesTheCheckMark)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    // Row 2 shows car 3, which is entry 1 of the live list. The mark is set in the live model, not
    // just on the board.
    click(*board, 2, Qt::ShiftModifier);
    EXPECT_TRUE(LiveCompetitors[1].Selected);
    click(*board, 2, Qt::ShiftModifier);
    EXPECT_FALSE(LiveCompetitors[1].Selected);
}

TEST_F(ScoreboardWindowTest, CtrlClickChangesColoursThenOpensOrExtendsATimeCard)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    // The answers are used in order: the first becomes the car colour, the second the pen colour.
    dialogs.queueColor(0x0000FF);
    dialogs.queueColor(0x00FF00);
    click(*board, 1, Qt::ControlModifier);
    EXPECT_EQ(LiveCompetitors[0].CarColor, 0x0000FF);
    EXPECT_EQ(LiveCompetitors[0].PenColor, 0x00FF00);
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/CarColors.ini")));
    EXPECT_EQ(timeCards->shown, QStringList{QStringLiteral("7")});
    QWidget card;
    // With a time card window already in the list, the car must be added to it instead of opening
    // a new card.
    main.windowList(WindowRegistration::ListKind::TimeCards).append(&card);
    // Empty answers stand for cancelled colour dialogs; the time card step must still follow.
    dialogs.queueColor(std::nullopt);
    dialogs.queueColor(std::nullopt);
    click(*board, 3, Qt::ControlModifier);
    EXPECT_EQ(timeCards->added, QStringList{QStringLiteral("12")});
    EXPECT_EQ(board->windowTitle(), u"F7 - Scoreboard");
    // The card is a local object that the list does not own, so it is taken out before it goes out
    // of scope.
    main.windowList(WindowRegistration::ListKind::TimeCards).clear();
}

TEST_F(ScoreboardWindowTest, BoardsKeepTheirOwnColumnsInTheirOwnSections)
{
    TF7 *first = open();
    TF7 *second = open();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->objectName(), u"F7_1");
    IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    // The lists differ in both length and content, so mixed-up sections would show at once.
    const QStringList columns[] = {{QStringLiteral("P"), QStringLiteral("Nr")},
                                   {QStringLiteral("Nr"), QStringLiteral("Laps"), QStringLiteral("LapTime")}};
    second->TopRow = 4;
    second->item(QStringLiteral("mnuShowSpeed"))->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        TF7 *board = i == 0 ? first : second;
        board->item(QStringLiteral("mnuAutoDisplayMode"))->setChecked(false);
        board->results().setColumnCount(int(columns[i].size()));
        board->results().setTitles(columns[i]);
    }
    EXPECT_EQ(SaveWindowGroup(settings, main.windowList(WindowRegistration::ListKind::TimingWindows),
                              QStringLiteral("TimingWindow_"), true),
              2);
    ASSERT_TRUE(settings.flush());
    // Columns are numbered from 0 in the section, so "ColumnTitle_2" is the third title.
    EXPECT_EQ(settings.readString(QStringLiteral("TimingWindow_1"), QStringLiteral("ColumnTitle_2")),
              u"LapTime");

    for (int i = 0; i < 2; ++i) {
        TF7 *board = i == 0 ? first : second;
        // Cutting the grid to one column first makes sure that the titles compared below come from
        // the section and are not just left over.
        board->results().setColumnCount(1);
        board->LoadSettings(settings, QStringLiteral("TimingWindow_%1").arg(i));
        EXPECT_EQ(board->results().titles(), columns[i]) << i;
    }
    EXPECT_EQ(second->TopRow, 4);
    EXPECT_EQ(first->TopRow, 0);
    EXPECT_TRUE(second->item(QStringLiteral("mnuShowSpeed"))->isChecked());
    EXPECT_FALSE(first->item(QStringLiteral("mnuShowSpeed"))->isChecked());
}

TEST_F(ScoreboardWindowTest, HidingSavesTheWindowsSection)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    // Hiding alone must write the section; the test calls no save of its own.
    board->hide();
    // The file is opened after the board has written to it, so that the new section is there to be
    // read.
    const IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    EXPECT_TRUE(settings.sectionExists(QStringLiteral("TimingWindow_0")));
}

} // namespace

// This test and those after it stand outside the unnamed namespace but can still use its fixture,
// because its names are visible throughout the same translation unit.
TEST_F(ScoreboardWindowTest, FullScreenThenDoubleClicksSwitchTheBorder)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    board->mnuFullScreenClick();
    EXPECT_TRUE(board->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The menu item has to follow the window flag, so both are checked after the change to full
    // screen.
    EXPECT_TRUE(board->item(QStringLiteral("mnuHideBorders"))->isChecked());
    board->toggleFullScreenMode();
    EXPECT_FALSE(board->windowFlags().testFlag(Qt::FramelessWindowHint));
    board->toggleFullScreenMode();
    EXPECT_TRUE(board->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(ScoreboardWindowTest, ResetColumnWidthsWritesTheBoardsSection)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    board->item(QStringLiteral("mnuResetColumnWidths"))->trigger();
    const IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(settings.readInteger(QStringLiteral("TimingWindow_0"), QStringLiteral("ColCount")),
              board->results().columnCount());
    // The widths belong to the single board, so nothing may land in the section named after the
    // window type, where the logo keys are kept.
    EXPECT_FALSE(settings.sectionExists(QStringLiteral("F7")));
}

TEST_F(ScoreboardWindowTest, DoubleClickOnARowOpensItsTimeCard)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    board->openTimeCard(board->results(), 2);
    EXPECT_EQ(timeCards->shown, QStringList{QStringLiteral("3")});
}

TEST_F(ScoreboardWindowTest, ALogoPictureIsKeptUnderItsKeyUnlessItCannotBeRead)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    const QString picture = folder.path() + QStringLiteral("/logo.png");
    // The picture is made by the test itself, with unequal sides, so that the label size checked
    // below shows it was loaded unscaled.
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(picture));
    dialogs.queueFile(picture);
    board->chooseLogo(1);
    EXPECT_FALSE(board->logo(1)->isHidden());
    EXPECT_EQ(board->logo(1)->size(), QSize(120, 40));
    const QString broken = folder.path() + QStringLiteral("/broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and has a picture's extension, so only reading its content can reveal that
    // it is no image.
    file.write("not a picture");
    file.close();
    dialogs.queueFile(broken);
    board->chooseLogo(1);
    const IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    // The path of the readable picture must survive the failed second choice.
    EXPECT_EQ(settings.readString(QStringLiteral("F7"), QStringLiteral("Logo1")), picture);
}

TEST_F(ScoreboardWindowTest, ReleaseOnTheTitleRowSavesTheColumnWidths)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    // Setting the width in the model does not save it. The release on the title row is the step
    // under test.
    board->results().setColumnWidth(0, 77);
    auto *header =
        board->findChild<QTableView *>(QStringLiteral("sgdResults"))->horizontalHeader()->viewport();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The event goes to the header's viewport, where a real mouse release would arrive, and
    // sendEvent returns only after it has been handled.
    QCoreApplication::sendEvent(header, &release);
    const IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    EXPECT_EQ(settings.readInteger(QStringLiteral("TimingWindow_0"), QStringLiteral("ColumnWidth_0")), 77);
}

TEST_F(ScoreboardWindowTest, InsertedColumnTakesTheChosenFieldAndWritesTheSessionFieldsFile)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    const int columns = board->results().columnCount();
    // Without a clicked column the new one goes to the end, which is why its index below equals
    // the old column count.
    board->ClickedCol = -1; // a release outside the cells
    board->InsertColumn();
    ASSERT_EQ(board->results().columnCount(), columns + 1);
    EXPECT_FALSE(board->fieldChooser()->isHidden());
    EXPECT_GT(board->fieldChooser()->count(), 90);
    // The chooser stays open until ChangeField takes over its text, so the text has to be set
    // between the two calls.
    board->fieldChooser()->setEditText(QStringLiteral("pits"));
    board->ChangeField();
    EXPECT_TRUE(board->fieldChooser()->isHidden());
    EXPECT_EQ(board->results().title(columns), u"pits");
    const std::optional<QStringList> written = ReadFieldsFile(folder.path() + QStringLiteral("/.fields"), {});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value(columns), u"pits");

    board->ClickedCol = 0;
    board->InsertColumn();
    // An unknown name takes the inserted column away again: the count stays at columns + 1 and "P"
    // is back in column 0.
    board->fieldChooser()->setEditText(QStringLiteral("NoSuchField"));
    board->ChangeField();
    EXPECT_EQ(board->results().columnCount(), columns + 1);
    EXPECT_EQ(board->results().title(0), u"P");
}

TEST_F(ScoreboardWindowTest, LoadSaveAndCopyFields)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    const QString path = folder.path() + QStringLiteral("/mine.fields");
    // The empty name in the middle shows that a gap in the file keeps its place and does not pull
    // "Laps" forward.
    ASSERT_TRUE(WriteFieldsFile(path, {QStringLiteral("Nr"), QString(), QStringLiteral("Laps")}));
    dialogs.queueFile(path);
    board->LoadFields();
    // Loading gives the grid 50 columns whatever the length of the file. A blank entry becomes a
    // single space, while columns past the end of the file have an empty title.
    EXPECT_EQ(board->results().columnCount(), 50);
    EXPECT_EQ(board->results().titles().mid(0, 4), (QStringList{"Nr", " ", "Laps", ""}));
    // The board remembers where "Nr" is, and this must be found again after the titles change.
    EXPECT_EQ(board->CarColumn, 0);

    const QString saved = folder.path() + QStringLiteral("/saved.fields");
    dialogs.queueFile(saved);
    board->SaveFields(true);
    EXPECT_EQ(ReadFieldsFile(saved, {})->value(2), u"Laps");

    main.resultsModel().setColumnCount(3);
    main.resultsModel().setTitles({QStringLiteral("Nr"), QStringLiteral("LapTime"), QString()});
    main.resultsModel().setColumnWidth(0, 99);
    board->CopyFieldsfromSessionResults();
    EXPECT_EQ(board->results().titles(), (QStringList{"Nr", "LapTime", " "}));
    // Only the titles are taken over; the width of 99 set in the results grid must not come along.
    EXPECT_NE(board->results().columnWidth(0), 99);
}

TEST_F(ScoreboardWindowTest, ApplyToAllHandsOptionsColumnsAndFontsToTheOtherBoards)
{
    TF7 *first = open();
    TF7 *second = open();
    ASSERT_TRUE(first && second);
    first->item(QStringLiteral("mnuAutoDisplayMode"))->setChecked(false);
    first->item(QStringLiteral("mnuShowSpeed"))->setChecked(true);
    first->results().setColumnCount(2);
    first->results().setTitles({QStringLiteral("Nr"), QStringLiteral("Laps")});
    first->mnuApplyToAllClick();
    EXPECT_TRUE(second->item(QStringLiteral("mnuShowSpeed"))->isChecked());
    EXPECT_FALSE(second->item(QStringLiteral("mnuAutoDisplayMode"))->isChecked());
    EXPECT_EQ(second->results().titles(), (QStringList{"Nr", "Laps"}));
    const IniFile settings(folder.path() + QStringLiteral("/main.ini"), IniFile::Mode::InMemory);
    // The other board's section is written as part of the command, so its new columns are on disk
    // without hiding or closing it.
    EXPECT_EQ(settings.readString(QStringLiteral("TimingWindow_1"), QStringLiteral("ColumnTitle_1")),
              u"Laps");
}

TEST_F(ScoreboardWindowTest, ClassItemsCheckExclusivelyOrAllAndHideTheirCars)
{
    for (const char *name : {"GTP", "GTD", "LMP2"}) {
        TClassLeader leader;
        leader.Class = QString::fromLatin1(name);
        ClassLeaders.append(leader);
    }
    // Each car gets the index of its class in the leader list, so car 3 is in "GTD" and car 12 in
    // "LMP2".
    for (int i = 0; i < 3; ++i)
        LiveCompetitors[i].ClassNr = i;
    TF7 *board = open();
    ASSERT_TRUE(board);
    // The class items are made when the menu pops up, so this call has to come before any lookup
    // of them.
    board->ppmMenuPopup();
    QMenu &classes = *board->classesMenu();
    // Items are found by object name, "mnu" followed by the class name.
    const auto classItem = [&](const char *name) {
        return classes.findChild<QAction *>(QStringLiteral("mnu") + QString::fromLatin1(name));
    };
    const auto checkedItems = [&] {
        QStringList names;
        for (const char *name : {"GTP", "GTD", "LMP2"})
            if (classItem(name)->isChecked())
                names << QString::fromLatin1(name);
        return names;
    };
    ASSERT_TRUE(classItem("GTD"));
    EXPECT_TRUE(classes.menuAction()->isVisible());
    EXPECT_EQ(checkedItems(), (QStringList{"GTP", "GTD", "LMP2"}));

    // The check state is changed first and the handler called second, as the handler works from
    // the state it finds.
    classItem("GTD")->setChecked(false);
    board->UpdateMenuItem(classItem("GTD"));
    board->refreshNow();
    const int nr = board->results().findTitle(QStringLiteral("Nr"));
    QStringList shown;
    for (int row = 1; row < board->results().rowCount(); ++row)
        shown << board->results().cell(nr, row).trimmed();
    EXPECT_FALSE(shown.contains(u"3"));
    EXPECT_TRUE(shown.contains(u"12"));

    board->item(QStringLiteral("mnuExcludeOtherClasses"))->setChecked(true);
    // With the exclusive option on, checking "GTD" clears the other two.
    classItem("GTD")->setChecked(true);
    board->UpdateMenuItem(classItem("GTD"));
    EXPECT_EQ(checkedItems(), QStringList{"GTD"});

    board->item(QStringLiteral("mnuExcludeOtherClasses"))->setChecked(false);
    // This would leave no class checked and so an empty board; instead all three are checked
    // again.
    classItem("GTD")->setChecked(false);
    board->UpdateMenuItem(classItem("GTD"));
    EXPECT_EQ(checkedItems(), (QStringList{"GTP", "GTD", "LMP2"}));

    // With a single class there is nothing to choose between, so the next popup hides the menu.
    ClassLeaders.setLength(1);
    board->ppmMenuPopup();
    EXPECT_FALSE(classes.menuAction()->isVisible());
}

TEST_F(ScoreboardWindowTest, DraggedTitleWritesTheSessionFieldsFileAndFindsNrAgain)
{
    TF7 *board = open();
    ASSERT_TRUE(board);
    auto *view = board->findChild<QTableView *>(QStringLiteral("sgdResults"));
    ASSERT_TRUE(view);
    // Moving the section stands in for the drag. The model's titles must follow the new order, not
    // just the view.
    view->horizontalHeader()->moveSection(0, 2); // "P" dragged behind "Name"
    EXPECT_EQ(board->results().titles().mid(0, 3), (QStringList{"Nr", "Name", "P"}));
    // "Nr" moved from column 1 to 0 when "P" left the front. An outdated index would make the
    // board read names as car numbers.
    EXPECT_EQ(board->CarColumn, 0);
    const std::optional<QStringList> written = ReadFieldsFile(folder.path() + QStringLiteral("/.fields"), {});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->mid(0, 3), (QStringList{"Nr", "Name", "P"}));
}
