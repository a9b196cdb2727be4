/*
 * Drives the database tab through its handlers, as a user would by choosing a table, a row, a file
 * or a typed query. A restore started by SelectSession advances in turns of the event loop, so a
 * test can look at the tab, or abort, before any step has run. Results are read from the session
 * database, the live model globals and the recorded dialogs. These globals outlive a test, so a
 * test that leaves one set puts it back.
 */
#include "setup/editor/DatabaseTab.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowDataFolder.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The editor over a started main window with its session database, which holds two sessions of R1 and
// Q1 with a car each; the boxes are scripted.
class DatabaseTabTest : public ::testing::Test
{
protected:
    // The main form is shown before the editor is built on it, and the hooks are replaced before
    // any test acts. R1 starts at 200.5 and Q1 at 100.5, which makes R1 the newest session. The
    // cars are numbered by session code plus 7, so Q17 or R17 in the live list tells which session
    // was restored.
    DatabaseTabTest()
    {
        m_main->FormShow();
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>(true));
        SessionDataCommands::Hooks &hooks = m_main->sessionDataCommands()->hooks();
        // Counts the calls, so that a test can check the input is resumed exactly once.
        hooks.resumeInput = [this] { ++m_resumed; };
        hooks.afterRestore = {};
        database()
            .table(u"SessionInfo")
            .insert({{"SessionCode", QStringLiteral("Q1")}, {"StartDateTime", 100.5}});
        database()
            .table(u"SessionInfo")
            .insert({{"SessionCode", QStringLiteral("R1")}, {"StartDateTime", 200.5}});
        for (const char *code : {"Q1", "R1"})
            database()
                .table(u"Competitors")
                .insert({{"SessionCode", QString::fromLatin1(code)},
                         {"Number", QString(QString::fromLatin1(code) + u'7')}});
        database().connection().commit();
    }

    SessionDatabase &database() const { return *m_main->sessionDatabase(); }
    DatabaseTab &tab() const { return m_setup->database(); }
    // Calls the handlers directly instead of relying on signals: the tab is shown first, then the
    // name is chosen, then the change is handled.
    void show(const QString &table)
    {
        tab().tabDatabaseShow();
        tab().cbxTables->setCurrentText(table);
        tab().cbxTablesChange();
    }
    // Turns of the event loop until the restore ends.
    void finishRestore()
    {
        // The limit on turns keeps a restore that never ends from hanging the run; the checks
        // after it then fail instead.
        for (int turn = 0; turn < 100000 && tab().restoreRunning(); ++turn)
            QApplication::processEvents();
    }
    QStringList numbers() const
    {
        QStringList list;
        for (const TCompetitorInfo &car : LiveCompetitors)
            list.append(car.Number);
        return list;
    }
    // File dialogs are recorded in the same list as message boxes, so only the questions of the
    // message kind are kept.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Question &question : m_dialogs.questions())
            if (question.kind == ScriptedDialogs::Kind::Message)
                texts.append(question.text);
        return texts;
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the data folder and the scripted dialogs are in place before the main window and
    // outlast it, and the editor goes before the main window it refers to.
    MainWindowDataFolder m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmSetup> m_setup;
    int m_resumed = 0;
};

TEST_F(DatabaseTabTest, ACancelledDialogRestoresNothingAndResumesTheInput)
{
    const QString file = database().fileName();
    // No file name stands for a cancelled dialog. The input must be resumed all the same, and the
    // open database must stay as it was.
    m_dialogs.queueFile(std::nullopt);
    tab().btnSelectDatabaseClick();
    EXPECT_EQ(m_resumed, 1);
    EXPECT_EQ(tab().btnSelectDatabase->text(), QStringLiteral("Restore Session"));
    EXPECT_EQ(database().fileName(), file);
    EXPECT_EQ(m_dialogs.questions().first().file.title, QStringLiteral("Open Session to load"));
    EXPECT_EQ(m_dialogs.questions().first().file.folder, SessionFolder);
}

TEST_F(DatabaseTabTest, AFileThatIsNoSessionDatabaseKeepsTheOneHeld)
{
    const QString file = database().fileName();
    const QString other = DataFolder + QStringLiteral("notes.abs");
    QFile text(other);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words");
    // Closing writes the buffered words to disk before the tab opens the file.
    text.close();
    m_dialogs.queueFile(other);
    tab().btnSelectDatabaseClick();
    EXPECT_EQ(database().fileName(), file);
    EXPECT_TRUE(database().isOpen());
    EXPECT_EQ(tab().btnSelectDatabase->text(), QStringLiteral("Restore Session"));
    EXPECT_EQ(m_resumed, 1);
}

TEST_F(DatabaseTabTest, SelectSessionRestoresTheRowsSessionOrTheNewestAndWaitsForARunningRestore)
{
    show(QStringLiteral("SessionInfo"));
    QTableView *grid = tab().dbgSelectedTable;
    // The first row (Q1), then a row whose start is null: the newest session (R1).
    grid->setCurrentIndex(tab().selectedTable()->index(0, 0));
    tab().SelectSession();
    EXPECT_EQ(tab().btnSelectDatabase->text(), QStringLiteral("Abort Restore."));
    // No turn of the event loop has passed since the first call, so its restore is still running.
    // The second call must only show the message and leave the restore of Q1 to finish.
    tab().SelectSession();
    EXPECT_EQ(messages().last(),
              QStringLiteral("Please abort current restore before selecting a different session."));
    finishRestore();
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("Q17")});
    EXPECT_EQ(tab().btnSelectDatabase->text(), QStringLiteral("Restore Session"));

    // P1 has no start time. It is the third row, hence index 2 below, and selecting it must fall
    // back to R1.
    database().table(u"SessionInfo").insert({{"SessionCode", QStringLiteral("P1")}});
    database().connection().commit();
    show(QStringLiteral("SessionInfo"));
    tab().dbgSelectedTable->setCurrentIndex(tab().selectedTable()->index(2, 0));
    tab().SelectSession();
    finishRestore();
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
    // Q17 was still live from the first restore, so a list holding R17 alone shows that it was
    // cleared.
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("R17")}) << "the competitor list is emptied first";
}

TEST_F(DatabaseTabTest, AbortStopsTheRestoreAtOnce)
{
    show(QStringLiteral("SessionInfo"));
    tab().SelectSession();
    ASSERT_TRUE(tab().restoreRunning());
    // The same button that opens a file aborts while a restore is running. No events were
    // processed in between, so the live list must still be empty.
    tab().btnSelectDatabaseClick();
    EXPECT_FALSE(tab().restoreRunning());
    // The flag is still set after the abort. It is a global, so the last line of the test clears
    // it for the tests that follow.
    EXPECT_TRUE(RestoreFromSetup);
    EXPECT_EQ(tab().btnSelectDatabase->text(), QStringLiteral("Restore Session"));
    EXPECT_TRUE(LiveCompetitors.isEmpty()) << "no step ran before the abort";
    RestoreFromSetup = false;
}

TEST_F(DatabaseTabTest, SelectSessionIsOfferedOnlyOverTheSessionInfoTable)
{
    // Page and table must both fit: SessionInfo is offered on page 0 but not on page 1.
    const struct
    {
        int page;
        const char *table;
        bool offered;
    } cases[] = {{0, "SessionInfo", true}, {0, "Competitors", false}, {1, "SessionInfo", false}};
    for (const auto &c : cases) {
        show(QLatin1String(c.table));
        tab().pgDatabaseTables->setCurrentIndex(c.page);
        // The popup handler decides whether the entry is visible, so it has to run after the table
        // and the page are set.
        tab().ppmDatabasePopup();
        EXPECT_EQ(tab().mnuSelectSession->isVisible(), c.offered) << c.table << c.page;
    }
    // The last case left SessionInfo chosen, and an unknown name must not replace it.
    show(QStringLiteral("Stints2"));
    EXPECT_EQ(tab().selectedTable()->tableName(), QStringLiteral("SessionInfo"))
        << "an unknown name shows nothing new";
}

TEST_F(DatabaseTabTest, TypedQueriesOpenOrExecuteOnceEach)
{
    // Taken once for the whole loop, so the tab has to fill this same model for each query.
    QSqlQueryModel &rows = *tab().customQuery();
    // The case of the first word counts: "select" leaves no rows and no message, while "SELECT"
    // fills the two cars. The two broken statements have different messages, one for a query that
    // is opened and one for a statement that is executed.
    const struct
    {
        const char *sql;
        int rows;
        const char *message;
    } cases[] = {{"select * from Competitors", 0, nullptr},
                 {"SELECT * FROM Competitors", 2, nullptr},
                 {"SELECT FROM WHERE", 0, "Error opening SQL Query. Please confirm Query."},
                 {"UPDATE Nothing SET x = 1", 0, "Error executing SQL Query. Please confirm Query."}};
    for (const auto &c : cases) {
        // Drops the boxes of the case before, so messages() holds only what this query caused.
        m_dialogs.clear();
        tab().edtCustomQuery->setText(QLatin1String(c.sql));
        tab().UpdateCustomQuery(CustomQuery::Trigger::Enter);
        EXPECT_EQ(rows.rowCount(), c.rows) << c.sql;
        EXPECT_EQ(messages(), c.message ? QStringList{QLatin1String(c.message)} : QStringList()) << c.sql;
    }

    // A statement that adds a row: Enter and then leaving the edit add it once.
    tab().edtCustomQuery->setText(
        QStringLiteral("INSERT INTO Competitors (SessionCode, Number) VALUES ('R1', '99')"));
    tab().UpdateCustomQuery(CustomQuery::Trigger::Enter);
    tab().UpdateCustomQuery(CustomQuery::Trigger::Leave);
    tab().edtCustomQuery->setText(QStringLiteral("DELETE FROM Competitors WHERE Number = 'Q17'"));
    tab().UpdateCustomQuery(CustomQuery::Trigger::Leave);
    // Two cars, plus 99, less Q17 gives 2. An insert run twice, or a delete not run on leaving the
    // edit, would give 3.
    EXPECT_EQ(database().table(u"Competitors").count(), 2);
}

TEST_F(DatabaseTabTest, MergeRefusesTheOpenFileItself)
{
    // The database's own file is offered for the merge. The count of 2 below shows that its rows
    // were not doubled.
    m_dialogs.queueFile(database().fileName());
    tab().MergeSessions();
    EXPECT_TRUE(messages().last().contains(QStringLiteral("cannot be merged into itself")));
    EXPECT_EQ(database().table(u"Competitors").count(), 2);
}

} // namespace
