#include "mainwindow/TZembritUpdater.h"

#include "MainWindowDataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/LocalHttpsServer.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TZembritUpdaterTest : public ::testing::Test
{
protected:
    TZembritUpdaterTest()
    {
        ResetDisplaySettings();
        MainForm.UpdaterHost = server.host();
        prepare(updater);
    }
    ~TZembritUpdaterTest() override { ResetDisplaySettings(); }

    // An updater of the local server that records its launches and notices: the fixture's own, or one
    // handed to a main window, which owns it from then on.
    void prepare(TZembritUpdater &target)
    {
        target.updater().setSslConfiguration(server.clientConfiguration());
        target.updater().setDownloadFolder(downloads.path());
        target.installSteps().launch = [this](const QString &program, const QStringList &arguments) {
            launched << program << arguments;
            return true;
        };
        QObject::connect(&target, &TZembritUpdater::newVersionAvailable,
                         [this](const QString &notice) { notices << notice; });
    }

    // Runs `step` until `signal` of the update logic reports.
    template <typename Signal> void run(const std::function<void()> &step, Signal signal)
    {
        QEventLoop loop;
        QObject::connect(&updater.updater(), signal, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, &loop, step);
        loop.exec();
    }

    // The update information of version 99 whose file is `program`, served too.
    void offerNewerVersion(const QByteArray &program = {})
    {
        server.answer(QStringLiteral("/updates/Pellumo.txt"),
                      "[Updater]\nVersion=99.0.0.0\ndate=05/01/2026\nURL=" +
                          server.url(QStringLiteral("/files/Pellumo")).toEncoded() + "\nSHA256=" +
                          QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() + "\n");
        server.answer(QStringLiteral("/files/Pellumo"), program);
    }

    LocalHttpsServer server;
    QTemporaryDir program;
    QTemporaryDir downloads;
    TZembritUpdater updater{program.filePath(QStringLiteral("Pellumo"))};
    QStringList launched;
    QStringList notices;
};

// The start-up check notices the newer version; the buttons then download it and put it in place of the
// program, which restarts.
TEST_F(TZembritUpdaterTest, ChecksDownloadsAndInstallsANewerVersion)
{
    ASSERT_TRUE(server.isListening());
    QFile native(QStringLiteral("/bin/true"));
    ASSERT_TRUE(native.open(QIODevice::ReadOnly));
    const QByteArray newProgram = native.readAll();
    offerNewerVersion(newProgram);
    QFile old(program.filePath(QStringLiteral("Pellumo")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();

    run([this] { updater.NeedUpdate(); }, &SelfUpdate::checked);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("New Version Available. Updated ")));
    EXPECT_TRUE(notices[0].endsWith(u" V99.0.0.0 vs Current Version V" + updater.currentVersion() + u'.'));
    EXPECT_EQ(updater.labConnectionState->text(),
              u"Current: " + updater.currentVersion() + u". New version available: 99.0.0.0.");
    EXPECT_TRUE(updater.btnDownloadUpdate->isEnabled());
    EXPECT_FALSE(updater.btnInstallUpdate->isEnabled());

    run([this] { updater.btnDownloadUpdate->click(); }, &SelfUpdate::downloaded);
    ASSERT_TRUE(updater.btnInstallUpdate->isEnabled());

    bool restarted = false;
    QObject::connect(&updater, &TZembritUpdater::restartRequested, [&restarted] { restarted = true; });
    updater.btnInstallUpdate->click();
    EXPECT_TRUE(restarted) << updater.mmoUpdate->toPlainText().toStdString();
    const QString programFile = program.filePath(QStringLiteral("Pellumo"));
    EXPECT_EQ(launched, (QStringList{programFile, QStringLiteral("-UPDATING")}));
    QFile installed(programFile);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), newProgram);
}

TEST_F(TZembritUpdaterTest, WithoutAServerTheCheckNamesTheKeyAndEnablesNothing)
{
    MainForm.UpdaterHost.clear();
    updater.btnCheckUpdate->click();
    EXPECT_TRUE(updater.mmoUpdate->toPlainText().contains(
        QStringLiteral("No update server is set: set Host in the [Updater] section of the settings.")));
    EXPECT_FALSE(updater.btnDownloadUpdate->isEnabled());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(updater.windowTitle().startsWith(QStringLiteral("About: ")));
}

// A double click on the window shows its pixels per inch in the caption for a second, then the caption comes
// back; a second double click meanwhile does not make the pixels its caption to come back to.
TEST_F(TZembritUpdaterTest, DoubleClickShowsThePixelsPerInchForASecond_Issue161)
{
    const QString caption = updater.windowTitle();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("About: ")));
    const QString pixels = QStringLiteral("Form Pixels Per Inch: ") + QString::number(updater.logicalDpiY());
    for (int click = 0; click < 2; ++click) {
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5),
                                updater.mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QCoreApplication::sendEvent(&updater, &doubleClick);
        EXPECT_EQ(updater.windowTitle(), pixels);
    }
    waitUntil([&] { return updater.windowTitle() != pixels; }, 20000);
    EXPECT_EQ(updater.windowTitle(), caption);
}

// The main window's first show asks the server of its settings and notes the newer version at the end of
// the announcements and in the caption.
TEST_F(TZembritUpdaterTest, TheFirstShowNotesANewerVersion)
{
    ASSERT_TRUE(server.isListening());
    offerNewerVersion();
    const MainWindowDataFolder folder;
    folder.setting(QStringLiteral("Updater"), QStringLiteral("Host"), server.host());
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    Announcements::program().clear();
    {
        TfrmMain window;
        auto *owned = new TZembritUpdater(program.filePath(QStringLiteral("Pellumo")));
        prepare(*owned);
        window.registerProgramWindow(QStringLiteral("ZembritUpdater"), owned);
        window.FormShow();
        waitUntil([&] { return !notices.isEmpty(); }, 20000);
        ASSERT_EQ(notices.size(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(Announcements::program().texts().last(), notices[0]);
        EXPECT_TRUE(window.windowTitle().endsWith(u" ***" + notices[0].chopped(1) + u"***"))
            << window.windowTitle().toStdString();
    }
    Announcements::program().clear();
}

} // namespace
