/*
 * Downloads files from a local HTTPS server into a temporary folder and checks what is on disk
 * afterwards. A good download replaces the earlier file and keeps it as a backup, while a failed
 * one leaves it as it was. The last tests work without the server: they cover the choice of the
 * target name, the replace step alone, and unpacking a zip over existing files.
 */
#include "common/HttpsDownload.h"

#include "common/ExtractWithBackups.h"
#include "support/LocalHttpsServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets its own server and folder. fetch turns the download's finished signal into a
// plain return value by running an event loop until it arrives.
class HttpsDownloadTest : public ::testing::Test
{
protected:
    HttpsDownload::Result fetch(const QString &path, bool trusted = true)
    {
        QNetworkAccessManager manager; // a fresh one: no TLS session carried over from a trusted fetch
        HttpsDownload download(&manager);
        // Without this configuration the client has no reason to accept the test server's
        // certificate, which is how the untrusted case is made to fail.
        if (trusted)
            download.setSslConfiguration(m_server.clientConfiguration());
        HttpsDownload::Result result;
        QEventLoop loop;
        // Connected before start, so that a result reported while start is still running is caught
        // too.
        QObject::connect(&download, &HttpsDownload::finished, &loop, [&](const HttpsDownload::Result &r) {
            result = r;
            loop.quit();
        });
        // A download that does not finish is given up after 20 seconds, and `result` then keeps
        // its default values.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // A full address is used as it is, and anything else is taken as a path on the test
        // server.
        const QUrl url = path.startsWith(QLatin1String("http")) ? QUrl(path) : m_server.url(path);
        if (download.start(url, HttpsDownload::targetFileFor(url, m_dir.path())))
            loop.exec();
        return result;
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    LocalHttpsServer m_server;
    QTemporaryDir m_dir;
};

TEST_F(HttpsDownloadTest, ASecondDownloadKeepsTheFirstAsBackup)
{
    ASSERT_TRUE(m_server.isListening());
    m_server.answer(QStringLiteral("/files/My%20File.zip"), "first");
    HttpsDownload::Result result = fetch(QStringLiteral("/files/My%20File.zip"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The %20 of the address is decoded to a blank in the file name.
    EXPECT_EQ(result.file, file(QStringLiteral("My File.zip")));
    EXPECT_EQ(FileBytes(result.file), QByteArray("first"));

    // A backup from before is already there. It has to give way to "first", since just one backup
    // is kept, under the target's name with .bak as its extension.
    WriteFileBytes(file(QStringLiteral("My File.bak")), "older");
    m_server.answer(QStringLiteral("/files/My%20File.zip"), "second");
    result = fetch(QStringLiteral("/files/My%20File.zip"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.bytes, 6);
    EXPECT_EQ(FileBytes(file(QStringLiteral("My File.zip"))), QByteArray("second"));
    EXPECT_EQ(FileBytes(file(QStringLiteral("My File.bak"))), QByteArray("first"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("My File.tmp"))));
}

TEST_F(HttpsDownloadTest, FailuresKeepThePreviousCopy)
{
    ASSERT_TRUE(m_server.isListening());
    m_server.answer(QStringLiteral("/cut.zip"), LocalHttpsServer::Answer{200, QByteArray(4096, 'x'), true});
    m_server.answer(QStringLiteral("/gone.zip"), LocalHttpsServer::Answer{404, "Not found", false});
    m_server.answer(QStringLiteral("/untrusted.zip"), "new");
    // The downloads fail in different ways: an error status, a transfer that does not complete, a
    // certificate that is not accepted, and an address that is not https.
    const struct
    {
        const char *path;
        bool trusted;
    } cases[] = {{"/gone.zip", true},
                 {"/cut.zip", true},
                 {"/untrusted.zip", false},
                 {"http://127.0.0.1:1/plain.zip", true}};
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        // The last part of the path is also the name fetch downloads to, so the old copy lies
        // exactly where the new one would go.
        const QString target = file(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        WriteFileBytes(target, "old");
        const HttpsDownload::Result result = fetch(path, c.trusted);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_FALSE(result.error.isEmpty()) << c.path;
        EXPECT_EQ(FileBytes(target), QByteArray("old")) << c.path;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral(".tmp")), QStringList())
            << c.path;
    }
}

TEST_F(HttpsDownloadTest, NamesFromTheAddressStayInTheFolder)
{
    // Decoded, %2F.. reads /.. and would lead out of the folder if it were used unchanged.
    const QString target =
        HttpsDownload::targetFileFor(QUrl(QStringLiteral("https://h/a/%2F..")), m_dir.path());
    EXPECT_EQ(QFileInfo(target).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    // An address without a file name gets a fixed one.
    EXPECT_EQ(HttpsDownload::targetFileFor(QUrl(QStringLiteral("https://h/")), m_dir.path()),
              file(QStringLiteral("download")));
}

TEST_F(HttpsDownloadTest, AReplaceThatCannotMoveTheBackupAsideFails)
{
    WriteFileBytes(file(QStringLiteral("u.tmp")), "new");
    WriteFileBytes(file(QStringLiteral("u.zip")), "old");
    // A folder with something in it stands where the backup should go. It cannot be deleted like a
    // file, so the replace has to stop before it touches u.zip.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("u.bak/busy")));
    QString error;
    EXPECT_FALSE(ReplaceKeepingBackup(file(QStringLiteral("u.tmp")), file(QStringLiteral("u.zip")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not delete previous file"))) << error.toStdString();
    EXPECT_EQ(FileBytes(file(QStringLiteral("u.zip"))), QByteArray("old"));
}

TEST(ExtractWithBackups, MovesReplacedFilesAsideAndRefusesABadArchiveWhole)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    WriteFileBytes(folder + QStringLiteral("/Helper.exe"), "old helper");
    WriteFileBytes(folder + QStringLiteral("/sub/notes"), "old notes");

    const QString archive = dir.filePath(QStringLiteral("update.zip"));
    ZipArchive zip(archive);
    zip.addData("new helper", QStringLiteral("Helper.exe"));
    zip.addData("new notes", QStringLiteral("sub/notes"));
    zip.addData("readme", QStringLiteral("readme.txt"));
    // The zip can be read only after close, because its directory is written at the end of the
    // file.
    ASSERT_TRUE(zip.close());

    // A fixed time makes the backup names known beforehand. 14:22:33 on 1 May 2024 gives
    // _20240501_142233, put before the extension, or at the end where there is none.
    const QDateTime now(QDate(2024, 5, 1), QTime(14, 22, 33));
    const ZipArchive::Extraction done = ExtractZipWithBackups(archive, folder, now);
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(FileBytes(folder + QStringLiteral("/Helper.exe")), QByteArray("new helper"));
    EXPECT_EQ(FileBytes(folder + QStringLiteral("/Helper_20240501_142233.exe")), QByteArray("old helper"));
    EXPECT_EQ(FileBytes(folder + QStringLiteral("/sub/notes_20240501_142233")), QByteArray("old notes"));
    EXPECT_EQ(FileBytes(folder + QStringLiteral("/readme.txt")), QByteArray("readme"));
    // The four entries are Helper.exe, its backup, readme.txt and the folder sub. Hidden files are
    // counted as well, so a temporary file left behind would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);

    const QString bad = dir.filePath(QStringLiteral("bad.zip"));
    ZipArchive evil(bad);
    evil.addData("fresh", QStringLiteral("Helper.exe"));
    // The bad entry follows a good one, so an unchanged Helper.exe below shows that the good one
    // did not get through either.
    evil.addData("escape", QStringLiteral("../x"));
    ASSERT_TRUE(evil.close());
    // A minute later, so a backup made by this call would have a new name and raise the count to
    // five.
    EXPECT_FALSE(ExtractZipWithBackups(bad, folder, now.addSecs(60)).ok);
    EXPECT_EQ(FileBytes(folder + QStringLiteral("/Helper.exe")), QByteArray("new helper"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

} // namespace
