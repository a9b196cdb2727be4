/*
 * Watches the bridges on a status timer and paces the refresh requests to them. A status tick
 * copies the state of both bridges into one structure, lets BridgeWatchdog::tick decide, and then
 * carries out the returned step: reconnects, resets, commands, thread starts and captions. The
 * counters and times the decision needs next time are kept in this window between ticks. The
 * refresh runs separately and sends one request per step, with a short timer between them.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeStatusTexts.h"
#include "bridge/BridgeWatchdog.h"
#include "bridge/window/OdranRunGrids.h"
#include "bridge/window/TfrmOdranModule.h"
#include "input/OutputServers.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int RefreshPaceMs = 100;

// The refresh tick's requests, each followed by a 100 ms pause.
const QStringView RefreshObjects[] = {u"TEAM", u"ENTRANT", u"DRIVER", u"COMPETITOR", u"RESULTS"};

} // namespace

// Runs one watchdog round. An exception is logged and ends this round; the timer keeps running, so
// the next tick starts with a new snapshot.
void TfrmOdranModule::tmrStatusTimer()
{
    try {
        BridgeClient &client = *m_client;
        BridgeReception &reception = client.reception();
        // Reads one bridge's values in one place, so the decision works on a copy and not on flags
        // that other threads may change meanwhile.
        const auto bridgeState = [&](BridgeId bridge) {
            const bool timing = bridge == BridgeId::Timing;
            const BridgeMessageThread &thread = client.messageThread(timing ? 1 : 2);
            WatchdogBridge b;
            b.switchOn = bridgeRow(bridge).bridge->isChecked();
            b.serverOn = bridgeRow(bridge).server->isChecked();
            b.socketConnected = client.isConnected(bridge);
            b.serverConnected =
                timing ? reception.TSOdranConnected.load() : reception.TelemetryOdranConnected.load();
            b.lastMessage =
                timing ? reception.LastMessageTimestamp.load() : reception.LastMessageTimestamp2.load();
            b.lastReconnectAttempt = m_lastReconnectAttempt[int(bridge)];
            b.reconnectCounter = m_reconnectCounter[int(bridge)];
            b.threadRunning = thread.isRunning();
            b.threadLoop = !thread.stopRequested();
            b.bufferWaiting = !(timing ? client.instream : client.instream2).isEmpty();
            return b;
        };
        WatchdogState state;
        state.now = client.clock().now().toMSecsSinceEpoch();
        state.OdranConnectionsPending = client.OdranConnectionsPending;
        // StartupComplete is a callback that may be unset; unset counts as not complete.
        state.StartupComplete = StartupComplete && StartupComplete();
        // Without a main window the session database counts as present.
        state.sessionDatabase = !m_main || m_main->sessionDatabase();
        state.liveRun = ckLiveRun->isChecked();
        state.telemThread = mnuTelemThread->isChecked();
        state.overrideRun = client.state().overrideRun;
        state.runName = LiveSessionInfo.RunName;
        state.activeRunId = client.state().activeRunId;
        const QStringList dataSets = client.state().DataSetList.names();
        state.dataSetCount = int(dataSets.size());
        state.LastDataSetsRequest = LastDataSetsRequest;
        state.timing = bridgeState(BridgeId::Timing);
        state.telemetry = bridgeState(BridgeId::Telemetry);

        const BridgeWatchdogStep step = BridgeWatchdog::tick(state);
        // The round that ends startup does nothing but the first toggles. Returning here leaves
        // the counters and captions to the next tick.
        if (step.startupDone) {
            client.OdranConnectionsPending = false;
            if (step.toggleTiming)
                toggleOdranBridge();
            if (step.toggleTelemetry)
                toggleOdranBridge2();
            return;
        }
        if (step.statusInterval)
            tmrStatus->setInterval(*step.statusInterval);
        if (step.clearActive)
            reception.Active = false;
        // The counters are stored before the toggles because a toggle can reach
        // connectBridgeSocket, which sets the bridge's counter to 0. Stored afterwards, the old
        // count would overwrite that reset.
        m_reconnectCounter[0] = step.timingCounter;
        m_reconnectCounter[1] = step.telemetryCounter;
        m_lastReconnectAttempt[0] = step.lastReconnectAttempt;
        m_lastReconnectAttempt[1] = step.lastTelemetryReconnectAttempt;
        LastDataSetsRequest = step.LastDataSetsRequest;
        // A toggle stops the bridge's running wait, so one asked for by the watchdog is skipped
        // while a switch is still in progress.
        if (step.toggleTiming && !switchWaiting(BridgeId::Timing))
            toggleOdranBridge();
        if (step.resetCaption)
            btnResetOdranBridge->setText(*step.resetCaption);
        if (step.resetStatus)
            setStatusPanel(2, *step.resetStatus);
        for (const QString &text : step.announcements) {
            Announcements::program().post(text);
            client.Logfile.writeEvent(QString(QStringLiteral("*** ") + text));
        }
        if (step.resetTiming)
            ResetOdranBridge(BridgeId::Timing);
        if (step.connectTimingServer)
            ConnectOdranTimingServer();
        if (step.toggleTelemetry && !switchWaiting(BridgeId::Telemetry))
            toggleOdranBridge2();
        if (step.resetTelemetry)
            ResetOdranBridge(BridgeId::Telemetry);
        if (step.connectTelemetryServer)
            ConnectOdranTelemetryServer();
        send(step.commands);
        if (step.resetMessageThreads)
            client.resetMessageThreads();
        if (step.startThread1)
            client.messageThread(1).startThread();
        if (step.startThread2)
            client.messageThread(2).startThread();
        setWindowTitle(step.caption);
        grpDatasets->setTitle(step.datasetsCaption);
        if (ckDisplayOdranLog->isChecked())
            if (const QString last = reception.lastOdranmessage(); !last.isEmpty())
                AddOdranMemoLine(last);
        updateStatusPanels();
        for (const QString &name : dataSets)
            if (lstDataSets->findItems(name, Qt::MatchExactly).isEmpty())
                lstDataSets->addItem(name);
        // The result grids are refreshed only while the window is visible and automatic refresh is
        // on.
        if (isVisible() && ckAutoRefresh->isChecked())
            m_runGrids->refreshResults();
        if (m_main && m_main->outputServers())
            m_main->outputServers()->stampBanners(client.clock().now());
    } catch (const std::exception &error) {
        m_client->Logfile.writeEvent(
            QString(QStringLiteral("*** ERROR tmrStatusTimer: ") + QString::fromUtf8(error.what())));
    }
}

// Fills the three panels with the message count, the backlog and the progress of the latest
// collection.
void TfrmOdranModule::updateStatusPanels()
{
    BridgeClient &client = *m_client;
    const BridgeReception &reception = client.reception();
    setStatusPanel(0, QString::number(reception.incount.load()));
    // The higher of the two levels is shown: levels 0 and 2 give the sleep time of level 2. With
    // both at 0 no sleep time is passed.
    const int level = std::max(BridgeThrottleLevel.load(), BridgeThrottleLevel2.load());
    // A locale may have no group separator; the comma then takes its place, since front() on an
    // empty string is not allowed.
    const QString groups = QLocale().groupSeparator();
    setStatusPanel(
        1, BridgeStatusTexts::backlogText(
               client.dispatcher().unprocessedLength(), client.instream.length(), reception.inbytes.load(),
               level > 0 ? std::optional<int>(client.throttle().sleepTime(level)) : std::nullopt,
               groups.isEmpty() ? QChar(u',') : groups.front(), FormatSettings::decimalSeparator()));
    // This follows the backlog text, so the panel shows the level from before the check and a
    // change appears at the next tick.
    client.checkThrottle();
    BridgeState &state = client.state();
    const QString name = state.LastCollectionName();
    const auto progress = [&](const BurstProgress &burst) {
        return BridgeStatusTexts::collectionProgressText(name, burst.count.load(), burst.total.load());
    };
    // The name alone is the text for a collection without a counter; the five below add their
    // count and total.
    QString text = name;
    if (name == QLatin1StringView("SectionTime"))
        text = progress(state.SectionTimes);
    else if (name == QLatin1StringView("LineCrossing"))
        text = progress(state.LineCrossings);
    else if (name == QLatin1StringView("Weather"))
        text = progress(state.Weather);
    else if (name == QLatin1StringView("Lap"))
        text = progress(state.Laps);
    else if (name == QLatin1StringView("PitStops"))
        text = progress(state.PitStops);
    setStatusPanel(2, text);
}

// Begins the sequence at the first object. A call while one is still running also starts over from
// TEAM.
void TfrmOdranModule::tmrRefreshTimer()
{
    // Paced on a timer: the output servers refresh meanwhile, the window stays live.
    m_refreshStep = 0;
    refreshBridgeStep();
}

// Sends one request and starts the pace timer if another follows. TEAM goes out at once, ENTRANT
// about 100 ms later, and RESULTS after about 400 ms; m_refreshStep is then 5, the timer is not
// started, and a further call returns at the first check.
void TfrmOdranModule::refreshBridgeStep()
{
    if (m_refreshStep >= int(std::size(RefreshObjects)))
        return;
    SendOdranMessage(BridgeCommands::refresh(RefreshObjects[m_refreshStep++]));
    if (m_refreshStep < int(std::size(RefreshObjects)))
        m_refreshPace.start(RefreshPaceMs);
}
