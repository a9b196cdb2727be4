#pragma once

// Real sockets on 127.0.0.1 for the link's tests: connected pairs, the two handshakes each on its own
// thread, scripted peers that speak the protocol by hand, and a relay that reshapes the bytes in between.

#include "remote/RemoteConnection.h"
#include "remote/RemoteCrypto.h"
#include "remote/RemoteHandshake.h"
#include "remote/RemoteJson.h"
#include "remote/RemoteSrp.h"
#include "remote/TRemoteSession.h"
#include "remote/TTlsChannel.h"
#include "remote/TTlsServerCreds.h"

#include <QMutex>
#include <QStringList>
#include <future>
#include <gtest/gtest.h>
#include <memory>

// Every secret the suite uses, and every error text and log line it saw: none may hold a secret.
namespace SecretWatch {
inline const QString TestSecret = QStringLiteral("Sixteen+chars!ok");
inline const QString OtherSecret = QStringLiteral("Another-secret-16");
// The shortest secret a start accepts.
inline const QString ShortSecret = QStringLiteral("twelve-chars");
// One more wrong candidate, for an impostor to try.
inline const QString ThirdSecret = QStringLiteral("Third-candidate!");
void note(const QString &text);
QStringList seen();
} // namespace SecretWatch

// The text of the RemoteError that `step` throws, empty when it succeeds.
template <typename Step> QString errorOf(Step &&step)
{
    try {
        step();
    } catch (const RemoteError &error) {
        SecretWatch::note(error.message());
        return error.message();
    }
    return {};
}

struct ConnectionPair
{
    std::unique_ptr<RemoteConnection> client;
    std::unique_ptr<RemoteConnection> server;
};

ConnectionPair connectPair();

// One end of a link: its connection, its session and the error its handshake ended with. The connection is
// closed after an error, as the program closes it.
struct LinkEnd
{
    std::unique_ptr<RemoteConnection> conn;
    std::unique_ptr<TRemoteSession> session;
    QString error;

    bool authed() const { return session && session->isAuthed(); }
};

inline RemoteLinkOptions linkOptions(bool encrypt, TRemoteCipher cipher,
                                     const QString &secret = SecretWatch::TestSecret)
{
    return RemoteLinkOptions{secret, encrypt, cipher};
}

// Accepts one connection and runs the server handshake on a thread of its own.
std::future<LinkEnd> serveOne(RemoteListener &listener, const RemoteLinkOptions &options,
                              const TTlsServerCreds *creds);
// Connects to the port and runs the client handshake on a thread of its own.
std::future<LinkEnd> dialOne(quint16 port, const RemoteLinkOptions &options,
                             const QString &name = QStringLiteral("Pit wall"));

// Both handshakes over a fresh connection; the server holds `creds` when its options choose TLS.
struct Link
{
    LinkEnd server;
    LinkEnd client;
};
Link runLink(const RemoteLinkOptions &server, const RemoteLinkOptions &client, const TTlsServerCreds *creds);

// Tests of openings: one TLS identity for the suite, and a listener on a free port for each test.
class RemoteOpeningTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { creds = new TTlsServerCreds; }
    static void TearDownTestSuite()
    {
        delete creds;
        creds = nullptr;
    }

    void SetUp() override { listener.listen(QStringLiteral("127.0.0.1"), 0); }

    static inline TTlsServerCreds *creds = nullptr;
    RemoteListener listener;
};

// A peer that speaks the protocol by hand: an unauthenticated session over its own connection, opened with
// TLS or a preamble, through which the test sends and reads whatever it likes.
struct ScriptedPeer
{
    std::unique_ptr<RemoteConnection> conn;
    std::unique_ptr<TRemoteSession> session;

    QString receiveText();
    QJsonObject receive() { return ParseJsonObject(receiveText()).value_or(QJsonObject()); }
    void send(const RemoteMessage &message) { session->Send(message); }
};
enum class Opening { Tls, Cipher, Plain };
ScriptedPeer scriptedClient(quint16 port, Opening opening);
// Accepts one connection, takes its preamble or runs TLS with `creds`.
ScriptedPeer scriptedServer(RemoteListener &listener, const TTlsServerCreds *creds);

// The opening's messages as the two ends write them, with the parts a test changes.
RemoteMessage challengeMessage(const QString &ns, const QByteArray &salt, const QByteArray &serverPublic,
                               int version = RemoteProtocol::ProtocolVersion);
RemoteMessage helloMessage(const QString &nc, const QString &name, const QByteArray &clientPublic,
                           const QString &mac, int version = RemoteProtocol::ProtocolVersion);
RemoteMessage welcomeMessage(const QString &mac);
QString hexOf(const QByteArray &bytes);
// Member `name`, hex as the messages carry it, as bytes.
QByteArray hexMember(const QJsonObject &message, const QString &name);

// The opening's kind, as the proofs cover it.
QByteArray kindOf(Opening opening);

// A server played by hand that knows `secret`, on a link opened with `opening`: the real exchange behind a
// challenge of its own.
struct HandServer
{
    explicit HandServer(Opening opening, const QString &secret = SecretWatch::TestSecret);
    RemoteMessage challenge() const;
    // The keys of the opening `hello` answers, over a channel bound by `binding`.
    RemoteOpeningKeys keysFor(const QJsonObject &hello, const QByteArray &binding);

    Opening opening;
    RemoteSrpServer exchange;
    QString ns;
};

// A client played by hand that knows `secret`, on a link opened with `opening`, answering `challenge` with
// the real exchange.
struct HandClient
{
    HandClient(Opening opening, const QJsonObject &challenge,
               const QString &secret = SecretWatch::TestSecret);
    // The keys of a hello naming `name`, with this client's nonce, over a channel bound by `binding`.
    RemoteOpeningKeys keys(const QByteArray &binding, const QString &name) const;
    // That hello, its proof made over `binding`.
    RemoteMessage hello(const QByteArray &binding, const QString &name) const;

    Opening opening;
    QString ns;
    QByteArray salt;
    QByteArray serverPublic;
    RemoteSrpClient exchange;
    QString nc;
};

// A connection to 127.0.0.1:`port` from the loopback address `source` (127.0.0.2 and up), so the server
// sees another peer address.
std::unique_ptr<RemoteConnection> connectFrom(const QString &source, quint16 port);
// The payloads of the untagged frames at the start of `stream` (after `skip` bytes), at most `count`.
QList<QByteArray> leadingFrames(const QByteArray &stream, qsizetype skip, int count);
