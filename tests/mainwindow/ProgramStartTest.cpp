/*
 * Takes the program through start, display tick and shutdown in a temporary folder tree, with
 * dialogs answered from a queue filled beforehand. Some tests let ProgramRun decide whether
 * startup is allowed and create the registered windows; others build a TfrmMain alone and call
 * registerVersion before showing it and, where needed, closing it. Results are read from the model
 * globals, the ini files, the session database and the text log on disk. The globals are shared by
 * the whole process, so the fixture resets them around each test.
 */
#include "common/DataFolder.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputPass.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/ProgramTextLog.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/ProgramTree.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// ProgramTree supplies the temporary folder and the helpers that write files into it; as a base
// class it exists before the fixture's own members and outlives them.
class ProgramStartTest : public ::testing::Test, protected ProgramTree
{
protected:
    ProgramStartTest() { ResetModelGlobals(); }
    ~ProgramStartTest() override
    {
        // Values loaded from a test's ini file, such as LapsToAverage=5, live in globals and would
        // otherwise still be set when the next test starts.
        ResetModelGlobals();
        ResetModelSettings();
    }

    // A program file in the given folder of the temporary tree, with the user's folders beside it.
    ProgramEnvironment environment(const QString &folder, const QString &version = QStringLiteral("2.0.0.1"))
    {
        // The program file is called pellumo, so the settings file the tests write beside it is
        // pellumo.ini in the same folder. Tests that check the version in the ini file or the log
        // rely on the default version above.
        return programEnvironment(folder + QStringLiteral("/pellumo"), "program",
                                  TfrmMain::applicationTitle(), version);
    }

    // Declared before m_scope, which refers to it; the scope is therefore ended first, while the
    // dialogs still exist.
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
};

// Counts the rows left in the SessionLog table of a closed run's database. It returns -1 when the
// file cannot be opened or the table cannot be read, so a failure is not mistaken for an empty
// table, which gives 0.
int sessionLogRows(const QString &fileName)
{
    int rows = -1;
    {
        // A connection name of its own keeps this reader apart from the default connection. The
        // inner block ends the life of db and query before removeDatabase, which requires that
        // nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(fileName);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM SessionLog"), db);
            if (query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

} // namespace

TEST_F(ProgramStartTest, EveryWindowOnceInItsOrderTheConfigurationEditorLast)
{
    const QList<WindowRegistration> &windows = ProgramWindows();
    // An assertion that ends the test, because the lines below index up to 39.
    ASSERT_EQ(windows.size(), 40);
    EXPECT_EQ(windows[0].key, QStringLiteral("frmMain"));
    EXPECT_EQ(windows[34].key, QStringLiteral("frmSetup"));
    // The analysis maps and the primary map are made by their first use.
    EXPECT_EQ(windows[35].key, QStringLiteral("BestLap"));
    EXPECT_EQ(windows[37].key, QStringLiteral("BestRollingLap"));
    EXPECT_EQ(windows[38].key, QStringLiteral("frmCarTracker"));
    EXPECT_EQ(windows[39].key, QStringLiteral("frmCustomWindow"));
    // Covers the five entries 35 to 39, including number 36, which is not named above. The 35
    // entries before them are the number of windows an allowed startup creates.
    for (qsizetype i = 35; i < windows.size(); ++i)
        EXPECT_EQ(windows[i].creation, WindowRegistration::Creation::OnDemand)
            << windows[i].key.toStdString();
    EXPECT_EQ(FindWindowRegistration(QStringLiteral("F7"))->className, QStringLiteral("TF7"));
    EXPECT_EQ(FindWindowRegistration(QStringLiteral("F7"))->shortcut, QKeySequence(Qt::Key_F7));
}

TEST_F(ProgramStartTest, StartupNotAllowedMakesThreeWindowsAndRunsNoLoop)
{
    // An older installed copy the user lets this one replace: the new copy is launched and this one ends.
    const ProgramEnvironment env = environment(QStringLiteral("download"));
    IniFile registry(env.registryFileName());
    // The section is named after the older version. file() writes the old copy and returns its
    // path, so the recorded location leads to a file that exists.
    registry.writeString(QStringLiteral("1.0.0.0"), QStringLiteral("FileLocation"),
                         file(QStringLiteral("installed/pellumo"), "old program"));
    // Queued before ProgramRun is constructed, since the question is asked during construction.
    m_dialogs.queueButton(Dialogs::Button::Yes);
    {
        ProgramRun run(env);
        EXPECT_FALSE(run.startupAllowed());
        EXPECT_EQ(run.created(), (QStringList{QStringLiteral("frmMain"), QStringLiteral("frmAlert"),
                                              QStringLiteral("frmOdranModule")}));
        EXPECT_NE(run.window(QStringLiteral("frmAlert")), nullptr);
    }
    // The same through the program block, with a newer download: it returns at once, without a message loop.
    m_dialogs.queueButton(Dialogs::Button::Yes);
    EXPECT_EQ(ProgramMain(environment(QStringLiteral("download2"), QStringLiteral("3.0.0.0"))), 0);
}

TEST_F(ProgramStartTest, AllowedStartupMakesEveryWindowAndSettlesFoldersAndTheDatabase)
{
    const ProgramEnvironment env = environment(QStringLiteral("race"));
    // Written before ProgramRun starts, because the start reads it: the log path and the laps to
    // average are checked below.
    file(QStringLiteral("race/pellumo.ini"),
         "[Log]\r\nPath=" + m_root.filePath(QStringLiteral("logs")).toUtf8() +
             "\r\n[SessionResults]\r\nLapsToAverage=5\r\n");
    // Plain text in place of a database: finding the same bytes in lastdatabase.abs later shows
    // that the previous file was set aside unchanged before a new one took its name.
    file(QStringLiteral("race/Databases/pellumo.abs"), "previous run");
    ProgramRun run(env);
    ASSERT_TRUE(run.startupAllowed());
    // These are the 40 registered windows less the five made on demand.
    EXPECT_EQ(run.created().size(), 35);
    EXPECT_EQ(run.created().last(), QStringLiteral("frmSetup"));
    EXPECT_TRUE(run.window(QStringLiteral("frmAlert"))->isVisible()); // "Loading ..."

    // The ini file gives the folder without a closing slash and the start adds it, so file names
    // can be appended to LogPath directly.
    EXPECT_EQ(LogPath, m_root.filePath(QStringLiteral("logs/")));
    EXPECT_EQ(LapsToAverage, 5);
    EXPECT_EQ(IniFile(env.programFile + QStringLiteral(".ini"))
                  .readString(QStringLiteral("Application"), QStringLiteral("Version")),
              QStringLiteral("2.0.0.1"));
    const QString databases = m_root.filePath(QStringLiteral("race/Databases/"));
    EXPECT_EQ(FileBytes(databases + QStringLiteral("lastdatabase.abs")), "previous run");
    EXPECT_EQ(run.mainWindow().sessionDatabase()->fileName(), databases + QStringLiteral("pellumo.abs"));
    EXPECT_TRUE(run.mainWindow().windowTitle().startsWith(u"ThreadID:"));
}

TEST_F(ProgramStartTest, CloseSavesTheSnapshotOnlyAfterRacingAndEmptiesTheDatabase)
{
    // Both rounds do the same steps in a folder of their own; only sessionFlagSeen differs, so any
    // difference in the outcome comes from it.
    for (const bool flagSeen : {false, true}) {
        SCOPED_TRACE(flagSeen);
        const QString name = flagSeen ? QStringLiteral("racing") : QStringLiteral("practice");
        const QDir folder(m_root.filePath(name));
        const ProgramEnvironment env = environment(name);
        const QString settingsFile = file(name + QStringLiteral("/pellumo.ini"), "[Primary]\r\nPort=1\r\n");
        QStringList captions;
        int snapshots = 0;
        {
            TfrmMain window;
            window.CommandLine = {env.programFile, QStringLiteral("-offline")};
            ASSERT_TRUE(window.registerVersion(env));
            window.FormShow();
            // Taken after FormShow, because starting up may itself write to the ini file, as it
            // does with the version. Only what closing does must leave the file alone.
            const QByteArray settingsBefore = FileBytes(settingsFile);
            // The hook is replaced by a counter, so the test sees whether closing asks for a
            // snapshot without having one made.
            window.closeSession()->hooks().saveSessionSnapshot = [&snapshots] { ++snapshots; };
            window.DriversIni->writeString(QStringLiteral("12"), QStringLiteral("Driver"),
                                           QStringLiteral("Ann"));
            LiveCompetitors.append(TCompetitorInfo());
            window.inputPass()->sessionFlagSeen = flagSeen;
            // Gives the database a row to lose; without it the count of 0 at the end would prove
            // nothing.
            window.sessionDatabase()->table(u"SessionLog").insert({{"SessionCode", QStringLiteral("R")}});
            QObject::connect(&window, &QWidget::windowTitleChanged, [&captions](QString caption) {
                // Cuts the changing seconds off the end of a caption, with or without a dash
                // before them: "Closing Input - 0.123" becomes "Closing Input". The caption is
                // taken by value, so remove() works on a copy.
                captions.append(caption.remove(QRegularExpression(QStringLiteral("( -)? \\d+\\.\\d{3}$"))));
            });

            // The answer has to be waiting before FormClose asks. No means that the settings file
            // must come out byte for byte as it was.
            m_dialogs.queueButton(Dialogs::Button::No); // "Save Settings"
            window.FormClose();
            EXPECT_EQ(FileBytes(settingsFile), settingsBefore);
            EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("Save Settings"));
            EXPECT_TRUE(LiveCompetitors.isEmpty());
        }
        EXPECT_EQ(snapshots, flagSeen ? 1 : 0);
        QStringList expected = {QStringLiteral("Pellumo closing... Saving settings..."),
                                QStringLiteral("Pellumo closing... Saving settings... Closing Input"),
                                QStringLiteral("Pellumo closing... Input Thread Terminated."),
                                QStringLiteral("Pellumo closing... Saving settings... Saving Track Map"),
                                QStringLiteral("Pellumo closing... Saving settings... Saving Session"),
                                QStringLiteral("Pellumo closing... Settings Saved.")};
        // Entry 4 is the "Saving Session" caption, which is shown only when a flag was seen, in
        // step with the snapshot count.
        if (!flagSeen)
            expected.removeAt(4);
        EXPECT_EQ(captions, expected);
        // Read after the block above has destroyed the window, so what is counted is what the
        // ended program leaves on disk.
        EXPECT_EQ(sessionLogRows(folder.filePath(QStringLiteral("Databases/pellumo.abs"))), 0);
        // The drivers file is saved even though the settings were declined.
        EXPECT_TRUE(FileBytes(folder.filePath(QStringLiteral("Drivers.txt"))).contains("Driver=Ann"));
    }
}

TEST_F(ProgramStartTest, ARegisteredWindowsSectionGoesWithTheSettingsSave)
{
    const ProgramEnvironment env = environment(QStringLiteral("race"));
    // A short list of the main window's registration and one more keeps the run small and shows
    // that the run takes its windows from the list it is given.
    QList<WindowRegistration> windows = {ProgramWindows().first()};
    WindowRegistration board{QStringLiteral("F7"), QStringLiteral("TF7"), QStringLiteral("Scoreboard")};
    // The main window is the parent and so deletes the board; Qt::Window still makes it a separate
    // window.
    board.create = [](TfrmMain &main) -> QWidget * { return new QWidget(&main, Qt::Window); };
    board.saveSettings = [](QWidget &window, IniFile &file) {
        file.writeBool(QStringLiteral("F7"), QStringLiteral("Visible"), window.isVisible());
    };
    windows.append(board);
    ProgramRun run(env, windows);
    ASSERT_NE(run.window(QStringLiteral("F7")), nullptr);
    run.mainWindow().saveProgramSettings();
    // Only the presence of the key is checked, so the result does not depend on whether the board
    // happens to be visible.
    EXPECT_TRUE(IniFile(env.programFile + QStringLiteral(".ini"))
                    .valueExists(QStringLiteral("F7"), QStringLiteral("Visible")));
}

TEST_F(ProgramStartTest, TheDisplayTickWaitsWhileAnInputPassOrClearingRuns)
{
    const ProgramEnvironment env = environment(QStringLiteral("race"));
    TfrmMain window;
    window.CommandLine = {env.programFile, QStringLiteral("-offline")};
    ASSERT_TRUE(window.registerVersion(env));
    window.show();
    ASSERT_TRUE(window.startupComplete());
    int notices = 0;
    const QObject listener; // disconnects at the end of the test
    QObject::connect(&DisplayNotice::program(), &DisplayNotice::changed, &listener,
                     [&notices] { ++notices; });

    window.inputPass()->clearingData = true;
    // Called directly instead of waiting for tmrDisplay, so the number of notices can be matched
    // to the number of calls: none while data is being cleared, one afterwards.
    window.triggerUpdateDisplays();
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(window.tmrDisplay.isActive()); // the next beat is armed all the same

    window.inputPass()->clearingData = false;
    window.triggerUpdateDisplays();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(window.windowTitle().startsWith(TfrmMain::applicationTitle() + QStringLiteral(" (V")));
}

TEST_F(ProgramStartTest, Issue140_TheTextLogOfTheRunTakesAFailedStepAndASilentFeed)
{
    QTcpServer silent; // accepts the feed connection and sends nothing
    // Port 0 lets the system choose a free port, which is then written into the settings file
    // below, so parallel runs do not collide.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const ProgramEnvironment env = environment(QStringLiteral("race"));
    const QString logs = m_root.filePath(QStringLiteral("logs/"));
    file(QStringLiteral("race/pellumo.ini"),
         "[Log]\r\nPath=" + logs.toUtf8() + "\r\n[Primary]\r\nAddr=127.0.0.1\r\nPort=" +
             QByteArray::number(silent.serverPort()) + "\r\n[Application]\r\nIdletimeout=1\r\n");
    const QString textLog = logs + ProgramTextLog::fileName(QDate::currentDate());
    {
        TfrmMain window;
        window.CommandLine = {env.programFile, QStringLiteral("-offline")};
        ASSERT_TRUE(window.registerVersion(env));
        // The log is already open under the day's name after registerVersion, before the window is
        // shown, so the start itself can be logged.
        EXPECT_EQ(LogFile().fileName(), textLog);
        window.FormShow();

        // A step of the program that fails leaves its line; the run goes on.
        EXPECT_FALSE(
            runGuarded(QStringLiteral("UpdateSessionInfo"), [] { throw std::runtime_error("bad row"); }));
        EXPECT_TRUE(FileBytes(textLog).contains("*** Error in UpdateSessionInfo: bad row\n"));

        // One line, then silence: the line names the session the feed has made by then. The feed's series
        // heartbeat names the event; the silent feed is closed again and again, and a close after the
        // heartbeat's pass names it (a close before it, on a loaded machine, names no event yet).
        QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
            // The literal is split before the 1 because a hex escape takes in every hex digit
            // after it: \xa6 followed directly by 1 would be read as one larger value.
            if (QTcpSocket *client = silent.nextPendingConnection())
                client->write("$X\xa6U\xa6"
                              "1\xa6RA.1\xa6Indy\r\n");
        });
        // The expected log line ends in "Indy - Race (": the event comes from the heartbeat above,
        // the run name from here.
        LiveSessionInfo.RunName = QStringLiteral("Race");
        // A short input cycle keeps the wait for the heartbeat's pass and the next close brief.
        window.feedCommands()->inputCycleMs = 20;
        window.feedCommands()->ConnectToTimingScoring(true, false);
        // The log is read again at each try, since the line appears only after the feed has
        // connected, taken the heartbeat and fallen silent.
        EXPECT_TRUE(waitUntil([&] {
            return FileBytes(textLog).contains(" - no data for 5 seconds  - Indy - Race (");
        })) << FileBytes(textLog).constData();
        EXPECT_TRUE(FileBytes(textLog).contains("\nSocketClosing @ "));
    }
    // The window was destroyed at the end of the block, which writes the closing line and closes
    // the log, so the first and last lines can be checked now.
    const QStringList lines = QString::fromUtf8(FileBytes(textLog)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(u"*** " + TfrmMain::applicationTitle() + u" 2.0.0.1 started @"));
    EXPECT_TRUE(lines.last().startsWith(u"*** " + TfrmMain::applicationTitle() + u" 2.0.0.1 closed @"));
    EXPECT_FALSE(LogFile().isOpen());
}
