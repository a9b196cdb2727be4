#include "StintFixture.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"
#include "windows/strategy/TfrmStintReport.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Car 7 with three stints in a race whose session database is open; the report lists every car.
class StintReportWindowTest : public ::testing::Test
{
protected:
    StintReportWindowTest()
        : scope(dialogs)
    {
        main.show();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TicksPerMs = 1;
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.Class = QStringLiteral("GT");
        car.Stints = {stint("A", 1, 9, 60, 590), stint("B", 11, 19, 640, 1190),
                      stint("C", 21, 30, 1240, 1800)};
        LiveCompetitors.append(car);
    }
    // A stint of car 7 in session "R1".
    static TStint stint(const char *driver, qint32 startLap, qint32 endLap, qint32 startSeconds,
                        qint32 endSeconds)
    {
        TStint made = TestStint(driver, startLap, endLap, startSeconds, endSeconds);
        made.SessionCode = QStringLiteral("R1");
        made.Number = QStringLiteral("7");
        return made;
    }
    // Shown as a layout shows it: its menu item stays hidden.
    TfrmStintReport *open()
    {
        ShowPopUpWindow(main, QStringLiteral("frmStintReport"));
        auto *window = qobject_cast<TfrmStintReport *>(main.programWindow(QStringLiteral("frmStintReport")));
        if (window)
            window->item(QStringLiteral("mnuIncludeAllCars"))->trigger();
        return window;
    }
    // Makes the row of the stint starting on that lap the current one.
    static void select(TfrmStintReport &window, int startLap)
    {
        const ResultTable &table = window.table();
        for (int record = 0; record < window.tableModel().rowCount(); ++record)
            if (table.integer(window.tableModel().tableRow(record), table.fieldIndex(u"Lap_IN")) == startLap)
                window.dataView()->setCurrentIndex(window.dataView()->model()->index(record, 0));
    }
    // The session's Stints rows as "driver laps" in the order of the car's list.
    QStringList savedStints()
    {
        DbTable rows = main.sessionDatabase()->connection().table(u"Stints");
        QStringList saved;
        if (rows.count() != LiveCompetitors[0].Stints.size())
            saved << QStringLiteral("%1 rows").arg(rows.count());
        for (const TStint &stint : LiveCompetitors[0].Stints) {
            const qint64 row = rows.locate(u"SessionCode;Number;StartLap",
                                           {QStringLiteral("R1"), QStringLiteral("7"), stint.StartLap});
            saved << (row > 0 ? rows.read(row).value(u"DriverName").toString() : QStringLiteral("missing"));
        }
        return saved;
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope;
    TfrmMain main;
};

// Issue 161: start-up hides and disables "Stint Report", as it does the other items it hides; a layout that
// names the window still shows it.
TEST_F(StintReportWindowTest, ItsItemIsHiddenAtStartUpAndALayoutShowsIt_Issue161)
{
    const QAction *item = main.menuItem(QStringLiteral("mnuStintReport"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(item->isEnabled());

    // The program makes its windows at start-up, hidden.
    ShowPopUpWindow(main, QStringLiteral("frmStintReport"));
    QWidget *window = main.programWindow(QStringLiteral("frmStintReport"));
    ASSERT_TRUE(window);
    window->hide();
    const QString layout = folder.path() + QStringLiteral("/stints.ini");
    {
        IniFile file(layout, IniFile::Mode::InMemory);
        file.writeBool(QStringLiteral("frmStintReport"), QStringLiteral("Visible"), true);
        ASSERT_TRUE(file.flush());
    }
    dialogs.queueFile(layout);
    main.LoadTemplate(nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(StintReportWindowTest, EditsInsertsAndDeletesKeepTheStintsTableInStep)
{
    TfrmStintReport *window = open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->table().rowCount(), 3);

    select(*window, 11);
    for (const char *answer : {"11", "", "Dana", "19", ""})
        dialogs.queueInput(QString::fromLatin1(answer));
    window->EditStintDialog();
    EXPECT_EQ(LiveCompetitors[0].Stints[1].DriverName, u"Dana");
    EXPECT_EQ(LiveCompetitors[0].Stints[1].StartTime, 640000) << "an empty answer keeps the time";
    EXPECT_EQ(savedStints(), (QStringList{"A", "Dana", "C"}));

    select(*window, 21);
    for (const char *answer : {"25", "", "Eve", "30", ""})
        dialogs.queueInput(QString::fromLatin1(answer));
    window->InsertStint();
    ASSERT_EQ(LiveCompetitors[0].Stints.size(), 4);
    EXPECT_EQ(LiveCompetitors[0].Stints[2].EndLap, 24);
    EXPECT_EQ(savedStints(), (QStringList{"A", "Dana", "C", "Eve"}));
    EXPECT_EQ(window->table().rowCount(), 4);

    select(*window, 11);
    dialogs.queueButton(Dialogs::Button::Yes);
    window->DeleteStint();
    ASSERT_EQ(LiveCompetitors[0].Stints.size(), 3);
    EXPECT_EQ(LiveCompetitors[0].Stints[0].EndLap, 19);
    EXPECT_EQ(savedStints(), (QStringList{"Dana", "C", "Eve"}));

    select(*window, 21);
    dialogs.queueButton(Dialogs::Button::No);
    window->DeleteStint();
    EXPECT_EQ(LiveCompetitors[0].Stints.size(), 3);
    EXPECT_EQ(savedStints(), (QStringList{"Dana", "C", "Eve"}));
}

// Issue 183: a report writes nothing while the session has no cars, so a cleared session's rows went only
// with the next session's first car. They go with the clearing, the columns stay, and a session read in
// its place shows at once.
TEST_F(StintReportWindowTest, ASessionClearedEmptiesTheReportAtOnce_Issue183)
{
    TfrmStintReport *window = open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->tableModel().rowCount(), 3);
    const int columns = window->tableModel().columnCount();

    ClearSessionModel();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    EXPECT_EQ(window->tableModel().rowCount(), 0);
    EXPECT_EQ(window->tableModel().columnCount(), columns);
    window->refreshNow();
    EXPECT_EQ(window->tableModel().rowCount(), 0);

    // A session of one stint restored: the model holds it when the windows hear of the clearing.
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Class = QStringLiteral("GT");
    car.Stints = {stint("A", 1, 9, 60, 590)};
    LiveCompetitors.append(car);
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    EXPECT_EQ(window->tableModel().rowCount(), 1);
}

} // namespace

namespace {

// A refill keeps the row the user went back to when it lies ten or more rows above the last; otherwise
// the last row becomes the current one.
TEST_F(StintReportWindowTest, ARefillKeepsARowWellAboveTheEnd)
{
    DynArray<TStint> stints;
    for (int k = 0; k < 12; ++k)
        stints.append(stint("A", k * 10 + 1, k * 10 + 9, k * 600 + 60, k * 600 + 590));
    LiveCompetitors[0].Stints = stints;
    TfrmStintReport *window = open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->table().rowCount(), 12);
    const auto currentLap = [window] {
        const int row = window->tableModel().tableRow(window->dataView()->currentIndex().row());
        return window->table().integer(row, window->table().fieldIndex(u"Lap_IN"));
    };
    EXPECT_EQ(currentLap(), 111) << "the last row";
    select(*window, 11);
    window->refreshNow();
    EXPECT_EQ(currentLap(), 11);
    select(*window, 21);
    window->refreshNow();
    EXPECT_EQ(currentLap(), 111) << "nine rows above the last";
}

} // namespace
