/*
 * Checks two commands that send diagnostics by FTP: one zips and uploads a single log, the other
 * packs settings and, if wanted, logs into an archive for support. Each test fills a temporary
 * data folder, queues the dialog answers the command will need, starts it and calls settle(),
 * since the work goes on after the call returns. What happened is then read from the dialogs'
 * texts, the announcements and the files in the local server's folder. The server address comes
 * from logging.config, so that file is written before a command that should find one.
 */
#include "input/DiagnosticUploads.h"

#include "InputTestSupport.h"
#include "common/ZipArchive.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "support/LocalFtpServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DiagnosticUploadsTest : public ::testing::Test
{
protected:
    // Folder paths end in a slash because file names are appended to them directly. The logs
    // folder under ftpRoot corresponds to HostDirName=/logs.
    void SetUp() override
    {
        places.dataFolder = dir.filePath(QStringLiteral("data")) + u'/';
        places.logFolder = places.dataFolder + u"Logfiles/";
        QDir().mkpath(places.logFolder);
        QDir().mkpath(ftpRoot + u"/logs");
        places.settingsFileBase = places.dataFolder + u"Pellumo";
        places.programFile = QStringLiteral("/opt/tt/Pellumo");
        places.teamName = QStringLiteral("Team");
        places.supportEmail = QStringLiteral("help@example.org");
    }

    // Makes missing parent folders, so a test may delete the whole log folder and fill it again
    // through this method.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void writeLoggingConfig(const QString &host)
    {
        writeFile(places.dataFolder + u"logging.config",
                  "[FTP]\r\nHostName=" + host.toUtf8() +
                      "\r\nUserName=timing\r\nPassword=s3cret\r\nPassive=1\r\nHostDirName=/logs\r\n"
                      "AllowPlainFTP=1\r\n"); // the test server has no TLS
    }

    // Runs the event loop until the command is over and its announcements are listed.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return !uploads.busy(); }, 30000));
        // Handles events still queued when busy() turns false, so that the last announcements are
        // listed before a test compares them.
        QCoreApplication::processEvents();
    }

    // The texts come newest first, so the latest announcement starts the string.
    QString announced() const { return announcements.texts().join(u'\n'); }

    // The order matters: ftpRoot is built from dir, and uploads, declared last, is destroyed
    // first, while the announcements and the scripted dialogs it uses still exist.
    QTemporaryDir dir;
    QString ftpRoot = dir.filePath(QStringLiteral("ftp"));
    DiagnosticUploads::Places places;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    Announcements announcements;
    DiagnosticUploads uploads{announcements};
};

TEST_F(DiagnosticUploadsTest, UploadLogfileSaysSoWithoutALogAndKeepsTheArchiveWithoutAServer)
{
    // An empty path stands for no log. The command then stops at its message, with no archive and
    // no word about a missing server.
    uploads.uploadLogfile(places, {});
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"No logfile to upload"});
    EXPECT_TRUE(QDir(places.logFolder).isEmpty());
    EXPECT_TRUE(announcements.texts().isEmpty());

    dialogs.clear();
    const QString log = places.logFolder + u"Race.log";
    writeFile(log, "$H feed\r\n");
    writeLoggingConfig({});
    uploads.uploadLogfile(places, log);
    settle();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(ZipArchive::readEntry(places.logFolder + u"Race.zip", QStringLiteral("Race.log")),
              "$H feed\r\n");
    EXPECT_EQ(announced(),
              u"Log archive " + places.logFolder +
                  u"Race.zip written. No upload server is set: set HostName in the [FTP] section "
                  u"of " +
                  places.dataFolder + u"logging.config.");
}

// A simulator's raw log goes up as a zip that unpacks to the log's bytes; the refused first transfer is
// tried again, and a second upload to the same server reuses the connection.
TEST_F(DiagnosticUploadsTest, UploadLogfileSendsTheZippedLogOverOneConnection)
{
    // In this mode the server refuses one transfer: the first upload needs its retry, while the
    // second one below goes through at once.
    LocalFtpServer server(ftpRoot, "failfirst");
    ASSERT_NE(server.port(), 0);
    writeLoggingConfig(server.host());
    const QString log = places.logFolder + u"race.log";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"), log));
    const QString archive = places.logFolder + u"race.zip";

    uploads.uploadLogfile(places, log);
    settle();
    EXPECT_TRUE(announced().startsWith(u"File " + archive + u" Sent to " + server.host() +
                                       u"//logs/race.zip on 2nd attempt. @ "))
        << announced().toStdString();
    EXPECT_EQ(ZipArchive::readEntry(ftpRoot + u"/logs/race.zip", QStringLiteral("race.log")), FileBytes(log));

    announcements.clear();
    uploads.uploadLogfile(places, log);
    settle();
    EXPECT_TRUE(
        announced().startsWith(u"File " + archive + u" Sent to " + server.host() + u":/logs/race.zip @ "))
        << announced().toStdString();
    // One login covers three transfers: the refused one, its retry and the second upload.
    EXPECT_EQ(server.logins(), 1);
}

TEST_F(DiagnosticUploadsTest, UploadLogfileReportsAServerItCannotReach)
{
    writeLoggingConfig(QStringLiteral("127.0.0.1:1"));
    const QString log = places.logFolder + u"Race.log";
    writeFile(log, "$H feed\r\n");
    uploads.uploadLogfile(places, log);
    settle();
    const QStringList texts = announcements.texts();
    // With the newest first, the failed connection at index 1 was announced before the result at
    // index 0.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], QStringLiteral("Could not connect to 127.0.0.1:1"));
    EXPECT_TRUE(texts[0].startsWith(u"File " + places.logFolder +
                                    u"Race.zip NOT Sent. Could not connect to server: 127.0.0.1:1 @ "))
        << texts[0].toStdString();
}

TEST_F(DiagnosticUploadsTest, PackageAndSendAsksForLogsSendsTheArchiveAndOffersToDeleteIt)
{
    struct Case
    {
        int logs;
        QList<Dialogs::Button> answers; // include logs, [which logs,] delete the archive
        QStringList questions;
        int logsPacked;
        bool archiveKept;
    };
    const QString include = QStringLiteral("Include Log files?");
    const QString sent = QStringLiteral("File sent. Thank you.\r\nDelete archive?");
    const QString which =
        QStringLiteral("There are 10 log files. Include all, last 7 days (OK) or just today (Ignore old)?");
    using B = Dialogs::Button;
    // Nine logs go in without a second question, ten bring it up. Cancel there packs no log, yet
    // the package is still sent, and All packs the ten. The final answer decides about the local
    // archive: No keeps it, Yes deletes it.
    const Case cases[] = {
        {9, {B::Yes, B::No}, {include, sent}, 9, true},
        {10, {B::Yes, B::Cancel, B::Yes}, {include, which, sent}, 0, false},
        {10, {B::Yes, B::All, B::Yes}, {include, which, sent}, 10, false},
        {3, {B::No, B::Yes}, {include, sent}, 0, false},
    };
    LocalFtpServer server(ftpRoot, "ok");
    ASSERT_NE(server.port(), 0);
    writeLoggingConfig(server.host());
    writeFile(places.dataFolder + u"Pellumo.ini", "[Bridge]\r\nPassword=hunter2\r\nHost=bridge\r\n");
    for (const Case &c : cases) {
        // Leaves exactly c.logs files for this row; logs from earlier rows would change both the
        // count and whether the second question is asked.
        QDir(places.logFolder).removeRecursively();
        for (int i = 0; i < c.logs; ++i)
            writeFile(places.logFolder + QStringLiteral("Race%1.log").arg(i), "$H feed\r\n");
        dialogs.clear();
        announcements.clear();
        for (Dialogs::Button answer : c.answers)
            dialogs.queueButton(answer);

        uploads.packageAndSend(places);
        settle();
        EXPECT_EQ(dialogs.texts(), c.questions) << c.logs;
        // The full name is not known beforehand, so the archive is found by listing. Finding
        // exactly one relies on the removal at the end of each round.
        const QStringList archives = QDir(ftpRoot + u"/logs").entryList({QStringLiteral("*.zip")});
        ASSERT_EQ(archives.size(), 1);
        const QString uploaded = ftpRoot + u"/logs/" + archives[0];
        const QString archive = places.dataFolder + archives[0];
        EXPECT_TRUE(archives[0].startsWith(u"Team_") && archives[0].endsWith(u"_Pellumo_debugfiles.zip"));
        EXPECT_EQ(announced(), u"File " + archive + u" Sent to " + server.host() + u":/logs/" + archives[0] +
                                   u"\nSending " + archive + u'\n' + archive +
                                   u" archive created.\nPackaging configuration and log files.");
        const QStringList entries = ZipArchive::entryNames(uploaded);
        EXPECT_EQ(entries.filter(QStringLiteral(".log")).size(), c.logsPacked) << c.logs;
        // The settings file is packed with its other keys but without the password's value, and
        // logging.config, which holds the FTP login, is left out whole.
        const QByteArray settings = ZipArchive::readEntry(uploaded, QStringLiteral("Pellumo.ini"));
        EXPECT_TRUE(settings.contains("Host=bridge"));
        EXPECT_FALSE(settings.contains("hunter2"));
        EXPECT_FALSE(entries.contains(QStringLiteral("logging.config")));
        EXPECT_EQ(QFile::exists(archive), c.archiveKept) << c.logs;
        // Has no effect when the command already deleted the archive; a kept one must not remain
        // for the next row.
        QFile::remove(archive);
        QFile::remove(uploaded);
    }
}

TEST_F(DiagnosticUploadsTest, PackageAndSendWithoutAServerOrAfterAFailureSaysWhereTheArchiveIs)
{
    // The empty host means no server is set, the other one a server that cannot be reached. Both
    // must leave the archive on disk and tell the user its path.
    for (const QString &host : {QString(), QStringLiteral("127.0.0.1:1")}) {
        writeLoggingConfig(host);
        dialogs.clear();
        // One answer is enough: it declines the logs, and since nothing was sent, the question
        // about deleting the archive does not follow.
        dialogs.queueButton(Dialogs::Button::No);
        uploads.packageAndSend(places);
        settle();
        const QStringList archives = QDir(places.dataFolder).entryList({QStringLiteral("*_debugfiles.zip")});
        ASSERT_EQ(archives.size(), 1);
        const QString archive = places.dataFolder + archives[0];
        const QStringList texts = dialogs.texts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[1].contains(u"Please Send file:" + archive + u"\r\nto help@example.org."))
            << texts[1].toStdString();
        // Compares two booleans, so the text about a missing server must appear for the empty host
        // and must not appear for the unreachable one.
        EXPECT_EQ(texts[1].startsWith(u"No upload server is set"), host.isEmpty());
        if (!host.isEmpty()) {
            EXPECT_TRUE(
                announcements.texts()[0].startsWith(u"File " + archive + u" NOT Sent. Could not connect"));
        }
        // The command keeps the archive after a failure, so it is removed here for the next round
        // to find exactly one.
        QFile::remove(archive);
    }
}

} // namespace
