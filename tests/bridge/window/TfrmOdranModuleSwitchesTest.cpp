/*
 * Exercises the two bridge switches: when a helper program is started, copied, left alone,
 * restarted, ended or installed, and when the window connects. Two fake helpers in the test
 * process take the window's connections and record what it sends, while real helper processes are
 * run from a temporary folder under a name made for each test. Most tests flip a switch, wait
 * until it has settled and then compare the check boxes, the started processes and the lines
 * received. The last one points the window at the real processes instead, so that losing one also
 * loses its connection.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeConnectDialogue.h"
#include "bridge/BridgeHelperInstall.h"
#include "bridge/window/TfrmOdranModule.h"
#include "common/ZipArchive.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"
#include "support/FakeBridgeHelper.h"
#include "support/FreePort.h"
#include "support/LocalHttpsServer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so two missing files compare equal; a test must
    // also show by other means that the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bridge window with helper files of its own name in a temporary folder (no other test program uses
// the name, since a helper counts as running by its file name) and fake helpers to connect to.
class BridgeSwitches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath(QStringLiteral("Databases/"));
        LogPath = dir.filePath(QStringLiteral("Logfiles/"));
        QDir().mkpath(DatabasePath);
        QDir().mkpath(LogPath);
        window = std::make_unique<TfrmOdranModule>(nullptr, dir.filePath(QStringLiteral("program")));
        // Start-up counts as unfinished until a test says otherwise; the start-up test swaps in
        // true just before it runs the status tick.
        window->StartupComplete = [] { return false; };
        window->helperQuitGraceMs = 50;
        // The Id128 form has no braces or hyphens, so the first eight characters are all random
        // hex digits. Each test therefore gets its own file name, and a process from another test
        // is not taken for its helper.
        const QString name =
            QStringLiteral("ZembritOdranBridge-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        settings.timingProgram = dir.filePath(name + QStringLiteral(".exe"));
        settings.telemetryProgram = dir.filePath(name + QStringLiteral("-Telemetry.exe"));
        window->helpers().setSettings(settings);
        // The window connects to the fakes' ports, not to those of a helper process it may start.
        // That is why tests can start a process and still read the conversation from `timing` or
        // `telemetry`.
        window->edtBridgePort->setText(QString::number(timing.port()));
        window->edtBridgePort2->setText(QString::number(telemetry.port()));
    }

    void TearDown() override
    {
        // In tests that started neither process, both calls have nothing to do.
        for (QProcess *process : {&byHand, &byHand2}) {
            process->kill();
            process->waitForFinished(5000);
        }
        // Helpers started by the window run from files in the temporary folder; they are ended
        // here, before that folder is removed, because Windows will not delete a running program.
        for (const BridgeId bridge : BridgeIds)
            window->helpers().endStartedProcesses(bridge);
        // The variable belongs to the whole test process and would be inherited by helpers that
        // later tests start.
        qunsetenv("TT_BRIDGESIM_ARGS");
    }

    // The stand-in as a helper file; started by the window it serves on free ports of its own.
    void makeHelper(const QString &path)
    {
        // QFile::copy does not overwrite, so this works once per path.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TT_BRIDGESIM_PROGRAM), path));
        // Set on the test process itself, because a helper started by the window inherits its
        // environment from there. It must be set before the helper is started.
        qputenv("TT_BRIDGESIM_ARGS",
                QStringLiteral("--port %1 --telemetry-port %2 --cars 2 --practice-minutes 0")
                    .arg(FreePort())
                    .arg(FreePort())
                    .toUtf8());
    }

    // A helper started by hand, serving on any free port.
    static void startByHand(QProcess &process, const QString &program)
    {
        // A private copy of the environment, so these arguments reach this process alone and
        // replace whatever makeHelper has set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TT_BRIDGESIM_ARGS"),
                           QStringLiteral("--port 0 --telemetry-port 0 --cars 2"));
        process.setProcessEnvironment(environment);
        process.start(program, {QStringLiteral("--odran-server=localhost")});
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    void clickSwitch(QCheckBox *box, bool on)
    {
        // Checking the box does not run the switch operation, so it is called as well; tests that
        // only want the box on use setChecked alone.
        box->setChecked(on);
        box == window->ckOdranBridge ? window->toggleOdranBridge() : window->toggleOdranBridge2();
    }

    bool settled(BridgeId bridge, int ms = 30000)
    {
        // Settled means that the switch is no longer waiting, not that it has connected: with a
        // missing helper it settles with the box off.
        return waitUntil([&] { return !window->switchWaiting(bridge); }, ms);
    }

    QStringList seriesLines() const
    {
        return [] {
            QStringList lines;
            // The expected lines come from the dialogue's own request list, so a change to the
            // series needs no change here.
            for (const BridgeConnectDialogue::Request &r : BridgeConnectDialogue::requestSeries(true))
                lines.append(r.line);
            return lines;
        }();
    }

    // The folder is declared first and so is destroyed last, after the window and the processes
    // that use files in it.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    FakeBridgeHelper timing;
    FakeBridgeHelper telemetry;
    BridgeHelperSettings settings;
    std::unique_ptr<TfrmOdranModule> window;
    QProcess byHand;
    QProcess byHand2;
};

} // namespace

TEST_F(BridgeSwitches, ARemoteAddressStartsNoHelperYetConnectsAndSendsTheSeries)
{
    // The name leads to this machine, yet the switch treats it as a remote address and starts no
    // helper. Tests that want a local helper use 127.0.0.1.
    window->edtBridgeAddress->setText(QStringLiteral("LOCALHOST"));
    clickSwitch(window->ckOdranBridge, true);
    ASSERT_TRUE(timing.waitForLine(QStringLiteral("^\\$REFRESH PITSTOP$")));
    ASSERT_TRUE(settled(BridgeId::Timing));
    EXPECT_TRUE(window->ckOdranBridge->isChecked());
    EXPECT_TRUE(window->ckOdranServer->isChecked());
    EXPECT_FALSE(window->edtBridgeAddress->isEnabled());
    // The status tick runs each second while the bridge is on and falls back to five seconds when
    // it is switched off, as checked below.
    EXPECT_EQ(window->tmrStatus->interval(), 1000);
    EXPECT_TRUE(window->helpers().startedProcesses(BridgeId::Timing).isEmpty());
    const QStringList lines = timing.receivedLines();
    EXPECT_EQ(lines.filter(QStringLiteral("$ODRANSERVER2")), QStringList());
    // Only presence is checked here; the order of the lines is checked by the start-up test at the
    // end.
    for (const QString &line : seriesLines())
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_TRUE(window->client().messageThread(1).isActive());
    EXPECT_FALSE(window->client().messageThread(2).isActive());

    // Off while connected: the socket closes, nothing is said to the helper.
    clickSwitch(window->ckOdranBridge, false);
    EXPECT_TRUE(waitUntil([&] { return !timing.hasClient(); }, 30000));
    EXPECT_EQ(window->tmrStatus->interval(), 5000);
    EXPECT_TRUE(window->edtBridgeAddress->isEnabled());
    EXPECT_FALSE(timing.receivedLines().contains(QStringLiteral("$QUIT")));
}

TEST_F(BridgeSwitches, ARunningHelperIsNotStartedAgain)
{
    makeHelper(settings.timingProgram);
    startByHand(byHand, settings.timingProgram);
    // The process must be visible under the configured file name before the switch is flipped, or
    // the window could find no helper running and start a second one.
    ASSERT_TRUE(waitUntil([&] { return window->helpers().isRunning(BridgeId::Timing); }, 30000));
    window->edtBridgeAddress->setText(QStringLiteral("127.0.0.1"));
    clickSwitch(window->ckOdranBridge, true);
    ASSERT_TRUE(timing.waitForClient());
    ASSERT_TRUE(settled(BridgeId::Timing));
    // This list holds only processes the window started itself, so empty means that it relied on
    // the one started by hand.
    EXPECT_TRUE(window->helpers().startedProcesses(BridgeId::Timing).isEmpty());
    EXPECT_TRUE(window->ckOdranBridge->isChecked());
}

TEST_F(BridgeSwitches, AMissingHelperIsReportedAndItsInstallOffered)
{
    // Queued before the click, as the switch asks on its own. The message comes first and the
    // install question second; answering No leaves the switch off.
    dialogs.queueButton(Dialogs::Button::No);
    clickSwitch(window->ckOdranBridge, true);
    ASSERT_TRUE(settled(BridgeId::Timing));
    const QStringList texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(
        texts[0].startsWith(QStringLiteral("Could not find ") + QFileInfo(settings.timingProgram).fileName() +
                            QStringLiteral(". Please check that ZembritOdranBridge is properly installed")));
    EXPECT_EQ(texts[1], QStringLiteral("Would you like to install ZembritOdranBridge helper app?"));
    EXPECT_FALSE(window->ckOdranBridge->isChecked());
    EXPECT_TRUE(window->edtBridgeAddress->isEnabled());
    EXPECT_FALSE(timing.hasClient());
}

TEST_F(BridgeSwitches, AMissingTelemetryHelperIsCopiedStartedAndConnected)
{
    // Only the timing file is made. The telemetry file must appear as a copy of it, which the byte
    // comparison below confirms.
    makeHelper(settings.timingProgram);
    // With this menu item checked, the telemetry bridge gets its own message thread, number 2.
    window->mnuTelemThread->setChecked(true);
    window->edtBridgeAddress2->setText(QStringLiteral("127.0.0.1"));
    clickSwitch(window->ckOdranBridge2, true);
    ASSERT_TRUE(telemetry.waitForClient());
    ASSERT_TRUE(settled(BridgeId::Telemetry));
    EXPECT_EQ(fileBytes(settings.telemetryProgram), fileBytes(settings.timingProgram));
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Telemetry).size(), 1);
    EXPECT_TRUE(window->ckOdranBridge2->isChecked());
    EXPECT_TRUE(window->client().messageThread(2).isActive());
    EXPECT_TRUE(telemetry.waitForLine(QStringLiteral("^\\$ODRANSERVER CONNECT$")));
}

TEST_F(BridgeSwitches, TheTelemetrySwitchWaitsForTheTimingServerFirst)
{
    // Both addresses use the name form, so no helper program is needed and only the order of the
    // connections is tested.
    window->edtBridgeAddress->setText(QStringLiteral("LOCALHOST"));
    window->edtBridgeAddress2->setText(QStringLiteral("LOCALHOST"));
    clickSwitch(window->ckOdranBridge, true);
    ASSERT_TRUE(timing.waitForClient());
    clickSwitch(window->ckOdranBridge2, true);
    // The condition is never true, so this is a plain pause of 300 ms, in which a connection made
    // too early would show.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(window->switchWaiting(BridgeId::Telemetry));
    EXPECT_FALSE(telemetry.hasClient());
    // The telemetry switch is held back until the timing helper reports that its server is
    // receiving; being connected to the helper is not enough.
    timing.send(QStringLiteral("*OdranStatus=RECEIVING"));
    ASSERT_TRUE(telemetry.waitForClient());
    EXPECT_TRUE(window->client().reception().TSOdranConnected);
}

TEST_F(BridgeSwitches, AResetEndsOnlyTheHelpersThisProgramStartedForTheBridgeMeant)
{
    makeHelper(settings.timingProgram);
    ASSERT_EQ(window->helpers().start(BridgeId::Timing, QStringLiteral("localhost"), false),
              BridgeHelpers::Start::Started);
    ASSERT_EQ(window->helpers().start(BridgeId::Telemetry, QStringLiteral("localhost"), false),
              BridgeHelpers::Start::Started);
    // This process runs the very file of the timing helper started above, so the file name cannot
    // tell them apart. Only the window's record of what it started can.
    startByHand(byHand, settings.timingProgram);
    ASSERT_TRUE(
        waitUntil([&] { return window->helpers().startedProcesses(BridgeId::Telemetry).size() == 1; }, 30000));

    // Switched off: nothing is said and nothing ended.
    window->ResetOdranBridge();
    // A pause again, giving a wrongly ended process time to disappear from the list.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Timing).size(), 1);

    // Reset acts only for bridges whose box is on. Setting the boxes without the switch operation
    // turns them on without connecting.
    window->ckOdranBridge->setChecked(true);
    window->ckOdranBridge2->setChecked(true);
    window->ResetOdranBridge(BridgeId::Timing);
    EXPECT_TRUE(
        waitUntil([&] { return window->helpers().startedProcesses(BridgeId::Timing).isEmpty(); }, 30000));
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Telemetry).size(), 1);
    EXPECT_EQ(byHand.state(), QProcess::Running);
}

TEST_F(BridgeSwitches, InstallNeedsTheArchiveSettingsAndNamesThem)
{
    // The settings from SetUp hold no archive address or digest, so the install must stop at a
    // message naming both. The status timer has to be running afterwards, since a download keeps
    // it stopped.
    window->InstallZembritOdranBridge();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(u"HelperArchiveUrl"));
    EXPECT_TRUE(dialogs.texts()[0].contains(u"HelperArchiveSha256"));
    EXPECT_TRUE(window->tmrStatus->isActive());
}

TEST_F(BridgeSwitches, InstallUnpacksOnlyAnArchiveOfTheConfiguredDigestAndKeepsTheOldFilesAside)
{
    LocalHttpsServer server;
    ASSERT_TRUE(server.isListening());
    const QString archive = dir.filePath(QStringLiteral("helper.zip"));
    const QString helperName = QFileInfo(settings.timingProgram).fileName();
    {
        // The inner scope destroys the archive object before the file is read back for its bytes.
        ZipArchive zip(archive);
        ASSERT_TRUE(zip.addData("new helper", helperName));
        ASSERT_TRUE(zip.close());
    }
    const QByteArray bytes = fileBytes(archive);
    server.answer(QStringLiteral("/helper.zip"), bytes);
    // An existing helper with known content shows whether a refused download has touched it.
    QFile old(settings.timingProgram);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old helper");
    old.close();
    // The downloader takes over the local server's client settings, so that HTTPS to that server
    // can be set up.
    window->helperInstall().setSslConfiguration(server.clientConfiguration());
    window->helperInstall().setDownloadFolder(dir.filePath(QStringLiteral("Downloads")));
    MainForm.SupportEmail = QStringLiteral("help@example.net");

    BridgeHelperSettings configured = settings;
    configured.archiveUrl = server.url(QStringLiteral("/helper.zip")).toString();
    // The right length for a SHA-256 in hex, 64 digits, but not the digest of the archive, so the
    // download succeeds and the install must still be refused.
    configured.archiveSha256 = QString(64, u'0');
    window->helpers().setSettings(configured);
    window->ckOdranBridge->setChecked(true);
    window->InstallZembritOdranBridge();
    EXPECT_FALSE(window->ckOdranBridge->isChecked());
    EXPECT_TRUE(window->windowTitle().startsWith(u"Downloading ZembritOdranBridge from 127.0.0.1"));
    // The status timer stands still during the install and starts again when it ends, in success
    // or failure, which makes it the sign to wait for. The outcome has to be read from the files
    // and messages.
    ASSERT_TRUE(waitUntil([&] { return window->tmrStatus->isActive(); }, 30000));
    EXPECT_EQ(fileBytes(settings.timingProgram), QByteArray("old helper"));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("ZembritOdranBridge.exe not installed. Could not downloaded archive. "
                             "Please contact help@example.net for assistance."));

    // Computed from the very bytes the server sends, so this second attempt matches.
    configured.archiveSha256 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    window->helpers().setSettings(configured);
    window->InstallZembritOdranBridge();
    ASSERT_TRUE(waitUntil([&] { return window->tmrStatus->isActive(); }, 30000));
    EXPECT_EQ(fileBytes(settings.timingProgram), QByteArray("new helper"));
    // The archive has a single entry, named after the timing helper; the telemetry helper is made
    // from the same content.
    EXPECT_EQ(fileBytes(settings.telemetryProgram), QByteArray("new helper"));
    // The old file is kept under its base name plus an underscore and a suffix. Exactly one match
    // means that the refused attempt set nothing aside and that no telemetry file was there to
    // keep. The telemetry helper's name goes on with a hyphen and does not match.
    EXPECT_EQ(QDir(dir.path())
                  .entryList({QFileInfo(settings.timingProgram).completeBaseName() + QStringLiteral("_*")})
                  .size(),
              1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Configuring OdranBridge"));
}

TEST_F(BridgeSwitches, AtStartBothHelpersAreStartedAndConnectedAndAnEndedOneIsRestartedWithinSixTicks)
{
    // Chosen beforehand, because the helpers and the window must be given the same numbers; here
    // the window talks to the real processes, not to the fakes.
    const quint16 ports[] = {FreePort(), FreePort()};
    // The braces are passed on as they stand. Each helper puts in its own bridge name, so the
    // timing helper's commands are later read from `timing.commands`.
    const QString commandLog = dir.filePath(QStringLiteral("{bridge}.commands"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_BRIDGESIM_PROGRAM), settings.timingProgram));
    qputenv("TT_BRIDGESIM_ARGS", QStringLiteral("--port %1 --telemetry-port %2 --cars 2 --practice-minutes 0 "
                                                "--command-log %3")
                                     .arg(ports[0])
                                     .arg(ports[1])
                                     .arg(commandLog)
                                     .toUtf8());
    window->edtBridgeAddress->setText(QStringLiteral("127.0.0.1"));
    window->edtBridgeAddress2->setText(QStringLiteral("127.0.0.1"));
    window->edtBridgePort->setText(QString::number(ports[0]));
    window->edtBridgePort2->setText(QString::number(ports[1]));
    window->edtOdranUserName->setText(QStringLiteral("crew"));
    window->edtOdranPassword->setText(QStringLiteral("s3cret"));
    // As restored from the layout: the boxes on, their operations not yet run.
    window->ckOdranBridge->setChecked(true);
    window->ckOdranBridge2->setChecked(true);
    window->StartupComplete = [] { return true; };
    // Called directly, so that the test does not depend on when the timer fires.
    window->tmrStatusTimer();
    EXPECT_FALSE(window->client().OdranConnectionsPending);
    const auto connected = [&](BridgeId bridge) { return window->client().isConnected(bridge); };
    ASSERT_TRUE(
        waitUntil([&] { return connected(BridgeId::Timing) && connected(BridgeId::Telemetry); }, 20000));
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Timing).size(), 1);
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Telemetry).size(), 1);

    // The timing helper heard the connect dialogue in order, among the switch's own server commands.
    const QString timingLog =
        QString(commandLog).replace(QStringLiteral("{bridge}"), QStringLiteral("timing"));
    // The followed run's own refreshes may come in between; the dialogue's lines keep their order.
    QStringList dialogue = {QStringLiteral("$SLEEPTIME 2"), QStringLiteral("$ODRANSERVER USER crew")};
    dialogue += seriesLines();
    // Looks for the dialogue as a subsequence: each line must be found after the one before it,
    // with others allowed in between. Heard A, X, B matches A, B, as A is found at 0 and B at 2;
    // heard B, A does not, as after A at 1 the search for B starts at 2. Stepping past each match
    // keeps one heard line from serving two equal ones.
    const auto heardInOrder = [&] {
        const QStringList heard = QString::fromUtf8(fileBytes(timingLog)).split(u'\n', Qt::SkipEmptyParts);
        qsizetype at = 0;
        for (const QString &line : dialogue) {
            at = heard.indexOf(line, at);
            if (at < 0)
                return false;
            ++at;
        }
        return true;
    };
    // The log is written by another process, so it is read again until the lines are there.
    EXPECT_TRUE(waitUntil(heardInOrder, 10000));

    // Ends the process with the box still on, as if the helper had stopped by itself; the status
    // tick has to notice and start it again.
    window->helpers().endStartedProcesses(BridgeId::Timing);
    ASSERT_TRUE(waitUntil([&] { return !connected(BridgeId::Timing); }, 30000));
    for (int tick = 0; tick < 6; ++tick)
        window->tmrStatusTimer();
    ASSERT_TRUE(waitUntil([&] { return connected(BridgeId::Timing); }, 30000));
    // One entry, not two: the ended process has left the list and only its replacement is there.
    EXPECT_EQ(window->helpers().startedProcesses(BridgeId::Timing).size(), 1);
}
