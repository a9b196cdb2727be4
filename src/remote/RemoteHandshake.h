#pragma once

#include "RemoteProofThrottle.h"
#include "RemoteProtocol.h"

#include <QString>

class TRemoteSession;
class TTlsServerCreds;

// A failed proof, one online guess at the secret: on the server a hello whose proof it checked and found
// wrong, which slows further attempts from its address down; on the client an opening that ended after its
// hello, its own proof, without the server's proof, which slows its reconnecting down.
class RemoteAuthError : public RemoteError
{
public:
    using RemoteError::RemoteError;
};

// Server: an opening refused unchecked because its address must wait, and told so. No guess, so not
// counted; logged once per address and wait, as the refusal says.
class RemoteMustWait : public RemoteError
{
public:
    RemoteMustWait(const QString &message, const RemoteProofThrottle::Refusal &refusal)
        : RemoteError(message)
        , refusal(refusal)
    {
    }
    RemoteProofThrottle::Refusal refusal;
};

// Client: the server refused the opening for now after failed proofs. Whoever answered may be an impostor,
// which can always refuse: the told wait is only ever taken up to MaxToldWaitMs, and a refusal that came
// after this end's proof still counts as a failed proof, since the answer gave nothing back for it.
class RemoteRefused : public RemoteError
{
public:
    enum class Why {
        // Failed proofs came from this address.
        Address,
        // Another opening of this address is being checked.
        Checking,
        // Too many failed proofs came from clients without a ticket.
        Strangers
    };
    static constexpr qint64 MaxToldWaitMs = 15 * 60 * 1000;

    RemoteRefused(Why why, qint64 waitMs, bool afterProof);
    // What the user is told: why, in a few words.
    QString reason() const;

    Why why;
    // The wait the server told, at most MaxToldWaitMs.
    qint64 waitMs;
    bool afterProof;
};

// What one end's settings say about the link.
struct RemoteLinkOptions
{
    QString secret;
    bool encrypt = true;
    TRemoteCipher cipher = rcTls;
    // How long the whole opening may take, from the connection to the proofs.
    int openingWaitMs = RemoteProtocol::OpeningWaitMs;
};

// The opening and the shared-secret handshake, on the thread that reads the session's connection, all of it
// within the options' opening wait. Three messages, all untagged:
//   challenge (server): "v" the protocol version, "n" its nonce Ns, "s" the salt and "B" its public value,
//     and "wait", the seconds until it checks a proof of an opening that shows no ticket, while the
//     strangers' budget is spent;
//   hello (client): "v", "n" its nonce Nc, "name", "A" its public value and "mac" the client proof, and with
//     a ticket from its last session "tid" its id and "tmac" its proof for this opening;
//   welcome (server): "mac" the server proof.
// Instead of the challenge, or of the welcome, the server may send a refusal: "t": "refused", "v", "why"
// ("address", "checking" or "strangers") and "wait", the seconds until it may check a proof from this
// address. It tells nothing of the proof (it is sent before the proof is checked) or of the secret. Told to
// wait in the challenge, a client without a ticket ends the opening before its hello.
// The key exchange is SRP-6a (RemoteSrp.h): the secret never crosses the wire in any form, and each end's
// proof covers the whole transcript and the TLS channel's binding, so a relay between two TLS sessions
// fails. The client proves first; that gives a fake server nothing, since the proof only tells it whether
// the one secret it committed to in its challenge was right. The proofs also cover the opening's kind. The
// session key comes from the exchange. The challenge and the hello keep the nonces and the "v" of the
// version before, which reads them first, so a peer of another version reports the difference rather than a
// bad message. Any failure throws RemoteError with a text that names no secret (RemoteAuthError for a
// failed proof: one online guess, counted by the caller); the caller closes the connection.

// Client: opens with TLS (`host` is its server name), "RSP1" or "RSP0" as the options choose, answers the
// challenge with `clientName` and its proof, and checks the server's; a refusal throws RemoteRefused. With
// `ticket`, shows the one it holds and takes the session's in its place; a ticket the server did not take is
// dropped.
void ClientHandshake(TRemoteSession &session, const QString &host, const QString &clientName,
                     const RemoteLinkOptions &options, RemoteTicket *ticket = nullptr);

// Server: tells the opening from the first bytes, refuses one its options do not allow, runs TLS with
// `creds` (null when the server holds none), challenges the client, checks its proof and proves in turn.
// With `turn`, an address that must wait is stopped before its challenge, and the hello's proof is checked
// only when the turn can be taken as the hello arrives, with the ticket it shows; either ends the opening
// with RemoteMustWait, and the caller then tells the client with SendRefusal. The caller counts a
// RemoteAuthError under the turn; a good proof marks the turn proved with the session's ticket. Sets the
// session's address, and its name from the hello.
void ServerHandshake(TRemoteSession &session, const RemoteLinkOptions &options, const TTlsServerCreds *creds,
                     RemoteProofThrottle::Turn *turn = nullptr);
// Server: sends the refusal in place of the next handshake message; a peer already gone is no error.
void SendRefusal(TRemoteSession &session, const RemoteProofThrottle::Refusal &refusal);
