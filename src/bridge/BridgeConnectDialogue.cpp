/*
 * Runs the opening exchange with a bridge whose socket has just connected. The connect handler
 * sends the pace and, to a local bridge, the server settings at once, then appends the request
 * series to m_pending. From there sendNext() drains the queue, and the single-shot timer m_pace
 * calls it again after each pause. The queue and the timer are shared by both bridges, so only one
 * series is being sent at a time.
 */
#include "bridge/BridgeConnectDialogue.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeHelpers.h"
#include "bridge/BridgeSocketWorker.h"
#include "bridge/BridgeThrottle.h"

#include <QTimer>

namespace BC = BridgeCommands;

// Each number is the pause after its line, not before it. The first six lines therefore leave in
// one go, and the pauses of the whole series add up to 2300 ms. The closing RESULTS has no pause,
// so the timer is not started again once the queue is empty.
QList<BridgeConnectDialogue::Request> BridgeConnectDialogue::requestSeries(bool autoSeries)
{
    return {
        {BC::dataSets(), 0},
        {BC::objectTypes(), 0},
        {BC::autoSeries(autoSeries), 0},
        {BC::autoSubscribe(), 0},
        {BC::heartbeat(), 0},
        {BC::refresh(u"EVENT"), 100},
        {BC::refresh(u"SERIES"), 100},
        {BC::heartbeat(), 100},
        {BC::refresh(u"TRACKINFO"), 1000},
        {BC::refresh(u"TEAM"), 100},
        {BC::refresh(u"ENTRANT"), 100},
        {BC::refresh(u"DRIVER"), 100},
        {BC::refresh(u"COMPETITOR"), 100},
        {BC::refresh(u"RUN"), 100},
        {BC::heartbeat(), 100},
        {BC::refresh(u"RESULTS"), 100},
        {BC::refresh(u"FLAG"), 100},
        {BC::refresh(u"LAP"), 100},
        {BC::refresh(u"PITSTOP"), 100},
        {BC::refresh(u"RESULTS"), 0},
    };
}

QList<OdranCommand> BridgeConnectDialogue::serverSettings(BridgeId bridge, const OdranServerSettings &s)
{
    QList<OdranCommand> lines;
    // Trimming only decides whether a value counts as blank; a value that is sent keeps its own
    // spaces.
    const auto add = [&lines, bridge](const QString &value, QString (*command)(QStringView)) {
        if (!value.trimmed().isEmpty())
            lines.append({command(value), bridge});
    };
    // The telemetry helper is given the timing server's port, as the two servers share their port.
    add(s.port, BC::serverPort);
    add(s.user, BC::serverUser);
    add(s.password, BC::serverPassword);
    add(bridge == BridgeId::Timing ? s.address : s.address2, BC::serverAddress);
    if (bridge == BridgeId::Timing) {
        add(s.port2, BC::relayServerPort);
        add(s.address2, BC::relayServerAddress);
    }
    return lines;
}

// The values are matched by position, so their order here must follow the members of
// OdranServerSettings.
OdranServerSettings BridgeConnectDialogue::serverSettingsOf(const BridgeOptions &o)
{
    return {o.odranServerAddress, o.odranServerPort, o.odranServerAddress2,
            o.odranServerPort2,   o.odranUserName,   o.odranPassword};
}

BridgeConnectDialogue::BridgeConnectDialogue(BridgeClient &client)
    : m_client(client)
    , m_pace(new QTimer(this))
{
    m_pace->setSingleShot(true);
    // A pause is never cut short (a coarse timer may fire a few per cent early).
    m_pace->setTimerType(Qt::PreciseTimer);
    connect(m_pace, &QTimer::timeout, this, &BridgeConnectDialogue::sendNext);
}

void BridgeConnectDialogue::OdranBridgeClientSessionConnected(BridgeId bridge)
{
    // One copy of the options serves the whole exchange, so the address test, the settings and the
    // series agree with each other.
    const BridgeOptions options = m_client.options();
    BridgeThrottle &throttle = m_client.throttle();
    m_client.SendOdranMessage(BC::sleepTime(throttle.NormalSleepTime()), bridge);
    throttle.level(bridge) = 0;
    m_client.Logfile.reopenForConnect();

    const QString address = bridge == BridgeId::Timing ? options.bridgeAddress : options.bridgeAddress2;
    if (isLocalBridgeAddress(address)) {
        for (const OdranCommand &command : serverSettings(bridge, serverSettingsOf(options))) {
            // Relay lines occur only when the timing bridge connects. They go out through
            // SendOdranMessage(), while the bridge's own settings are written directly to its
            // socket.
            if (command.line.startsWith(BC::RelayPrefix))
                m_client.SendOdranMessage(command.line, BridgeId::Timing);
            else
                m_client.socketWorker().sendLine(bridge, command.line);
        }
        if (bridge == BridgeId::Telemetry)
            m_client.requestSettingsSave();
    }
    m_client.startMessageThreadsAfterConnect();

    // Must be worked out before the series is queued, as the queue is never empty afterwards. If a
    // series is already waiting on the timer, its next timeout carries on into the new requests;
    // calling sendNext() now would cut that pause short.
    const bool idle = m_pending.empty() && !m_pace->isActive();
    for (const Request &request : requestSeries(options.autoSeries))
        m_pending.push_back(request);
    if (idle)
        sendNext();
}

void BridgeConnectDialogue::sendNext()
{
    while (!m_pending.empty()) {
        // Copied, not referenced, because pop_front() destroys the element while its line and
        // pause are still needed.
        const Request request = m_pending.front();
        m_pending.pop_front();
        m_client.SendOdranMessage(request.line);
        if (request.pauseAfterMs > 0) {
            m_pace->start(request.pauseAfterMs);
            return;
        }
    }
}
