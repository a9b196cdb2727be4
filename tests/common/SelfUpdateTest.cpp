/*
 * Runs the program's own update against a local HTTPS server: a check reads a small text with the
 * offered version, address and hash, a download fetches the file, and an install starts it. The
 * steps build on each other, since the download uses the offer found by the check. The tests
 * follow the log and status texts sent as signals. They also make sure that an offer from another
 * host, or without a matching hash, is neither kept nor started.
 */
#include "common/SelfUpdate.h"

#include "support/LocalHttpsServer.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Lower-case hex, the form in which most of the offers below name their hash.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class SelfUpdateTest : public ::testing::Test
{
protected:
    SelfUpdateTest()
        : m_update(&m_manager, QStringLiteral("/opt/tt/ttanalysis"), QStringLiteral("1.9.0.0"))
    {
        m_update.setHost(m_server.host());
        m_update.setSslConfiguration(m_server.clientConfiguration());
        m_update.setDownloadFolder(m_dir.path());
        QObject::connect(&m_update, &SelfUpdate::logLine, [this](const QString &line) { m_log << line; });
        // This signal replaces all the lines so far with one text, so the log has exactly one
        // entry afterwards.
        QObject::connect(&m_update, &SelfUpdate::logReplaced,
                         [this](const QString &text) { m_log = {text}; });
        QObject::connect(&m_update, &SelfUpdate::connectionText,
                         [this](const QString &text) { m_state << text; });
    }

    // Runs `step` and waits for the signal that ends it.
    template <typename Signal> bool run(const std::function<void()> &step, Signal signal)
    {
        bool result = false;
        QEventLoop loop;
        QObject::connect(&m_update, signal, &loop, [&](bool value) {
            result = value;
            loop.quit();
        });
        // If the signal does not come within 20 seconds, the loop ends and the result is false.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The step is started from inside the loop. A step that fails at once sends its signal
        // straight away, and a quit before exec would be lost and leave the loop waiting for the
        // timeout.
        QTimer::singleShot(0, &loop, step);
        loop.exec();
        return result;
    }

    LocalHttpsServer m_server;
    QNetworkAccessManager m_manager;
    QTemporaryDir m_dir;
    // Declared after the server and the manager, so it is destroyed before them and its pointer to
    // the manager stays valid for its whole life.
    SelfUpdate m_update;
    QStringList m_log;
    QStringList m_state;
};

TEST_F(SelfUpdateTest, ChecksThenDownloadsTheOffer)
{
    ASSERT_TRUE(m_server.isListening());
    m_server.answer(QStringLiteral("/updates/ttanalysis.txt"),
                    "[Updater]\nVersion=1.10.0.0\ndate=05/01/2024\nURL=" +
                        m_server.url(QStringLiteral("/files/tt.zip")).toEncoded() +
                        "\nSHA256=" + sha256(QByteArray(1024, 'z')) + "\n");
    m_server.answer(QStringLiteral("/files/tt.zip"), QByteArray(1024, 'z'));

    EXPECT_TRUE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    ASSERT_EQ(m_server.requests().size(), 1);
    // The check tells the server which version is running.
    EXPECT_TRUE(m_server.requests().first().contains(QStringLiteral("version=1.9.0.0")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Version=1.10.0.0")));
    EXPECT_EQ(m_state.last(), QStringLiteral("Current: 1.9.0.0. New version available: 1.10.0.0."));

    EXPECT_TRUE(run([this] { m_update.downloadUpdate(); }, &SelfUpdate::downloaded));
    // The file is named after the last part of the offered address.
    EXPECT_EQ(QFile(m_dir.filePath(QStringLiteral("tt.zip"))).size(), 1024);
    EXPECT_EQ(m_state.last(), QStringLiteral("Downloading Update:1024/1024 (100.00%)"));
    EXPECT_EQ(m_log.last(), QStringLiteral("Please click Install Update to complete the installation."));
}

TEST_F(SelfUpdateTest, NoHostOrAnErrorPageEndsTheCheckWithAMessage)
{
    // Without a host the check ends before any request is sent, and the log names the settings
    // section to fill in.
    m_update.setHost(QString());
    EXPECT_FALSE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    EXPECT_TRUE(m_log.last().contains(QStringLiteral("[Updater]")));
    EXPECT_TRUE(m_server.requests().isEmpty());

    m_update.setHost(m_server.host());
    m_server.answer(QStringLiteral("/updates/ttanalysis.txt"), "<html>maintenance</html>");
    EXPECT_FALSE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    // The lines of the first check are gone: the single entry holds the page the server sent,
    // followed by the failure message.
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.first().startsWith(QStringLiteral("<html>maintenance</html>")));
    EXPECT_TRUE(m_log.first().endsWith(QStringLiteral("Connection to Server failed. Update Information not "
                                                      "available. Please try again later.")));
    EXPECT_FALSE(m_update.needUpdate());
}

TEST_F(SelfUpdateTest, Issue131_AnUpdateIsTakenOnlyFromTheServerAndOnlyWithItsHash)
{
    // A program for this computer that is not the update the server vouches for.
    const QByteArray update = FileBytes(QStandardPaths::findExecutable(QStringLiteral("false")));
    // Two real programs of this machine with different contents: `false` plays the update and
    // `true` the file that was swapped in.
    const QByteArray other = FileBytes(QStandardPaths::findExecutable(QStringLiteral("true")));
    ASSERT_FALSE(update.isEmpty());
    const QByteArray onServer = m_server.url(QStringLiteral("/files/ttanalysis")).toEncoded();
    // The port and path are the same and only the host name differs, so a refusal cannot come from
    // a missing file.
    const QByteArray elsewhere =
        "https://localhost:" + QByteArray::number(m_server.url({}).port()) + "/files/ttanalysis";
    struct Case
    {
        const char *name;
        QByteArray url;
        QByteArray hashLine;
        QByteArray served;
        const char *reason;
    };
    // The first three offers are refused before anything is fetched. Only the last reaches the
    // download, where the bytes served do not match the hash named. mid(5) drops "https", so that
    // "http" can take its place.
    const Case cases[] = {
        {"no hash", onServer, "", update, "names no SHA256"},
        {"another host", elsewhere, "SHA256=" + sha256(update), update, "is not on the update server"},
        {"plain http", "http" + onServer.mid(5), "SHA256=" + sha256(update), update,
         "is not on the update server"},
        {"another file", onServer, "SHA256=" + sha256(update).toUpper(), other, "the SHA-256 of"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the last line read below belongs to this one.
        m_log.clear();
        m_server.answer(QStringLiteral("/updates/ttanalysis.txt"),
                        "[Updater]\nVersion=1.10.0.0\ndate=05/01/2024\nURL=" + c.url + "\n" + c.hashLine +
                            "\n");
        m_server.answer(QStringLiteral("/files/ttanalysis"), c.served);
        // The check itself succeeds, as the offer can be read and names a newer version. The
        // refusal comes with the download.
        EXPECT_TRUE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
        EXPECT_FALSE(run([this] { m_update.downloadUpdate(); }, &SelfUpdate::downloaded));
        ASSERT_FALSE(m_log.isEmpty());
        EXPECT_TRUE(m_log.last().startsWith(QStringLiteral("*** Update refused: ")))
            << m_log.last().toStdString();
        EXPECT_TRUE(m_log.last().contains(QLatin1String(c.reason))) << m_log.last().toStdString();
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("ttanalysis"))));

        // A file put in the download folder by anyone else is not installed either.
        WriteFileBytes(m_dir.filePath(QStringLiteral("ttanalysis")), other);
        QStringList launched;
        UpdateInstall steps;
        // Records the program instead of starting it, so an install that wrongly went ahead would
        // show up in `launched`.
        steps.launch = [&launched](const QString &program, const QStringList &) {
            launched << program;
            return true;
        };
        const UpdateInstall::Result result = m_update.install(steps);
        EXPECT_FALSE(result.restart);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("*** Update refused: ")));
        EXPECT_TRUE(launched.isEmpty());
        // Removed so that the next case starts without the file, as its check after the download
        // expects.
        QFile::remove(m_dir.filePath(QStringLiteral("ttanalysis")));
    }
    // Counts the requests whose path begins with the given text, over all the cases together.
    const auto requested = [this](const QString &path) {
        return std::count_if(m_server.requests().cbegin(), m_server.requests().cend(),
                             [&path](const QString &request) { return request.startsWith(path); });
    };
    // Only the file whose hash was named was fetched at all.
    EXPECT_EQ(requested(QStringLiteral("/files/")), 1);
}

} // namespace
