#include "ByteRelay.h"
#include "RemoteTestSupport.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace RemoteProtocol;
using SecretWatch::TestSecret;

class RemoteHandshakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { creds = new TTlsServerCreds; }
    static void TearDownTestSuite()
    {
        delete creds;
        creds = nullptr;
    }

    void SetUp() override { listener.listen(QStringLiteral("127.0.0.1"), 0); }

    static TTlsServerCreds *creds;
    RemoteListener listener;
};

TTlsServerCreds *RemoteHandshakeTest::creds = nullptr;

const RemoteLinkOptions Tls = linkOptions(true, rcTls);
const RemoteLinkOptions Cipher = linkOptions(true, rcBuiltin);
const RemoteLinkOptions Plain = linkOptions(false, rcTls);

// One message each way over an authenticated link.
void expectTraffic(Link &link)
{
    QString text;
    link.client.session->Send(
        NewCommand(QStringLiteral("ping")).set(QStringLiteral("t"), QStringLiteral("cmd")));
    ASSERT_TRUE(link.server.session->Receive(text, FrameMaxLen, 5000));
    EXPECT_EQ(text, QStringLiteral(R"({"cmd":"ping","t":"cmd"})"));
    link.server.session->Send(QStringLiteral(R"({"t":"reply","ok":true})"));
    ASSERT_TRUE(link.client.session->Receive(text, FrameMaxLen, 5000));
    EXPECT_EQ(text, QStringLiteral(R"({"t":"reply","ok":true})"));
}

// A hello as a client sends it, with the parts a hostile client changes.
RemoteMessage hello(const QString &nc, const QString &name, const QString &mac, int version = ProtocolVersion)
{
    return RemoteMessage()
        .set(QStringLiteral("t"), QStringLiteral("hello"))
        .set(QStringLiteral("v"), version)
        .set(QStringLiteral("n"), nc)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("mac"), mac);
}

} // namespace

TEST_F(RemoteHandshakeTest, EachOpeningAuthenticatesAndCarriesFrames)
{
    struct Case
    {
        const char *name;
        RemoteLinkOptions options;
    } const cases[] = {{"TLS", Tls}, {"built-in cipher", Cipher}, {"plain", Plain}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link link =
            runLink(c.options, c.options, c.options.cipher == rcTls && c.options.encrypt ? creds : nullptr);
        ASSERT_TRUE(link.server.authed()) << link.server.error.toStdString();
        ASSERT_TRUE(link.client.authed()) << link.client.error.toStdString();
        EXPECT_EQ(link.server.session->name(), QStringLiteral("Pit wall"));
        EXPECT_EQ(link.server.session->address(), QStringLiteral("127.0.0.1"));
        const bool tls = c.options.encrypt && c.options.cipher == rcTls;
        EXPECT_EQ(link.client.session->KeyBind(), tls ? creds->CertHash() : QString());
        EXPECT_EQ(link.server.session->KeyBind(), link.client.session->KeyBind());
        expectTraffic(link);
    }
}

TEST_F(RemoteHandshakeTest, TheServerRefusesOpeningsItsSettingsDoNotAllow)
{
    const RemoteLinkOptions builtinServer = linkOptions(true, rcBuiltin);
    const RemoteLinkOptions shortSecretServer = linkOptions(true, rcTls, SecretWatch::ShortSecret);
    const RemoteLinkOptions shortSecretCipher = linkOptions(true, rcBuiltin, SecretWatch::ShortSecret);
    struct Case
    {
        RemoteLinkOptions server;
        RemoteLinkOptions client;
        QString refusal; // empty: accepted
    } const cases[] = {
        {Tls, Tls, {}},
        {Tls, Cipher, {}},
        {shortSecretServer, shortSecretCipher,
         QStringLiteral("built-in cipher client refused from 127.0.0.1")},
        {Tls, Plain, QStringLiteral("plain client refused from 127.0.0.1 (Encrypt is on)")},
        {builtinServer, Tls, QStringLiteral("TLS client refused from 127.0.0.1 (Cipher is not rcTls)")},
        {builtinServer, Cipher, {}},
        {builtinServer, Plain, QStringLiteral("plain client refused from 127.0.0.1 (Encrypt is on)")},
        {Plain, Tls, QStringLiteral("TLS client refused from 127.0.0.1 (Cipher is not rcTls)")},
        {linkOptions(false, rcBuiltin), Tls,
         QStringLiteral("TLS client refused from 127.0.0.1 (Cipher is not rcTls)")},
        {Plain, Cipher, QStringLiteral("built-in cipher client refused from 127.0.0.1")},
        {linkOptions(false, rcBuiltin), Plain, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("server %1/%2, client %3/%4")
                         .arg(c.server.encrypt)
                         .arg(c.server.cipher)
                         .arg(c.client.encrypt)
                         .arg(c.client.cipher)
                         .toStdString());
        const bool serverTls = c.server.encrypt && c.server.cipher == rcTls;
        Link link = runLink(c.server, c.client, serverTls ? creds : nullptr);
        EXPECT_EQ(link.server.error, c.refusal);
        EXPECT_EQ(link.server.authed(), c.refusal.isEmpty());
        EXPECT_EQ(link.client.authed(), c.refusal.isEmpty()) << link.client.error.toStdString();
        if (c.refusal.isEmpty())
            expectTraffic(link);
    }
}

TEST_F(RemoteHandshakeTest, AWrongSecretAuthenticatesNeitherSide)
{
    for (const RemoteLinkOptions &server : {Tls, Cipher, Plain}) {
        RemoteLinkOptions client = server;
        client.secret = SecretWatch::OtherSecret;
        Link link = runLink(server, client, server.cipher == rcTls && server.encrypt ? creds : nullptr);
        EXPECT_EQ(link.server.error, QStringLiteral("authentication failed from 127.0.0.1"));
        EXPECT_FALSE(link.server.authed());
        EXPECT_FALSE(link.client.authed());
        EXPECT_EQ(link.client.error, QStringLiteral("connection closed"));
    }
}

TEST_F(RemoteHandshakeTest, TheClientChecksTheChallengeAndTheServerProof)
{
    using Welcome =
        std::function<RemoteMessage(const QString &ns, const QString &nc, const QString &certHash)>;
    const auto challenge = [](const QString &ns) {
        return RemoteMessage()
            .set(QStringLiteral("t"), QStringLiteral("challenge"))
            .set(QStringLiteral("v"), ProtocolVersion)
            .set(QStringLiteral("n"), ns);
    };
    const Welcome goodWelcome = [](const QString &ns, const QString &nc, const QString &certHash) {
        return RemoteMessage()
            .set(QStringLiteral("t"), QStringLiteral("welcome"))
            .set(QStringLiteral("mac"), serverProof(TestSecret, ns, nc, certHash));
    };
    const QString ns = RandomHex(NonceBytes);
    struct Case
    {
        const char *name;
        RemoteMessage challenge;
        Welcome welcome;
        QString error;
    } const cases[] = {
        {"a good server", challenge(ns), goodWelcome, {}},
        {"lower-case nonce", challenge(ns.toLower()), goodWelcome, QStringLiteral("bad challenge")},
        {"short nonce", challenge(ns.left(31)), goodWelcome, QStringLiteral("bad challenge")},
        {"no nonce", RemoteMessage().set(QStringLiteral("t"), QStringLiteral("challenge")), goodWelcome,
         QStringLiteral("bad challenge")},
        {"not a challenge", RemoteMessage().set(QStringLiteral("t"), QStringLiteral("welcome")), goodWelcome,
         QStringLiteral("bad challenge")},
        {"an older server",
         RemoteMessage().set(QStringLiteral("t"), QStringLiteral("challenge")).set(QStringLiteral("n"), ns),
         goodWelcome,
         QStringLiteral("the support server speaks remote-support protocol 1, this program 2: both ends need "
                        "the same version of the program")},
        {"wrong proof", challenge(ns),
         [](const QString &ns, const QString &nc, const QString &certHash) {
             return RemoteMessage()
                 .set(QStringLiteral("t"), QStringLiteral("welcome"))
                 .set(QStringLiteral("mac"), serverProof(SecretWatch::OtherSecret, ns, nc, certHash));
         },
         QStringLiteral("server failed authentication")},
        {"proof without the certificate", challenge(ns),
         [](const QString &ns, const QString &nc, const QString &) {
             return RemoteMessage()
                 .set(QStringLiteral("t"), QStringLiteral("welcome"))
                 .set(QStringLiteral("mac"), serverProof(TestSecret, ns, nc, {}));
         },
         QStringLiteral("server failed authentication")},
        {"refusal", challenge(ns),
         [](const QString &, const QString &, const QString &) {
             return RemoteMessage().set(QStringLiteral("t"), QStringLiteral("denied"));
         },
         QStringLiteral("server refused the secret")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialled = dialOne(listener.port(), Tls);
        ScriptedPeer server = scriptedServer(listener, creds);
        server.send(c.challenge);
        QString nc;
        const QString failed = errorOf([&] {
            nc = JsonStr(server.receive(), QStringLiteral("n"));
            server.send(c.welcome(ns, nc, creds->CertHash()));
        });
        const LinkEnd client = dialled.get();
        EXPECT_EQ(client.error, c.error);
        EXPECT_EQ(client.authed(), c.error.isEmpty());
        // Only a challenge the client cannot take leaves it without a hello.
        if (!failed.isEmpty()) {
            EXPECT_TRUE(c.error == u"bad challenge" || c.error.contains(u"protocol")) << failed.toStdString();
        }
    }
}

TEST_F(RemoteHandshakeTest, TheServerChecksTheHello)
{
    const auto fails = QStringLiteral("authentication failed from 127.0.0.1");
    const QString longName = QString(70, u'N');
    using MakeHello = std::function<QString(const QString &ns, const QString &nc, const QString &certHash)>;
    const auto good = [](const QString &name) -> MakeHello {
        return [name](const QString &ns, const QString &nc, const QString &certHash) {
            return QString::fromLatin1(hello(nc, name, clientProof(TestSecret, ns, nc, certHash)).toJson());
        };
    };
    // A good hello whose name pads it to `size` bytes.
    const auto sized = [](qsizetype size) -> MakeHello {
        return [size](const QString &ns, const QString &nc, const QString &certHash) {
            const QString mac = clientProof(TestSecret, ns, nc, certHash);
            const qsizetype bare = hello(nc, {}, mac).toJson().size();
            return QString::fromLatin1(hello(nc, QString(size - bare, u'p'), mac).toJson());
        };
    };
    // A hello with nonce `nonce` whose proof matches it.
    const auto withNonce = [](const QString &nonce) -> MakeHello {
        return [nonce](const QString &ns, const QString &, const QString &certHash) {
            return QString::fromLatin1(
                hello(nonce, {}, clientProof(TestSecret, ns, nonce, certHash)).toJson());
        };
    };
    struct Case
    {
        const char *name;
        MakeHello make;
        QString error;
        QString keptName;
    } const cases[] = {
        {"a good client", good(QStringLiteral("Box 7")), {}, QStringLiteral("Box 7")},
        {"a long name", good(longName), {}, longName.left(64)},
        {"4096 bytes", sized(4096), {}, QString(64, u'p')},
        {"4097 bytes", sized(4097), QStringLiteral("frame length out of range"), {}},
        {"lower-case proof",
         [](const QString &ns, const QString &nc, const QString &certHash) {
             return QString::fromLatin1(
                 hello(nc, {}, clientProof(TestSecret, ns, nc, certHash).toLower()).toJson());
         },
         fails,
         {}},
        {"proof without the certificate",
         [](const QString &ns, const QString &nc, const QString &) {
             return QString::fromLatin1(hello(nc, {}, clientProof(TestSecret, ns, nc, {})).toJson());
         },
         fails,
         {}},
        {"empty nonce", withNonce({}), fails, {}},
        {"lower-case nonce", withNonce(RandomHex(NonceBytes).toLower()), fails, {}},
        {"short nonce", withNonce(RandomHex(NonceBytes).left(31)), fails, {}},
        {"long nonce", withNonce(RandomHex(NonceBytes) + u'0'), fails, {}},
        {"no nonce",
         [](const QString &ns, const QString &, const QString &certHash) {
             return QStringLiteral(R"({"t":"hello","mac":"%1"})")
                 .arg(clientProof(TestSecret, ns, {}, certHash));
         },
         fails,
         {}},
        {"not a hello",
         [](const QString &, const QString &, const QString &) { return QStringLiteral("[]"); },
         QStringLiteral("bad hello"),
         {}},
        {"an older client",
         [](const QString &ns, const QString &nc, const QString &certHash) {
             return QStringLiteral(R"({"t":"hello","n":"%1","mac":"%2"})")
                 .arg(nc, clientProof(TestSecret, ns, nc, certHash));
         },
         QStringLiteral("client from 127.0.0.1 speaks remote-support protocol 1, this program 2"),
         {}},
        {"a newer client",
         [](const QString &ns, const QString &nc, const QString &certHash) {
             return QString::fromLatin1(
                 hello(nc, {}, clientProof(TestSecret, ns, nc, certHash), ProtocolVersion + 1).toJson());
         },
         QStringLiteral("client from 127.0.0.1 speaks remote-support protocol 3, this program 2"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto served = serveOne(listener, Tls, creds);
        ScriptedPeer client = scriptedClient(listener.port(), Opening::Tls);
        const QString ns = JsonStr(client.receive(), QStringLiteral("n"));
        client.session->Send(c.make(ns, RandomHex(NonceBytes), client.session->KeyBind()));
        const LinkEnd server = served.get();
        EXPECT_EQ(server.error, c.error);
        EXPECT_EQ(server.authed(), c.error.isEmpty());
        EXPECT_EQ(server.session->name(), c.keptName);
    }
}

TEST_F(RemoteHandshakeTest, RecordedHandshakesDoNotAuthenticateAgain)
{
    // A good handshake over the built-in cipher, recorded on the wire.
    QByteArray toServer;
    QByteArray toClient;
    {
        auto served = serveOne(listener, Cipher, nullptr);
        ByteRelay relay(listener.port());
        auto dialled = dialOne(relay.port(), Cipher);
        ASSERT_TRUE(served.get().authed());
        ASSERT_TRUE(dialled.get().authed());
        toServer = relay.passed(ByteRelay::ToServer);
        toClient = relay.passed(ByteRelay::ToClient);
    }
    const QList<QByteArray> recordedHello = leadingFrames(toServer, 4, 1);
    const QList<QByteArray> recordedServer = leadingFrames(toClient, 0, 2);
    ASSERT_EQ(recordedHello.size(), 1);
    ASSERT_EQ(recordedServer.size(), 2);

    // The hello replayed to a fresh challenge.
    auto served = serveOne(listener, Cipher, nullptr);
    ScriptedPeer client = scriptedClient(listener.port(), Opening::Cipher);
    client.receive();
    client.session->Send(QString::fromUtf8(recordedHello.first()));
    const LinkEnd server = served.get();
    EXPECT_EQ(server.error, QStringLiteral("authentication failed from 127.0.0.1"));
    EXPECT_FALSE(server.authed());

    // The challenge and welcome replayed to a new client.
    auto dialled = dialOne(listener.port(), Cipher);
    ScriptedPeer replaying = scriptedServer(listener, nullptr);
    replaying.session->Send(QString::fromUtf8(recordedServer.at(0)));
    replaying.receive();
    replaying.session->Send(QString::fromUtf8(recordedServer.at(1)));
    const LinkEnd fooled = dialled.get();
    EXPECT_EQ(fooled.error, QStringLiteral("server failed authentication"));
    EXPECT_FALSE(fooled.authed());
}

TEST_F(RemoteHandshakeTest, ARelayWithItsOwnCertificateIsRefusedAtTheHello)
{
    auto served = serveOne(listener, Tls, creds);
    RemoteListener relayListener;
    relayListener.listen(QStringLiteral("127.0.0.1"), 0);
    auto dialled = dialOne(relayListener.port(), Tls);

    // The relay ends the client's TLS with a certificate of its own and opens its own TLS to the server;
    // it passes the handshake messages on in plain text.
    const TTlsServerCreds relayCreds;
    ScriptedPeer towardClient = scriptedServer(relayListener, &relayCreds);
    ScriptedPeer towardServer = scriptedClient(listener.port(), Opening::Tls);
    towardClient.session->Send(towardServer.receiveText());
    towardServer.session->Send(towardClient.receiveText());
    const QString relayError = errorOf([&] { towardServer.receive(); });
    towardClient.conn->close();

    const LinkEnd server = served.get();
    const LinkEnd client = dialled.get();
    EXPECT_EQ(server.error, QStringLiteral("authentication failed from 127.0.0.1"));
    EXPECT_FALSE(relayError.isEmpty());
    EXPECT_FALSE(server.authed());
    EXPECT_FALSE(client.authed());
    EXPECT_EQ(client.error, QStringLiteral("connection closed"));
}

TEST_F(RemoteHandshakeTest, TheFirstTaggedFrameEachWayCarriesSequenceZero)
{
    const QByteArray payload = R"({"t":"event","ev":"first"})";
    const auto rawFrame = [](RemoteConnection &conn) {
        const QByteArray field = conn.read(4);
        return conn.read(qFromBigEndian<qint32>(field.constData()) + TagSize);
    };
    const auto tagged = [&](const QByteArray &key, char dir) -> QByteArray {
        QByteArray field(4, Qt::Uninitialized);
        qToBigEndian(qint32(payload.size()), field.data());
        return field + payload + FrameTag(key, dir, 0, payload);
    };

    // A real client against a server played by hand.
    {
        auto dialled = dialOne(listener.port(), Plain);
        ScriptedPeer server = scriptedServer(listener, nullptr);
        const QString ns = RandomHex(NonceBytes);
        server.send(RemoteMessage()
                        .set(QStringLiteral("t"), QStringLiteral("challenge"))
                        .set(QStringLiteral("v"), ProtocolVersion)
                        .set(QStringLiteral("n"), ns));
        const QString nc = JsonStr(server.receive(), QStringLiteral("n"));
        server.send(RemoteMessage()
                        .set(QStringLiteral("t"), QStringLiteral("welcome"))
                        .set(QStringLiteral("mac"), serverProof(TestSecret, ns, nc, {})));
        LinkEnd client = dialled.get();
        ASSERT_TRUE(client.authed()) << client.error.toStdString();
        const QByteArray key = sessionKey(TestSecret, ns, nc, {});

        client.session->Send(QString::fromLatin1(payload));
        EXPECT_EQ(rawFrame(*server.conn), payload + FrameTag(key, ClientDir, 0, payload));
        server.conn->write(tagged(key, ServerDir));
        QString text;
        ASSERT_TRUE(client.session->Receive(text, FrameMaxLen, 5000));
        EXPECT_EQ(text, QString::fromLatin1(payload));
    }
    // A real server against a client played by hand.
    {
        auto served = serveOne(listener, Plain, nullptr);
        ScriptedPeer client = scriptedClient(listener.port(), Opening::Plain);
        const QString ns = JsonStr(client.receive(), QStringLiteral("n"));
        const QString nc = RandomHex(NonceBytes);
        client.send(hello(nc, QStringLiteral("by hand"), clientProof(TestSecret, ns, nc, {})));
        const QJsonObject welcome = client.receive();
        EXPECT_EQ(JsonStr(welcome, QStringLiteral("mac")), serverProof(TestSecret, ns, nc, {}));
        LinkEnd server = served.get();
        ASSERT_TRUE(server.authed()) << server.error.toStdString();
        const QByteArray key = sessionKey(TestSecret, ns, nc, {});

        server.session->Send(QString::fromLatin1(payload));
        EXPECT_EQ(rawFrame(*client.conn), payload + FrameTag(key, ServerDir, 0, payload));
        client.conn->write(tagged(key, ClientDir));
        QString text;
        ASSERT_TRUE(server.session->Receive(text, FrameMaxLen, 5000));
        EXPECT_EQ(text, QString::fromLatin1(payload));
    }
}

TEST_F(RemoteHandshakeTest, AnOpeningTrickledInIsCutAtItsDeadline_Issue142)
{
    using namespace std::chrono_literals;
    // Four bytes every 400 ms: every wait sees progress, yet the TLS handshake (with TLS) or the hello (with
    // a preamble) would take half a minute and more.
    struct Case
    {
        const char *name;
        RemoteLinkOptions options;
    } const cases[] = {{"TLS", Tls}, {"built-in cipher", Cipher}, {"plain", Plain}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoteLinkOptions server = c.options;
        server.openingWaitMs = 1000;
        auto served =
            serveOne(listener, server, c.options.cipher == rcTls && c.options.encrypt ? creds : nullptr);
        ByteRelay relay(listener.port());
        relay.setShape(ByteRelay::ToServer, {0, 4, 400ms});
        QElapsedTimer opening;
        opening.start();
        auto dialled = dialOne(relay.port(), c.options);
        const LinkEnd end = served.get();
        EXPECT_LT(opening.elapsed(), 20000);
        EXPECT_FALSE(end.authed());
        // Cut while bytes trickled, or while it waited for the hello's first (a slow machine).
        EXPECT_TRUE(end.error.contains(u"timed out") || end.error == u"no hello") << end.error.toStdString();
        EXPECT_FALSE(dialled.get().authed());
    }
}
