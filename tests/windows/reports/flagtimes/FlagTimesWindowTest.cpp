/*
 * Opens the flag times window from the main menu over rows written to the session database, and
 * checks what it lists, colours, hides and saves. The rows are inserted before the window is
 * opened and refreshed. Column layouts travel through FlagTimes.dbg files, one in the data folder
 * and one beside each saved template, and the tests tell the two apart by their paths.
 */
#include "common/DataFolder.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"
#include "windows/reports/flagtimes/TfrmFlagTimes.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two flag periods of the live session and one of another, shown in the flag times window.
class FlagTimesWindowTest : public ::testing::Test
{
protected:
    FlagTimesWindowTest()
    {
        main.show();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TicksPerMs = 1;
        period("R1", "G", 1.0);
        period("R1", "Yellow", 2.0);
        period("Q1", "G", 0.5);
        // The window is opened through its menu item and then found by name; the cast gives null
        // if that fails. A constructor cannot hold a fatal assertion, so the refresh is guarded
        // here and each test asserts `window` first.
        main.menuItem(QStringLiteral("mnuFlagTimes"))->trigger();
        window = qobject_cast<TfrmFlagTimes *>(main.programWindow(QStringLiteral("frmFlagTimes")));
        if (window)
            window->item(QStringLiteral("mnuRefresh"))->trigger();
    }
    ~FlagTimesWindowTest() override { delete window; }

    void period(const char *session, const char *status, double tod)
    {
        DbTable table = main.sessionDatabase()->connection().table(u"FlagTimes");
        table.insert(table.row()
                         .set(u"SessionCode", QString::fromLatin1(session))
                         .set(u"TrackStatus", QString::fromLatin1(status))
                         .set(u"TOD", tod)
                         .set(u"GreenTime", 90000));
    }
    // Hidden columns are skipped, so a field missing from this list may still exist in the grid.
    QStringList fields() const
    {
        QStringList shown;
        for (const DataGridColumn &column : window->dataView()->columns())
            if (!column.isHidden())
                shown << column.field;
        return shown;
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmFlagTimes *window = nullptr;
};

TEST_F(FlagTimesWindowTest, ListsTheLiveSessionsPeriodsReadOnly)
{
    ASSERT_TRUE(window);
    QSqlQueryModel &table = window->table();
    // Three periods were inserted, but the one of session Q1 must not appear while the live
    // session is R1.
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(window->dataView()->cellStyle(1, DataSetFieldColumn(table, QStringLiteral("TrackStatus"))).brush,
              clYellow);
    EXPECT_EQ(window->dataView()->cellStyle(0, DataSetFieldColumn(table, QStringLiteral("GreenTime"))).text,
              u"1:30");
    // Both ways are checked: the flags offer no editing, and a direct write to the model is
    // refused as well.
    EXPECT_FALSE(table.flags(table.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table.setData(table.index(0, 2), QStringLiteral("R")));
}

TEST_F(FlagTimesWindowTest, ResetColumnsHidesTheKeysAndWritesTheLayout)
{
    ASSERT_TRUE(window);
    window->ResetColumns();
    EXPECT_FALSE(fields().contains(u"IDX"));
    EXPECT_FALSE(fields().contains(u"SessionCode"));
    EXPECT_TRUE(fields().contains(u"TrackStatus"));
    EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("FlagTimes.dbg")));
}

TEST_F(FlagTimesWindowTest, HideColumnOnlyAfterARightPressOverAColumn)
{
    ASSERT_TRUE(window);
    QAction *hide = window->item(QStringLiteral("mnuHideColumn"));
    EXPECT_FALSE(hide->isEnabled());
    // An active column of -1 means that no column was hit, so the item stays disabled; a real
    // index enables it.
    window->setActiveColumn(-1);
    EXPECT_FALSE(hide->isEnabled());
    window->setActiveColumn(2);
    ASSERT_TRUE(hide->isEnabled());
    // The field name is read before the column is hidden, so the check below goes by name and not
    // by position.
    const QString field = window->dataView()->columns()[2].field;
    hide->trigger();
    EXPECT_FALSE(fields().contains(field));
}

TEST_F(FlagTimesWindowTest, ATemplateKeepsItsLayoutBesideItAndLoadLayoutReadsTheDataFolders)
{
    ASSERT_TRUE(window);
    QTemporaryDir templates;
    const QString templateFile = templates.path() + QStringLiteral("/race.ini");
    {
        // The inner block ends the IniFile's life before the folder is examined. The layout has to
        // land in the template's own folder, not in the data folder.
        IniFile settings(templateFile);
        window->SaveSettings(settings, window->key());
    }
    EXPECT_TRUE(QFile::exists(templates.path() + QStringLiteral("/FlagTimes.dbg")));

    // The copy has one column fewer than the grid, so the drop in the column count proves that
    // mnuLoadLayout read this file and not the full layout saved beside the template.
    DataGridColumns saved = window->dataView()->columns();
    saved.removeLast();
    ASSERT_TRUE(SaveDataGridColumns(saved, DataFolder + QStringLiteral("FlagTimes.dbg")));
    window->item(QStringLiteral("mnuLoadLayout"))->trigger();
    EXPECT_EQ(window->dataView()->columns().size(), saved.size());
}

} // namespace
