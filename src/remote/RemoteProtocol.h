#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The fixed values of the remote-support link. Both ends are this program, so the labels and direction bytes
// only have to agree with themselves: the two proof labels differ, and so do the two direction bytes.

// Every failure of the link: a fixed English text, never holding a secret, a key or a proof.
class RemoteError : public std::runtime_error
{
public:
    explicit RemoteError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// Which encryption a link with Encrypt on uses.
enum TRemoteCipher { rcTls, rcBuiltin };

// Which end of the link a session is: the side that connects, or the side that listens.
enum class RemoteRole { Client, Server };

namespace RemoteProtocol {

// The handshake's version, sent in the challenge and the hello: a peer of another version is told apart from
// one with the wrong secret. 3: the secret is proved by a password-authenticated key exchange; 4: the proofs
// also cover the opening's kind.
inline constexpr int ProtocolVersion = 4;

inline constexpr char ClientDir = 'C';
inline constexpr char ServerDir = 'S';

inline constexpr char ClientProofLabel[] = "c";
inline constexpr char ServerProofLabel[] = "s";
inline constexpr char SessionKeyLabel[] = "k";
inline constexpr char EncryptionKeyLabel[] = "enc";
// The labels of a ticket's id and key, and of the proof that shows it.
inline constexpr char TicketIdLabel[] = "ti";
inline constexpr char TicketKeyLabel[] = "tk";
inline constexpr char TicketProofLabel[] = "tp";
// The user name of the key exchange: both ends are the same program, so it only names the link.
inline constexpr char ExchangeIdentity[] = "remote-support";
// The label of the TLS channel's exported value (RFC 5705's private-use form) and its length.
inline constexpr char ChannelBindingLabel[] = "EXPORTER-remote-support-binding";
inline constexpr int ChannelBindingBytes = 32;

inline constexpr int NonceBytes = 16;
inline constexpr int TicketIdBytes = 16;
inline constexpr int HandshakeMaxLen = 4096;
inline constexpr int FrameMaxLen = 33554432;
inline constexpr int TagSize = 32;
// The first byte of a TLS handshake record, which tells a TLS opening from a preamble.
inline constexpr char TlsRecordStart = 22;

// Long enough that no one guesses it, short enough to type.
inline constexpr int MinSecret = 12;
// Built-in-cipher links need a longer secret: no TLS hides their key exchange from a listener.
inline constexpr int BuiltinCipherMinSecret = 16;

// The support server serves this many connections at once, handshakes included.
inline constexpr int MaxServerConnections = 20;
// Of which at most this many may still be opening from one address.
inline constexpr int MaxOpeningsPerAddress = 4;

// Each end's brake on online guessing, counted in failed proofs in a row: the server counts the proofs it
// checked per address, the client the openings in which it proved itself and the server did not. This many
// cost no wait, so a mistyped secret is tried again at once; each further one doubles the wait; at the last
// the server locks the address out and the client stops connecting.
inline constexpr int FreeFailedProofs = 3;
inline constexpr int MaxFailedProofs = 10;

// TLS 1.2 suites both ends allow: forward secrecy (ECDHE) and AEAD only. TLS 1.3's own suites all qualify.
inline constexpr char Tls12Ciphers[] = "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL:!eNULL";

// The whole opening (TLS handshake, challenge, hello and the key exchange) must be done within this, however
// the bytes trickle in.
inline constexpr int OpeningWaitMs = 15000;
inline constexpr int HandshakeFrameWaitMs = 10000;
// A blocking read or write inside a frame, and a TLS handshake step, fail after this long without progress.
inline constexpr int StallLimitMs = 15000;

} // namespace RemoteProtocol

// The four bytes a client sends first on a link without TLS: "RSP1" for the built-in cipher, else "RSP0".
inline QByteArray RemotePreamble(bool useCipher)
{
    return useCipher ? QByteArrayLiteral("RSP1") : QByteArrayLiteral("RSP0");
}

// The opening's kind as the proofs cover it: "TLS", else the preamble. Covered, a preamble rewritten on the
// way (the built-in cipher's to a plain one, toward a server that takes plain links) fails the proofs.
inline QByteArray RemoteOpeningKind(bool tls, bool useCipher)
{
    return tls ? QByteArrayLiteral("TLS") : RemotePreamble(useCipher);
}
