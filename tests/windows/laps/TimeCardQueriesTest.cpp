/*
 * Checks the queries, lap filters and two-car comparison of a time card. The first tests take the
 * steps alone: the filter texts, the reading of typed answers, the choice of a lap by its end and
 * the range filter on a bare table. The fixture's tests then run the same steps through a card of
 * two cars, where answers queued in the scripted dialogs stand for the user and the grid's row
 * count shows what was read. An answer has to be queued before the command that asks for it.
 */
#include "windows/laps/TimeCardQueries.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/ShowTimeCard.h"
#include "windows/laps/TfrmTimeCard.h"
#include "windows/laps/TimeCardFixture.h"

#include <QAction>
#include <cmath>

namespace {

TEST(TimeCardQueryTexts, FiltersAreQueriesOnTheCardsTable)
{
    const QString all = QStringLiteral("SELECT * FROM TimeCard_1_2 T1 WHERE ");
    EXPECT_EQ(TimeCardFilterQuery(TimeCardFilter::GreenLaps, QStringLiteral("TimeCard_1_2")),
              all + "Flag='G'");
    EXPECT_EQ(TimeCardFilterQuery(TimeCardFilter::NonGreenLaps, QStringLiteral("TimeCard_1_2")),
              all + "Flag<>'G'");
    EXPECT_EQ(TimeCardFilterQuery(TimeCardFilter::PushToPassLaps, QStringLiteral("TimeCard_1_2")),
              all + "OT_Used>0");
    EXPECT_EQ(TimeCardFilterQuery(TimeCardFilter::NonPushToPassLaps, QStringLiteral("TimeCard_1_2")),
              all + "OT_Used=0");
    // The inner query runs for the car of each outer row, which is why the table is named T1
    // outside and T2 inside: the limit of 3 counts per car and not over the whole card.
    EXPECT_EQ(TimeCardFilterQuery(TimeCardFilter::TopLaps, QStringLiteral("TimeCard_1_2"), 3),
              all + "Lap IN (SELECT Lap FROM TimeCard_1_2 T2 WHERE T1.Car=T2.Car ORDER BY LapTime LIMIT 3)");
    // The number read here becomes the limit of the query above, so the text as a whole must be a
    // number: 0 and digits followed by other text are refused, while blanks around the 3 do no
    // harm.
    for (const char *text : {"x", "", "0", "3; DROP TABLE SessionLog"})
        EXPECT_EQ(ReadTopLapsAnswer(QLatin1String(text)), std::nullopt) << text;
    EXPECT_EQ(ReadTopLapsAnswer(QStringLiteral(" 3 ")), 3);
}

TEST(TimeCardCompareSteps, TheAnswerGivesTheCarsAndTheMoment)
{
    const CompareAnswer all = ParseCompareAnswer(QStringLiteral("12, 5 ,10:00"));
    EXPECT_EQ(all.car1, QStringLiteral("12"));
    EXPECT_EQ(all.car2, QStringLiteral("5"));
    // Ten minutes are 600 s or 600000 ms; at 10 ticks per ms the same text gives 6000000.
    EXPECT_EQ(CompareMomentTicks(*all.moment, 1), 600000);
    EXPECT_EQ(CompareMomentTicks(QStringLiteral("10:00"), 10), 6000000);
    // A part that was not typed differs from one left empty: "12" has no second car at all, while
    // "12," has one with an empty text.
    const CompareAnswer one = ParseCompareAnswer(QStringLiteral("12"));
    EXPECT_EQ(one.car1, QStringLiteral("12"));
    EXPECT_FALSE(one.car2);
    const CompareAnswer two = ParseCompareAnswer(QStringLiteral("12,"));
    EXPECT_EQ(two.car2, QString());
    EXPECT_FALSE(two.moment);
    // The last text is well formed, but its 99999 hours would be 3,599,964,000,000 ticks; it gives
    // no moment, just like text that is no time.
    for (const char *text : {"soon", "", "99999:00:00"})
        EXPECT_EQ(CompareMomentTicks(QLatin1String(text), 10), std::nullopt) << text;
}

TEST(TimeCardCompareSteps, TheLapRunningAtTheMomentEndsAtOrAfterIt)
{
    // Entry 0 is the start and not a lap, so these four entries are three laps ending at 100, 200
    // and 300.
    TLapTimesArray laps;
    for (const qint64 end : {qint64(0), qint64(100), qint64(200), qint64(300)}) {
        TLapTimes lap;
        lap.ElapsedTime = end;
        laps.append(lap);
    }
    const std::pair<qint64, qint64> cases[] = {
        {150, 200}, // the lap that ended next
        {200, 200}, // a lap ending at the moment
        {50, 100},  // before the first lap's end: the first lap
        {900, 300}, // after the last lap: the last lap
        {0, 300},   // entry 0 already at the moment: the last lap
    };
    for (const auto &[moment, end] : cases)
        EXPECT_EQ(LapEndAtOrAfter(laps, moment), end) << moment;
    // Without entries there is no last lap to fall back on, and the end is 0.
    EXPECT_EQ(LapEndAtOrAfter(TLapTimesArray(), 10), 0);
}

// Compared in a 0.1 ms feed, laps that end exactly on either bound are shown with every lap between them;
// the seconds the card holds would put them a rounding step outside the bounds.
TEST(TimeCardCompareSteps, Issue141_LapsEndingExactlyOnTheBoundsAreShown)
{
    ResultTable table;
    const int elapsed = table.addField(QStringLiteral("ElapsedTime"), ResultTable::Float);
    constexpr int TicksPerMs = 10;
    const qint64 first = 12864434; // its seconds lie just under the bound
    const qint64 last = 12964432;  // its seconds lie just over the bound
    // The first and last rows end one tick, 0.1 ms, outside the bounds, so a filter that merely
    // widened its range by a full tick would show them and fail.
    for (const qint64 end : {first - 1, first, first + 50000, last, last + 1})
        table.setNumber(table.appendRow(), elapsed, double(end) / 1000.0 / TicksPerMs);
    // The later end is passed first: the two cars' laps can end in either order, and the filter
    // has to accept both.
    table.setFilter(CompareRangeFilter(table, last, first, TicksPerMs));
    QList<qint64> shown;
    // Rounding back to whole ticks undoes the division above, so the ends can be compared exactly.
    for (const int row : table.viewRows())
        shown.append(std::llround(table.number(row, elapsed) * 1000.0 * TicksPerMs));
    EXPECT_EQ(shown, (QList<qint64>{first, first + 50000, last}));
}

// A card of cars 12 and 5 (five laps each, car 5's ending 30 s after car 12's) over the main window's
// session database, whose lap log holds a row.
class TimeCardQueriesTest : public TimeCardFixture
{
protected:
    // The numbers the tests count on: car 12's laps end at 100 to 500 s, car 5's at 130 to 530 s,
    // ten rows in all. One of them is not green, and the lap log has one row.
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        main.show(); // the first show opens the session database
        ASSERT_TRUE(main.sessionDatabase() && main.sessionDatabase()->isOpen());
        addCar(QStringLiteral("12"), 5);
        TCompetitorInfo &five = addCar(QStringLiteral("5"), 5);
        // Entry 0, the start, keeps its time; 30000 ticks are 30 s at the one tick per ms this
        // model uses.
        for (qsizetype lap = 1; lap < five.LapList.size(); ++lap)
            five.LapList[lap].ElapsedTime += 30000;
        five.LapList[2].LapTime = 80000; // car 5's fastest lap
        five.LapList[4].TrackStatus = QStringLiteral("Y");
        main.sessionDatabase()->table(u"SessionLog").insert({{"Number", QStringLiteral("12")}, {"Laps", 1}});
        card = ShowTimeCard(main, QStringLiteral("12,5"));
        ASSERT_NE(card, nullptr);
        // Forgets what opening the card put into the dialogs, so that a test sees just its own
        // boxes and messages.
        dialogs.clear();
    }
    void TearDown() override
    {
        // The cards go while the main window and the model still exist. The list holds QPointers,
        // which read null for a window that is already gone, and deleting null does nothing.
        for (const QPointer<QWidget> &window : main.windowList(WindowRegistration::ListKind::TimeCards))
            delete window.data();
        TimeCardFixture::TearDown();
    }
    QString tableName() const { return TimeCardTableName(card->Tag); }
    bool customQueryChecked() const { return card->item(QStringLiteral("mnuCustomQuery"))->isChecked(); }
    int shownRows() const { return card->dataView()->model()->rowCount(); }
    // Runs a query as the user confirms it in the box.
    void query(const QString &text)
    {
        // Queued first, because setCustomQuery asks in a box and takes its text from this queue.
        dialogs.queueInput(text);
        card->setCustomQuery();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    // Null until SetUp has opened the card; TearDown deletes the window through the main window's
    // list.
    TfrmTimeCard *card = nullptr;
};

TEST_F(TimeCardQueriesTest, AQueryNamingTheCardReadsItsRowsAndFollowsTheRefresh)
{
    query(QStringLiteral("SELECT Car, Lap FROM ") + tableName() + QStringLiteral(" WHERE Car = '12'"));
    EXPECT_TRUE(card->showsQuery());
    EXPECT_TRUE(customQueryChecked());
    EXPECT_EQ(shownRows(), 5);

    // The lap goes into the model alone. The refresh has to write it into the card's table before
    // the query runs again, or the count would stay at 5.
    addLap(LiveCompetitors[FindCompetitor(QStringLiteral("12"))]);
    card->FormShow(TfrmTimeCard::Show::Refresh);
    EXPECT_EQ(shownRows(), 6) << "a refresh runs the query again";

    // A query may also read the session database: the single result row holds the count of the lap
    // log, 1.
    query(QStringLiteral("SELECT COUNT(*) FROM SessionLog"));
    ASSERT_EQ(shownRows(), 1);
    EXPECT_EQ(card->dataView()->model()->index(0, 0).data().toInt(), 1);

    // An empty text ends the query. The card's table now has car 12's six laps and car 5's five.
    query({});
    EXPECT_FALSE(card->showsQuery());
    EXPECT_FALSE(customQueryChecked());
    EXPECT_EQ(shownRows(), 11) << "the card's own table again";
    EXPECT_EQ(card->QueryText, QStringLiteral("SELECT * FROM ") + tableName());
}

TEST_F(TimeCardQueriesTest, LapFiltersShowTheirQueryForConfirmation)
{
    // No answer is queued, yet the grid ends up filtered: the box was confirmed with the text it
    // offered.
    card->runFilter(TimeCardFilter::GreenLaps);
    ASSERT_FALSE(dialogs.questions().isEmpty());
    EXPECT_EQ(dialogs.questions().last().defaultText,
              TimeCardFilterQuery(TimeCardFilter::GreenLaps, tableName()));
    EXPECT_EQ(shownRows(), 9) << "car 5's yellow lap left out";

    dialogs.queueInput(QStringLiteral("2"));
    card->TopLapsFilter();
    EXPECT_EQ(shownRows(), 4) << "each car's two fastest laps";

    // An answer that is no number stops before any query is run, so the four rows of the filter
    // above stay.
    for (const char *answer : {"x", ""}) {
        dialogs.clear();
        dialogs.queueInput(QLatin1String(answer));
        card->TopLapsFilter();
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Invalid Number of Laps ") + QLatin1String(answer) +
                                              QStringLiteral(". Please try again."));
        EXPECT_EQ(shownRows(), 4) << "nothing changes";
    }
}

TEST_F(TimeCardQueriesTest, AQueryThatFailsOrWouldWriteKeepsTheGridAndTheDatabase)
{
    query(QStringLiteral("SELECT Car FROM ") + tableName());
    ASSERT_EQ(shownRows(), 10);
    // One statement would delete, one names a field the log does not have and one would drop the
    // table. Each must leave the earlier query in force, which is why the grid was given ten rows
    // of a query first.
    for (const char *sql :
         {"DELETE FROM SessionLog", "SELECT Nope FROM SessionLog", "DROP TABLE SessionLog"}) {
        dialogs.clear();
        query(QLatin1String(sql));
        EXPECT_EQ(dialogs.texts().size(), 2) << sql << ": the box, then the engine's reason";
        EXPECT_TRUE(card->showsQuery()) << sql;
        EXPECT_TRUE(customQueryChecked()) << sql;
        EXPECT_EQ(shownRows(), 10) << sql;
    }
    // Counted after the loop: the one row from SetUp shows that neither the delete nor the drop
    // reached the lap log.
    EXPECT_EQ(main.sessionDatabase()->table(u"SessionLog").count(), 1);
}

TEST_F(TimeCardQueriesTest, CompareShowsEachCarsLapRunningAtTheMomentUntilTheNextRefresh)
{
    // 2:30 is 150 s. Car 12's next lap end is 200 s; car 5 has already ended a lap at 130 s, so
    // its next is 230 s. The filter then shows laps ending from 200 to 230 s.
    dialogs.queueInput(QStringLiteral("12,5,2:30"));
    card->Compare2Laps();
    EXPECT_EQ(card->CarList, (QStringList{"12", "5"}));
    // Car 12's lap ended at 200 s, car 5's at 230 s: nothing else of either car ends between.
    EXPECT_EQ(card->tableModel().rowCount(), 2);

    dialogs.clear();
    dialogs.queueInput(QStringLiteral("12"));
    dialogs.queueInput(QStringLiteral("5"));
    // An hour lies after both races, so the last laps count: 500 s for car 12 and 530 s for car 5.
    // Car 5's lap before ended at 430 s and stays out.
    dialogs.queueInput(QStringLiteral("1:00:00"));
    card->Compare2Laps();
    EXPECT_EQ(dialogs.questions().size(), 3) << "car 2 and the moment asked separately";
    EXPECT_EQ(card->tableModel().rowCount(), 2) << "after both last laps: those two";

    card->FormShow(TfrmTimeCard::Show::Refresh);
    EXPECT_EQ(card->tableModel().rowCount(), 10) << "the refresh ends the comparison";
}

TEST_F(TimeCardQueriesTest, CompareReportsWhatItCannotUseAndAddsNoCar)
{
    // Even the start entry is taken away, which leaves car 7 known but with an empty lap list.
    addCar(QStringLiteral("7"), 0).LapList.setLength(0);
    // The count is compared after the loop, because looking for the unknown car 99 must not create
    // it.
    const qsizetype cars = LiveCompetitors.size();
    const std::pair<const char *, const char *> cases[] = {
        {"99,5,2:30", "Could not find Car 99"},
        {"12,7,2:30", "Car 7 has no lap data."},
    };
    for (const auto &[answer, message] : cases) {
        dialogs.clear();
        dialogs.queueInput(QLatin1String(answer));
        card->Compare2Laps();
        EXPECT_EQ(dialogs.texts().last(), QLatin1String(message));
    }
    EXPECT_EQ(LiveCompetitors.size(), cars);

    dialogs.clear();
    // The cars are good and only the moment is not, so the card already lists both when the
    // message comes, and no range filter is set.
    dialogs.queueInput(QStringLiteral("12,5,soon"));
    card->Compare2Laps();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Could not calculate ElapsedTime:soon"));
    EXPECT_EQ(card->tableModel().rowCount(), 10) << "both cars listed, unfiltered";
}

TEST_F(TimeCardQueriesTest, TheMainWindowsCompareUnchecksLiveUpdateOnTheLastCard)
{
    // Live update is switched on first so that the compare has something to switch off; a refresh
    // would end the comparison.
    card->item(QStringLiteral("mnuLiveUpdate"))->trigger();
    ASSERT_TRUE(card->Options.liveUpdate);
    dialogs.queueInput(QStringLiteral("12,5,2:30"));
    main.DisplayTimeCard(TimeCardSender::CompareItem);
    EXPECT_FALSE(card->item(QStringLiteral("mnuLiveUpdate"))->isChecked());
    EXPECT_FALSE(card->Options.liveUpdate);
    EXPECT_EQ(card->tableModel().rowCount(), 2);
}

} // namespace
