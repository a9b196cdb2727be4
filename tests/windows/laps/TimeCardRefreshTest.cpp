/*
 * Checks how a time card fills its table from the model: which cars a refresh takes, which rows it
 * adds or leaves, and how edits, a cleared session and section names reach the card. Each test
 * builds cars in the live model, refreshes the card and reads its table directly. The table's own
 * row count and that of tableModel() are compared side by side, since a filter hides rows from the
 * view without removing them. Later refreshes write into the same table, so rows of earlier ones
 * stay unless the session is cleared.
 */
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/LapEdits.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/TfrmTimeCard.h"
#include "windows/laps/TimeCardFixture.h"

namespace {

// A card of the main window over the small model of the fixture.
class TimeCardRefreshTest : public TimeCardFixture
{
protected:
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        // With the -1 a new card starts with, a refresh would do nothing; giving it another Tag
        // lets the tests fill the table.
        card.Tag = 1;
    }
    const ResultTable &cardTable() { return card.TimeCardTable(); }
    // Finds a lap by car and elapsed seconds together, as neither is unique alone. The fixture
    // ends lap n at n times 100 s, so 100.0 is lap 1.
    int cardRow(const QString &car, double elapsedSeconds)
    {
        return cardTable().locate(cardTable().fieldIndexes(u"Car;ElapsedTime"), {car, elapsedSeconds});
    }
    QString cardText(int row, const char *field)
    {
        return cardTable().text(row, cardTable().fieldIndex(QString::fromLatin1(field)));
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmTimeCard card{main};
};

} // namespace

TEST_F(TimeCardRefreshTest, TheStartInstanceBuildsAndWritesNothing)
{
    addCar(QStringLiteral("12"), 2);
    // Puts the start instance's mark back, which makes both calls below return without fields,
    // cars or a Refreshing flag left set.
    card.Tag = -1;
    card.FormShow(TfrmTimeCard::Show::Refresh);
    card.RefreshTimeCard(QStringLiteral("12"));
    EXPECT_EQ(cardTable().fieldCount(), 0);
    EXPECT_TRUE(card.CarList.isEmpty());
    EXPECT_FALSE(card.Refreshing);
}

TEST_F(TimeCardRefreshTest, ACarTextRefreshesEveryCarInItAndTheRefreshCommandThemAgain)
{
    addCar(QStringLiteral("12"), 2);
    addCar(QStringLiteral("7"), 3);
    card.RefreshTimeCard(QStringLiteral("12, 7"));
    EXPECT_EQ(card.CarList, (QStringList{"12", "7"}));
    EXPECT_EQ(cardTable().rowCount(), 5);
    EXPECT_EQ(card.tableModel().rowCount(), 5);
    EXPECT_FALSE(card.Options.showAll);
    EXPECT_TRUE(card.windowTitle().contains(QLatin1String(" 12 ")));

    card.FormShow(TfrmTimeCard::Show::Refresh);
    EXPECT_EQ(cardTable().rowCount(), 5);
    EXPECT_TRUE(card.windowTitle().startsWith(QLatin1String("Time Card for:  12  7 [")));
}

TEST_F(TimeCardRefreshTest, AnEveryCarRefreshSkipsPitCodesAndEmptyNumbers)
{
    addCar(QStringLiteral("12"), 2);
    addCar(QStringLiteral("P1"), 2);
    addCar(QString(), 2);
    // An empty text asks for every car. Of the three added, "P1" counts as a pit code and the
    // third has no number, so two rows of car 12 are left.
    card.RefreshTimeCard({});
    EXPECT_TRUE(card.Options.showAll);
    EXPECT_EQ(card.CarList, QStringList{"12"});
    EXPECT_EQ(cardTable().rowCount(), 2);
    EXPECT_TRUE(card.windowTitle().startsWith(QLatin1String("Time Card for all cars [")));
}

TEST_F(TimeCardRefreshTest, SummaryRowsOnlyForASingleCar)
{
    addCar(QStringLiteral("12"), 2);
    addCar(QStringLiteral("7"), 2);
    card.Options.includeSessionSummary = true;
    card.RefreshTimeCard(QStringLiteral("12"));
    EXPECT_EQ(cardTable().rowCount(), 2 + 2); // no leader: "BTL" and "VsTL"
    // Adds car 7's two laps and no summary of its own, as the card now has two cars; car 12's laps
    // and summary rows stay, making six.
    card.RefreshTimeCard(QStringLiteral("7"));
    EXPECT_EQ(cardTable().rowCount(), 2 + 2 + 2);
}

TEST_F(TimeCardRefreshTest, ExcludedTowLapsStayInTheTable)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 3);
    car.LapList[2].TowLap = true;
    card.Options.excludeTowLaps = true;
    card.RefreshTimeCard(QStringLiteral("12"));
    // The tow lap is written but filtered: three rows in the table, two in the view. Switching the
    // option off can therefore show it again.
    EXPECT_EQ(cardTable().rowCount(), 3);
    EXPECT_EQ(card.tableModel().rowCount(), 2);
    card.Options.excludeTowLaps = false;
    card.RefreshTimeCard(QStringLiteral("12"));
    EXPECT_EQ(card.tableModel().rowCount(), 3);
}

TEST_F(TimeCardRefreshTest, EditedLapsAreWrittenAgainByTheNextLiveRefresh)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 3);
    card.RefreshTimeCard(QStringLiteral("12"));
    car.LapList[1].LapStatus = QStringLiteral("INVALIDATED");
    // A pass for new laps goes back no further than the last lap written, lap 3. The edit of lap 1
    // is therefore not seen and its status stays "T".
    card.RefreshTimeCard(QStringLiteral("12"), TimeCardPass::NewLaps);
    EXPECT_EQ(cardText(cardRow(QStringLiteral("12"), 100.0), "Status"), "T");

    // The display pass turns this flag into a LapEdits change and clears it. The card hears of the
    // change, so the same call as before now writes lap 1 again, with "I" for INVALIDATED.
    LapsEdited = true;
    DisplayPass pass;
    ASSERT_TRUE(pass.run({}));
    EXPECT_TRUE(pass.lastPassChanges() & DisplayChange::LapEdits);
    EXPECT_FALSE(LapsEdited);
    card.RefreshTimeCard(QStringLiteral("12"), TimeCardPass::NewLaps);
    EXPECT_EQ(cardText(cardRow(QStringLiteral("12"), 100.0), "Status"), "I");
}

// Issue 183: no refresh deletes a row, so a card kept the last session's laps after New Session, and added
// a restored session's to them. The clearing drops them; the card stays on its cars and shows the laps of
// the session read.
TEST_F(TimeCardRefreshTest, ASessionClearedOrReadAnewLeavesOnlyItsLaps_Issue183)
{
    addCar(QStringLiteral("12"), 3);
    card.show();
    card.RefreshTimeCard(QStringLiteral("12"));
    ASSERT_EQ(card.tableModel().rowCount(), 3);

    // The model is emptied before the notice goes out, because the card answers the notice by
    // filling itself from the model; the other way round it would take up the three old laps
    // again.
    ClearSessionModel();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    EXPECT_EQ(card.tableModel().rowCount(), 0);
    EXPECT_EQ(card.CarList, QStringList{"12"});

    // A session of one lap restored: the model holds it when the windows hear of the clearing.
    addCar(QStringLiteral("12"), 1);
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    EXPECT_EQ(card.tableModel().rowCount(), 1);
}

TEST_F(TimeCardRefreshTest, SectionColumnsTakeTheirAlternateNames)
{
    Track.SectionList[0].Alias = QStringLiteral("Turn 1");
    card.FormShow(TfrmTimeCard::Show::Shown);
    // Column 13 is the first section: thirteen fixed fields, numbered from 0, come before it. An
    // alias alone changes nothing until the option is on.
    EXPECT_EQ(card.dataView()->columns().value(13).title, "S1");
    UseAlternateSectionNames = true;
    card.FormShow(TfrmTimeCard::Show::Shown);
    // The option is a global, so it is reset before the checks and cannot carry over into another
    // test. The field stays "S1", as only the title changes.
    UseAlternateSectionNames = false;
    EXPECT_EQ(card.dataView()->columns().value(13).field, "S1");
    EXPECT_EQ(card.dataView()->columns().value(13).title, "Turn 1");
}
