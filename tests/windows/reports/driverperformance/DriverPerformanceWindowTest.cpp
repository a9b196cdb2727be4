/*
 * Runs the driver performance report on two cars whose laps sit in the live session and whose
 * drivers sit in the session database. The fixture fills both stores and the rating file first,
 * then creates the report and refreshes it, so that each test starts with rows in the grid. The
 * tests act through the report's own methods and menu items, and read back the cell texts, menu
 * captions and column titles. Prompts are answered from a queue of scripted replies that has to be
 * filled before the call that asks.
 */
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"
#include "windows/reports/driverperformance/TfrmDriverPerformance.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Cars 7 and 8 of the live session, each with one driver and three timed laps; Ann is rated "Pro-Am".
class DriverPerformanceWindowTest : public ::testing::Test
{
protected:
    // The order matters: the main window comes first because car() writes to its database, and the
    // cars and the rating file come before the refresh that shows them.
    DriverPerformanceWindowTest()
    {
        main.show();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        car("7", "Ann", 90000);
        car("8", "Bob", 80000);
        SelectDisplayView();
        // Without the main window's driver file the report reads the classification file of the data folder.
        IniFile(DataFolder + QStringLiteral("DriverClass.txt"))
            .writeString(QStringLiteral("Driver Classification"), QStringLiteral("Ann"), QStringLiteral("Pro-Am"));
        // The report has no menu item: it is made here as start-up makes it.
        window = new TfrmDriverPerformance(main);
        CreateAnalysisWindow(main, window);
        window->show();
        window->item(QStringLiteral("mnuRefresh"))->trigger();
    }
    // The window is deleted in the destructor's body, so it is gone before `main` and the other
    // members are destroyed.
    ~DriverPerformanceWindowTest() override { delete window; }

    // Adds one car to both places: its laps to LiveCompetitors and its driver to the Stints table.
    // Both names come from the same `driver` argument, so they agree.
    void car(const char *number, const char *driver, qint64 best)
    {
        TCompetitorInfo competitor;
        competitor.Number = QString::fromLatin1(number);
        for (int lap = 1; lap <= 3; ++lap) {
            TLapTimes record;
            record.Lap = lap;
            // Laps get slower by a second each. With `best` 90000 they are 91000, 92000 and 93000
            // ms, so the fastest time shown is 91.000 and not 90.000.
            record.LapTime = best + lap * 1000;
            record.Driver = QString::fromLatin1(driver);
            record.TrackStatus = QStringLiteral("G");
            // The list is indexed by lap number, so it needs one entry more than the laps driven;
            // entry 0 stays a default record.
            competitor.LapList.setLength(lap + 1);
            competitor.LapList[lap] = record;
        }
        competitor.Laps = 3;
        // The time order is built from the finished lap list, so it has to follow the loop, and
        // the car is appended only once both are complete.
        competitor.TimeOrder.rebuild(competitor.LapList);
        LiveCompetitors.append(competitor);
        DbTable stints = main.sessionDatabase()->connection().table(u"Stints");
        stints.insert(stints.row()
                          .set(u"SessionCode", QStringLiteral("R1"))
                          .set(u"Number", competitor.Number)
                          .set(u"DriverName", QString::fromLatin1(driver)));
    }

    // Column texts of a field down the grid.
    QStringList shown(const char *field) const
    {
        // The column is looked up by field name on every call, so the tests do not depend on where
        // the report places its columns.
        const DataGridColumns &columns = window->dataView()->columns();
        int column = 0;
        while (column < columns.size() && columns[column].field != QLatin1String(field))
            ++column;
        QStringList texts;
        for (int record = 0; record < window->dataView()->model()->rowCount(); ++record)
            texts << window->dataView()->cellStyle(record, column).text;
        return texts;
    }

    // Members are built from top to bottom: the settings folder and the scripted dialogs are in
    // place before the main window starts, and outlive it.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmDriverPerformance *window = nullptr;
};

TEST_F(DriverPerformanceWindowTest, SortingATitleTwiceReversesAndPlacesCountDownTheGrid)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(shown("Driver"), (QStringList{"Ann", "Bob"}));
    // The first sort on a title is ascending: Bob's 81.000 comes before Ann's 91.000. The second
    // call on the same title turns the rows round, while P still reads 1, 2 because it numbers the
    // rows and not the times.
    window->SelectIndex(QStringLiteral("FastTime"));
    EXPECT_EQ(shown("Driver"), (QStringList{"Bob", "Ann"}));
    EXPECT_EQ(shown("P"), (QStringList{"1", "2"}));
    window->SelectIndex(QStringLiteral("FastTime"));
    EXPECT_EQ(shown("Driver"), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(shown("P"), (QStringList{"1", "2"}));
    // ShowMinutes is a global, so its value is kept and put back for later tests. The grid is not
    // refreshed between the two checks: the same 91000 ms reads 1:31.000 or 91.000 depending on
    // the setting when the cell is asked for.
    const bool minutes = ShowMinutes;
    ShowMinutes = true;
    EXPECT_EQ(shown("FastTime"), (QStringList{"1:31.000", "1:21.000"}));
    ShowMinutes = false;
    EXPECT_EQ(shown("FastTime"), (QStringList{"91.000", "81.000"}));
    ShowMinutes = minutes;
}

TEST_F(DriverPerformanceWindowTest, EveryRatingGetsItsItemAnUnratedDriverTheEmptyOne)
{
    ASSERT_TRUE(window);
    const QMenu *ratings = window->findChild<QMenu *>(QStringLiteral("mnuRatings"));
    ASSERT_TRUE(ratings);
    QStringList captions;
    for (const QAction *rating : ratings->actions())
        captions << rating->text();
    EXPECT_EQ(captions, (QStringList{"All", "Pro-Am", ""}));
    // The hyphen of the rating becomes an underscore in the item's object name, while the caption
    // keeps "Pro-Am".
    EXPECT_TRUE(ratings->findChild<QAction *>(QStringLiteral("mnuPro_Am")));
}

TEST_F(DriverPerformanceWindowTest, TypedCarsAreTakenAsTheyStand)
{
    ASSERT_TRUE(window);
    window->item(QStringLiteral("mnuShowAll"))->setChecked(false);
    dialogs.queueInput(QStringLiteral("CLASS=GT"));
    window->UpdateCarList();
    EXPECT_TRUE(window->carList().contains(u"CLASS=GT"));
}

TEST_F(DriverPerformanceWindowTest, ABadLapsAnswerKeepsTheRemainingCount)
{
    ASSERT_TRUE(window);
    // Replies are used in the order queued: "25%" goes to the first count and is stored as the
    // fraction 0.25, "many" goes to the second, is no number and leaves its 10. The titles follow
    // from the stored values.
    dialogs.queueInput(QStringLiteral("25%"));
    dialogs.queueInput(QStringLiteral("many"));
    window->SetLapsToCompare();
    EXPECT_DOUBLE_EQ(window->CountA, 0.25);
    EXPECT_DOUBLE_EQ(window->CountB, 10);
    const DataGridColumns &columns = window->dataView()->columns();
    QStringList titles;
    for (const DataGridColumn &column : columns)
        titles << column.title;
    EXPECT_TRUE(titles.contains(u"Top 25%"));
    EXPECT_TRUE(titles.contains(u"Top 10"));
}

} // namespace
