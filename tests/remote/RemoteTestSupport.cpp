/*
 * Gives the link's tests real peers on loopback sockets and collects the text that must stay free
 * of secrets. A handshake runs either as a pair of futures, one thread per end, or message by
 * message through a scripted session, with HandServer or HandClient working out the keys.
 * HandServer and HandClient fill the transcript with the same fields in the same order, so their
 * proofs agree when both ends saw the same nonces, name, salt, public values, kind and binding.
 * Error texts and log lines meet in one locked list, which is checked after the last test.
 */
#include "RemoteTestSupport.h"

#include <QHostAddress>
#include <QtEndian>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Guards seenTexts, because the handshake threads note their errors while other threads may be
// logging.
QMutex seenMutex;
QStringList seenTexts;
// Null until SetUp has stored the earlier handler, so keepMessage tests it before passing a
// message on.
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    SecretWatch::note(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Watches every log line of the suite and checks at its end that neither a line nor an error text held a
// secret.
class SecretWatchEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { previousHandler = qInstallMessageHandler(keepMessage); }
    void TearDown() override
    {
        // From here on new log lines bypass the list. What it holds by now includes the texts
        // errorOf caught, not just log output.
        qInstallMessageHandler(previousHandler);
        for (const QString &text : SecretWatch::seen()) {
            for (const QString &secret : {SecretWatch::TestSecret, SecretWatch::OtherSecret,
                                          SecretWatch::ShortSecret, SecretWatch::ThirdSecret})
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        }
    }
};

// The variable exists so that its initialiser registers the environment before the tests run.
// GoogleTest takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment *const secretWatch =
    ::testing::AddGlobalTestEnvironment(new SecretWatchEnvironment);

// Runs a handshake step on the end, closing its connection when the step fails.
LinkEnd finish(LinkEnd end, const std::function<void(LinkEnd &)> &step)
{
    // Only a RemoteError becomes the end's error text; another exception leaves through the future
    // and is thrown again by get(). The step works on `end` by reference, so a connection it made
    // before failing is still there to close.
    end.error = errorOf([&] { step(end); });
    if (!end.error.isEmpty() && end.conn)
        end.conn->close();
    return end;
}

} // namespace

void SecretWatch::note(const QString &text)
{
    QMutexLocker lock(&seenMutex);
    seenTexts.append(text);
}

QStringList SecretWatch::seen()
{
    QMutexLocker lock(&seenMutex);
    return seenTexts;
}

// One thread is enough: the kernel completes a connection to a listening socket before accept is
// called, so connectTo returns first and accept then picks the connection up. Port 0 lets the
// system choose a free port, which is read back from the listener.
ConnectionPair connectPair()
{
    RemoteListener listener;
    listener.listen(QStringLiteral("127.0.0.1"), 0);
    ConnectionPair pair;
    pair.client = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), listener.port(), 5000);
    pair.server = listener.accept(5000);
    return pair;
}

std::future<LinkEnd> serveOne(RemoteListener &listener, const RemoteLinkOptions &options,
                              const TTlsServerCreds *creds)
{
    // The options are copied, but the listener and `creds` are only referred to, so both must
    // outlive the thread. A future from std::async waits for its thread when destroyed, so
    // dropping it unread still blocks.
    return std::async(std::launch::async, [&listener, options, creds] {
        LinkEnd end;
        end.conn = listener.accept(10000);
        if (!end.conn) {
            end.error = QStringLiteral("no connection");
            return end;
        }
        // The session gets a plain pointer while LinkEnd keeps ownership. Moving the LinkEnd
        // leaves the connection at its address, and since `conn` is declared before `session`, the
        // session is destroyed first.
        end.session = std::make_unique<TRemoteSession>(end.conn.get(), RemoteRole::Server);
        return finish(std::move(end), [&](LinkEnd &self) { ServerHandshake(*self.session, options, creds); });
    });
}

std::future<LinkEnd> dialOne(quint16 port, const RemoteLinkOptions &options, const QString &name)
{
    return std::async(std::launch::async, [port, options, name] {
        // Connecting is part of the step, so a refused connection also ends up in `error`, with
        // `conn` and `session` still null.
        return finish(LinkEnd(), [&](LinkEnd &self) {
            self.conn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), port, 5000);
            self.session = std::make_unique<TRemoteSession>(self.conn.get(), RemoteRole::Client);
            ClientHandshake(*self.session, QStringLiteral("127.0.0.1"), name, options);
        });
    });
}

Link runLink(const RemoteLinkOptions &server, const RemoteLinkOptions &client, const TTlsServerCreds *creds)
{
    // Declared before the futures, so it is destroyed after them and the accepting thread never
    // outlives it. Both ends must be started before either get(), as each handshake waits for the
    // other's messages.
    RemoteListener listener;
    listener.listen(QStringLiteral("127.0.0.1"), 0);
    auto served = serveOne(listener, server, creds);
    auto dialled = dialOne(listener.port(), client);
    Link link;
    link.client = dialled.get();
    link.server = served.get();
    return link;
}

QString ScriptedPeer::receiveText()
{
    QString text;
    // Silence has to throw, because receive() already returns an empty object for text that is not
    // a JSON object.
    if (!session->Receive(text, RemoteProtocol::FrameMaxLen, 10000))
        throw RemoteError(QStringLiteral("scripted peer: nothing arrived"));
    return text;
}

ScriptedPeer scriptedClient(quint16 port, Opening opening)
{
    ScriptedPeer peer;
    peer.conn = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), port, 5000);
    peer.session = std::make_unique<TRemoteSession>(peer.conn.get(), RemoteRole::Client);
    if (opening == Opening::Tls) {
        // The handshake needs an answering server, so that must run on another thread. The channel
        // refers to the connection itself, which stays in place when the peer is returned.
        auto tls = std::make_unique<TTlsChannel>(*peer.conn);
        tls->Connect(QStringLiteral("127.0.0.1"));
        peer.session->setTls(std::move(tls));
    } else {
        peer.conn->write(RemotePreamble(opening == Opening::Cipher));
    }
    return peer;
}

ScriptedPeer scriptedServer(RemoteListener &listener, const TTlsServerCreds *creds)
{
    ScriptedPeer peer;
    peer.conn = listener.accept(10000);
    if (!peer.conn)
        throw RemoteError(QStringLiteral("scripted peer: no connection"));
    peer.session = std::make_unique<TRemoteSession>(peer.conn.get(), RemoteRole::Server);
    // Waits for the first byte, which decides the branch. Peeking leaves it unread, so the TLS
    // channel still gets the whole first record.
    peer.conn->waitForData(10000);
    if (peer.conn->peek(1).startsWith(RemoteProtocol::TlsRecordStart)) {
        auto tls = std::make_unique<TTlsChannel>(*peer.conn);
        // `creds` may be null only if the client does not open with TLS.
        tls->Accept(*creds);
        peer.session->setTls(std::move(tls));
    } else {
        // The preamble is dropped without a look, so the test itself must know whether it stood
        // for Cipher or Plain.
        peer.conn->read(4);
    }
    return peer;
}

RemoteMessage challengeMessage(const QString &ns, const QByteArray &salt, const QByteArray &serverPublic,
                               int version)
{
    // The nonce is hex text already and goes in as it is; the salt and public value are raw bytes
    // and are converted here.
    return RemoteMessage()
        .set(QStringLiteral("t"), QStringLiteral("challenge"))
        .set(QStringLiteral("v"), version)
        .set(QStringLiteral("n"), ns)
        .set(QStringLiteral("s"), hexOf(salt))
        .set(QStringLiteral("B"), hexOf(serverPublic));
}

RemoteMessage helloMessage(const QString &nc, const QString &name, const QByteArray &clientPublic,
                           const QString &mac, int version)
{
    return RemoteMessage()
        .set(QStringLiteral("t"), QStringLiteral("hello"))
        .set(QStringLiteral("v"), version)
        .set(QStringLiteral("n"), nc)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("A"), hexOf(clientPublic))
        .set(QStringLiteral("mac"), mac);
}

RemoteMessage welcomeMessage(const QString &mac)
{
    return RemoteMessage()
        .set(QStringLiteral("t"), QStringLiteral("welcome"))
        .set(QStringLiteral("mac"), mac);
}

QString hexOf(const QByteArray &bytes)
{
    // Bytes 0x0A 0xFF become "0AFF".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray hexMember(const QJsonObject &message, const QString &name)
{
    // fromHex takes either letter case and skips characters that are not hex digits, so malformed
    // text gives other bytes, not an error.
    return QByteArray::fromHex(JsonStr(message, name).toLatin1());
}

QByteArray kindOf(Opening opening)
{
    // Tls gives (true, false), Cipher (false, true) and Plain (false, false).
    return RemoteOpeningKind(opening == Opening::Tls, opening == Opening::Cipher);
}

HandServer::HandServer(Opening opening, const QString &secret)
    : opening(opening)
    , exchange(secret.toUtf8())
    , ns(RandomHex(RemoteProtocol::NonceBytes))
{
}

RemoteMessage HandServer::challenge() const
{
    return challengeMessage(ns, exchange.salt(), exchange.publicValue());
}

RemoteOpeningKeys HandServer::keysFor(const QJsonObject &hello, const QByteArray &binding)
{
    const QByteArray clientPublic = hexMember(hello, QStringLiteral("A"));
    // The client's nonce and name are taken from the hello as it arrived, so a hello altered on
    // the way yields other keys. If agree gives no value, the keys come from an empty premaster
    // and no error is raised.
    return OpeningKeys(exchange.agree(clientPublic).value_or(QByteArray()),
                       RemoteTranscript{binding, kindOf(opening), ns, JsonStr(hello, QStringLiteral("n")),
                                        JsonStr(hello, QStringLiteral("name")), exchange.salt(),
                                        exchange.publicValue(), clientPublic});
}

HandClient::HandClient(Opening opening, const QJsonObject &challenge, const QString &secret)
    : opening(opening)
    , ns(JsonStr(challenge, QStringLiteral("n")))
    , salt(hexMember(challenge, QStringLiteral("s")))
    , serverPublic(hexMember(challenge, QStringLiteral("B")))
    , exchange(SrpClientAgree(secret.toUtf8(), salt, serverPublic).value_or(RemoteSrpClient()))
    , nc(RandomHex(RemoteProtocol::NonceBytes))
{
}

RemoteOpeningKeys HandClient::keys(const QByteArray &binding, const QString &name) const
{
    return OpeningKeys(exchange.premaster, RemoteTranscript{binding, kindOf(opening), ns, nc, name, salt,
                                                            serverPublic, exchange.publicValue});
}

RemoteMessage HandClient::hello(const QByteArray &binding, const QString &name) const
{
    // The proof covers the same nonce and name that the message carries. To get the matching keys
    // later, call keys() with the same binding and name.
    return helloMessage(nc, name, exchange.publicValue, keys(binding, name).clientProof);
}

std::unique_ptr<RemoteConnection> connectFrom(const QString &source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // toIPv4Address returns host byte order, hence the htonl. The port is still zero, so bind
    // picks a free one.
    address.sin_addr.s_addr = htonl(QHostAddress(source).toIPv4Address());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw RemoteError(QStringLiteral("cannot bind to ") + source);
    }
    // The structure is reused for the destination; binding has already fixed the source address.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        throw RemoteError(QStringLiteral("cannot connect from ") + source);
    }
    return std::make_unique<RemoteConnection>(fd);
}

// Each frame is a four-byte big-endian length and then the payload. With `skip` 4 and a length of
// 2 at offset 4, the payload is bytes 8 and 9 and the next frame starts at 10. A payload cut off
// by the end of the stream is returned short and ends the loop.
QList<QByteArray> leadingFrames(const QByteArray &stream, qsizetype skip, int count)
{
    QList<QByteArray> frames;
    qsizetype at = skip;
    while (frames.size() < count && at + 4 <= stream.size()) {
        const qint32 length = qFromBigEndian<qint32>(stream.constData() + at);
        frames.append(stream.mid(at + 4, length));
        at += 4 + length;
    }
    return frames;
}
