/*
 * Checks the end of a session: CloseSession writes the log's closing line, saves the session
 * through its hooks and, when the input is connected, also zips the log, sends the zip by FTP if a
 * host is set, and opens an intersession log. The fixture sets this up on a temporary folder with
 * a local feed, and its hooks note their calls in one list. Tests arrange the connection and
 * logging.config before run(), then read the files it left. The last two tests call UploadFile
 * directly, without the fixture.
 */
#include "input/CloseSession.h"

#include "InputTestSupport.h"
#include "common/DateTimeValue.h"
#include "common/ZipArchive.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/Announcements.h"
#include "session/SessionInfo.h"
#include "support/LocalFtpServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CloseSessionTest : public ::testing::Test
{
protected:
    // Names and code set here end up in the log's file name. The time 9:03:07 gives the stamp
    // 2026-05-24_90307, its hour without a leading zero. The log's session is taken after the
    // fields are filled.
    void SetUp() override
    {
        QDir().mkpath(logFolder);
        session.EventName = QStringLiteral("Indy");
        session.TrackName = QStringLiteral("Speedway");
        session.RunName = QStringLiteral("Race");
        session.SessionCode = QStringLiteral("R1");
        session.TimeOfDay = ToDateTimeValue(QDateTime(QDate(2026, 5, 24), QTime(9, 3, 7)));
        log.setSession(RawLogSession::of(session));
        closing.hooks().saveSessionSnapshot = [this] { calls << QStringLiteral("snapshot"); };
        closing.hooks().saveDefaultLapFile = [this] { calls << QStringLiteral("lap file"); };
        closing.hooks().autoSaveCsv = [] { return true; };
        closing.hooks().saveCsv = [this] { calls << QStringLiteral("csv"); };
    }

    // The file lies in the folder handed to CloseSession as its last argument. An empty host
    // leaves HostName blank, which means archive but do not upload.
    void writeLoggingConfig(const QString &host)
    {
        QFile config(dir.filePath(QStringLiteral("logging.config")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[FTP]\r\nHostName=" + host.toUtf8() +
                     "\r\nUserName=timing\r\nPassword=s3cret\r\nPassive=1\r\nHostDirName=logs\r\n"
                     "AllowPlainFTP=1\r\n"); // the test server has no TLS
    }

    // An input thread connected to a local feed, its session log open.
    void connectInput()
    {
        // The feed must listen before the thread starts, and the wait below matters because run()
        // archives the log and opens the intersession log for a connected input only.
        ASSERT_TRUE(feed.listen());
        input = std::make_unique<InputThread>(feed.settings(), log, buffer, 20);
        input->resume();
        ASSERT_TRUE(waitUntil([this] { return input->connectionState().connected; }));
    }

    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // Declaration order counts: dir comes first because the paths below are built from it, and
    // input comes last so that the thread object is destroyed before the feed, buffer and log it
    // works with.
    QTemporaryDir dir;
    QString logFolder = dir.filePath(QStringLiteral("Logfiles")) + u'/';
    RawLog log{QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), logFolder, dir.path() + u'/'};
    Announcements announcements;
    CloseSession closing{log, announcements, dir.filePath(QStringLiteral("Pellumo")), dir.path() + u'/'};
    TSessionInfo session;
    QStringList calls;
    LocalFeedServer feed;
    InputBuffer buffer;
    std::unique_ptr<InputThread> input;
};

TEST_F(CloseSessionTest, WithoutAConnectionOnlyTheLogIsClosedAndTheSessionSaved)
{
    // Never resumed, so it has no connection. A host is configured all the same, to show that the
    // missing connection alone prevents the archive and upload.
    InputThread idle(InputSettings{}, log, buffer);
    ASSERT_TRUE(log.newSession().isEmpty());
    const QString name = log.fileName();
    writeLoggingConfig(QStringLiteral("127.0.0.1:1"));

    closing.run(session, false, &idle);
    EXPECT_EQ(calls, (QStringList{"snapshot", "lap file", "csv"}));
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.fileName(), name);
    // The log ends with a line break, so split() leaves an empty last piece and the closing line
    // is the one before it.
    const QList<QByteArray> lines = FileBytes(name).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("*** Close Session - Indy (R1) Pellumo 0.1.0 @"));
    // A single file means that neither a zip nor an intersession log was made.
    EXPECT_EQ(QDir(logFolder).entryList(QDir::Files).size(), 1);

    // A failing snapshot ends that step: the lap file is not written, the CSV export still is.
    calls.clear();
    closing.hooks().saveSessionSnapshot = [] { throw std::runtime_error("disk full"); };
    closing.run(session, false, nullptr);
    EXPECT_EQ(calls, QStringList{"csv"});
}

TEST_F(CloseSessionTest, AConnectedSessionIsMovedToItsStampedNameArchivedAndFollowedByTheIntersessionLog)
{
    connectInput();
    const QString opened = log.fileName();
    writeLoggingConfig({}); // no host: archived, not uploaded

    // Passing true asks for the stamp: Race becomes Race(2026-05-24_90307) in the session itself
    // and in the file names. The tests that pass false keep Race.
    closing.run(session, true, input.get());
    EXPECT_EQ(session.RunName, QStringLiteral("Race(2026-05-24_90307)"));
    const QString finished = logFolder + u"Indy(Speedway)-Race(2026-05-24_90307)_(R1)_" + today() + u".log";
    EXPECT_FALSE(QFile::exists(opened));
    const QByteArray logged = FileBytes(finished);
    EXPECT_TRUE(logged.startsWith("*** New Session - Indy (R1)"));
    EXPECT_TRUE(logged.contains("\r\n*** Close Session - Indy (R1) Pellumo 0.1.0 @"));

    const QString archive = logFolder + u"Indy(Speedway)-Race(2026-05-24_90307)_(R1)_" + today() + u".zip";
    // The entry carries the bare file name, and its bytes include the closing line, so the log
    // must be finished before it is zipped.
    EXPECT_EQ(ZipArchive::readEntry(archive, QFileInfo(finished).fileName()), logged);

    EXPECT_EQ(log.fileName(), logFolder + u"Pellumo_" + today() + u".log");
    EXPECT_TRUE(log.isOpen());
    EXPECT_TRUE(
        FileBytes(log.fileName()).startsWith("*** Log Intersession - Indy - Race(2026-05-24_90307) (R1) @"));
    closing.waitForUploads();
    EXPECT_TRUE(announcements.texts().isEmpty());
}

TEST_F(CloseSessionTest, Issue131_LinesReceivedWhileTheSessionIsSavedReachTheIntersessionLog)
{
    connectInput();
    // The client can see itself connected before the server side has accepted it, and the hook
    // below needs clients[0].
    ASSERT_TRUE(waitUntil([this] { return feed.clients.size() == 1; }));
    // The feed goes on while the snapshot is saved, as it does for the seconds a large session takes.
    QList<QByteArray> sent;
    // Called from within run(), this waits until the buffer holds the bytes of all 50 lines, so
    // they arrive before the save ends. Capturing sent by reference works because it outlives
    // run().
    closing.hooks().saveSessionSnapshot = [this, &sent] {
        for (int i = 0; i < 50; ++i) {
            sent << "$H\xA6N\xA6" + QByteArray::number(i) + "\r\n";
            feed.clients[0]->write(sent.last());
        }
        feed.clients[0]->flush();
        EXPECT_TRUE(waitUntil([this, &sent] { return buffer.size() >= sent.join().size(); }));
    };
    closing.run(session, false, input.get());
    const QByteArray intersession = FileBytes(logFolder + u"Pellumo_" + today() + u".log");
    EXPECT_TRUE(intersession.startsWith("*** Log Intersession - Indy - Race (R1) @"));
    // Ending with the joined lines shows that all 50 arrived in order, with none lost and nothing
    // written after them.
    EXPECT_TRUE(intersession.endsWith(sent.join())) << intersession.constData();
}

TEST_F(CloseSessionTest, TheArchiveIsUploadedAndTheResultAnnounced)
{
    const QString root = dir.filePath(QStringLiteral("ftp"));
    QDir().mkpath(root + u"/logs");
    LocalFtpServer server(root, "ok");
    ASSERT_NE(server.port(), 0);
    connectInput();
    writeLoggingConfig(QStringLiteral("127.0.0.1:%1").arg(server.port()));

    closing.run(session, false, input.get());
    closing.waitForUploads();
    ASSERT_TRUE(waitUntil([this] { return !announcements.texts().isEmpty(); }));
    const QString zipName = u"Indy(Speedway)-Race_(R1)_" + today() + u".zip";
    EXPECT_TRUE(announcements.texts()[0].startsWith(u"File " + logFolder + zipName + u" Sent to 127.0.0.1:" +
                                                    QString::number(server.port()) + u":logs/" + zipName +
                                                    u" @ " + today() + u' '))
        << announcements.texts()[0].toStdString();
    EXPECT_EQ(FileBytes(root + u"/logs/" + zipName), FileBytes(logFolder + zipName));
}

TEST(FtpUpload, ReportsTheRetryAFailureAndAMissingServer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Race.zip"));
    QFile zip(file);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write("PK\x05\x06 some bytes");
    zip.close();
    struct Case
    {
        const char *mode; // nullptr: no server at all
        FtpUploadResult::Outcome outcome;
        QString announcement;
    };
    const Case cases[] = {
        {"failfirst", FtpUploadResult::Outcome::SentOnRetry, "/logs/Race.zip on 2nd attempt. @ "},
        {"failall", FtpUploadResult::Outcome::NotSent, u"File " + file + u" NOT Sent."},
        {nullptr, FtpUploadResult::Outcome::CouldNotConnect,
         "NOT Sent. Could not connect to server: 127.0.0.1:"},
    };
    for (const Case &c : cases) {
        const QString root = dir.filePath(QStringLiteral("ftp"));
        QDir().mkpath(root + u"/logs");
        std::unique_ptr<LocalFtpServer> server;
        // Port 1 stays for the row without a server: nothing is expected to listen there, so
        // connecting fails.
        int port = 1;
        if (c.mode) {
            server = std::make_unique<LocalFtpServer>(root, c.mode);
            port = server->port();
            ASSERT_NE(port, 0);
        }
        // By position: host, user, password, passive mode, folder and the permission for plain
        // FTP, which the test server needs because it has no TLS.
        FtpSettings settings{QStringLiteral("127.0.0.1:%1").arg(port),
                             QStringLiteral("timing"),
                             QStringLiteral("s3cret"),
                             true,
                             QStringLiteral("/logs"),
                             true};
        const FtpUploadResult result = UploadFile(settings, file);
        EXPECT_EQ(result.outcome, c.outcome) << c.mode << result.error.toStdString();
        EXPECT_TRUE(UploadAnnouncement(result, settings.hostName, file).contains(c.announcement))
            << UploadAnnouncement(result, settings.hostName, file).toStdString();
        EXPECT_EQ(QFile::exists(root + u"/logs/Race.zip"),
                  c.outcome == FtpUploadResult::Outcome::SentOnRetry);
        // Removes the Race.zip that the first row uploads, which would otherwise make the check
        // above fail for the rows that send nothing.
        QDir(root).removeRecursively();
    }
}

TEST(FtpUpload, Issue131_NoLoginGoesOutWithoutTlsUnlessPlainFtpIsAllowed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Race.zip"));
    WriteFileBytes(file, "PK\x05\x06 some bytes");
    const QString root = dir.filePath(QStringLiteral("ftp"));
    QDir().mkpath(root + u"/logs");
    LocalFtpServer server(root, "ok");
    ASSERT_NE(server.port(), 0);
    FtpSettings settings{server.host(), QStringLiteral("timing"), QStringLiteral("s3cret"), true,
                         QStringLiteral("/logs")};
    ASSERT_EQ(FtpSettings().allowPlain, false);

    const FtpUploadResult refused = UploadFile(settings, file);
    EXPECT_EQ(refused.outcome, FtpUploadResult::Outcome::CouldNotConnect);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("AllowPlainFTP=1"))) << refused.error.toStdString();
    // The refusal has to come before the login: it is not enough that no file arrived, the
    // password must not have been sent either.
    EXPECT_EQ(server.count("password"), 0);
    EXPECT_FALSE(QFile::exists(root + u"/logs/Race.zip"));

    const QString config = dir.filePath(QStringLiteral("logging.config"));
    WriteFileBytes(config, "[FTP]\r\nHostName=" + server.host().toUtf8() + "\r\nAllowPlainFTP=1\r\n");
    // Takes just this field from the file, so the second try differs from the refused one in the
    // permission alone.
    settings.allowPlain = FtpSettings::read(config).allowPlain;
    EXPECT_EQ(UploadFile(settings, file).outcome, FtpUploadResult::Outcome::Sent);
    EXPECT_EQ(server.count("password"), 1);
    EXPECT_TRUE(QFile::exists(root + u"/logs/Race.zip"));
}

} // namespace
