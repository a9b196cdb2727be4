#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace Botan {
class SRP6_Server_Session;
}

// The password-authenticated key exchange of the link's opening: SRP-6a in RFC 5054's 3072-bit group with
// SHA-256, computed by Botan. Neither end sends the secret or anything a listener or an impostor could test a
// guess against offline: an impostor on either side learns only whether the one secret it committed to in
// that opening was right. An SRP server usually keeps a verifier made once; here both ends hold the secret,
// so the server derives a verifier for every opening from the secret and a fresh salt and keeps nothing
// between openings. Failures of the library throw RemoteError ("key exchange failed (...)").

namespace RemoteSrp {
// A group element as it travels: big-endian, as wide as the 3072-bit modulus.
inline constexpr int ElementBytes = 384;
inline constexpr int SaltBytes = 32;
} // namespace RemoteSrp

// The server's side of one opening.
class RemoteSrpServer
{
public:
    // Draws the salt, derives the opening's verifier from the secret's bytes and chooses the public value B.
    explicit RemoteSrpServer(const QByteArray &secret);
    ~RemoteSrpServer();
    RemoteSrpServer(const RemoteSrpServer &) = delete;
    RemoteSrpServer &operator=(const RemoteSrpServer &) = delete;

    const QByteArray &salt() const { return m_salt; }
    const QByteArray &publicValue() const { return m_public; }
    // The premaster secret for the client's public value A (ElementBytes wide), or nothing when A lies
    // outside the group.
    std::optional<QByteArray> agree(const QByteArray &clientPublic);

private:
    std::unique_ptr<Botan::SRP6_Server_Session> m_session;
    QByteArray m_salt;
    QByteArray m_public;
};

// The client's public value A and the premaster secret.
struct RemoteSrpClient
{
    QByteArray publicValue;
    QByteArray premaster;
};
// The client's side, for the server's salt and public value B (ElementBytes wide); nothing when B lies
// outside the group.
std::optional<RemoteSrpClient> SrpClientAgree(const QByteArray &secret, const QByteArray &salt,
                                              const QByteArray &serverPublic);

// Everything the two ends sent each other in the opening, the TLS channel's binding (empty without TLS) and
// the opening's kind (RemoteOpeningKind).
struct RemoteTranscript
{
    QByteArray binding;
    QByteArray opening;
    QString ns;
    QString nc;
    QString name;
    QByteArray salt;
    QByteArray serverPublic;
    QByteArray clientPublic;
};

// What a client that proved the secret shows in its next opening, so that the server's budget for those that
// have not does not hold it: an id to find it by and a key. Both ends derive it from the opening's exchange;
// the key never crosses the wire, and the id crosses it only beside a proof made with the key for that one
// opening (TicketProof), so a listener can neither show it nor learn anything of the secret from it.
struct RemoteTicket
{
    QByteArray id;
    QByteArray key;
    bool isEmpty() const { return id.isEmpty(); }
};

// What an opening's exchange yields: both proofs (64 upper-case hex digits), the session key and the ticket.
// All are keyed by the premaster secret and cover the whole transcript, so a changed message, or a relay
// between two TLS sessions (whose bindings differ), fails the proofs. The session key is cleansed with the
// keys.
struct RemoteOpeningKeys
{
    QString clientProof;
    QString serverProof;
    QByteArray sessionKey;
    RemoteTicket ticket;
    ~RemoteOpeningKeys();
};
RemoteOpeningKeys OpeningKeys(const QByteArray &premaster, const RemoteTranscript &transcript);

// The proof that shows a ticket in the opening of nonces `ns` and `nc` whose client public value is
// `clientPublic`: it serves that opening only, and with that public value only, so it cannot be moved into a
// hello of someone else's.
QString TicketProof(const QByteArray &ticketKey, const QString &ns, const QString &nc,
                    const QByteArray &clientPublic);
