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

// What an opening's exchange yields: both proofs (64 upper-case hex digits) and the session key. All three
// are keyed by the premaster secret and cover the whole transcript, so a changed message, or a relay between
// two TLS sessions (whose bindings differ), fails the proofs. The session key is cleansed with the keys.
struct RemoteOpeningKeys
{
    QString clientProof;
    QString serverProof;
    QByteArray sessionKey;
    ~RemoteOpeningKeys();
};
RemoteOpeningKeys OpeningKeys(const QByteArray &premaster, const RemoteTranscript &transcript);
