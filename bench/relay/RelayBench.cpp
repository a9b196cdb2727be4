#include "input/RelayServer.h"
#include "platform/Announcements.h"
#include "support/SimulatedFeed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int ClientCount = 10;

// Lines of a one-hour race feed with telemetry, line ends included.
const QList<QByteArray> &feedLines()
{
    static const QList<QByteArray> lines = [] {
        const QByteArray feed = OneHourRaceFeed();
        QList<QByteArray> cut;
        qsizetype start = 0;
        for (qsizetype end = feed.indexOf('\n'); end >= 0 && cut.size() < 50000;
             end = feed.indexOf('\n', start)) {
            cut.append(feed.mid(start, end + 1 - start));
            start = end + 1;
        }
        return cut;
    }();
    return lines;
}

qint64 feedBytes()
{
    qint64 bytes = 0;
    for (const QByteArray &line : feedLines())
        bytes += line.size();
    return bytes;
}

// Clients that count what they receive, each from an address of its own on the loopback network (127.0.0.2,
// ...), as computers of their own: the relay holds only a few connections of one address.
struct Clients
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<qint64> received;

    void connect(quint16 port)
    {
        received.assign(ClientCount, 0);
        for (int i = 0; i < ClientCount; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket *raw = socket.get();
            QObject::connect(raw, &QTcpSocket::readyRead,
                             [this, raw, i] { received[i] += raw->readAll().size(); });
            raw->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2)), 0);
            raw->connectToHost(QStringLiteral("127.0.0.1"), port);
            raw->waitForConnected(5000);
            sockets.push_back(std::move(socket));
        }
    }
    // Runs the event loop until every client has `bytes`.
    void waitFor(qint64 bytes)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            bool done = true;
            for (qint64 count : received)
                done = done && count >= bytes;
            if (done || clock.elapsed() > 60000)
                return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
};

// The baseline: the same lines written straight to ten accepted sockets, nothing else.
double rawSendSeconds()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    Clients clients;
    clients.connect(server.serverPort());
    QList<QTcpSocket *> peers;
    while (peers.size() < ClientCount && server.waitForNewConnection(5000))
        while (QTcpSocket *peer = server.nextPendingConnection())
            peers.append(peer);
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &line : feedLines())
        for (QTcpSocket *peer : peers)
            peer->write(line);
    clients.waitFor(feedBytes());
    return double(clock.nsecsElapsed()) / 1e9;
}

// Feed lines through the relay to ten idle clients, until every client has every line.
void BM_RelayToTenClients(benchmark::State &state)
{
    const qint64 lines = feedLines().size();
    const qint64 banner = RelayServer::Banner.size();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Announcements announcements;
        RelayServer relay(announcements);
        relay.setEndpoint(QStringLiteral("127.0.0.1"), QStringLiteral("0"));
        relay.setChecked(true);
        relay.toggle(false, std::nullopt);
        Clients clients;
        clients.connect(relay.serverPort());
        while (relay.clientCount() < ClientCount)
            QCoreApplication::processEvents();
        clients.waitFor(banner);
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        for (const QByteArray &line : feedLines())
            relay.relayLine(line);
        clients.waitFor(banner + feedBytes());
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["lines/s to all"] =
        benchmark::Counter(double(state.iterations() * lines), benchmark::Counter::kIsRate);
    // How much the relay costs over writing the lines to the sockets alone.
    state.counters["x raw send"] = seconds / double(state.iterations()) / rawSendSeconds();
}

} // namespace

BENCHMARK(BM_RelayToTenClients)->Unit(benchmark::kMillisecond);
