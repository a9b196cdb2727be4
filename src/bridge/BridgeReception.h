#pragma once

#include "bridge/BridgeId.h"

#include <QMutex>
#include <QString>
#include <atomic>

class BridgeClient;
struct BridgeOptions;

// What the socket thread does with each line a helper sends: counts it, reads the helpers' server status
// from it, copies it into the day log when asked, and appends it to its bridge's receive buffer. The
// counters, time stamps and flags are written here and read by the watchdog and the main window without a
// lock, so each is atomic and may be seen one update late; the texts are locked.
class BridgeReception
{
public:
    explicit BridgeReception(BridgeClient &client);

    std::atomic<qint64> incount = 0; // lines received on both bridges
    std::atomic<qint64> inbytes = 0; // UTF-16 code units received on both bridges, line ends included
    // Local time in ms since 1970 of the last line on the timing bridge; on the telemetry bridge, or of the
    // last "*OdranStatus2=" line on the timing bridge.
    std::atomic<qint64> LastMessageTimestamp = 0;
    std::atomic<qint64> LastMessageTimestamp2 = 0;
    std::atomic<bool> TSOdranConnected = false;        // the timing helper's server connection is up
    std::atomic<bool> TelemetryOdranConnected = false; // the telemetry server connection is up
    std::atomic<bool> Active = false;                  // a line arrived; the watchdog clears it

    QString OdranStatusValue() const;
    QString OdranStatusValue2() const;
    QString lastOdranmessage() const;

    // Socket thread: one line as decoded, with its CR LF. `options` is the copy taken for the whole event.
    void receiveLine(BridgeId bridge, const QString &line, const BridgeOptions &options);
    // Socket thread: bytes without a line end beyond the limit were discarded.
    void lineLimitExceeded(BridgeId bridge, qsizetype bytes);
    // Socket thread: the bridge's socket closed.
    void sessionClosed(BridgeId bridge);

private:
    // The status of one server (the timing server's or the telemetry server's) as a helper reported it.
    void setServerStatus(BridgeId server, const QString &value, bool connected);

    BridgeClient &m_client;
    mutable QMutex m_mutex;
    QString m_statusValue[2];
    QString m_lastMessage;
};
