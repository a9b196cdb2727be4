#include "ByteRelay.h"
#include "RemoteTestSupport.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class TTlsChannelTest : public RemoteOpeningTest
{
protected:
    void SetUp() override
    {
        RemoteOpeningTest::SetUp();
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

    std::unique_ptr<ByteRelay> relay;
    std::unique_ptr<RemoteConnection> serverConn;
    std::unique_ptr<RemoteConnection> clientConn;
    std::unique_ptr<TTlsChannel> server;
    std::unique_ptr<TTlsChannel> client;
};

// The two ends of a local stream socket: the first for a channel, the second for another TLS stack.
struct SocketPair
{
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds); }
    int fds[2] = {-1, -1};
};

// The DER bytes of the certificate the credentials present.
QByteArray certificateOf(const TTlsServerCreds &creds)
{
    unsigned char *der = nullptr;
    const int length = i2d_X509(SSL_CTX_get0_certificate(creds.Cred()), &der);
    const QByteArray bytes(reinterpret_cast<const char *>(der), qMax(length, 0));
    OPENSSL_free(der);
    return bytes;
}

// Whether a client of OpenSSL's own that offers only `ciphers` (TLS 1.2 suites, or TLS 1.3 ones when
// `version` is TLS1_3_VERSION), with `options` set, completes a handshake with the server's channel.
bool handshakeOffering(const TTlsServerCreds &creds, int version, const char *ciphers, uint64_t options = 0)
{
    SocketPair pair;
    auto served = std::async(std::launch::async, [&] {
        RemoteConnection conn(pair.fds[0]);
        TTlsChannel channel(conn);
        return errorOf([&] { channel.Accept(creds); });
    });
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(context, version);
    SSL_CTX_set_max_proto_version(context, version);
    SSL_CTX_set_options(context, options);
    const bool offered = version == TLS1_3_VERSION ? SSL_CTX_set_ciphersuites(context, ciphers)
                                                   : SSL_CTX_set_cipher_list(context, ciphers);
    SSL *ssl = SSL_new(context);
    SSL_set_fd(ssl, pair.fds[1]);
    const bool connected = offered && SSL_connect(ssl) == 1;
    SSL_free(ssl);
    SSL_CTX_free(context);
    ::close(pair.fds[1]);
    return served.get().isEmpty() && connected;
}

} // namespace

TEST_F(TTlsChannelTest, AHandshakeWrittenOneByteAtATimeCompletes)
{
    relay->setShape(ByteRelay::ToServer, {0, 1, 100us});
    relay->setShape(ByteRelay::ToClient, {0, 1, 100us});
    handshake();
    EXPECT_EQ(client->Binding(), server->Binding());
    expectTraffic();
}

TEST_F(TTlsChannelTest, BothEndsOfASessionShareABindingNoOtherSessionHas_Issue163)
{
    handshake();
    const QByteArray first = client->Binding();
    EXPECT_EQ(first.size(), RemoteProtocol::ChannelBindingBytes);
    EXPECT_EQ(server->Binding(), first);
    relay = std::make_unique<ByteRelay>(listener.port());
    handshake();
    EXPECT_EQ(client->Binding(), server->Binding());
    EXPECT_NE(client->Binding(), first);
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
    EXPECT_EQ(socket.peerCertificate().toDer(), certificateOf(*creds));
    socket.write("abc");
    socket.waitForBytesWritten(5000);
    accepted.get();
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(5000);

    EXPECT_EQ(server->ReadPlain(3), "abc");
    EXPECT_EQ(errorOf([&] { server->Pump(2000); }), QStringLiteral("TLS connection closed by peer"));
}

TEST_F(TTlsChannelTest, ARecordWithoutDataDoesNotEndAWait_Issue142)
{
    // A TLS 1.3 server of OpenSSL's own that sends session tickets after its handshake, and data only once
    // the client has written.
    SocketPair pair;
    RemoteConnection conn(pair.fds[0]);
    std::thread server([&] {
        SSL *ssl = SSL_new(creds->Cred());
        SSL_clear_options(ssl, SSL_OP_NO_TICKET);
        SSL_set_num_tickets(ssl, 2);
        SSL_set_fd(ssl, pair.fds[1]);
        char byte = 0;
        if (SSL_accept(ssl) == 1 && SSL_read(ssl, &byte, 1) == 1)
            SSL_write(ssl, "late", 4);
        SSL_free(ssl);
        ::close(pair.fds[1]);
    });
    TTlsChannel channel(conn);
    channel.Connect(QStringLiteral("localhost"));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(channel.Pump(500));
    EXPECT_GE(waited.elapsed(), 450);
    channel.Write("x");
    EXPECT_TRUE(channel.Pump(10000));
    EXPECT_EQ(channel.ReadPlain(4), "late");
    server.join();
}

TEST_F(TTlsChannelTest, OnlyForwardSecretAeadSuitesAreSpoken_Issue142)
{
    // Every TLS 1.2 suite the server allows.
    STACK_OF(SSL_CIPHER) *allowed = SSL_CTX_get_ciphers(creds->Cred());
    int tls12 = 0;
    for (int i = 0; i < sk_SSL_CIPHER_num(allowed); ++i) {
        const SSL_CIPHER *cipher = sk_SSL_CIPHER_value(allowed, i);
        if (QByteArray(SSL_CIPHER_get_version(cipher)) == "TLSv1.3")
            continue;
        ++tls12;
        SCOPED_TRACE(SSL_CIPHER_get_name(cipher));
        EXPECT_EQ(SSL_CIPHER_get_kx_nid(cipher), NID_kx_ecdhe);
        EXPECT_TRUE(SSL_CIPHER_is_aead(cipher));
    }
    EXPECT_GT(tls12, 0);

    // What a client offering one kind only gets.
    struct Case
    {
        int version;
        const char *ciphers;
        bool spoken;
    } const cases[] = {
        {TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", true},
        {TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305", true},
        {TLS1_3_VERSION, "TLS_AES_128_GCM_SHA256", true},
        {TLS1_2_VERSION, "AES128-GCM-SHA256", false}, // no forward secrecy
        {TLS1_2_VERSION, "DHE-RSA-AES128-GCM-SHA256", false},
        {TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA", false}, // CBC
        {TLS1_2_VERSION, "ECDHE-RSA-AES256-SHA384", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ciphers);
        EXPECT_EQ(handshakeOffering(*creds, c.version, c.ciphers), c.spoken);
    }
}

TEST_F(TTlsChannelTest, Tls12IsSpokenOnlyWithTheExtendedMasterSecret_Issue163)
{
    // Without it two TLS 1.2 sessions could be made to export one binding.
    const char *suite = "ECDHE-RSA-AES128-GCM-SHA256";
    EXPECT_TRUE(handshakeOffering(*creds, TLS1_2_VERSION, suite));
    EXPECT_FALSE(handshakeOffering(*creds, TLS1_2_VERSION, suite, SSL_OP_NO_EXTENDED_MASTER_SECRET));
}

TEST(TTlsServerCredsTest, EveryStartMakesANewCertificate)
{
    const TTlsServerCreds first;
    const TTlsServerCreds second;
    EXPECT_FALSE(certificateOf(first).isEmpty());
    EXPECT_NE(certificateOf(first), certificateOf(second));
}
