/*
 * Takes in the lines of both bridges and keeps the server status they report. receiveLine updates
 * the counters and time stamps first, then looks for a status, and after that logs the line,
 * remembers it and appends it to its bridge's buffer. Reported statuses and socket closures both
 * end in setServerStatus, which stores the new state, logs a change and notifies the client. The
 * texts share one mutex; the atomics are written without it.
 */
#include "bridge/BridgeReception.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeLines.h"

namespace {

// Slot in m_statusValue: 0 for the timing server, 1 for the other one. The two public status
// getters use the same slots.
int index(BridgeId bridge)
{
    return bridge == BridgeId::Timing ? 0 : 1;
}

QLatin1StringView changeText(BridgeId server)
{
    return server == BridgeId::Timing ? QLatin1StringView("Odran Bridge OdranStatus changed: '")
                                      : QLatin1StringView("Odran Bridge 2 OdranStatus changed: '");
}

} // namespace

BridgeReception::BridgeReception(BridgeClient &client)
    : m_client(client)
{
}

QString BridgeReception::OdranStatusValue() const
{
    QMutexLocker locker(&m_mutex);
    return m_statusValue[0];
}

QString BridgeReception::OdranStatusValue2() const
{
    QMutexLocker locker(&m_mutex);
    return m_statusValue[1];
}

QString BridgeReception::lastOdranmessage() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastMessage;
}

void BridgeReception::receiveLine(BridgeId bridge, const QString &line, const BridgeOptions &options)
{
    // Relaxed order is enough because each value stands alone; a reader must not conclude from one
    // of them that another is already up to date.
    incount.fetch_add(1, std::memory_order_relaxed);
    Active.store(true, std::memory_order_relaxed);
    const qint64 now = m_client.clock().now().toMSecsSinceEpoch();
    const bool statusLine = line.startsWith(u'*');

    if (bridge == BridgeId::Timing) {
        LastMessageTimestamp.store(now, std::memory_order_relaxed);
        if (statusLine) {
            if (const auto value = helperStatusValue(line, OdranStatusKey))
                setServerStatus(BridgeId::Timing, value->toString(), isServerConnected(*value));
            // The timing helper relays the telemetry server's status too.
            if (const auto value = helperStatusValue(line, OdranStatus2Key)) {
                setServerStatus(BridgeId::Telemetry, value->toString(), isServerConnected(*value));
                LastMessageTimestamp2.store(now, std::memory_order_relaxed);
            }
        }
    } else {
        LastMessageTimestamp2.store(now, std::memory_order_relaxed);
        if (statusLine)
            if (const auto value = helperStatusValue(line, OdranStatusKey))
                setServerStatus(BridgeId::Telemetry, value->toString(), isServerConnected(*value));
    }

    if (bridge == BridgeId::Timing ? options.logInput : options.logTelemetry)
        m_client.Logfile.writeReceived(line, options.verboseLogging);
    {
        // The block ends the lock before the line is appended to the buffer.
        QMutexLocker locker(&m_mutex);
        m_lastMessage = line;
    }
    (bridge == BridgeId::Timing ? m_client.instream : m_client.instream2).append(line);
    inbytes.fetch_add(line.size(), std::memory_order_relaxed);
    if (line.startsWith(u'#'))
        m_client.Logfile.flush();
}

void BridgeReception::lineLimitExceeded(BridgeId bridge, qsizetype bytes)
{
    m_client.Logfile.writeEvent(
        QStringLiteral("*** Odran Bridge Client Line Limit Exceeded (%1 bytes, buffer "
                       "discarded) - %2 ***")
            .arg(bytes)
            .arg(bridgeSocketName(bridge)));
}

void BridgeReception::sessionClosed(BridgeId bridge)
{
    setServerStatus(bridge, QStringLiteral("Disconnected"), false);
    m_client.stopMessageThreadOnClose(bridge);
}

void BridgeReception::setServerStatus(BridgeId server, const QString &value, bool connected)
{
    (server == BridgeId::Timing ? TSOdranConnected : TelemetryOdranConnected).store(connected);
    // The old text is swapped out under the lock, but logging and notifying wait until it is
    // released. QMutex is not recursive, so a listener calling OdranStatusValue() on this thread
    // would otherwise deadlock.
    QString old;
    {
        QMutexLocker locker(&m_mutex);
        old = std::exchange(m_statusValue[index(server)], value);
    }
    // A repeated status is not logged again, yet the client is still notified of it.
    if (old != value)
        m_client.Logfile.writeEvent(
            QString(changeText(server) + old + QLatin1StringView("' -> '") + value + QLatin1StringView("'")));
    m_client.notifyServerStatus(server, value);
}
