/*
 * Drives the time cards of a main window over a model of three cars, 12, 5 and 7, with three laps
 * each. The tests open cards through ShowTimeCard or DisplayTimeCard, act on them by menu items,
 * keys, title clicks or docking, and then read the card's car list and table, where the row count
 * is cars times laps. Questions go to scripted dialogs, which give the queued answers and record
 * what was asked.
 */
#include "windows/laps/ShowTimeCard.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "support/Screenshot.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/TfrmTimeCard.h"
#include "windows/laps/TimeCardFixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace {

// The main window's time cards over the small model of the fixture.
class ShowTimeCardTest : public TimeCardFixture
{
protected:
    // The base set-up runs first, as the cars are added to the model it prepares. Car 12 is the
    // first added and becomes TeamCar; the car question is expected to offer 12 later.
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        for (const char *number : {"12", "5", "7"})
            addCar(QString::fromLatin1(number), 3);
        TeamCar = LiveCompetitors[0];
    }
    // The cards are windows of their own: they go before the main window they refer to.
    void TearDown() override
    {
        qDeleteAll(cards());
        TimeCardFixture::TearDown();
    }
    // Asks the main window for its registered cards at each call, so cards a test opens by any
    // route are found, and TearDown can delete them without the test keeping a list.
    QList<TfrmTimeCard *> cards()
    {
        QList<TfrmTimeCard *> list;
        for (const QPointer<QWidget> &window : main.windowList(WindowRegistration::ListKind::TimeCards))
            list.append(qobject_cast<TfrmTimeCard *>(window.data()));
        return list;
    }

    // The order of these members matters: the settings folder and the dialog scope are in place
    // before the main window is constructed, and they outlive it, as members are destroyed in
    // reverse.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
};

} // namespace

TEST_F(ShowTimeCardTest, ACarsCardIsReusedWhileOpenAndNewCardsStepDownAndRight)
{
    TfrmTimeCard *first = ShowTimeCard(main, QStringLiteral("12"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShowTimeCard(main, QStringLiteral("12")), first);
    EXPECT_EQ(cards().size(), 1);
    EXPECT_EQ(first->Tag, 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->tableModel().rowCount(), 3);

    // Hiding a card counts as closing it: its cars are cleared, so the next request for car 12 no
    // longer matches it and gets another card.
    first->hide();
    EXPECT_TRUE(first->CardCars.isEmpty());
    EXPECT_TRUE(first->CarList.isEmpty());
    TfrmTimeCard *second = ShowTimeCard(main, QStringLiteral("12"));
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Tag, 2);
    // The second card is placed 10 pixels right of and below the first, and the tags count on from
    // 1, so the third card gets 3.
    EXPECT_EQ(second->floatingRect().topLeft(), first->floatingRect().topLeft() + QPoint(10, 10));
    EXPECT_EQ(ShowTimeCard(main, QStringLiteral("5"))->Tag, 3);
}

// A floating card dragged into the main window, and out again, keeps its cars and its table: taken to
// another parent it is hidden for a moment, which is no closing of the card.
TEST_F(ShowTimeCardTest, ACardDockedAndFloatedAgainKeepsItsTable)
{
    main.show();
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12,5"));
    ASSERT_TRUE(card->isWindow());
    // The walk ends with Floating, so the card goes through each dock site and back out. The
    // checks run after every move, since each change of parent could clear the card.
    for (DockSite site : {DockSite::Master, DockSite::Main, DockSite::Host, DockSite::Floating}) {
        main.dockManager().placeFrame(*card, site);
        // isHidden tells whether the card itself was hidden, whatever its parents show, which
        // isVisible would mix in.
        EXPECT_FALSE(card->isHidden()) << int(site);
        EXPECT_EQ(card->CarList, (QStringList{"12", "5"})) << int(site);
        EXPECT_EQ(card->tableModel().rowCount(), 6) << int(site);
    }
}

TEST_F(ShowTimeCardTest, AddCarWidensTheCardAndShowAllIsTakenBack)
{
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12,5"));
    card->item(QStringLiteral("mnuShowAll"))->setChecked(true);
    // The added car brings its three laps: 6 rows become 9.
    main.neighbours().timeCards->AddCar(QStringLiteral("7"));
    EXPECT_EQ(card->CarList, (QStringList{"12", "5", "7"}));
    EXPECT_EQ(card->tableModel().rowCount(), 9);
    // The card is still found by the cars it was opened for, though its list now holds three.
    // Being asked for again also resets its show-all item and option.
    EXPECT_EQ(ShowTimeCard(main, QStringLiteral("12,5")), card);
    EXPECT_FALSE(card->item(QStringLiteral("mnuShowAll"))->isChecked());
    EXPECT_FALSE(card->Options.showAll);
}

TEST_F(ShowTimeCardTest, TimeCardAsksForACarWhenNoCardIsShownAndOpensIt)
{
    // The answer must be queued before the menu action, which asks while it runs.
    dialogs.queueInput(QStringLiteral("5"));
    main.DisplayTimeCard(TimeCardSender::TimeCardItem);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].title, u"Time Card");
    EXPECT_EQ(dialogs.questions()[0].text, u"Car Number to Display");
    EXPECT_EQ(dialogs.questions()[0].defaultText, u"12");
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards()[0]->CarList, QStringList{"5"});

    // A shown card is no reason to ask.
    main.DisplayTimeCard(TimeCardSender::TimeCardItem);
    EXPECT_EQ(dialogs.questions().size(), 1);
}

TEST_F(ShowTimeCardTest, LiveUpdateRebuildsTheCardAndItsFactsLeadTheDisplayPass)
{
    TimeCardHooks &hooks = *main.neighbours().timeCards;
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12"));
    // Triggering the item empties the table at once and leaves the rebuilding to the event loop,
    // hence 0 rows until the events are processed.
    card->item(QStringLiteral("mnuLiveUpdate"))->trigger();
    // The table is made again on the next turn of the event loop.
    EXPECT_EQ(card->tableModel().rowCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->tableModel().rowCount(), 3);

    const std::optional<TimeCardFacts> facts = hooks.facts(*card);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->visible && facts->built && facts->liveUpdate && !facts->showAll && !facts->refreshing);
    EXPECT_EQ(facts->cars, QStringList{"12"});
    // A window that is not a time card has no facts.
    EXPECT_FALSE(hooks.facts(main));

    // The new lap goes into the model alone; rewriteCars brings it into the table without a turn
    // of the event loop, 3 rows becoming 4.
    addLap(LiveCompetitors[0]);
    hooks.rewriteCars(*card, true);
    EXPECT_EQ(card->tableModel().rowCount(), 4);
}

TEST_F(ShowTimeCardTest, CompareTwoLapsOpensACardForXAndStopsItsLiveUpdate)
{
    main.DisplayTimeCard(TimeCardSender::CompareItem);
    ASSERT_EQ(cards().size(), 1);
    // X stands in for a car when no card is open, so the card exists before the question is
    // answered.
    EXPECT_EQ(cards()[0]->CardCars, u"X");
    EXPECT_FALSE(cards()[0]->Options.liveUpdate);
    ASSERT_FALSE(dialogs.questions().isEmpty());
    EXPECT_EQ(dialogs.questions()[0].title, QStringLiteral("Compare 2 Cars"));
    EXPECT_EQ(dialogs.questions()[0].defaultText, QString()) << "the placeholder car is not offered";
}

// Shift+F6 on a card compares on that card, floating or docked, not on the last card that the main menu's
// item picks; the main menu's own keys still reach a floating card.
TEST_F(ShowTimeCardTest, ShiftF6ComparesOnTheCardWithTheFocus_Issue161)
{
    main.show();
    TfrmTimeCard *first = ShowTimeCard(main, QStringLiteral("12"));
    // The second card makes car 5's card the last one opened. A comparison that picked the last
    // card would offer 5 instead of 12.
    ASSERT_NE(ShowTimeCard(main, QStringLiteral("5")), first);
    ASSERT_TRUE(first->isWindow());
    // Gives the card's grid the focus and checks it before the key is sent, as the shortcut is
    // chosen by the focused window. A failed ASSERT in here leaves the lambda, not the test.
    const auto press = [](TfrmTimeCard &card, QKeyCombination key) {
        QWidget *grid = card.dataView();
        grid->window()->activateWindow();
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, key.key(), key.keyboardModifiers());
    };
    // Reads the first question recorded, with a readable text when there is none, so that a dead
    // shortcut fails the comparison instead of indexing an empty list.
    const auto offered = [this] {
        return dialogs.questions().isEmpty() ? QStringLiteral("(nothing asked)")
                                             : dialogs.questions()[0].defaultText;
    };

    press(*first, Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(offered(), QStringLiteral("12,"));
    // Without this the question of the floating card would still be the first one and would
    // satisfy the check for the docked card.
    dialogs.clear();
    main.dockManager().placeFrame(*first, DockSite::Master);
    first->show();
    first->AddCar(QStringLiteral("12")); // docking took the card's cars
    press(*first, Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(offered(), QStringLiteral("12,"));

    main.dockManager().floatFrame(*first);
    ASSERT_TRUE(first->isWindow());
    // The state before the key is kept because the shortcut toggles the item; the check holds
    // whichever way it started.
    const bool locked = main.menuItem(QStringLiteral("mnuDisableDocking"))->isChecked();
    press(*first, Qt::CTRL | Qt::Key_D);
    EXPECT_NE(main.menuItem(QStringLiteral("mnuDisableDocking"))->isChecked(), locked);
}

TEST_F(ShowTimeCardTest, TitleClicksSortAndToggleWithThePreviousFieldSecond)
{
    addLap(LiveCompetitors[0]).LapTime = 89000; // lap 4 the fastest
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12"));
    const ResultTable &table = card->TimeCardTable();
    // Goes through the model's row mapping to get the laps in the order shown, which the stored
    // table rows need not have.
    const auto laps = [&] {
        QList<int> shown;
        for (int row = 0; row < card->tableModel().rowCount(); ++row)
            shown.append(table.value(card->tableModel().tableRow(row), table.fieldIndex(u"Lap")).toInt());
        return shown;
    };
    // The first click on a field sorts upwards, the next ones turn the whole order round, ties
    // included: 4, 1, 2, 3 becomes 3, 2, 1, 4. Another field starts upwards again and keeps the
    // former one as the second key.
    card->SelectIndex(QStringLiteral("LapTime"));
    EXPECT_EQ(laps(), (QList<int>{4, 1, 2, 3}));
    card->SelectIndex(QStringLiteral("LapTime"));
    EXPECT_EQ(laps(), (QList<int>{3, 2, 1, 4}));
    card->SelectIndex(QStringLiteral("LapTime"));
    EXPECT_EQ(laps(), (QList<int>{4, 1, 2, 3}));
    card->SelectIndex(QStringLiteral("Lap"));
    EXPECT_EQ(laps(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(card->sortState().previous, u"LapTime");
    // An unknown field leaves the sort state as it was.
    card->SelectIndex(QStringLiteral("NoSuchField"));
    EXPECT_EQ(card->sortState().field, u"Lap");
}

TEST_F(ShowTimeCardTest, ACardOfOneCarMidRaceIsDrawn)
{
    LiveCompetitors[0].FastLap = 2;
    LiveCompetitors[0].LapList[3].TrackStatus = QStringLiteral("Y");
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12"));
    card->resize(900, 200);
    // Rows count from 0, so lap 2, the fast lap set above, is row 1.
    const CellStyle fastLap = card->dataView()->cellStyle(1, 0);
    EXPECT_EQ(fastLap.brush, clLime);
    EXPECT_TRUE(SaveScreenshot(*card, QStringLiteral("TimeCard.png")));
}

TEST_F(ShowTimeCardTest, UpdateCarListRewritesTheCardForTheCarsAnswered)
{
    TfrmTimeCard *card = ShowTimeCard(main, QStringLiteral("12,5"));
    ASSERT_EQ(card->tableModel().rowCount(), 6);
    // The answer replaces the cars in the table but is added to the card's list: the table shows
    // the 3 laps of car 7, while CarList holds 12, 5 and 7.
    dialogs.queueInput(QStringLiteral("7"));
    card->item(QStringLiteral("mnuUpdateCarList"))->trigger();
    EXPECT_EQ(dialogs.questions().last().defaultText, QStringLiteral("12,5,"));
    EXPECT_EQ(card->tableModel().rowCount(), 3);
    EXPECT_EQ(card->TimeCardTable().text(0, card->TimeCardTable().fieldIndex(u"Car")), QStringLiteral("7"));
    EXPECT_EQ(card->CarList, (QStringList{"12", "5", "7"})) << "the list stays for the next Refresh";
}
