#pragma once

#include "bridge/BridgeId.h"
#include "bridge/OdranServerCommands.h"

#include <QList>
#include <QObject>
#include <QString>
#include <deque>

class BridgeClient;
struct BridgeOptions;
class QTimer;

// What a helper is told when its socket connects, on the socket thread: its base pace, the day log rolled,
// the server settings (only to a helper on this machine), the message threads started on the main thread,
// then the series of requests that fills the program with the current data, to every switched-on bridge.
// The series' pauses come from a timer, so both bridges go on receiving meanwhile; a second connect queues
// the series again behind the one running.
class BridgeConnectDialogue : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString line;
        int pauseAfterMs = 0;
        bool operator==(const Request &) const = default;
    };

    // The request series; the third asks the helper to follow the live series, or not.
    static QList<Request> requestSeries(bool autoSeries);
    // The server settings for the bridge that connected: lines written straight to its socket, then (from
    // the timing bridge) the telemetry server's relayed through it. Blank values are left out.
    static QList<OdranCommand> serverSettings(BridgeId bridge, const OdranServerSettings &settings);
    static OdranServerSettings serverSettingsOf(const BridgeOptions &options);

    // Lives on the socket thread; made before it moves there.
    explicit BridgeConnectDialogue(BridgeClient &client);

    // Socket thread: the bridge's socket has just connected.
    void OdranBridgeClientSessionConnected(BridgeId bridge);

private:
    void sendNext();

    BridgeClient &m_client;
    QTimer *m_pace;
    std::deque<Request> m_pending;
};
