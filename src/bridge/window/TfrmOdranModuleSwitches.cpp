/*
 * Switches the two bridges on and off without blocking the window. A toggle closes the old socket,
 * starts a local helper program if none is running, connects the socket and then runs the server's
 * connect sequence. Where a step takes time, waitFor polls a condition on a timer and runs the
 * next step when it holds or the rounds run out. Each bridge has one such wait, so a new toggle
 * replaces the one in progress. Installing the helper uses the same switches to turn both bridges
 * off first.
 */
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

// The round counts below are multiples of this step: 50 rounds of 100 ms make 5 s.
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

// Starts the bridge's single wait and returns at once. A wait already running for that bridge is
// overwritten and its then step does not run. The condition is first tested after WaitMs, not
// immediately.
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

// Wires the timers to the polling step. It must run once before the first waitFor; a second run
// would count each round twice. The lambdas hold references into m_switchWait, so its elements
// must stay where they are.
void TfrmOdranModule::connectSwitchWaits()
{
    for (SwitchWait &wait : m_switchWait) {
        wait.timer.setSingleShot(true);
        connect(&wait.timer, &QTimer::timeout, this, [&wait] {
            // Rounds are counted from 1. With 50 rounds a condition that stays false is tested 50
            // times, and the last test calls then with false instead of restarting the timer.
            const bool finished = wait.done(++wait.round);
            if (!finished && wait.round < wait.rounds) {
                wait.timer.start(WaitMs);
                return;
            }
            // The step may start the next wait of the same bridge.
            const std::function<void(bool)> then = std::move(wait.then);
            // It runs from a local because waitFor assigns wait.then; called in place, the
            // function could be replaced while still executing.
            then(finished);
        });
    }
}

// A single-shot timer is no longer active when its timeout runs, so this is false inside a done or
// then step until a new wait starts.
bool TfrmOdranModule::switchWaiting(BridgeId bridge) const
{
    return m_switchWait[int(bridge)].timer.isActive();
}

void TfrmOdranModule::setSwitch(QCheckBox *box, bool on)
{
    // The box changes without running its switch operation again.
    const QSignalBlocker blocker(box);
    // With signals blocked no slot reacts to the new state, so the options are published
    // explicitly afterwards.
    box->setChecked(on);
    publishOptions();
}

void TfrmOdranModule::setBridgeEditsEnabled(BridgeId bridge, bool enabled)
{
    bridgeRow(bridge).address->setEnabled(enabled);
    bridgeRow(bridge).port->setEnabled(enabled);
}

void TfrmOdranModule::toggleOdranBridge()
{
    toggleBridge(BridgeId::Timing);
}

void TfrmOdranModule::toggleOdranBridge2()
{
    toggleBridge(BridgeId::Telemetry);
}

// Brings a bridge in line with its check box, which the caller has set already. The pending wait
// is stopped first, so that a step of an earlier toggle cannot reconnect a bridge just switched
// off.
void TfrmOdranModule::toggleBridge(BridgeId bridge)
{
    m_switchWait[int(bridge)].timer.stop();
    if (m_client->isConnected(bridge))
        m_client->closeBridge(bridge);
    publishOptions();
    if (!bridgeRow(bridge).bridge->isChecked()) {
        tmrStatus->setInterval(BridgeWatchdog::OffInterval);
        setBridgeEditsEnabled(bridge, true);
        return;
    }
    // The telemetry helper logs in through the timing helper's server: wait for it, 10 s at most.
    if (bridge == BridgeId::Telemetry && ckOdranBridge->isChecked() &&
        !m_client->reception().TSOdranConnected) {
        // Starts the timing bridge only if its socket is idle and no switch of it is under way;
        // toggling then would cancel that wait and begin again.
        if (m_client->socketWorker().state(BridgeId::Timing) == QAbstractSocket::UnconnectedState &&
            !switchWaiting(BridgeId::Timing))
            toggleOdranBridge();
        // The result is ignored: if the timing server is still not connected after 10 s, the
        // telemetry helper is started all the same.
        waitFor(
            BridgeId::Telemetry, TimingServerRounds,
            [this](int) { return m_client->reception().TSOdranConnected.load(); },
            [this](bool) { startHelperAndConnect(BridgeId::Telemetry); });
        return;
    }
    startHelperAndConnect(bridge);
}

void TfrmOdranModule::startHelperAndConnect(BridgeId bridge)
{
    QCheckBox *box = bridgeRow(bridge).bridge;
    if (isLocalBridgeAddress(bridgeRow(bridge).address->text()) && !m_helpers.isRunning(bridge)) {
        // The box stays off while the helper starts. If its process shows up, the box goes on
        // again and connectBridgeSocket connects; if not, or if startHelper fails,
        // connectBridgeSocket finds the box off and just finishes the switch.
        setSwitch(box, false);
        if (bridge == BridgeId::Telemetry)
            prepareTelemetryHelper();
        if (startHelper(bridge)) {
            waitFor(
                bridge, ProcessRounds, [this, bridge](int) { return m_helpers.isRunning(bridge); },
                [this, bridge, box](bool found) {
                    if (found)
                        setSwitch(box, true);
                    connectBridgeSocket(bridge);
                });
            return;
        }
    }
    connectBridgeSocket(bridge);
}

void TfrmOdranModule::prepareTelemetryHelper()
{
    // The copy comes first because the test below looks for the telemetry program it may create.
    // The address is asked for only if that program exists and no server is entered.
    m_helpers.copyTelemetryHelper(false);
    if (QFileInfo(m_helpers.program(BridgeId::Telemetry)).isFile() &&
        cbxOdranServerAddress2->currentText().isEmpty()) {
        if (const std::optional<QString> address =
                Dialogs::current().input(QStringLiteral("Set Odran Telemetry Server IP Address"),
                                         QStringLiteral("Enter Odran Telemetry Server IP Address"), {}))
            cbxOdranServerAddress2->setEditText(*address);
        SaveSettings();
    }
}

// Returns true only if a process was started, which tells the caller to wait for it. A missing
// program leads to the offer to install it, and the answer is still false because the installation
// ends later, in helperInstalled.
bool TfrmOdranModule::startHelper(BridgeId bridge)
{
    const QString program = m_helpers.program(bridge);
    const QString name = QFileInfo(program).fileName();
    const QString &help = bridge == BridgeId::Timing ? NotInstalledHelp : TelemetryNotInstalledHelp;
    switch (m_helpers.start(bridge, bridgeRow(bridge).address->text(), mnuBridgeShowUI->isChecked())) {
    case BridgeHelpers::Start::Started:
        m_client->Logfile.writeEvent(QString(QStringLiteral("*** Started ") + program));
        return true;
    case BridgeHelpers::Start::Failed:
        Dialogs::current().showMessage(QStringLiteral("Could not start ") + name + help);
        return false;
    case BridgeHelpers::Start::Missing:
        break;
    }
    Dialogs::current().showMessage(QStringLiteral("Could not find ") + name + help);
    if (Dialogs::current().confirm(
            QStringLiteral("Would you like to install ZembritOdranBridge helper app?")))
        InstallZembritOdranBridge();
    return false;
}

void TfrmOdranModule::connectBridgeSocket(BridgeId bridge)
{
    const BridgeRow &row = bridgeRow(bridge);
    if (m_client->isConnected(bridge))
        m_client->closeBridge(bridge);
    // A switch made here gives the watchdog a fresh reconnect count.
    m_reconnectCounter[int(bridge)] = 0;
    setBridgeEditsEnabled(bridge, false);
    publishOptions();
    if (!row.bridge->isChecked()) {
        finishSwitch(bridge);
        return;
    }
    // The server box goes on; its connect sequence follows once the socket is connected, since a command
    // to a closed bridge would ask for this very switch again.
    row.server->setChecked(true);
    // Host and port are read once and captured by value, so the retries go to the same target even
    // if the edits change meanwhile.
    const QString host = row.address->text();
    const quint16 port = quint16(row.port->text().toUInt());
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
        [this, bridge, box = row.bridge](bool) {
            const bool timing = bridge == BridgeId::Timing;
            // The socket is asked again here instead of using the wait's result. A failed
            // telemetry connect clears its box and tells the user, while a failed timing connect
            // leaves the box as it is and shows no message.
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

// Common end of connectBridgeSocket, with or without a connection. It sets the status timer to its
// on interval, starts the bridge's message thread if it is idle, and unlocks the address edits
// only if the box is off. Thread 2 serves telemetry and starts only when its menu item is checked.
void TfrmOdranModule::finishSwitch(BridgeId bridge)
{
    const bool timing = bridge == BridgeId::Timing;
    tmrStatus->setInterval(BridgeWatchdog::OnInterval);
    BridgeMessageThread &thread = m_client->messageThread(timing ? 1 : 2);
    if ((timing || mnuTelemThread->isChecked()) && !thread.isActive())
        thread.startThread();
    setBridgeEditsEnabled(bridge, !bridgeRow(bridge).bridge->isChecked());
    publishOptions();
}

// Without a bridge the quit command is meant for both. Helpers are ended later only for bridges
// whose box is checked at the time of the call; the box is not looked at again when the grace time
// is over.
void TfrmOdranModule::ResetOdranBridge(std::optional<BridgeId> bridge)
{
    SendOdranMessage(BridgeCommands::quit(), bridge);
    for (const BridgeId each : BridgeIds) {
        if ((bridge && *bridge != each) || !bridgeRow(each).bridge->isChecked())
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
    // The watchdog stops here so that it cannot reconnect during the download; helperInstalled
    // starts it again. The toggles below only set its interval, which does not start a stopped
    // QTimer.
    tmrStatus->stop();
    for (const BridgeId bridge : BridgeIds)
        if (m_client->isConnected(bridge))
            m_client->sendLine(bridge, BridgeCommands::quit());
    // Both boxes are cleared before either toggle, so that each toggle takes the off path.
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
        // A successful download is not enough: the archive may lack the program, so the file
        // itself is checked before it is copied for telemetry.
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
    // Success and failure both end here, since InstallZembritOdranBridge stopped the timer.
    tmrStatus->start();
}
