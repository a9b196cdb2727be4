#pragma once

#include "bridge/BridgeId.h"
#include "bridge/OdranServerCommands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One watchdog tick of the bridge window's status timer as a pure step: what the window and the bridges
// look like now in, what to do and what to show out. Times are local ms since 1970.
struct WatchdogBridge
{
    bool switchOn = false;        // ckOdranBridge / ckOdranBridge2
    bool serverOn = false;        // ckOdranServer / ckOdranServer2
    bool socketConnected = false; // OdranBridgeClient / OdranBridgeClient2
    bool serverConnected = false; // TSOdranConnected / TelemetryOdranConnected
    qint64 lastMessage = 0;       // LastMessageTimestamp(2)
    qint64 lastReconnectAttempt = 0;
    qint64 reconnectCounter = 0;
    bool threadRunning = false; // its message thread runs
    bool threadLoop = false;    // and has not been told to stop
    bool bufferWaiting = false; // its receive buffer holds text
};

struct WatchdogState
{
    qint64 now = 0;
    bool OdranConnectionsPending = false;
    bool StartupComplete = false;
    bool sessionDatabase = false; // the session database exists
    bool liveRun = false;         // "LIVE Run"
    bool telemThread = false;     // "TelemThread"
    bool overrideRun = false;
    QString runName;
    qint64 activeRunId = 0;
    int dataSetCount = 0;
    qint64 LastDataSetsRequest = 0;
    WatchdogBridge timing;
    WatchdogBridge telemetry;
};

struct BridgeWatchdogStep
{
    // The start-up tick: only the pending flag is cleared and the switches named run.
    bool startupDone = false;
    bool toggleTiming = false; // run the bridge switch (also a reconnect)
    bool toggleTelemetry = false;
    std::optional<int> statusInterval;
    bool clearActive = false;
    qint64 timingCounter = 0; // the sockets' reconnect counters after the tick
    qint64 telemetryCounter = 0;
    bool resetTiming = false; // ResetOdranBridge for that bridge
    bool resetTelemetry = false;
    QStringList announcements;
    bool connectTimingServer = false;
    bool connectTelemetryServer = false;
    QList<OdranCommand> commands;
    qint64 lastReconnectAttempt = 0; // the times after the tick
    qint64 lastTelemetryReconnectAttempt = 0;
    qint64 LastDataSetsRequest = 0;
    bool resetMessageThreads = false; // mnuResetOdranMessageThreadClick
    bool startThread1 = false;        // set running: text waits and the thread does not run
    bool startThread2 = false;
    std::optional<QString> resetCaption; // the caption of btnResetOdranBridge
    std::optional<QString> resetStatus;  // the status bar's last panel before the tick's own text
    QString caption;
    QString datasetsCaption;
};

namespace BridgeWatchdog {

inline constexpr int ReconnectAfterTicks = 5;
inline constexpr qint64 SilenceMs = 30000;
inline constexpr qint64 ServerRetryMs = 5000;
inline constexpr qint64 ConfigurationMs = 10000;
inline constexpr qint64 DataSetsMs = 30000;
inline constexpr int OnInterval = 1000;
inline constexpr int OffInterval = 5000;

BridgeWatchdogStep tick(const WatchdogState &state);

// "Odran Module - Thread active. Loop Enabled." and its three other forms.
QString threadStatusText(bool running, bool loop);
// The refresh interval typed in seconds: text that is no whole number counts as 30; 0 or less is off.
int refreshIntervalSeconds(const QString &text);

} // namespace BridgeWatchdog
