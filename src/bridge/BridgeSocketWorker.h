#pragma once

#include "bridge/BridgeId.h"
#include "input/LineSplitter.h"

#include <QAbstractSocket>
#include <QObject>
#include <atomic>

class BridgeClient;
struct BridgeOptions;
class QTcpSocket;
class QTimer;

// The socket thread's object: owns both bridge sockets ("OdranBridgeClient" and "OdranBridgeClient2"), runs
// every event of both, and is the only writer to them. Each received line is cut at CR LF, decoded from
// UTF-8 and handed to the reception; the message threads are woken once per event.
//
// When the text waiting for the message threads passes the buffered-text limit, the sockets are not read
// until it falls below: the helper's TCP connection holds it back and nothing is dropped.
class BridgeSocketWorker : public QObject
{
    Q_OBJECT

public:
    BridgeSocketWorker(BridgeClient &client, qsizetype lineLimit, qsizetype bufferedTextLimit);
    ~BridgeSocketWorker() override;

    // Any thread.
    bool isConnected(BridgeId bridge) const;
    QAbstractSocket::SocketState state(BridgeId bridge) const;
    // Socket thread: the connected helper runs on this machine (its peer is a loopback address).
    bool peerIsLocal(BridgeId bridge) const;

    // Any thread: a connect was asked for; the state reads "connecting" until the socket thread's socket
    // reports its own.
    void markConnecting(BridgeId bridge) { link(bridge).state = QAbstractSocket::ConnectingState; }

    // Socket thread (BridgeClient hands the calls over).
    void start();
    void connectBridge(BridgeId bridge, const QString &host, quint16 port);
    void closeBridge(BridgeId bridge);
    // One command line; CR LF is added. Dropped while the bridge is not connected.
    void sendLine(BridgeId bridge, const QString &line);
    void shutdown();

    // The received bytes of one data event of a bridge, as its socket delivers them.
    void receive(BridgeId bridge, QByteArrayView bytes);

Q_SIGNALS:
    // Emitted on the socket thread when a bridge's socket has connected: the connect dialogue runs there.
    void sessionConnected(BridgeId bridge);

private:
    struct Link
    {
        explicit Link(qsizetype lineLimit)
            : splitter(lineLimit)
        {
        }

        QTcpSocket *socket = nullptr;
        LineSplitter splitter;
        std::atomic<int> state = QAbstractSocket::UnconnectedState;
    };

    Link &link(BridgeId bridge) { return bridge == BridgeId::Timing ? m_timing : m_telemetry; }
    const Link &link(BridgeId bridge) const { return bridge == BridgeId::Timing ? m_timing : m_telemetry; }
    void readAvailable(BridgeId bridge);
    void receiveWith(BridgeId bridge, QByteArrayView bytes, const BridgeOptions &options);
    void endOfEvent();
    void stateChanged(BridgeId bridge, QAbstractSocket::SocketState state);
    bool overBufferedLimit() const;

    BridgeClient &m_client;
    const qsizetype m_bufferedTextLimit;
    Link m_timing;
    Link m_telemetry;
    QTimer *m_resumeTimer = nullptr;
};
