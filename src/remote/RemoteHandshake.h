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

// Server: an opening closed unchecked because its address must wait. No guess, so neither counted nor
// logged.
class RemoteMustWait : public RemoteError
{
public:
    using RemoteError::RemoteError;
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
//   challenge (server): "v" the protocol version, "n" its nonce Ns, "s" the salt and "B" its public value;
//   hello (client): "v", "n" its nonce Nc, "name", "A" its public value and "mac" the client proof;
//   welcome (server): "mac" the server proof.
// The key exchange is SRP-6a (RemoteSrp.h): the secret never crosses the wire in any form, and each end's
// proof covers the whole transcript and the TLS channel's binding, so a relay between two TLS sessions
// fails. The client proves first; that gives a fake server nothing, since the proof only tells it whether
// the one secret it committed to in its challenge was right. The proofs also cover the opening's kind. The
// session key comes from the exchange. The challenge and the hello keep the nonces and the "v" of the
// version before, which reads them first, so a peer of another version reports the difference rather than a
// bad message. Any failure throws RemoteError with a text that names no secret (RemoteAuthError for a
// failed proof: one online guess, counted by the caller); the caller closes the connection.

// Client: opens with TLS (`host` is its server name), "RSP1" or "RSP0" as the options choose, answers the
// challenge with `clientName` and its proof, and checks the server's.
void ClientHandshake(TRemoteSession &session, const QString &host, const QString &clientName,
                     const RemoteLinkOptions &options);

// Server: tells the opening from the first bytes, refuses one its options do not allow, runs TLS with
// `creds` (null when the server holds none), challenges the client, checks its proof and proves in turn.
// With `turn`, the hello's proof is checked only when the turn can be taken as the hello arrives; otherwise
// the opening ends with RemoteMustWait. The caller counts a RemoteAuthError under the turn. Sets the
// session's address, and its name from the hello.
void ServerHandshake(TRemoteSession &session, const RemoteLinkOptions &options, const TTlsServerCreds *creds,
                     RemoteProofThrottle::Turn *turn = nullptr);
