#include "common/SelfUpdate.h"

#include "support/LocalHttpsServer.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, &loop, step);
        loop.exec();
        return result;
    }

    LocalHttpsServer m_server;
    QNetworkAccessManager m_manager;
    QTemporaryDir m_dir;
    SelfUpdate m_update;
    QStringList m_log;
    QStringList m_state;
};

TEST_F(SelfUpdateTest, ChecksThenDownloadsTheOffer)
{
    ASSERT_TRUE(m_server.isListening());
    m_server.answer(QStringLiteral("/updates/ttanalysis.txt"),
                    "[Updater]\nVersion=1.10.0.0\ndate=05/01/2024\nURL=" +
                        m_server.url(QStringLiteral("/files/tt.zip")).toEncoded() + "\n");
    m_server.answer(QStringLiteral("/files/tt.zip"), QByteArray(1024, 'z'));

    EXPECT_TRUE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(m_server.requests().first().contains(QStringLiteral("version=1.9.0.0")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Version=1.10.0.0")));
    EXPECT_EQ(m_state.last(), QStringLiteral("Current: 1.9.0.0. New version available: 1.10.0.0."));

    EXPECT_TRUE(run([this] { m_update.downloadUpdate(); }, &SelfUpdate::downloaded));
    EXPECT_EQ(QFile(m_dir.filePath(QStringLiteral("tt.zip"))).size(), 1024);
    EXPECT_EQ(m_state.last(), QStringLiteral("Downloading Update:1024/1024 (100.00%)"));
    EXPECT_EQ(m_log.last(), QStringLiteral("Please click Install Update to complete the installation."));
}

TEST_F(SelfUpdateTest, NoHostOrAnErrorPageEndsTheCheckWithAMessage)
{
    m_update.setHost(QString());
    EXPECT_FALSE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    EXPECT_TRUE(m_log.last().contains(QStringLiteral("[Updater]")));
    EXPECT_TRUE(m_server.requests().isEmpty());

    m_update.setHost(m_server.host());
    m_server.answer(QStringLiteral("/updates/ttanalysis.txt"), "<html>maintenance</html>");
    EXPECT_FALSE(run([this] { m_update.checkUpdate(); }, &SelfUpdate::checked));
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.first().startsWith(QStringLiteral("<html>maintenance</html>")));
    EXPECT_TRUE(m_log.first().endsWith(QStringLiteral("Connection to Server failed. Update Information not "
                                                      "available. Please try again later.")));
    EXPECT_FALSE(m_update.needUpdate());
}

} // namespace
