/*
 * Runs Get Entry List and the saving of entry lists against a local HTTPS server and temporary
 * folders, and checks the files, model globals, announcements and dialogs they leave. The fixture
 * points the global DataFolder and SettingsFileBase at its own folder, and its helper turns the
 * asynchronous download into a blocking call by spinning an event loop until the import is
 * signalled. Tests add classes and cars first, because the classes decide which lists are
 * requested, then give the server its answers, then run the command. One test decodes a recorded
 * race instead and builds the served lists from the cars it finds.
 */
#include "mainwindow/EntryListCommands.h"

#include "common/DataFolder.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/EntryListSave.h"
#include "session/ModelGlobals.h"
#include "support/LocalHttpsServer.h"
#include "support/RecordedFeed.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Get Entry List against a local server, the data and download folders temporary.
class EntryListCommandsTest : public ::testing::Test
{
protected:
    EntryListCommandsTest()
    {
        // The classes and cars are globals that outlive a test. A class left by an earlier one
        // would add two requests and break the exact request lists compared below.
        ResetModelGlobals();
        // The slash at the end is needed: file names are appended straight to DataFolder, here and
        // in the tests.
        DataFolder = m_data.path() + u'/';
        // A base name without extension. Pellumo.ini and Pellumo_RaceOval.ini, which the test of
        // issue 131 expects to be protected, both begin with it.
        SettingsFileBase = DataFolder + u"Pellumo";
    }
    ~EntryListCommandsTest() override
    {
        ResetModelGlobals();
        DataFolder.clear();
        SettingsFileBase.clear();
    }

    // Runs Get Entry List to its end; false when it did not start.
    bool getEntryList(bool trusted = true, const QString &host = {})
    {
        EntryListCommands commands(announcements);
        commands.setDownloadFolder(m_downloads.path());
        // Without this configuration the client does not accept the local server's certificate, so
        // the run starts but each download fails.
        if (trusted)
            commands.setSslConfiguration(server.clientConfiguration());
        QEventLoop loop;
        // Connected before the command starts, so that the signal cannot be missed.
        QObject::connect(&commands, &EntryListCommands::entryListsImported, &loop, &QEventLoop::quit);
        // Gives up after 30 seconds so that a lost signal does not hang the tests; the check of
        // isRunning after the loop then reports it. With the loop as receiver, the timer does
        // nothing once the loop is gone.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // When the command refuses to start, no import will be signalled, so the loop must not be
        // entered.
        if (!commands.getEntryList(host.isEmpty() ? server.host() : host))
            return false;
        loop.exec();
        EXPECT_FALSE(commands.isRunning());
        // Handles events still queued when the loop quit, before the test looks at the results.
        QCoreApplication::processEvents();
        return true;
    }

    // Path of a list on the server. The name goes in as given, so a slash in a class name must
    // already be written as %2F.
    static QString list(const QString &name) { return QStringLiteral("/Logfiles/Gaskorn/") + name; }

    QTemporaryDir m_data;
    QTemporaryDir m_downloads;
    LocalHttpsServer server;
    Announcements announcements;
    ScriptedDialogs dialogs;
    // Declared after dialogs, which it refers to: members are destroyed in reverse order, so the
    // scope ends while dialogs still exists.
    DialogsScope scope{dialogs};
};

TEST_F(EntryListCommandsTest, FetchesEveryListInOrderInstallsWholeDownloadsAndImports)
{
    ASSERT_TRUE(server.isListening());
    FindClass(QStringLiteral("A"), true);
    FindClass(QStringLiteral("Pro/Am"), true);
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    // ClassNr is an index into the class list. After the reset, A was added first and has index 0.
    car.ClassNr = 0;
    LiveCompetitors.append(car);
    // Only three of the six requests get an answer. EntryList.ini, A.txt and the ini of Pro/Am
    // stay unanswered and must come out as not found.
    server.answer(list(QStringLiteral("EntryList.txt")), "7|A|Ann Lee,|Team|Make||0\r\n");
    server.answer(list(QStringLiteral("A.ini")), "[7]\r\nTeam=Served Team\r\nNumDrivers=1\r\n"
                                                 "Driver0_DisplayName=A. Lee\r\n");
    server.answer(list(QStringLiteral("Pro%2FAm.txt")), "9|Pro/Am|B Kim,|Team 9|||0\r\n");
    WriteFileBytes(DataFolder + u"A.txt", "kept");

    ASSERT_TRUE(getEntryList());
    // The general list comes first, then each class in the order it was added, txt before ini. The
    // slash of Pro/Am is encoded as %2F so that it does not split the path.
    EXPECT_EQ(server.requests(), (QStringList{list("EntryList.txt"), list("EntryList.ini"), list("A.txt"),
                                              list("A.ini"), list("Pro%2FAm.txt"), list("Pro%2FAm.ini")}));
    EXPECT_EQ(FileBytes(DataFolder + u"EntryList.txt"), "7|A|Ann Lee,|Team|Make||0\r\n");
    // A slash cannot stand in a file name, so the local file of Pro/Am is Pro_Am.txt.
    EXPECT_EQ(FileBytes(DataFolder + u"Pro_Am.txt"), "9|Pro/Am|B Kim,|Team 9|||0\r\n");
    EXPECT_EQ(FileBytes(DataFolder + u"A.txt"), "kept"); // its download failed
    EXPECT_FALSE(QFile::exists(DataFolder + u"EntryList.ini"));
    // Finished downloads have been moved to the data folder, and failed ones leave no partial file
    // behind.
    EXPECT_TRUE(QDir(m_downloads.path()).entryList(QDir::Files).isEmpty());
    // EntryList.txt gives car 7 the team "Team" and A.ini gives it "Served Team"; the class's ini
    // file prevails.
    EXPECT_EQ(LiveCompetitors[0].TeamName, QStringLiteral("Served Team"));
    ASSERT_EQ(LiveCompetitors[0].TeamDrivers.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].TeamDrivers[0].DisplayName, QStringLiteral("A. Lee"));

    const QStringList texts = announcements.texts();
    EXPECT_TRUE(texts.contains(server.url(list("A.txt")).toString() + u" not found."))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(
        texts.contains(u"Downloaded " + m_downloads.path() + u"/A.ini, renamed to " + DataFolder + u"A.ini"));
    EXPECT_TRUE(texts.contains(u"Downloading " + server.url(list("Pro%2FAm.txt")).toString() + u" to " +
                               m_downloads.path() + u"/Pro_Am.txt"));
}

TEST_F(EntryListCommandsTest, Issue131_AClassNamedLikeAProgramFileNeverReplacesIt)
{
    ASSERT_TRUE(server.isListening());
    // GT3 is the counterexample: an ordinary class name whose list must still be installed.
    for (const char *name : {"Drivers", "Pellumo", "Pellumo_RaceOval", "RemoteSupport", "GT3"})
        FindClass(QString::fromLatin1(name), true);
    const QStringList own = {QStringLiteral("Drivers.txt"), QStringLiteral("Pellumo.ini"),
                             QStringLiteral("Pellumo_RaceOval.ini"), QStringLiteral("RemoteSupport.ini")};
    for (const QString &file : own) {
        WriteFileBytes(DataFolder + file, "[Own]\r\nKept=1\r\n");
        // The server would deliver these files, so an unchanged local file proves the refusal and
        // not merely a failed download.
        server.answer(list(file), "[7]\r\nTeam=Theirs\r\n");
    }
    server.answer(list(QStringLiteral("GT3.ini")), "[7]\r\nTeam=Served\r\n");

    ASSERT_TRUE(getEntryList());
    for (const QString &file : own) {
        EXPECT_EQ(FileBytes(DataFolder + file), "[Own]\r\nKept=1\r\n") << file.toStdString();
        // The refusal comes before the download: the server never sees a request for the name.
        EXPECT_FALSE(server.requests().contains(list(file))) << file.toStdString();
        EXPECT_TRUE(announcements.texts().contains(
            u"Entry list " + server.url(list(file)).toString() +
            u" refused: a class list must not replace the program's own file " + file + u'.'))
            << announcements.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(FileBytes(DataFolder + u"GT3.ini"), "[7]\r\nTeam=Served\r\n");

    // Saving the lists writes none for such a class either.
    QString error;
    ASSERT_TRUE(SaveEntryLists(DataFolder + u"EntryList.txt", LiveCompetitors, ClassLeaders, false,
                               QDateTime::currentDateTime(), &error));
    for (const QString &file : own)
        EXPECT_EQ(FileBytes(DataFolder + file), "[Own]\r\nKept=1\r\n") << file.toStdString();
    // Shows that the save did write class lists, so the four unchanged files above were skipped
    // and not just never reached.
    EXPECT_TRUE(QFile::exists(DataFolder + u"GT3.txt"));
}

TEST_F(EntryListCommandsTest, NothingIsInstalledFromAnUntrustedServerOrWithoutOne)
{
    ASSERT_TRUE(server.isListening());
    server.answer(list(QStringLiteral("EntryList.txt")), "7|A|Ann Lee,|Team|Make||0\r\n");
    // The helper still returns true, since the run starts and ends normally; it is the downloads
    // that fail.
    ASSERT_TRUE(getEntryList(false));
    EXPECT_FALSE(QFile::exists(DataFolder + u"EntryList.txt"));
    // With no class in the model only EntryList.txt and EntryList.ini are tried, and index 0 holds
    // the message about the later one.
    EXPECT_EQ(announcements.texts()[0], server.url(list("EntryList.ini")).toString() + u" not found.");

    EntryListCommands commands(announcements);
    // A host of blanks counts as none: the command returns false and tells the user in a dialog.
    EXPECT_FALSE(commands.getEntryList(QStringLiteral(" ")));
    EXPECT_EQ(
        dialogs.texts(),
        QStringList{"No entry list server is set: set Host in the [EntryList] section of the settings."});
}

TEST_F(EntryListCommandsTest, Issue140_APasswordGivenWithTheServerStaysOutOfTheLogAndTheAnnouncements)
{
    ASSERT_TRUE(server.isListening());
    // The log is shared by the whole program, so older lines are dropped before its text is
    // searched.
    LogFile().clearRecentLines();
    // No answer is set, so the downloads fail and their messages show the address, which is where
    // a password could slip out. The user name may stay in it.
    ASSERT_TRUE(getEntryList(true, QStringLiteral("crew:s3cret@") + server.host()));
    const QString shown = announcements.texts().join(u'\n') + u'\n' + LogFile().recentLines().join(u'\n');
    EXPECT_TRUE(shown.contains(u"https://crew@" + server.host() + list("EntryList.txt") + u" not found."))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"Get Entry List: https://crew@")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"s3cret")) << shown.toStdString();
}

TEST_F(EntryListCommandsTest, SaveWritesTheChosenOrDefaultFileAndNothingWhenCancelled)
{
    FindClass(QStringLiteral("A"), true);
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    car.ClassNr = 0;
    LiveCompetitors.append(car);
    EntryListCommands commands(announcements);

    // No file stands for a cancelled dialog. An answer must be queued before the command that asks
    // for it.
    dialogs.queueFile(std::nullopt);
    commands.saveEntryList(true);
    EXPECT_TRUE(QDir(DataFolder).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].file.title, QStringLiteral("Open Entry List"));
    EXPECT_EQ(dialogs.questions()[0].file.folder, DataFolder);

    QDir().mkpath(DataFolder + u"chosen");
    dialogs.queueFile(DataFolder + u"chosen/Race.txt");
    commands.saveEntryList(true);
    EXPECT_TRUE(FileBytes(DataFolder + u"chosen/Race.txt").startsWith("7|A|"));
    // The class lists go beside the chosen file, not into DataFolder.
    EXPECT_TRUE(FileBytes(DataFolder + u"chosen/A.txt").startsWith("7|A|"));

    // The logging configuration's backup switch sets the previous list aside.
    commands.saveEntryList(false);
    // Written after commands was built and after a first save, so the switch must be read at each
    // save. The next save finds the first list and renames it to a .bak file, which makes exactly
    // one backup.
    WriteFileBytes(DataFolder + u"logging.config", "[FTP]\r\nBackupFiles=1\r\n");
    commands.saveEntryList(false);
    EXPECT_TRUE(FileBytes(DataFolder + u"EntryList.txt").startsWith("7|A|"));
    EXPECT_EQ(QDir(DataFolder).entryList({QStringLiteral("EntryList_*.bak")}).size(), 1);
}

TEST_F(EntryListCommandsTest, TheMenuItemsWithoutServersOrALogSayWhatIsMissing)
{
    ResetDisplaySettings();
    TfrmMain window;
    // Each item shows one message, so the texts below follow the order of this list.
    for (const char *item : {"mnuGetEntryList", "mnuLaunchMaps", "mnuUploadLogfile"})
        window.menuItem(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(
        dialogs.texts(),
        (QStringList{"No entry list server is set: set Host in the [EntryList] section of the settings.",
                     "No web site is set: set Host in the [Links] section of the settings.",
                     "No logfile to upload"}));
}

// The simulator's race decoded, then its classes' lists fetched: every car takes the team and drivers the
// server holds for it.
using EntryListRaceTest = LapFeedTest;

TEST_F(EntryListRaceTest, GetEntryListGivesTheDecodedCarsTheServedEntries)
{
    for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("race.log"))))
        process(line);
    // Without cars the loops below would check nothing and the test would pass for no reason.
    ASSERT_FALSE(LiveCompetitors.isEmpty());
    ASSERT_FALSE(ClassLeaders.isEmpty());

    LocalHttpsServer server;
    ASSERT_TRUE(server.isListening());
    QHash<qsizetype, QByteArray> lists; // by class
    for (const TCompetitorInfo &car : LiveCompetitors) {
        ASSERT_TRUE(ClassLeaders.isValidIndex(car.ClassNr)) << car.Number.toStdString();
        // Cars of one class add their sections to the same text, so each class ends up with one
        // ini file holding all its cars.
        lists[car.ClassNr] += "[" + car.Number.toUtf8() + "]\r\nTeam=Team of " + car.Number.toUtf8() +
                              "\r\nNumDrivers=2\r\nDriver0_DisplayName=First of " + car.Number.toUtf8() +
                              "\r\nDriver1_DisplayName=Second of " + car.Number.toUtf8() + "\r\n";
    }
    // The class name is encoded as the command encodes it, or the request would miss the answer.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        server.answer(u"/Logfiles/Gaskorn/" + QUrl::toPercentEncoding(ClassLeaders[it.key()].Class) + u".ini",
                      it.value());

    QTemporaryDir data;
    QTemporaryDir downloads;
    // This fixture is the feed's and not the one above, so the test sets the data folder itself.
    DataFolder = data.path() + u'/';
    Announcements announcements;
    EntryListCommands commands(announcements);
    commands.setDownloadFolder(downloads.path());
    commands.setSslConfiguration(server.clientConfiguration());
    QEventLoop loop;
    QObject::connect(&commands, &EntryListCommands::entryListsImported, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(commands.getEntryList(server.host()));
    loop.exec();
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the global
    // would go on naming a deleted folder.
    DataFolder.clear();

    // Two general files and two for each class: three classes would make 2 + 2 * 3 = 8 requests.
    EXPECT_EQ(server.requests().size(), 2 + 2 * ClassLeaders.size());
    for (const TCompetitorInfo &car : LiveCompetitors) {
        EXPECT_EQ(car.TeamName, u"Team of " + car.Number);
        ASSERT_EQ(car.TeamDrivers.size(), 2);
        EXPECT_EQ(car.TeamDrivers[0].DisplayName, u"First of " + car.Number);
        EXPECT_EQ(car.TeamDrivers[1].DisplayName, u"Second of " + car.Number);
    }
}

} // namespace
