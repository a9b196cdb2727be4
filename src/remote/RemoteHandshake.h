#pragma once

#include "RemoteProtocol.h"

#include <QString>

class TRemoteSession;
class TTlsServerCreds;

// A client's proof that did not match: the server slows further attempts from its address down.
class RemoteAuthError : public RemoteError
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
// within the options' opening wait. Both ends key their proofs with ProofKey (a slow PBKDF2 of the secret,
// salted with both fresh nonces) and prove the secret with an HMAC over the nonces and the server
// certificate's hash, so a relay that terminates TLS with a certificate of its own fails, and a recorded
// proof costs a guesser the whole derivation for every secret tried. The client proves first: a stranger
// who connects to the server learns nothing it could guess from. Both then derive the session key and the
// session is authenticated. The challenge and the hello carry the protocol version, so a peer of another
// version gets a message that says so. Any failure throws RemoteError with a text that names no secret
// (RemoteAuthError for a wrong proof); the caller closes the connection.

// Client: opens with TLS (`host` is its server name), "RSP1" or "RSP0" as the options choose, answers the
// challenge with `clientName` and checks the server's proof.
void ClientHandshake(TRemoteSession &session, const QString &host, const QString &clientName,
                     const RemoteLinkOptions &options);

// Server: tells the opening from the first bytes, refuses one its options do not allow, runs TLS with
// `creds` (null when the server holds none), challenges the client and checks its proof. Sets the session's
// address, and its name from the hello.
void ServerHandshake(TRemoteSession &session, const RemoteLinkOptions &options, const TTlsServerCreds *creds);
