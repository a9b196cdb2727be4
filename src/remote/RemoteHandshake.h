#pragma once

#include "RemoteProtocol.h"

#include <QString>

class TRemoteSession;
class TTlsServerCreds;

// What one end's settings say about the link.
struct RemoteLinkOptions
{
    QString secret;
    bool encrypt = true;
    TRemoteCipher cipher = rcTls;
    // How long the server waits for a new connection's first bytes.
    int openingWaitMs = RemoteProtocol::OpeningWaitMs;
};

// The opening and the shared-secret handshake, on the thread that reads the session's connection. Each side
// proves the secret with an HMAC over both fresh nonces and the server certificate's hash, so a relay that
// terminates TLS with a certificate of its own fails; both then derive the session key and the session is
// authenticated. Any failure throws RemoteError with a text that names no secret; the caller closes the
// connection.

// Client: opens with TLS (`host` is its server name), "RSP1" or "RSP0" as the options choose, answers the
// challenge with `clientName` and checks the server's proof.
void ClientHandshake(TRemoteSession &session, const QString &host, const QString &clientName,
                     const RemoteLinkOptions &options);

// Server: tells the opening from the first bytes, refuses one its options do not allow, runs TLS with
// `creds` (null when the server holds none), challenges the client and checks its proof. Sets the session's
// address, and its name from the hello.
void ServerHandshake(TRemoteSession &session, const RemoteLinkOptions &options, const TTlsServerCreds *creds);
