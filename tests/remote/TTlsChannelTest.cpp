#include "ByteRelay.h"
#include "RemoteTestSupport.h"

#include <QRegularExpression>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

class TTlsChannelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { creds = new TTlsServerCreds; }
    static void TearDownTestSuite()
    {
        delete creds;
        creds = nullptr;
    }

    void SetUp() override
    {
        listener.listen(QStringLiteral("127.0.0.1"), 0);
        relay = std::make_unique<ByteRelay>(listener.port());
    }

    // Both handshakes through the relay, the server's on a thread of its own; `afterConnect` runs as soon as
    // the client's handshake is done.
    void handshake(const std::function<void()> &afterConnect = {})
    {
        auto accepted = std::async(std::launch::async, [this] {
            serverConn = listener.accept(5000);
            server = std::make_unique<TTlsChannel>(*serverConn);
            server->Accept(*creds);
        });
        clientConn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), relay->port(), 5000);
        client = std::make_unique<TTlsChannel>(*clientConn);
        client->Connect(QStringLiteral("localhost"));
        if (afterConnect)
            afterConnect();
        accepted.get();
    }

    // Both directions still carry data.
    void expectTraffic()
    {
        client->Write("hello");
        EXPECT_EQ(server->ReadPlain(5), "hello");
        server->Write("back");
        EXPECT_EQ(client->ReadPlain(4), "back");
    }

    static TTlsServerCreds *creds;
    RemoteListener listener;
    std::unique_ptr<ByteRelay> relay;
    std::unique_ptr<RemoteConnection> serverConn;
    std::unique_ptr<RemoteConnection> clientConn;
    std::unique_ptr<TTlsChannel> server;
    std::unique_ptr<TTlsChannel> client;
};

TTlsServerCreds *TTlsChannelTest::creds = nullptr;

} // namespace

TEST_F(TTlsChannelTest, AHandshakeWrittenOneByteAtATimeCompletes)
{
    relay->setShape(ByteRelay::ToServer, {0, 1, 100us});
    relay->setShape(ByteRelay::ToClient, {0, 1, 100us});
    handshake();
    EXPECT_EQ(client->CertHash(), creds->CertHash());
    EXPECT_EQ(server->CertHash(), creds->CertHash());
    expectTraffic();
}

TEST_F(TTlsChannelTest, DataInTheSameReadAsTheLastHandshakeBytesIsKept)
{
    // The client's last handshake bytes and its first record reach the server in one write.
    relay->setShape(ByteRelay::ToServer, {150, 0, 0us});
    handshake([this] { client->Write("ping"); });
    EXPECT_TRUE(server->Pump(0));
    EXPECT_EQ(server->ReadPlain(4), "ping");
    relay->setShape(ByteRelay::ToServer, {});
    expectTraffic();
}

TEST_F(TTlsChannelTest, RecordsArriveWhateverTheReadsCutThem)
{
    handshake();

    // Two records in one read, and then the connection ends: both are still read.
    relay->setShape(ByteRelay::ToServer, {150, 0, 0us});
    client->Write("first");
    client->Write("second");
    EXPECT_TRUE(server->Pump(5000));
    clientConn->close();
    EXPECT_EQ(server->ReadPlain(11), "firstsecond");
    EXPECT_EQ(errorOf([&] { server->Pump(2000); }), QStringLiteral("connection closed"));
}

TEST_F(TTlsChannelTest, ARecordSplitOverManyReadsWaitsUntilWhole)
{
    handshake();
    relay->setShape(ByteRelay::ToClient, {0, 7, 20ms});
    const QByteArray data(100, 'r');
    server->Write(data);
    EXPECT_EQ(client->ReadPlain(100), data);

    // A frame bigger than one record, split at no record boundary.
    relay->setShape(ByteRelay::ToClient, {0, 1000, 1ms});
    QByteArray large(100000, Qt::Uninitialized);
    FillRandom(large);
    server->Write(large);
    EXPECT_EQ(client->ReadPlain(30000), large.left(30000));
    EXPECT_EQ(client->ReadPlain(70000), large.mid(30000));
}

TEST_F(TTlsChannelTest, ReadPlainWaitsWhilePlaintextTricklesAndGivesUpWhenItStops)
{
    handshake();
    server->setStallLimit(300);
    std::thread trickle([this] {
        for (int i = 0; i < 8; ++i) {
            client->Write("ab");
            std::this_thread::sleep_for(80ms);
        }
    });
    EXPECT_EQ(server->ReadPlain(16), "abababababababab");
    trickle.join();

    client->Write("abcd");
    EXPECT_EQ(errorOf([&] { server->ReadPlain(10); }), QStringLiteral("read timeout"));
}

TEST_F(TTlsChannelTest, AHandshakeWithoutAnswerTimesOut)
{
    auto silent = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), listener.port(), 5000);
    TTlsChannel channel(*silent);
    channel.setStallLimit(300);
    EXPECT_EQ(errorOf([&] { channel.Connect(QStringLiteral("127.0.0.1")); }),
              QStringLiteral("TLS handshake timed out (is Encrypt set the same on both ends?)"));
}

TEST_F(TTlsChannelTest, ThePeersCloseNotificationEndsTheNextRead)
{
    // Another TLS stack as the client, one that sends a close notification when it disconnects.
    auto accepted = std::async(std::launch::async, [this] {
        serverConn = listener.accept(5000);
        server = std::make_unique<TTlsChannel>(*serverConn);
        server->Accept(*creds);
    });
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), relay->port());
    ASSERT_TRUE(socket.waitForEncrypted(5000)) << socket.errorString().toStdString();
    EXPECT_EQ(socket.peerCertificate().digest(QCryptographicHash::Sha256).toHex().toUpper(),
              creds->CertHash().toLatin1());
    socket.write("abc");
    socket.waitForBytesWritten(5000);
    accepted.get();
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(5000);

    EXPECT_EQ(server->ReadPlain(3), "abc");
    EXPECT_EQ(errorOf([&] { server->Pump(2000); }), QStringLiteral("TLS connection closed by peer"));
}

TEST(TTlsServerCredsTest, EveryStartMakesANewCertificate)
{
    const TTlsServerCreds first;
    const TTlsServerCreds second;
    const QRegularExpression hash(QStringLiteral("^[0-9A-F]{64}$"));
    EXPECT_TRUE(hash.match(first.CertHash()).hasMatch()) << first.CertHash().toStdString();
    EXPECT_TRUE(hash.match(second.CertHash()).hasMatch());
    EXPECT_NE(first.CertHash(), second.CertHash());
}
