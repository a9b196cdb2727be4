/*
 * Decides, from a snapshot of the window and both bridges, what one timer tick should do, and
 * returns it as data. The tick function changes nothing itself: the caller carries out the step
 * and feeds the returned counters and times back in the next snapshot. For each bridge at most one
 * connection action is chosen, in the order socket, silence, server and configuration request.
 * Data set requests, message threads and captions are then worked out independently of that
 * choice.
 */
#include "bridge/BridgeWatchdog.h"

#include "bridge/BridgeCommands.h"

#include <QDateTime>

namespace BridgeWatchdog {

namespace {

constexpr int DefaultRefreshSeconds = 30;

QString clockText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("H:mm:ss.zzz"));
}

QString resetCaption(qint64 silentMs)
{
    // Whole seconds, cut and not rounded: 30999 ms shows as 30.
    return QStringLiteral("Reset (%1)").arg(silentMs / 1000);
}

} // namespace

BridgeWatchdogStep tick(const WatchdogState &s)
{
    BridgeWatchdogStep step;
    // Counters and times start as copies, so a branch that does not touch them hands them back
    // unchanged.
    step.timingCounter = s.timing.reconnectCounter;
    step.telemetryCounter = s.telemetry.reconnectCounter;
    step.lastReconnectAttempt = s.timing.lastReconnectAttempt;
    step.lastTelemetryReconnectAttempt = s.telemetry.lastReconnectAttempt;
    step.LastDataSetsRequest = s.LastDataSetsRequest;

    // While connections are pending, nothing else is checked. Once start-up is complete, a single
    // tick runs the switches that are on and ends the wait.
    if (s.OdranConnectionsPending) {
        if (s.StartupComplete) {
            step.startupDone = true;
            step.toggleTiming = s.timing.switchOn;
            step.toggleTelemetry = s.telemetry.switchOn;
        }
        return step;
    }

    const WatchdogBridge &t = s.timing;
    if (!t.switchOn) {
        step.statusInterval = OffInterval;
        step.clearActive = true;
    }
    if (s.sessionDatabase && t.switchOn && !t.socketConnected) {
        step.clearActive = true;
        // The counter is raised before the test, so from 0 the toggle comes on the sixth tick
        // without a socket. It is not set back here; that is left to the caller.
        if (++step.timingCounter > ReconnectAfterTicks)
            step.toggleTiming = true;
    } else if (t.switchOn && t.serverOn && s.liveRun && t.serverConnected &&
               s.now - t.lastMessage > SilenceMs) {
        // This branch must stay ahead of the plain connected one below, which would otherwise also
        // match a silent bridge. Exactly 30000 ms of silence is not yet enough.
        step.clearActive = true;
        step.resetCaption = resetCaption(s.now - t.lastMessage);
        step.resetStatus = QStringLiteral("Resetting Odran Bridge, 30 second timeout expired.");
        step.announcements.append(
            QStringLiteral("Odran Bridge (T&S): no messages for 30 seconds, resetting connection @ ") +
            clockText(s.now));
        step.resetTiming = true;
    } else if (t.switchOn && t.serverOn && !t.serverConnected) {
        step.clearActive = true;
        step.resetCaption = QStringLiteral("Connecting...");
        if (s.now - t.lastReconnectAttempt > ServerRetryMs) {
            step.lastReconnectAttempt = s.now;
            step.connectTimingServer = true;
        }
    } else if (t.switchOn && t.serverOn) {
        step.resetCaption = resetCaption(s.now - t.lastMessage);
        // Shares its timestamp with the server retry above, so a connection attempt also delays
        // the next configuration request until more than 10 seconds have passed.
        if (s.now - t.lastReconnectAttempt > ConfigurationMs) {
            step.lastReconnectAttempt = s.now;
            step.commands.append({BridgeCommands::configuration(), BridgeId::Timing});
        }
    } else {
        step.resetCaption = QStringLiteral("Reset");
    }

    // The same order of checks as for timing, but without the reset caption and the active flag,
    // which belong to the timing bridge alone.
    const WatchdogBridge &m = s.telemetry;
    if (s.sessionDatabase && m.switchOn && !m.socketConnected) {
        if (++step.telemetryCounter > ReconnectAfterTicks)
            step.toggleTelemetry = true;
    } else if (m.switchOn && m.serverOn && s.liveRun && m.serverConnected &&
               s.now - m.lastMessage > SilenceMs) {
        step.announcements.append(
            QStringLiteral("Odran Bridge (Telemetry): no messages for 30 seconds, resetting connection @ ") +
            clockText(s.now));
        step.resetTelemetry = true;
    } else if (m.switchOn && m.serverOn && !m.serverConnected) {
        if (s.now - m.lastReconnectAttempt > ServerRetryMs) {
            step.lastTelemetryReconnectAttempt = s.now;
            step.connectTelemetryServer = true;
        }
    } else if (m.switchOn && m.serverOn) {
        if (s.now - m.lastReconnectAttempt > ConfigurationMs) {
            step.lastTelemetryReconnectAttempt = s.now;
            step.commands.append({BridgeCommands::configuration(), BridgeId::Telemetry});
        }
    }

    if ((t.serverConnected || m.serverConnected) && s.now - s.LastDataSetsRequest > DataSetsMs) {
        // One timestamp serves both bridges, so a bridge that connects just after a request waits
        // for the next round.
        step.LastDataSetsRequest = s.now;
        if (t.serverConnected)
            step.commands.append({BridgeCommands::dataSets(), BridgeId::Timing});
        if (m.serverConnected)
            step.commands.append({BridgeCommands::dataSets(), BridgeId::Telemetry});
    }

    // A reset takes precedence: both start flags below are held back when it is set.
    step.resetMessageThreads =
        (t.switchOn && !t.threadRunning) || (m.switchOn && s.telemThread && !m.threadRunning);
    QString threadText = threadStatusText(t.threadRunning, t.threadLoop);
    step.startThread1 = !t.threadRunning && t.bufferWaiting && !step.resetMessageThreads;
    // With the telemetry thread in use, its state replaces that of the timing thread in the
    // caption.
    if (s.telemThread && m.switchOn) {
        threadText = threadStatusText(m.threadRunning, m.threadLoop);
        step.startThread2 = !m.threadRunning && m.bufferWaiting && !step.resetMessageThreads;
    }
    step.caption = threadText + (s.overrideRun ? QStringLiteral(" Viewing ") : QStringLiteral(" Active ")) +
                   s.runName + QStringLiteral(" RunId:") + QString::number(s.activeRunId);
    step.datasetsCaption = QStringLiteral("Datasets (%1)").arg(s.dataSetCount);
    return step;
}

QString threadStatusText(bool running, bool loop)
{
    return QStringLiteral("Odran Module - Thread %1. Loop %2.")
        .arg(running ? QStringLiteral("active") : QStringLiteral("not active"),
             loop ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
}

int refreshIntervalSeconds(const QString &text)
{
    bool number = false;
    // Surrounding blanks are ignored, so " 45 " gives 45, while "2.5" is no whole number and gives
    // 30.
    const int seconds = text.trimmed().toInt(&number);
    return number ? seconds : DefaultRefreshSeconds;
}

} // namespace BridgeWatchdog
