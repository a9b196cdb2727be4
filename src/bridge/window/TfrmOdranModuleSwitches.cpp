#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeHelperInstall.h"
#include "bridge/BridgeSocketWorker.h"
#include "bridge/BridgeWatchdog.h"
#include "bridge/window/TfrmOdranModule.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

constexpr int WaitMs = 100;
constexpr int ProcessRounds = 100;      // a started helper's process: 10 s
constexpr int ConnectRounds = 50;       // a connecting socket: 5 s
constexpr int TimingServerRounds = 100; // the telemetry switch waits for the timing server: 10 s

const QString NotInstalledHelp = QStringLiteral(
    ". Please check that ZembritOdranBridge is properly installed or connect to another OdranBridge.");
const QString TelemetryNotInstalledHelp =
    QStringLiteral(". Please check that ZembritOdranBridge-Telemetry.exe is properly installed or connect to "
                   "another OdranBridge.");

} // namespace

void TfrmOdranModule::waitFor(BridgeId bridge, int rounds, std::function<bool(int)> done,
                              std::function<void(bool)> then)
{
    SwitchWait &wait = m_switchWait[int(bridge)];
    wait.timer.stop();
    wait.round = 0;
    wait.rounds = rounds;
    wait.done = std::move(done);
    wait.then = std::move(then);
    wait.timer.start(WaitMs);
}

void TfrmOdranModule::connectSwitchWaits()
{
    for (SwitchWait &wait : m_switchWait) {
        wait.timer.setSingleShot(true);
        connect(&wait.timer, &QTimer::timeout, this, [&wait] {
            const bool finished = wait.done(++wait.round);
            if (!finished && wait.round < wait.rounds) {
                wait.timer.start(WaitMs);
                return;
            }
            // The step may start the next wait of the same bridge.
            const std::function<void(bool)> then = std::move(wait.then);
            then(finished);
        });
    }
}

bool TfrmOdranModule::switchWaiting(BridgeId bridge) const
{
    return m_switchWait[int(bridge)].timer.isActive();
}

void TfrmOdranModule::setSwitch(QCheckBox *box, bool on)
{
    // The box changes without running its switch operation again.
    const QSignalBlocker blocker(box);
    box->setChecked(on);
    publishOptions();
}

void TfrmOdranModule::setBridgeEditsEnabled(BridgeId bridge, bool enabled)
{
    const bool timing = bridge == BridgeId::Timing;
    (timing ? edtBridgeAddress : edtBridgeAddress2)->setEnabled(enabled);
    (timing ? edtBridgePort : edtBridgePort2)->setEnabled(enabled);
}

void TfrmOdranModule::toggleOdranBridge()
{
    m_switchWait[0].timer.stop();
    if (m_client->isConnected(BridgeId::Timing))
        m_client->closeBridge(BridgeId::Timing);
    publishOptions();
    if (!ckOdranBridge->isChecked()) {
        tmrStatus->setInterval(BridgeWatchdog::OffInterval);
        setBridgeEditsEnabled(BridgeId::Timing, true);
        return;
    }
    if (isLocalBridgeAddress(edtBridgeAddress->text()) && !m_helpers.isRunning(BridgeId::Timing)) {
        setSwitch(ckOdranBridge, false);
        if (startHelper(BridgeId::Timing)) {
            waitFor(
                BridgeId::Timing, ProcessRounds,
                [this](int) { return m_helpers.isRunning(BridgeId::Timing); },
                [this](bool found) {
                    if (found)
                        setSwitch(ckOdranBridge, true);
                    connectBridgeSocket(BridgeId::Timing);
                });
            return;
        }
    }
    connectBridgeSocket(BridgeId::Timing);
}

void TfrmOdranModule::toggleOdranBridge2()
{
    m_switchWait[1].timer.stop();
    if (m_client->isConnected(BridgeId::Telemetry))
        m_client->closeBridge(BridgeId::Telemetry);
    publishOptions();
    if (!ckOdranBridge2->isChecked()) {
        tmrStatus->setInterval(BridgeWatchdog::OffInterval);
        setBridgeEditsEnabled(BridgeId::Telemetry, true);
        return;
    }
    // The telemetry helper logs in through the timing helper's server: wait for it, 10 s at most.
    if (ckOdranBridge->isChecked() && !m_client->reception().TSOdranConnected) {
        if (m_client->socketWorker().state(BridgeId::Timing) == QAbstractSocket::UnconnectedState &&
            !switchWaiting(BridgeId::Timing))
            toggleOdranBridge();
        waitFor(
            BridgeId::Telemetry, TimingServerRounds,
            [this](int) { return m_client->reception().TSOdranConnected.load(); },
            [this](bool) { startTelemetryHelper(); });
        return;
    }
    startTelemetryHelper();
}

void TfrmOdranModule::startTelemetryHelper()
{
    if (isLocalBridgeAddress(edtBridgeAddress2->text()) && !m_helpers.isRunning(BridgeId::Telemetry)) {
        m_helpers.copyTelemetryHelper(false);
        setSwitch(ckOdranBridge2, false);
        if (QFileInfo(m_helpers.program(BridgeId::Telemetry)).isFile() &&
            cbxOdranServerAddress2->currentText().isEmpty()) {
            if (const std::optional<QString> address =
                    Dialogs::current().input(QStringLiteral("Set Odran Telemetry Server IP Address"),
                                             QStringLiteral("Enter Odran Telemetry Server IP Address"), {}))
                cbxOdranServerAddress2->setEditText(*address);
            SaveSettings();
        }
        if (startHelper(BridgeId::Telemetry)) {
            waitFor(
                BridgeId::Telemetry, ProcessRounds,
                [this](int) { return m_helpers.isRunning(BridgeId::Telemetry); },
                [this](bool found) {
                    if (found)
                        setSwitch(ckOdranBridge2, true);
                    connectBridgeSocket(BridgeId::Telemetry);
                });
            return;
        }
    }
    connectBridgeSocket(BridgeId::Telemetry);
}

bool TfrmOdranModule::startHelper(BridgeId bridge)
{
    const QString program = m_helpers.program(bridge);
    const QString name = QFileInfo(program).fileName();
    const bool timing = bridge == BridgeId::Timing;
    const QString address = (timing ? edtBridgeAddress : edtBridgeAddress2)->text();
    switch (m_helpers.start(bridge, address, mnuBridgeShowUI->isChecked())) {
    case BridgeHelpers::Start::Started:
        m_client->Logfile.writeEvent(QString(QStringLiteral("*** Started ") + program));
        return true;
    case BridgeHelpers::Start::Failed:
        Dialogs::current().showMessage(QStringLiteral("Could not start ") + name +
                                       (timing ? NotInstalledHelp : TelemetryNotInstalledHelp));
        return false;
    case BridgeHelpers::Start::Missing:
        break;
    }
    Dialogs::current().showMessage(QStringLiteral("Could not find ") + name +
                                   (timing ? NotInstalledHelp : TelemetryNotInstalledHelp));
    if (Dialogs::current().confirm(
            QStringLiteral("Would you like to install ZembritOdranBridge helper app?")))
        InstallZembritOdranBridge();
    return false;
}

void TfrmOdranModule::connectBridgeSocket(BridgeId bridge)
{
    const bool timing = bridge == BridgeId::Timing;
    QCheckBox *box = timing ? ckOdranBridge : ckOdranBridge2;
    if (m_client->isConnected(bridge))
        m_client->closeBridge(bridge);
    m_reconnectCounter[int(bridge)] = 0;
    setBridgeEditsEnabled(bridge, false);
    publishOptions();
    if (!box->isChecked()) {
        finishSwitch(bridge);
        return;
    }
    // The server box goes on; its connect sequence follows once the socket is connected, since a command
    // to a closed bridge would ask for this very switch again.
    (timing ? ckOdranServer : ckOdranServer2)->setChecked(true);
    const QString host = (timing ? edtBridgeAddress : edtBridgeAddress2)->text();
    const quint16 port = quint16((timing ? edtBridgePort : edtBridgePort2)->text().toUInt());
    m_client->connectBridge(bridge, host, port);
    waitFor(
        bridge, ConnectRounds,
        [this, bridge, host, port](int) {
            const QAbstractSocket::SocketState state = m_client->socketWorker().state(bridge);
            // A helper just started may not listen yet: a refused connect is tried again within the wait.
            if (state == QAbstractSocket::UnconnectedState)
                m_client->connectBridge(bridge, host, port);
            return state == QAbstractSocket::ConnectedState;
        },
        [this, bridge, box](bool) {
            const bool timing = bridge == BridgeId::Timing;
            if (m_client->isConnected(bridge)) {
                setSwitch(box, true);
                if (timing)
                    ConnectOdranTimingServer();
                else
                    ConnectOdranTelemetryServer();
            } else if (!timing) {
                setSwitch(box, false);
                Dialogs::current().showMessage(QStringLiteral("Could not connect to ZembritOdranBridge") +
                                               TelemetryNotInstalledHelp);
            }
            finishSwitch(bridge);
        });
}

void TfrmOdranModule::finishSwitch(BridgeId bridge)
{
    const bool timing = bridge == BridgeId::Timing;
    tmrStatus->setInterval(BridgeWatchdog::OnInterval);
    BridgeMessageThread &thread = m_client->messageThread(timing ? 1 : 2);
    if ((timing || mnuTelemThread->isChecked()) && !thread.isActive())
        thread.startThread();
    setBridgeEditsEnabled(bridge, !(timing ? ckOdranBridge : ckOdranBridge2)->isChecked());
    publishOptions();
}

void TfrmOdranModule::ResetOdranBridge(std::optional<BridgeId> bridge)
{
    SendOdranMessage(BridgeCommands::quit(), bridge);
    for (const BridgeId each : BridgeIds) {
        if ((bridge && *bridge != each) ||
            !(each == BridgeId::Timing ? ckOdranBridge : ckOdranBridge2)->isChecked())
            continue;
        // Only what this program started, and only once the helper had time to quit by itself.
        QTimer::singleShot(helperQuitGraceMs, this, [this, each] {
            if (const int ended = m_helpers.endStartedProcesses(each))
                m_client->Logfile.writeEvent(QStringLiteral("*** Ended %1 helper process(es) of %2")
                                                 .arg(ended)
                                                 .arg(bridgeSocketName(each)));
        });
    }
}

void TfrmOdranModule::ShowBridge()
{
    SendOdranMessage(BridgeCommands::show());
}

void TfrmOdranModule::HideBridge()
{
    SendOdranMessage(BridgeCommands::hide());
}

void TfrmOdranModule::InstallZembritOdranBridge()
{
    const QString missing = BridgeHelperInstall::missingSettingsText(
        m_helpers.settings(), m_settingsFileBase + QStringLiteral(".ini"));
    if (!missing.isEmpty()) {
        Dialogs::current().showMessage(missing);
        return;
    }
    if (m_install->isRunning())
        return;
    tmrStatus->stop();
    for (const BridgeId bridge : BridgeIds)
        if (m_client->isConnected(bridge))
            m_client->sendLine(bridge, BridgeCommands::quit());
    for (QCheckBox *box : {ckOdranBridge, ckOdranBridge2})
        setSwitch(box, false);
    toggleOdranBridge();
    toggleOdranBridge2();
    setWindowTitle(QStringLiteral("Downloading ZembritOdranBridge from ") +
                   BridgeHelperInstall::siteName(m_helpers.settings()));
    m_install->start(m_helpers.settings());
}

void TfrmOdranModule::helperInstalled(bool ok, const QString &error)
{
    const QString contact =
        QStringLiteral(" Please contact ") + MainForm.SupportEmail + QStringLiteral(" for assistance.");
    if (ok) {
        setWindowTitle(QStringLiteral("Configuring OdranBridge"));
        mnuConfigureOdranBridgeClick();
        if (QFileInfo(m_helpers.program(BridgeId::Timing)).isFile()) {
            m_helpers.copyTelemetryHelper(true);
        } else {
            setSwitch(ckOdranBridge, false);
            Dialogs::current().showMessage(
                QStringLiteral(
                    "ZembritOdranBridge.exe not installed. Could not find ZembritOdranBridge.exe in "
                    "downloaded archive.") +
                contact);
        }
    } else {
        m_client->Logfile.writeEvent(
            QString(QStringLiteral("*** ZembritOdranBridge not installed: ") + error));
        AddOdranMemoLine(error);
        setSwitch(ckOdranBridge, false);
        Dialogs::current().showMessage(
            QStringLiteral("ZembritOdranBridge.exe not installed. Could not downloaded archive.") + contact);
    }
    tmrStatus->start();
}
