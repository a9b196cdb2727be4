#include "ByteRelay.h"
#include "RemoteTestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtEndian>
#include <botan/dl_group.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using namespace RemoteProtocol;
using SecretWatch::TestSecret;

using RemoteHandshakeTest = RemoteOpeningTest;

const RemoteLinkOptions Tls = linkOptions(true, rcTls);
const RemoteLinkOptions Cipher = linkOptions(true, rcBuiltin);
// With `encrypt` off the cipher setting has no effect, which is why the tests ask for both
// `encrypt` and `rcTls` before they treat an opening as TLS.
const RemoteLinkOptions Plain = linkOptions(false, rcTls);

// One message each way over an authenticated link.
void expectTraffic(Link &link)
{
    QString text;
    link.client.session->Send(
        NewCommand(QStringLiteral("ping")).set(QStringLiteral("t"), QStringLiteral("cmd")));
    ASSERT_TRUE(link.server.session->Receive(text, FrameMaxLen, 5000));
    // Compared as text, so the members must come out in the order they were set, with `cmd` before
    // `t`.
    EXPECT_EQ(text, QStringLiteral(R"({"cmd":"ping","t":"cmd"})"));
    link.server.session->Send(QStringLiteral(R"({"t":"reply","ok":true})"));
    ASSERT_TRUE(link.client.session->Receive(text, FrameMaxLen, 5000));
    EXPECT_EQ(text, QStringLiteral(R"({"t":"reply","ok":true})"));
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
        // Only TLS yields a channel binding; the other two openings leave it empty.
        EXPECT_EQ(link.client.session->KeyBind().size(), tls ? ChannelBindingBytes : 0);
        // Both proofs are made over the binding, so the ends must arrive at the same bytes or
        // neither would accept the other.
        EXPECT_EQ(link.server.session->KeyBind(), link.client.session->KeyBind());
        expectTraffic(link);
    }
}

TEST_F(RemoteHandshakeTest, TheServerRefusesOpeningsItsSettingsDoNotAllow)
{
    const RemoteLinkOptions builtinServer = linkOptions(true, rcBuiltin);
    // The same settings as `Tls` and `Cipher`, but for the secret: a TLS server takes a built-in
    // cipher client with the long secret and refuses it with the short one.
    const RemoteLinkOptions shortSecretServer = linkOptions(true, rcTls, SecretWatch::ShortSecret);
    const RemoteLinkOptions shortSecretCipher = linkOptions(true, rcBuiltin, SecretWatch::ShortSecret);
    struct Case
    {
        RemoteLinkOptions server;
        RemoteLinkOptions client;
        // This text is the server's own error. The client is only checked for not being
        // authenticated.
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
        // Credentials go to a server that will speak TLS, and null to the others.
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
        // The secret is the one thing that differs, so the refusal cannot come from the settings.
        client.secret = SecretWatch::OtherSecret;
        Link link = runLink(server, client, server.cipher == rcTls && server.encrypt ? creds : nullptr);
        EXPECT_EQ(link.server.error, QStringLiteral("authentication failed from 127.0.0.1"));
        EXPECT_FALSE(link.server.authed());
        EXPECT_FALSE(link.client.authed());
        // The server checks first and hangs up, so the client sees a closed connection and never
        // gets a welcome to judge.
        EXPECT_EQ(link.client.error, QStringLiteral("connection closed"));
    }
}

TEST_F(RemoteHandshakeTest, TheClientChecksTheChallengeAndTheServerProof)
{
    // A challenge changed as a case says: member, new value (null: left out).
    using Change = std::pair<const char *, QJsonValue>;
    using Welcome =
        std::function<RemoteMessage(HandServer &, const QJsonObject &hello, const QByteArray &binding)>;
    // The right proof depends on the client's hello and on the TLS session, so it can be made only
    // once the hello has arrived.
    const Welcome goodWelcome = [](HandServer &server, const QJsonObject &hello, const QByteArray &binding) {
        return welcomeMessage(server.keysFor(hello, binding).serverProof);
    };
    // A public value equal to the modulus is zero modulo it, so it must be refused just as a plain
    // zero is. The encoding pads to `ElementBytes`, which gives the value the right length and
    // leaves its size as the one thing wrong.
    const Botan::secure_vector<uint8_t> modulus =
        Botan::BigInt::encode_1363(Botan::DL_Group("modp/srp/3072").get_p(), RemoteSrp::ElementBytes);
    const QString outside =
        hexOf(QByteArray(reinterpret_cast<const char *>(modulus.data()), RemoteSrp::ElementBytes));
    struct Case
    {
        const char *name;
        // No value leaves the challenge as it was, for the cases where the welcome is at fault.
        std::optional<Change> change;
        Welcome welcome;
        QString error;
    } const cases[] = {
        {"a good server", {}, goodWelcome, {}},
        {"lower-case nonce", Change{"n", RandomHex(NonceBytes).toLower()}, goodWelcome,
         QStringLiteral("bad challenge")},
        {"short nonce", Change{"n", RandomHex(NonceBytes).left(31)}, goodWelcome,
         QStringLiteral("bad challenge")},
        {"no nonce", Change{"n", QJsonValue()}, goodWelcome, QStringLiteral("bad challenge")},
        {"not a challenge", Change{"t", QStringLiteral("welcome")}, goodWelcome,
         QStringLiteral("bad challenge")},
        {"no salt", Change{"s", QJsonValue()}, goodWelcome, QStringLiteral("bad challenge")},
        {"short salt", Change{"s", RandomHex(RemoteSrp::SaltBytes - 1)}, goodWelcome,
         QStringLiteral("bad challenge")},
        {"no public value", Change{"B", QJsonValue()}, goodWelcome, QStringLiteral("bad challenge")},
        {"public value zero", Change{"B", QString(2 * RemoteSrp::ElementBytes, u'0')}, goodWelcome,
         QStringLiteral("bad challenge")},
        {"public value the modulus", Change{"B", outside}, goodWelcome, QStringLiteral("bad challenge")},
        {"the client's own proof sent back",
         {},
         [](HandServer &server, const QJsonObject &hello, const QByteArray &binding) {
             // The two proofs of one opening differ, so a server that merely echoes what it
             // received does not pass for one that knows the secret.
             return welcomeMessage(server.keysFor(hello, binding).clientProof);
         },
         QStringLiteral("server failed authentication")},
        {"proof without the channel binding",
         {},
         [](HandServer &server, const QJsonObject &hello, const QByteArray &) {
             // Keys made with an empty binding stand for a server whose proof is not tied to this
             // TLS session.
             return welcomeMessage(server.keysFor(hello, {}).serverProof);
         },
         QStringLiteral("server failed authentication")},
        {"refusal",
         {},
         [](HandServer &, const QJsonObject &, const QByteArray &) {
             return RemoteMessage().set(QStringLiteral("t"), QStringLiteral("denied"));
         },
         QStringLiteral("server refused the secret")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The client starts dialling first, because `scriptedServer` has to have a connection to
        // accept.
        auto dialled = dialOne(listener.port(), Tls);
        ScriptedPeer server = scriptedServer(listener, creds);
        HandServer hand(Opening::Tls);
        // Taken as a plain JSON object, so that a member can be removed or replaced before it is
        // sent.
        QJsonObject challenge = hand.challenge().toObject();
        // A default QJsonValue is null, which here means that the member is left out and not sent
        // as null.
        if (c.change && c.change->second.isNull())
            challenge.remove(QLatin1String(c.change->first));
        else if (c.change)
            challenge.insert(QLatin1String(c.change->first), c.change->second);
        server.session->Send(QJsonDocument(challenge).toJson(QJsonDocument::Compact));
        // Where the client rejects the challenge it hangs up, and `receive` fails here. The error
        // is kept and compared below with what the case expects.
        const QString failed = errorOf([&] {
            const QJsonObject hello = server.receive();
            server.send(c.welcome(hand, hello, server.session->KeyBind()));
        });
        const LinkEnd client = dialled.get();
        EXPECT_EQ(client.error, c.error);
        EXPECT_EQ(client.authed(), c.error.isEmpty());
        // Only a challenge the client cannot take leaves it without a hello.
        EXPECT_EQ(failed.isEmpty(), c.error != u"bad challenge") << failed.toStdString();
    }
}

TEST_F(RemoteHandshakeTest, TheServerChecksTheHello)
{
    // One message covers a wrong proof, a malformed nonce and a malformed public value alike.
    const auto fails = QStringLiteral("authentication failed from 127.0.0.1");
    // Six characters over the 64 that the server keeps. The proof is made over the full name, so
    // the cut must come after the check.
    const QString longName = QString(70, u'N');
    using MakeHello = std::function<RemoteMessage(HandClient & client, const QByteArray &binding)>;
    // Returns a maker and not a message, because a hello can be built only when the challenge has
    // arrived and the binding is known.
    const auto good = [](const QString &name) -> MakeHello {
        return [name](HandClient &client, const QByteArray &binding) { return client.hello(binding, name); };
    };
    // A good hello whose name pads it to `size` bytes.
    const auto sized = [](qsizetype size) -> MakeHello {
        return [size](HandClient &client, const QByteArray &binding) {
            // The length with an empty name. Every "p" adds one byte, so a name of `size - bare`
            // characters brings the message to exactly `size`.
            const qsizetype bare = client.hello(binding, {}).toJson().size();
            return client.hello(binding, QString(size - bare, u'p'));
        };
    };
    // A hello with nonce `nonce` whose proof matches it.
    const auto withNonce = [](const QString &nonce) -> MakeHello {
        return [nonce](HandClient &client, const QByteArray &binding) {
            // Replaced before the proof is made. The proof then fits, and the nonce's form is the
            // one thing that can fail.
            client.nc = nonce;
            return client.hello(binding, {});
        };
    };
    // A good hello with one member changed afterwards.
    const auto changed = [](const char *member, const QJsonValue &value) -> MakeHello {
        return [member, value](HandClient &client, const QByteArray &binding) {
            // Set after the proof was made, so the proof still covers the old value: "Box 8" is
            // sent with the proof for "Box 7".
            return client.hello(binding, QStringLiteral("Box 7")).set(QLatin1String(member), value);
        };
    };
    struct Case
    {
        const char *name;
        MakeHello make;
        QString error;
        // Stays empty for each failed hello: a name is taken over only from a client that proved
        // itself.
        QString keptName;
    } const cases[] = {
        {"a good client", good(QStringLiteral("Box 7")), {}, QStringLiteral("Box 7")},
        {"a long name", good(longName), {}, longName.left(64)},
        {"4096 bytes", sized(4096), {}, QString(64, u'p')},
        {"4097 bytes", sized(4097), QStringLiteral("frame length out of range"), {}},
        {"lower-case proof",
         [](HandClient &client, const QByteArray &binding) {
             // The same digits in lower case must fail, so the proof is compared as exact text.
             return client.hello(binding, {})
                 .set(QStringLiteral("mac"), client.keys(binding, {}).clientProof.toLower());
         },
         fails,
         {}},
        {"proof without the channel binding",
         [](HandClient &client, const QByteArray &) { return client.hello({}, {}); },
         fails,
         {}},
        {"the name changed after the proof", changed("name", QStringLiteral("Box 8")), fails, {}},
        {"empty nonce", withNonce({}), fails, {}},
        {"lower-case nonce", withNonce(RandomHex(NonceBytes).toLower()), fails, {}},
        {"short nonce", withNonce(RandomHex(NonceBytes).left(31)), fails, {}},
        {"long nonce", withNonce(RandomHex(NonceBytes) + u'0'), fails, {}},
        {"no public value", changed("A", QString()), fails, {}},
        {"lower-case public value",
         [](HandClient &client, const QByteArray &binding) {
             return client.hello(binding, {})
                 .set(QStringLiteral("A"), hexOf(client.exchange.publicValue).toLower());
         },
         fails,
         {}},
        {"public value zero", changed("A", QString(2 * RemoteSrp::ElementBytes, u'0')), fails, {}},
        {"not a hello",
         [](HandClient &, const QByteArray &) { return RemoteMessage(); },
         QStringLiteral("bad hello"),
         {}},
        {"a newer client",
         [](HandClient &client, const QByteArray &binding) {
             // The hello claims version 5 against this program's 4, and the error names both.
             return client.hello(binding, {}).set(QStringLiteral("v"), ProtocolVersion + 1);
         },
         QStringLiteral("client from 127.0.0.1 speaks remote-support protocol 5, this program 4"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server is started first; the scripted client then connects, reads the challenge and
        // answers it.
        auto served = serveOne(listener, Tls, creds);
        ScriptedPeer peer = scriptedClient(listener.port(), Opening::Tls);
        HandClient client(Opening::Tls, peer.receive());
        // The binding comes from the client's own end of the TLS session and equals the server's.
        peer.send(c.make(client, peer.session->KeyBind()));
        const LinkEnd server = served.get();
        EXPECT_EQ(server.error, c.error);
        EXPECT_EQ(server.authed(), c.error.isEmpty());
        EXPECT_EQ(server.session->name(), c.keptName);
    }
}

TEST_F(RemoteHandshakeTest, APeerOfTheVersionBeforeIsToldTheVersionsAndNothingElse_Issue163)
{
    // A server of the version before: its challenge is the same but for the version. The client says so and
    // sends nothing.
    {
        // The client's end of the version check, with a server played by hand.
        auto dialled = dialOne(listener.port(), Tls);
        ScriptedPeer server = scriptedServer(listener, creds);
        const HandServer hand(Opening::Tls);
        // A complete challenge, valid but for the 3, so the version alone must stop the client.
        server.send(challengeMessage(hand.ns, hand.exchange.salt(), hand.exchange.publicValue(), 3));
        const LinkEnd client = dialled.get();
        EXPECT_EQ(client.error, QStringLiteral("the support server speaks remote-support protocol 3, this "
                                               "program 4: both ends need the same version of the program"));
        // Waiting for a hello fails, which shows that the client closed the connection without
        // giving its proof.
        EXPECT_EQ(errorOf([&] { server.receive(); }), QStringLiteral("connection closed"));
    }
    // A client of the version before reads the nonce, then the version, and stops; had it gone on, its hello
    // would be told the versions apart too.
    {
        auto served = serveOne(listener, Tls, creds);
        ScriptedPeer client = scriptedClient(listener.port(), Opening::Tls);
        const QJsonObject challenge = client.receive();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                        .match(JsonStr(challenge, QStringLiteral("n")))
                        .hasMatch());
        EXPECT_EQ(JsonInt(challenge, QStringLiteral("v"), 0), 4);
        const HandClient hand(Opening::Tls, challenge);
        // The proof is random and could not pass. The server still reports the versions and not a
        // failed proof, so it must look at the version first.
        client.send(
            helloMessage(hand.nc, QStringLiteral("Old"), hand.exchange.publicValue, RandomHex(32), 3));
        const LinkEnd server = served.get();
        EXPECT_EQ(server.error, QStringLiteral("client from 127.0.0.1 speaks remote-support protocol 3, this "
                                               "program 4"));
        EXPECT_FALSE(server.authed());
    }
}

TEST_F(RemoteHandshakeTest, RecordedHandshakesDoNotAuthenticateAgain)
{
    // A good handshake over the built-in cipher, recorded on the wire.
    QByteArray toServer;
    // Both directions are recorded: the hello is needed for one replay, the challenge and welcome
    // for the other.
    QByteArray toClient;
    {
        auto served = serveOne(listener, Cipher, nullptr);
        // Passes the bytes on unchanged and keeps a copy. The block ends the recorded link before
        // the replays begin.
        ByteRelay relay(listener.port());
        auto dialled = dialOne(relay.port(), Cipher);
        ASSERT_TRUE(served.get().authed());
        ASSERT_TRUE(dialled.get().authed());
        toServer = relay.passed(ByteRelay::ToServer);
        toClient = relay.passed(ByteRelay::ToClient);
    }
    // The client's bytes begin with the 4-byte preamble, which is skipped to reach the hello. The
    // server sends none, so its frames start at 0: first the challenge, then the welcome.
    const QList<QByteArray> recordedHello = leadingFrames(toServer, 4, 1);
    const QList<QByteArray> recordedServer = leadingFrames(toClient, 0, 2);
    ASSERT_EQ(recordedHello.size(), 1);
    ASSERT_EQ(recordedServer.size(), 2);

    // The hello replayed to a fresh challenge.
    auto served = serveOne(listener, Cipher, nullptr);
    ScriptedPeer client = scriptedClient(listener.port(), Opening::Cipher);
    // Reads the new challenge and drops it. Its nonce and public value are fresh, so the proof in
    // the recorded hello no longer fits.
    client.receive();
    client.session->Send(QString::fromUtf8(recordedHello.first()));
    const LinkEnd server = served.get();
    EXPECT_EQ(server.error, QStringLiteral("authentication failed from 127.0.0.1"));
    EXPECT_FALSE(server.authed());

    // The challenge and welcome replayed to a new client.
    auto dialled = dialOne(listener.port(), Cipher);
    ScriptedPeer replaying = scriptedServer(listener, nullptr);
    replaying.session->Send(QString::fromUtf8(recordedServer.at(0)));
    // The new hello is read and not used. It brings a fresh nonce and public value, so the
    // recorded welcome proves nothing to this client.
    replaying.receive();
    replaying.session->Send(QString::fromUtf8(recordedServer.at(1)));
    const LinkEnd fooled = dialled.get();
    EXPECT_EQ(fooled.error, QStringLiteral("server failed authentication"));
    EXPECT_FALSE(fooled.authed());
}

TEST_F(RemoteHandshakeTest, ARelayBetweenTwoTlsSessionsIsRefusedAtTheHello_Issue163)
{
    // The relay ends the client's TLS and opens its own TLS to the server, and passes the opening's messages
    // on in plain text. Even with the server's own certificate and key its two sessions differ.
    const TTlsServerCreds relayCreds;
    struct Case
    {
        const char *name;
        // The second case uses the fixture's own credentials, so the certificate cannot be what
        // gives the relay away.
        const TTlsServerCreds *relayCreds;
    } const cases[] = {{"a certificate of its own", &relayCreds}, {"the server's certificate", creds}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto served = serveOne(listener, Tls, creds);
        RemoteListener relayListener;
        // Port 0 lets the system choose a free port, which is read back for the client to dial.
        relayListener.listen(QStringLiteral("127.0.0.1"), 0);
        auto dialled = dialOne(relayListener.port(), Tls);

        ScriptedPeer towardClient = scriptedServer(relayListener, c.relayCreds);
        ScriptedPeer towardServer = scriptedClient(listener.port(), Opening::Tls);
        // The challenge goes on to the client, and on the next line the hello to the server, both
        // word for word. What no longer fits is the binding: the client's proof covers its session
        // with the relay, while the server checks it against another session.
        towardClient.session->Send(towardServer.receiveText());
        towardServer.session->Send(towardClient.receiveText());
        const QString relayError = errorOf([&] { towardServer.receive(); });
        // Ends the client's wait for a welcome, which it then reports as a closed connection.
        towardClient.conn->close();

        const LinkEnd server = served.get();
        const LinkEnd client = dialled.get();
        EXPECT_EQ(server.error, QStringLiteral("authentication failed from 127.0.0.1"));
        EXPECT_FALSE(relayError.isEmpty());
        EXPECT_FALSE(server.authed());
        EXPECT_FALSE(client.authed());
        EXPECT_EQ(client.error, QStringLiteral("connection closed"));
    }
}

TEST_F(RemoteHandshakeTest, AnOpeningKindRewrittenOnTheWayFailsTheProofs_Issue172)
{
    // A relay rewrites the preamble to the kind the server takes. Without TLS there is no channel binding,
    // so only the opening's kind in the proofs tells the two ends apart.
    struct Case
    {
        const char *name;
        // Each server refuses the client's real preamble outright, so without the rewriting the
        // opening would not get as far as the proofs.
        RemoteLinkOptions server;
        RemoteLinkOptions client;
        QByteArray rewritten;
    } const cases[] = {
        {"built-in cipher to plain", Plain, Cipher, RemotePreamble(false)},
        {"plain to built-in cipher", Cipher, Plain, RemotePreamble(true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto served = serveOne(listener, c.server, nullptr);
        ByteRelay relay(listener.port());
        // Set before the client dials, since it concerns the very first bytes of the connection.
        relay.rewriteStart(ByteRelay::ToServer, c.rewritten);
        auto dialled = dialOne(relay.port(), c.client);
        const LinkEnd server = served.get();
        const LinkEnd client = dialled.get();
        EXPECT_EQ(server.error, QStringLiteral("authentication failed from 127.0.0.1"));
        EXPECT_FALSE(server.authed());
        EXPECT_FALSE(client.authed());
        // Shows that the server really was given the other preamble, so the failure comes from the
        // proofs.
        EXPECT_TRUE(relay.passed(ByteRelay::ToServer).startsWith(c.rewritten));
    }
}

TEST_F(RemoteHandshakeTest, TheFirstTaggedFrameEachWayCarriesSequenceZeroUnderTheExchangedKey)
{
    // 26 characters of plain ASCII, so text and bytes are the same and the length field reads 00
    // 00 00 1a.
    const QByteArray payload = R"({"t":"event","ev":"first"})";
    // Reads a frame below the session: 4 bytes of big-endian length, then the payload and its tag.
    // It returns payload and tag without the length field.
    const auto rawFrame = [](RemoteConnection &conn) {
        const QByteArray field = conn.read(4);
        return conn.read(qFromBigEndian<qint32>(field.constData()) + TagSize);
    };
    // Builds the same layout by hand, with the tag made for sequence 0, and so skips the session's
    // own counting.
    const auto tagged = [&](const QByteArray &key, char dir) -> QByteArray {
        QByteArray field(4, Qt::Uninitialized);
        qToBigEndian(qint32(payload.size()), field.data());
        return field + payload + FrameTag(key, dir, 0, payload);
    };

    // A real client against a server played by hand.
    {
        // The plain opening is used so that the payload stands on the wire as it is and can be
        // compared.
        auto dialled = dialOne(listener.port(), Plain);
        ScriptedPeer server = scriptedServer(listener, nullptr);
        HandServer hand(Opening::Plain);
        server.send(hand.challenge());
        // Without TLS there is no channel binding, so the keys are made with an empty one.
        const RemoteOpeningKeys keys = hand.keysFor(server.receive(), {});
        server.send(welcomeMessage(keys.serverProof));
        LinkEnd client = dialled.get();
        ASSERT_TRUE(client.authed()) << client.error.toStdString();

        client.session->Send(QString::fromLatin1(payload));
        // The challenge, hello and welcome went before this frame, yet it is tagged with sequence
        // 0: the opening's messages do not count.
        EXPECT_EQ(rawFrame(*server.conn), payload + FrameTag(keys.sessionKey, ClientDir, 0, payload));
        // Written straight to the connection. Server and client count separately, so this frame is
        // number 0 as well, with the server's direction in its tag.
        server.conn->write(tagged(keys.sessionKey, ServerDir));
        QString text;
        ASSERT_TRUE(client.session->Receive(text, FrameMaxLen, 5000));
        EXPECT_EQ(text, QString::fromLatin1(payload));
    }
    // A real server against a client played by hand.
    {
        auto served = serveOne(listener, Plain, nullptr);
        ScriptedPeer client = scriptedClient(listener.port(), Opening::Plain);
        const HandClient hand(Opening::Plain, client.receive());
        // The name must be the same as in the hello below, because the proofs cover it.
        const RemoteOpeningKeys keys = hand.keys({}, QStringLiteral("by hand"));
        client.send(hand.hello({}, QStringLiteral("by hand")));
        // Checks the server's proof and also takes the welcome off the connection, so that
        // `rawFrame` finds the tagged frame next.
        EXPECT_EQ(JsonStr(client.receive(), QStringLiteral("mac")), keys.serverProof);
        LinkEnd server = served.get();
        ASSERT_TRUE(server.authed()) << server.error.toStdString();

        server.session->Send(QString::fromLatin1(payload));
        EXPECT_EQ(rawFrame(*client.conn), payload + FrameTag(keys.sessionKey, ServerDir, 0, payload));
        client.conn->write(tagged(keys.sessionKey, ClientDir));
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
        // The deadline counts for the whole opening. At four bytes every 400 ms only about ten
        // bytes arrive in these 1000 ms.
        server.openingWaitMs = 1000;
        auto served =
            serveOne(listener, server, c.options.cipher == rcTls && c.options.encrypt ? creds : nullptr);
        ByteRelay relay(listener.port());
        // Slows the client's direction alone and is set before the client dials, so even the first
        // bytes trickle.
        relay.setShape(ByteRelay::ToServer, {0, 4, 400ms});
        QElapsedTimer opening;
        opening.start();
        auto dialled = dialOne(relay.port(), c.options);
        const LinkEnd end = served.get();
        // Far more than the one second allowed, to leave room for a slow machine, and still less
        // than the trickled opening would take to finish.
        EXPECT_LT(opening.elapsed(), 20000);
        EXPECT_FALSE(end.authed());
        // Cut while bytes trickled, or while it waited for the hello's first (a slow machine).
        EXPECT_TRUE(end.error.contains(u"timed out") || end.error == u"no hello") << end.error.toStdString();
        EXPECT_FALSE(dialled.get().authed());
    }
}

// A refusal tells the client why and how long to wait, but whoever sends it may be an impostor: the wait is
// taken only up to a bound, and a refusal after the client's proof counts as a failed proof all the same.
TEST_F(RemoteHandshakeTest, ARefusalIsToldWithItsWaitBoundedAndCountedOnlyAfterTheProof_Issue178)
{
    // The wait is told in seconds and kept in milliseconds: 30 becomes 30000. A day would be
    // 86400000 ms and is cut to `MaxToldWaitMs`. The largest qint64 would overflow if multiplied
    // by 1000, so the bound has to come before the multiplication. A negative wait becomes 0, and
    // an unknown reason is taken as `Address`.
    struct Case
    {
        const char *name;
        bool afterHello;
        QJsonValue why;
        qint64 waitSeconds;
        RemoteRefused::Why told;
        qint64 waitMs;
    } const cases[] = {
        {"before the hello", false, QStringLiteral("address"), 30, RemoteRefused::Why::Address, 30000},
        {"after the hello", true, QStringLiteral("checking"), 1, RemoteRefused::Why::Checking, 1000},
        {"a day", false, QStringLiteral("strangers"), 86400, RemoteRefused::Why::Strangers,
         RemoteRefused::MaxToldWaitMs},
        {"past any integer", false, QStringLiteral("strangers"), std::numeric_limits<qint64>::max(),
         RemoteRefused::Why::Strangers, RemoteRefused::MaxToldWaitMs},
        {"negative", true, QStringLiteral("address"), -5, RemoteRefused::Why::Address, 0},
        {"an unknown reason", false, QStringLiteral("moon phase"), 2, RemoteRefused::Why::Address, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the handshake itself instead of using `dialOne`, because the test needs the fields
        // of the exception and not just its text.
        auto dialled =
            std::async(std::launch::async, [port = listener.port()]() -> std::optional<RemoteRefused> {
                const auto conn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), port, 5000);
                TRemoteSession session(conn.get(), RemoteRole::Client);
                try {
                    ClientHandshake(session, QStringLiteral("127.0.0.1"), QStringLiteral("Pit wall"),
                                    linkOptions(false, rcTls));
                } catch (const RemoteRefused &refused) {
                    SecretWatch::note(refused.message());
                    return refused;
                } catch (const RemoteError &) {
                }
                // Reached after any other error, or when the handshake went through; both fail the
                // test at the check for a refusal.
                return std::nullopt;
            });
        ScriptedPeer server = scriptedServer(listener, creds);
        if (c.afterHello) {
            HandServer hand(Opening::Plain);
            server.send(hand.challenge());
            // Waits for the hello, so that the client has given its proof before the refusal is
            // sent.
            server.receive();
        }
        server.send(RemoteMessage()
                        .set(QStringLiteral("t"), QStringLiteral("refused"))
                        .set(QStringLiteral("v"), ProtocolVersion)
                        .set(QStringLiteral("why"), c.why)
                        .set(QStringLiteral("wait"), c.waitSeconds));
        const std::optional<RemoteRefused> refused = dialled.get();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->why, c.told);
        EXPECT_EQ(refused->waitMs, c.waitMs);
        EXPECT_EQ(refused->afterProof, c.afterHello);
    }
}

// Told in the challenge that openings without a ticket must wait, a client without one ends the opening
// before its proof, so it counts nothing; one with a ticket shows it beside a proof made for that very
// opening, and drops it when the server did not take it.
TEST_F(RemoteHandshakeTest, AClientToldTheStrangersWaitGivesItsProofOnlyWithATicket_Issue185)
{
    // Made up here and issued by no server. Its fixed id and key let the test work out the
    // expected ticket proof itself.
    const RemoteTicket held{QByteArray(TicketIdBytes, 't'), QByteArray(32, 'k')};
    for (const bool withTicket : {false, true}) {
        SCOPED_TRACE(withTicket);
        // The ticket is returned along with the refusal, because the handshake works on it through
        // a pointer and may empty it.
        auto dialled = std::async(std::launch::async, [port = listener.port(), withTicket, held] {
            const auto conn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), port, 5000);
            TRemoteSession session(conn.get(), RemoteRole::Client);
            RemoteTicket ticket = withTicket ? held : RemoteTicket();
            std::optional<RemoteRefused> refused;
            try {
                ClientHandshake(session, QStringLiteral("127.0.0.1"), QStringLiteral("Pit wall"),
                                linkOptions(false, rcTls), &ticket);
            } catch (const RemoteRefused &refusal) {
                SecretWatch::note(refusal.message());
                refused = refusal;
            } catch (const RemoteError &) {
            }
            return std::make_pair(refused, ticket);
        });
        ScriptedPeer server = scriptedServer(listener, creds);
        HandServer hand(Opening::Plain);
        // The wait stands in the challenge itself, so the client knows of it before it would have
        // to give a proof.
        server.send(hand.challenge().set(QStringLiteral("wait"), 30));
        if (withTicket) {
            const QJsonObject hello = server.receive();
            EXPECT_EQ(hexMember(hello, QStringLiteral("tid")), held.id);
            // The proof covers the server's nonce, the client's nonce and the client's public
            // value. All three belong to this opening, so it would not fit another one.
            EXPECT_EQ(JsonStr(hello, QStringLiteral("tmac")),
                      TicketProof(held.key, hand.ns, JsonStr(hello, QStringLiteral("n")),
                                  hexMember(hello, QStringLiteral("A"))));
            // The server did not take the ticket and says so after the hello, so the refusal
            // counts as one after the proof.
            SendRefusal(*server.session, {RemoteProofThrottle::Reason::Strangers, 30000});
        } else {
            // Without a ticket the client hangs up and no hello comes.
            EXPECT_EQ(errorOf([&] { server.receive(); }), QStringLiteral("connection closed"));
        }
        const auto [refused, ticket] = dialled.get();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->why, RemoteRefused::Why::Strangers);
        // The same in both runs: 30 seconds read from the challenge in one, 30000 ms passed to
        // `SendRefusal` in the other.
        EXPECT_EQ(refused->waitMs, 30000);
        EXPECT_EQ(refused->afterProof, withTicket);
        // Empty from the start in the first run. In the second the refusal must have cleared it,
        // so the next opening does not show it again.
        EXPECT_TRUE(ticket.isEmpty());
    }
}
