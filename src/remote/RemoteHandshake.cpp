#include "RemoteHandshake.h"

#include "RemoteConnection.h"
#include "RemoteCrypto.h"
#include "RemoteJson.h"
#include "RemoteSrp.h"
#include "TRemoteSession.h"
#include "TTlsChannel.h"

#include <QDeadlineTimer>
#include <algorithm>

using namespace RemoteProtocol;

namespace {

constexpr qsizetype MaxClientName = 64;

// Key material, cleansed when the handshake ends however it ends.
class Cleansed
{
public:
    explicit Cleansed(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    ~Cleansed() { Cleanse(m_bytes); }
    Cleansed(const Cleansed &) = delete;
    Cleansed &operator=(const Cleansed &) = delete;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Exactly 2 * `bytes` upper-case hex digits: with fixed widths no field of the proofs can be read another
// way.
bool isHexOf(const QString &text, int bytes)
{
    if (text.size() != 2 * bytes)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// Member `name` as bytes, when it holds exactly `bytes` of them as upper-case hex.
std::optional<QByteArray> hexField(const QJsonObject &message, const QString &name, int bytes)
{
    const QString text = JsonStr(message, name);
    if (!isHexOf(text, bytes))
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

void authenticate(TRemoteSession &session, const RemoteOpeningKeys &keys, bool useCipher)
{
    session.Authenticate(keys.sessionKey, useCipher);
    // The link is open: from here on a session may stay quiet for as long as it likes.
    session.connection()->setDeadline(QDeadlineTimer::Forever);
}

// The version a challenge or hello gives; one without is of the first version.
int versionOf(const QJsonObject &message)
{
    return JsonInt(message, QStringLiteral("v"), 1);
}

const QString RefusedKind = QStringLiteral("refused");

// The refusal's "why" on the wire.
const struct
{
    RemoteRefused::Why why;
    RemoteProofThrottle::Reason reason;
    const char *text;
} RefusalReasons[] = {
    {RemoteRefused::Why::Address, RemoteProofThrottle::Reason::Address, "address"},
    {RemoteRefused::Why::Checking, RemoteProofThrottle::Reason::Checking, "checking"},
    {RemoteRefused::Why::Strangers, RemoteProofThrottle::Reason::Strangers, "strangers"},
};

// What the client's user is told of a refusal: nothing a guesser could use.
QString reasonText(RemoteRefused::Why why)
{
    switch (why) {
    case RemoteRefused::Why::Checking:
        return QStringLiteral("another opening from this address is being checked");
    case RemoteRefused::Why::Strangers:
        return QStringLiteral("too many wrong secrets came from new clients");
    case RemoteRefused::Why::Address:
        break;
    }
    return QStringLiteral("wrong secrets came from this address");
}

// The wait a message tells, in "wait" as seconds; 0 when it tells none.
qint64 toldWaitMs(const QJsonObject &message)
{
    return std::clamp<qint64>(JsonInt64(message, QStringLiteral("wait")), 0,
                              RemoteRefused::MaxToldWaitMs / 1000) *
           1000;
}

// The next handshake message, or nothing when none began within the wait or it is not a JSON object of
// that kind. The client, `refusable`, throws RemoteRefused for a refusal.
std::optional<QJsonObject> receiveMessage(TRemoteSession &session, const QString &kind,
                                          const QString &missing, bool refusable = false)
{
    QString text;
    if (!session.Receive(text, HandshakeMaxLen, HandshakeFrameWaitMs))
        throw RemoteError(missing);
    std::optional<QJsonObject> message = ParseJsonObject(text);
    const QString got = message ? JsonStr(*message, QStringLiteral("t")) : QString();
    if (refusable && got == RefusedKind) {
        const QString why = JsonStr(*message, QStringLiteral("why"));
        // An unknown reason is taken as the address's own: the user checks the secret either way.
        RemoteRefused::Why told = RemoteRefused::Why::Address;
        for (const auto &reason : RefusalReasons)
            if (why == QLatin1String(reason.text))
                told = reason.why;
        throw RemoteRefused(told, toldWaitMs(*message), false);
    }
    if (got != kind)
        message.reset();
    return message;
}

enum class Opening { Tls, Cipher, Plain };

// Waits for the first four bytes, or the first byte of a TLS record, and takes a preamble off the connection.
Opening detectOpening(RemoteConnection &conn, const QString &address, const QDeadlineTimer &deadline)
{
    for (;;) {
        const QByteArray start = conn.peek(4);
        if (start.startsWith(TlsRecordStart))
            return Opening::Tls;
        if (start.size() == 4)
            break;
        if (deadline.hasExpired())
            throw RemoteError(QStringLiteral("no data from ") + address);
        if (!conn.waitForMore(int(deadline.remainingTime())))
            conn.checkOpen();
    }
    const QByteArray preamble = conn.read(4);
    if (preamble == RemotePreamble(true))
        return Opening::Cipher;
    if (preamble == RemotePreamble(false))
        return Opening::Plain;
    throw RemoteError(QStringLiteral("unrecognised connection from ") + address);
}

void refuseUnallowed(Opening opening, const RemoteLinkOptions &options, bool haveCreds,
                     const QString &address)
{
    switch (opening) {
    case Opening::Tls:
        if (!options.encrypt || options.cipher != rcTls || !haveCreds)
            throw RemoteError(QStringLiteral("TLS client refused from ") + address +
                              QStringLiteral(" (Cipher is not rcTls)"));
        break;
    case Opening::Cipher:
        if (!options.encrypt || options.secret.size() < BuiltinCipherMinSecret)
            throw RemoteError(QStringLiteral("built-in cipher client refused from ") + address);
        break;
    case Opening::Plain:
        if (options.encrypt)
            throw RemoteError(QStringLiteral("plain client refused from ") + address +
                              QStringLiteral(" (Encrypt is on)"));
        break;
    }
}

// The ticket the hello shows, when its proof was made with that ticket's key for this very opening; empty
// otherwise. The key is the server's own, so the check tells nothing of the secret.
QByteArray shownTicket(const RemoteProofThrottle::Turn &turn, const QJsonObject &hello, const QString &ns,
                       const QString &nc, const std::optional<QByteArray> &clientPublic)
{
    const std::optional<QByteArray> id = hexField(hello, QStringLiteral("tid"), TicketIdBytes);
    if (!id || !clientPublic)
        return {};
    const std::optional<QByteArray> key = turn.ticketKey(*id);
    if (!key ||
        !SameTextConstTime(JsonStr(hello, QStringLiteral("tmac")), TicketProof(*key, ns, nc, *clientPublic)))
        return {};
    return *id;
}

[[noreturn]] void mustWait(const QString &address, const RemoteProofThrottle::Refusal &refusal)
{
    throw RemoteMustWait(QStringLiteral("opening from %1 refused: it must wait").arg(address), refusal);
}

} // namespace

void SendRefusal(TRemoteSession &session, const RemoteProofThrottle::Refusal &refusal)
{
    const char *why = "address";
    for (const auto &reason : RefusalReasons)
        if (reason.reason == refusal.reason)
            why = reason.text;
    // The peer may be gone already; the refusal stands all the same.
    try {
        session.Send(RemoteMessage()
                         .set(QStringLiteral("t"), RefusedKind)
                         .set(QStringLiteral("v"), ProtocolVersion)
                         .set(QStringLiteral("why"), QString::fromLatin1(why))
                         .set(QStringLiteral("wait"), (refusal.waitMs + 999) / 1000));
    } catch (const RemoteError &) {
    }
}

RemoteRefused::RemoteRefused(Why why, qint64 waitMs, bool afterProof)
    : RemoteError(QStringLiteral("the server refused the opening (") + reasonText(why) + u')')
    , why(why)
    , waitMs(std::clamp<qint64>(waitMs, 0, MaxToldWaitMs))
    , afterProof(afterProof)
{
}

QString RemoteRefused::reason() const
{
    return reasonText(why);
}

void ClientHandshake(TRemoteSession &session, const QString &host, const QString &clientName,
                     const RemoteLinkOptions &options, RemoteTicket *ticket)
{
    const bool useTls = options.encrypt && options.cipher == rcTls;
    const bool useCipher = options.encrypt && options.cipher == rcBuiltin;
    const Cleansed secret(options.secret.toUtf8());
    RemoteConnection &conn = *session.connection();
    conn.setDeadline(QDeadlineTimer(options.openingWaitMs));
    if (useTls) {
        auto tls = std::make_unique<TTlsChannel>(conn);
        tls->Connect(host);
        session.setTls(std::move(tls));
    } else {
        conn.write(RemotePreamble(useCipher));
    }

    const auto challenge =
        receiveMessage(session, QStringLiteral("challenge"),
                       QStringLiteral("no challenge from server (does Encrypt match on both ends?)"), true);
    const QString ns = challenge ? JsonStr(*challenge, QStringLiteral("n")) : QString();
    if (!isHexOf(ns, NonceBytes))
        throw RemoteError(QStringLiteral("bad challenge"));
    if (versionOf(*challenge) != ProtocolVersion)
        throw RemoteError(QStringLiteral("the support server speaks remote-support protocol %1, this "
                                         "program %2: both ends need the same version of the program")
                              .arg(versionOf(*challenge))
                              .arg(ProtocolVersion));
    const std::optional<QByteArray> salt = hexField(*challenge, QStringLiteral("s"), RemoteSrp::SaltBytes);
    const std::optional<QByteArray> serverPublic =
        hexField(*challenge, QStringLiteral("B"), RemoteSrp::ElementBytes);
    std::optional<RemoteSrpClient> exchange;
    if (salt && serverPublic)
        exchange = SrpClientAgree(secret.bytes(), *salt, *serverPublic);
    if (!exchange)
        throw RemoteError(QStringLiteral("bad challenge"));
    // Told that the strangers' budget is spent, an end without a ticket gives no proof it would not check.
    const bool showing = ticket && !ticket->isEmpty();
    if (const qint64 waitMs = toldWaitMs(*challenge); waitMs > 0 && !showing)
        throw RemoteRefused(RemoteRefused::Why::Strangers, waitMs, false);
    const Cleansed premaster(std::move(exchange->premaster));

    const QString nc = RandomHex(NonceBytes);
    // As the server will read it back: a lone surrogate would not survive the way there.
    const QString name = QString::fromUtf8(clientName.toUtf8());
    const RemoteOpeningKeys keys = OpeningKeys(
        premaster.bytes(), RemoteTranscript{session.KeyBind(), RemoteOpeningKind(useTls, useCipher), ns, nc,
                                            name, *salt, *serverPublic, exchange->publicValue});
    // From the hello on, whoever answered holds a proof of this end's secret: an opening that ends without
    // the server's proof has given it one guess, however it ends.
    try {
        RemoteMessage hello;
        hello.set(QStringLiteral("t"), QStringLiteral("hello"))
            .set(QStringLiteral("v"), ProtocolVersion)
            .set(QStringLiteral("n"), nc)
            .set(QStringLiteral("name"), name)
            .set(QStringLiteral("A"), hexOf(exchange->publicValue))
            .set(QStringLiteral("mac"), keys.clientProof);
        if (showing)
            hello.set(QStringLiteral("tid"), hexOf(ticket->id))
                .set(QStringLiteral("tmac"), TicketProof(ticket->key, ns, nc, exchange->publicValue));
        session.Send(hello);
        const auto welcome =
            receiveMessage(session, QStringLiteral("welcome"), QStringLiteral("no reply from server"), true);
        if (!welcome)
            throw RemoteError(QStringLiteral("server refused the secret"));
        if (!SameTextConstTime(JsonStr(*welcome, QStringLiteral("mac")), keys.serverProof))
            throw RemoteError(QStringLiteral("server failed authentication"));
    } catch (const RemoteRefused &refused) {
        // Refused for the strangers' budget, the ticket was not taken: it has expired or was spent.
        if (showing && refused.why == RemoteRefused::Why::Strangers)
            *ticket = {};
        throw RemoteRefused(refused.why, refused.waitMs, true);
    } catch (const RemoteError &error) {
        throw RemoteAuthError(error.message());
    }
    if (ticket)
        *ticket = keys.ticket;
    authenticate(session, keys, useCipher);
}

void ServerHandshake(TRemoteSession &session, const RemoteLinkOptions &options, const TTlsServerCreds *creds,
                     RemoteProofThrottle::Turn *turn)
{
    RemoteConnection &conn = *session.connection();
    const QString address = conn.peerAddress();
    session.setAddress(address);
    const Cleansed secret(options.secret.toUtf8());

    // One limit for the whole opening: a peer trickling single bytes cannot hold the connection.
    const QDeadlineTimer deadline(options.openingWaitMs);
    const Opening opening = detectOpening(conn, address, deadline);
    conn.setDeadline(deadline);
    refuseUnallowed(opening, options, creds != nullptr, address);
    if (opening == Opening::Tls) {
        auto tls = std::make_unique<TTlsChannel>(conn);
        tls->Accept(*creds);
        session.setTls(std::move(tls));
    }
    // Told before anything is derived from the secret. Only the hello can show a ticket, which gets past the
    // strangers' budget: that wait is told in the challenge.
    qint64 strangersWaitMs = 0;
    if (turn) {
        const RemoteProofThrottle::Refusal refusal = turn->admit();
        if (refusal.reason == RemoteProofThrottle::Reason::Strangers)
            strangersWaitMs = refusal.waitMs;
        else if (refusal)
            mustWait(address, refusal);
    }

    const QString ns = RandomHex(NonceBytes);
    RemoteSrpServer exchange(secret.bytes());
    RemoteMessage challenge;
    challenge.set(QStringLiteral("t"), QStringLiteral("challenge"))
        .set(QStringLiteral("v"), ProtocolVersion)
        .set(QStringLiteral("n"), ns)
        .set(QStringLiteral("s"), hexOf(exchange.salt()))
        .set(QStringLiteral("B"), hexOf(exchange.publicValue()));
    if (strangersWaitMs > 0)
        challenge.set(QStringLiteral("wait"), (strangersWaitMs + 999) / 1000);
    session.Send(challenge);

    std::optional<QJsonObject> hello;
    try {
        hello = receiveMessage(session, QStringLiteral("hello"), QStringLiteral("no hello"));
    } catch (const RemoteError &) {
        // A client without a ticket ends the opening when told to wait: refused, as it was told.
        if (turn && strangersWaitMs > 0 && !turn->take())
            mustWait(address, turn->refusal());
        throw;
    }
    if (!hello)
        throw RemoteError(QStringLiteral("bad hello"));
    const QString nc = JsonStr(*hello, QStringLiteral("n"));
    const std::optional<QByteArray> clientPublic =
        hexField(*hello, QStringLiteral("A"), RemoteSrp::ElementBytes);
    // Asked again now: the address may have come to wait while this opening was under way.
    if (turn && !turn->take(shownTicket(*turn, *hello, ns, nc, clientPublic)))
        mustWait(address, turn->refusal());
    const auto failed = [&address] {
        return RemoteAuthError(QStringLiteral("authentication failed from ") + address);
    };
    // Nonce and version first, as the version before reads them: a client of another version is told so.
    if (!isHexOf(nc, NonceBytes))
        throw failed();
    if (versionOf(*hello) != ProtocolVersion)
        throw RemoteError(QStringLiteral("client from %1 speaks remote-support protocol %2, this program %3")
                              .arg(address)
                              .arg(versionOf(*hello))
                              .arg(ProtocolVersion));
    std::optional<QByteArray> agreed;
    if (clientPublic)
        agreed = exchange.agree(*clientPublic);
    if (!agreed)
        throw failed();
    const Cleansed premaster(std::move(*agreed));
    const QString name = JsonStr(*hello, QStringLiteral("name"));
    const RemoteOpeningKeys keys =
        OpeningKeys(premaster.bytes(),
                    RemoteTranscript{session.KeyBind(),
                                     RemoteOpeningKind(opening == Opening::Tls, opening == Opening::Cipher),
                                     ns, nc, name, exchange.salt(), exchange.publicValue(), *clientPublic});
    if (!SameTextConstTime(JsonStr(*hello, QStringLiteral("mac")), keys.clientProof))
        throw failed();
    if (turn)
        turn->proved(keys.ticket);
    session.setName(name.left(MaxClientName));

    session.Send(RemoteMessage()
                     .set(QStringLiteral("t"), QStringLiteral("welcome"))
                     .set(QStringLiteral("mac"), keys.serverProof));
    authenticate(session, keys, opening == Opening::Cipher);
}
