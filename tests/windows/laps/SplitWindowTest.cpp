/*
 * Drives the split analysis window through menu items, header clicks and cell clicks, then reads
 * the outcome back from the grid, the analysis table and the main window's list of time cards.
 * SetUp gives each test three cars and a refreshed window, so grid rows 1 to 3 start as cars 7, 8
 * and 9. Tests of logged sections show the main window first to open the session database, insert
 * rows, trigger a menu item and wait for the window title to change. Dialog answers are queued
 * before the action that asks for them.
 */
#include "SplitAnalysisFixture.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/WaitUntil.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/TF1.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>

namespace {

// The split analysis window over three cars, shown floating.
class SplitWindowTest : public SplitAnalysisFixture
{
protected:
    void SetUp() override
    {
        SplitAnalysisFixture::SetUp();
        // The first two times add up to 61000, 61300 and 61000, so cars 7 and 9 tie on the lap and
        // a second sort key has to order them. The first section rises from car 7 to car 9 while
        // the second falls, which gives the two opposite orders.
        addCar(QStringLiteral("7"), 1, {30000, 31000, 9000});
        addCar(QStringLiteral("8"), 2, {30500, 30800, 9100});
        addCar(QStringLiteral("9"), 3, {31000, 30000, 9200});
        // Needs the cars added above, as entry 0 is car 7, whose best sections serve as the
        // theoretical best.
        TheoreticalBestLap = LiveCompetitors[0].BestSections;
        SelectDisplayView();
        window = std::make_unique<TF1>(main);
        main.dockManager().adopt(*window);
        window->show();
        window->item(QStringLiteral("mnuRefresh"))->trigger();
    }
    void TearDown() override
    {
        // The window was built on main, so it goes first, ahead of the base fixture's teardown and
        // of the members below.
        window.reset();
        SplitAnalysisFixture::TearDown();
    }

    // A section time of car 7 in the session database's section log (the window shown opens it).
    void logSectionTime(int time, const char *flag = "G")
    {
        main.sessionDatabase()
            ->connection()
            .table(u"SectionLog")
            .insert({{"SessionCode", "R1"},
                     {"Number", "7"},
                     {"Driver", "Ann"},
                     {"Section", "S1"},
                     {"SectionTime", time},
                     {"Lap", 1},
                     {"TrackStatus", flag}});
    }

    // The value of car 7's field in the analysis' table.
    int valueOfCar7(const char16_t *field) const
    {
        // Finds the row by car number, not by position, so the result does not depend on the
        // current sort order.
        const ResultTable &table = window->analysis().table();
        return table
            .value(table.locate({table.fieldIndex(u"No")}, {QStringLiteral("7")}), table.fieldIndex(field))
            .toInt();
    }

    QStringList column(int c) const
    {
        // Row 0 holds the headers, so the texts start at row 1 and run in displayed order.
        QStringList texts;
        for (int row = 1; row < window->grid().rowCount(); ++row)
            texts.append(window->grid().cell(c, row));
        return texts;
    }

    // Declaration order matters: the folder and the dialog scope are constructed before main and
    // destroyed after it.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    std::unique_ptr<TF1> window;
};

TEST_F(SplitWindowTest, HeaderDoubleClicksSortWithThePreviousFieldAsSecondKey)
{
    ASSERT_EQ(column(2), QStringList({"7", "8", "9"}));
    // The second double click on the same header reverses the order: 61300 puts car 8 first, and
    // cars 7 and 9, both at 61000, stay in rank order.
    window->headerDoubleClicked(4);
    window->headerDoubleClicked(4);
    EXPECT_EQ(column(2), QStringList({"8", "7", "9"})) << "LapTime descending, ties by rank";
    window->headerDoubleClicked(1);
    EXPECT_EQ(column(2), QStringList({"7", "8", "9"}));
    EXPECT_EQ(window->analysis().sortField(), QStringLiteral("Rank"));
    // Headers 0 and 6 do not sort, so the field chosen before them stays in force.
    window->headerDoubleClicked(0);
    window->headerDoubleClicked(6);
    EXPECT_EQ(window->analysis().sortField(), QStringLiteral("Rank"));
    window->headerDoubleClicked(7);
    EXPECT_EQ(column(2), QStringList({"7", "8", "9"}));
    // Ascending by S2 gives 30000, 30800, 31000, which is the starting order turned round.
    window->headerDoubleClicked(13);
    EXPECT_EQ(column(2), QStringList({"9", "8", "7"}));

    // The order survives a refresh; the individual layout does not sort.
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(column(2), QStringList({"9", "8", "7"}));
    window->item(QStringLiteral("mnuSortbyIndividualSections"))->trigger();
    // Header 1 selected Rank earlier; the field staying at S2 shows that the click is ignored in
    // this layout.
    window->headerDoubleClicked(1);
    EXPECT_EQ(window->analysis().sortField(), QStringLiteral("S2"));
}

TEST_F(SplitWindowTest, TheSectionLogIsReadOnAThreadOfItsOwnAndTheGridFillsWhenItIsRead)
{
    main.show(); // opens the session database
    ASSERT_TRUE(main.sessionDatabase() && main.sessionDatabase()->isOpen());
    // The yellow 28000 is the fastest of the three: if it counted, the best two would average
    // 28500 instead of (29000 + 29500) / 2 = 29250.
    for (int time : {29000, 29500, 28000})
        logSectionTime(time, time == 28000 ? "Y" : "G");
    dialogs.queueInput(QStringLiteral("2"));
    window->item(QStringLiteral("mnuAverageTimes"))->trigger();
    const QString reading = QStringLiteral("Reading the section log...");
    // Checked straight after the trigger, before any waiting, to show that the call returns while
    // the log is still being read.
    EXPECT_EQ(window->windowTitle(), reading);
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() != reading; }));

    EXPECT_EQ(valueOfCar7(u"S1"), 29250) << "the green times averaged";
    EXPECT_TRUE(window->grid().titles().contains(QStringLiteral("S1")));
}

// Rows logged since beyond a step's worth (a long log of tables kept in memory) are read a step per turn of
// the event loop, the title saying so, and the grid fills once all are read.
TEST_F(SplitWindowTest, ALongLogIsReadAStepPerTurnAndTheGridFillsAfter_Issue143)
{
    main.show(); // opens the session database
    ASSERT_TRUE(main.sessionDatabase() && main.sessionDatabase()->isOpen());
    // A first complete read puts 29000 in the table as the baseline, so the refresh below has just
    // the later rows to read.
    logSectionTime(29000);
    dialogs.queueInput(QStringLiteral("2"));
    window->item(QStringLiteral("mnuAverageTimes"))->trigger();
    const QString reading = QStringLiteral("Reading the section log...");
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() != reading; }));
    ASSERT_EQ(valueOfCar7(u"S1"), 29000);

    window->analysis().setRowsPerStep(1);
    for (int time : {27000, 27400, 27800})
        logSectionTime(time);
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->windowTitle(), reading);
    EXPECT_EQ(valueOfCar7(u"S1"), 29000) << "the table waits for the whole log";
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() != reading; }));
    // The old 29000 and the first new time, 27000, average exactly 28000, which is not enough to
    // pass; all four times average 27800 and the best two 27200.
    EXPECT_LT(valueOfCar7(u"S1"), 28000);
    EXPECT_TRUE(window->grid().titles().contains(QStringLiteral("S1")));
}

TEST_F(SplitWindowTest, AverageTimesAsksForTheCountAndUnchecksTheRollingLap)
{
    QAction *averageTimes = window->item(QStringLiteral("mnuAverageTimes"));
    QAction *rollingLap = window->item(QStringLiteral("mnuBestRollingLap"));
    rollingLap->trigger();
    dialogs.queueInput(QStringLiteral("25%"));
    averageTimes->trigger();
    EXPECT_FALSE(rollingLap->isChecked());
    EXPECT_DOUBLE_EQ(window->AverageCount, 0.25);
    EXPECT_FALSE(window->item(QStringLiteral("mnuIncludeLap"))->isVisible());

    // Switching the item off asks for nothing, so the -3 is queued afterwards, for the trigger
    // that switches it on again. That answer is refused: the item ends unchecked and the count is
    // 1.
    averageTimes->trigger();
    dialogs.queueInput(QStringLiteral("-3"));
    averageTimes->trigger();
    EXPECT_FALSE(averageTimes->isChecked());
    EXPECT_DOUBLE_EQ(window->AverageCount, 1);

    dialogs.queueInput(QStringLiteral("12"));
    window->item(QStringLiteral("mnuVsCar"))->trigger();
    EXPECT_EQ(window->VsCarNumber, QStringLiteral("12"));
    EXPECT_FALSE(window->item(QStringLiteral("mnuVsOptimal"))->isChecked());
}

TEST_F(SplitWindowTest, HideColumnLastsUntilShowAllColumnsWhichKeepsTheIncludeItems)
{
    window->item(QStringLiteral("mnuHideDeltas"))->trigger();
    EXPECT_EQ(window->grid().columnWidth(8), 0);
    // A click on the header row picks column 4 as the one that Hide Column acts on; hidden columns
    // have width 0.
    window->cellClicked(4, 0);
    window->item(QStringLiteral("mnuHideColumn"))->trigger();
    EXPECT_EQ(window->grid().columnWidth(4), 0);
    window->item(QStringLiteral("mnuShowAllColumns"))->trigger();
    EXPECT_GT(window->grid().columnWidth(4), 0);
    EXPECT_GT(window->grid().columnWidth(8), 0);
    EXPECT_FALSE(window->item(QStringLiteral("mnuHideDeltas"))->isChecked());
    EXPECT_EQ(window->grid().columnWidth(10), 0) << "Lap waits for Include Lap";
}

TEST_F(SplitWindowTest, ADoubleClickedCarOpensItsTimeCardOnce)
{
    window->dataDoubleClicked(3, 2);
    // A reference to the main window's own list, so the later size checks see cards opened after
    // this line.
    QList<QPointer<QWidget>> &cards = main.windowList(WindowRegistration::ListKind::TimeCards);
    ASSERT_EQ(cards.size(), 1);
    auto *card = qobject_cast<TfrmTimeCard *>(cards[0].data());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->CardCars, QStringLiteral("8"));
    EXPECT_EQ(card->Tag, 1);
    EXPECT_TRUE(card->isVisible());
    window->dataDoubleClicked(3, 2);
    EXPECT_EQ(cards.size(), 1);
    window->dataDoubleClicked(2, 1);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(qobject_cast<TfrmTimeCard *>(cards[1].data())->Tag, 2);
    main.freeListWindows(WindowRegistration::ListKind::TimeCards);
}

} // namespace
