/*
 * Times an authenticated remote link with both ends in one process, for 1 MiB messages and for
 * whole openings with their handshakes. One side of each exchange runs through std::async while
 * the benchmark thread does the other, and its future is joined before the next step. Message
 * times are also given as a multiple of a plain socket transfer.
 */
#include "remote/RemoteConnection.h"
#include "remote/RemoteCrypto.h"
#include "remote/RemoteHandshake.h"
#include "remote/TRemoteSession.h"
#include "remote/TTlsServerCreds.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <future>

namespace {

constexpr qsizetype FrameBytes = 1 << 20;
const QString Secret = QStringLiteral("bench-secret-0123456789");

const TTlsServerCreds &creds()
{
    static const TTlsServerCreds made;
    return made;
}

RemoteLinkOptions optionsFor(TRemoteCipher cipher)
{
    return RemoteLinkOptions{Secret, true, cipher};
}

// Both ends of an authenticated link on 127.0.0.1, the handshakes run each on its own thread.
struct BenchLink
{
    explicit BenchLink(TRemoteCipher cipher)
    {
        RemoteListener listener;
        // Port 0 lets the system pick a free port; listening before either side starts means the
        // connect below finds it open.
        listener.listen(QStringLiteral("127.0.0.1"), 0);
        auto served = std::async(std::launch::async, [&] {
            serverConn = listener.accept(5000);
            server = std::make_unique<TRemoteSession>(serverConn.get(), RemoteRole::Server);
            ServerHandshake(*server, optionsFor(cipher), &creds());
        });
        clientConn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), listener.port(), 5000);
        client = std::make_unique<TRemoteSession>(clientConn.get(), RemoteRole::Client);
        ClientHandshake(*client, QStringLiteral("127.0.0.1"), QStringLiteral("bench"), optionsFor(cipher));
        // Waits for the server side, which uses this constructor's locals by reference, and
        // rethrows its exception if it failed.
        served.get();
    }

    // The sessions get raw pointers to the connections, so they are declared after them and
    // destroyed first.
    std::unique_ptr<RemoteConnection> serverConn;
    std::unique_ptr<RemoteConnection> clientConn;
    std::unique_ptr<TRemoteSession> server;
    std::unique_ptr<TRemoteSession> client;
};

// The baseline: the same bytes written to a socket and read back whole, nothing else.
double rawSecondsPerFrame()
{
    RemoteListener listener;
    listener.listen(QStringLiteral("127.0.0.1"), 0);
    const auto writer = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), listener.port(), 5000);
    const auto reader = listener.accept(5000);
    const QByteArray bytes(FrameBytes, 'x');
    constexpr int Rounds = 50;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Rounds; ++i) {
        // Written from another thread because 1 MiB may overfill the socket buffers and block
        // until the reader drains them.
        auto written = std::async(std::launch::async, [&] { writer->write(bytes); });
        reader->read(FrameBytes);
        written.get();
    }
    return double(clock.nsecsElapsed()) / 1e9 / Rounds;
}

// 1 MiB messages from the client to the server over an authenticated link.
void BM_Frames(benchmark::State &state, TRemoteCipher cipher)
{
    BenchLink link(cipher);
    const QString message(FrameBytes, u'x');
    QString received;
    QElapsedTimer clock;
    double seconds = 0;
    for (auto _ : state) {
        // The clock covers starting the sending thread, as the baseline's does, so the ratio
        // compares like with like.
        clock.start();
        auto sent = std::async(std::launch::async, [&] { link.client->Send(message); });
        link.server->Receive(received, 1 << 25, 5000);
        sent.get();
        seconds += double(clock.nsecsElapsed()) / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
    // What framing, tags and encryption cost over moving the bytes alone.
    state.counters["x raw socket"] = seconds / double(state.iterations()) / rawSecondsPerFrame();
}

// A whole opening and handshake, both sides, on a fresh connection.
void BM_Handshake(benchmark::State &state, TRemoteCipher cipher)
{
    // Makes the shared credentials before timing, or the first iteration would include it.
    creds();
    for (auto _ : state)
        BenchLink link(cipher);
}

} // namespace

// Wall time, because the other thread's work is missing from the benchmark thread's CPU time.
BENCHMARK_CAPTURE(BM_Frames, tls, rcTls)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frames, builtin_cipher, rcBuiltin)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handshake, tls, rcTls)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handshake, builtin_cipher, rcBuiltin)->UseRealTime()->Unit(benchmark::kMillisecond);
