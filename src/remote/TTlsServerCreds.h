#pragma once

#include <QString>
#include <memory>
#include <openssl/types.h>

// The server's TLS identity for one run of the support server: a new RSA-2048 key and a self-signed
// certificate "CN=RemoteSupport", made in memory at every start and never stored, so a crash leaves no key
// behind and every start presents a new certificate. Clients check no certificate: the key exchange inside
// the channel authenticates the server. It speaks TLS 1.3, or TLS 1.2 with forward-secret AEAD suites only.
class TTlsServerCreds
{
public:
    // Throws RemoteError "TLS key creation failed (...)", "TLS certificate creation failed (...)" or
    // "TLS server credentials failed (...)".
    TTlsServerCreds();
    ~TTlsServerCreds();
    TTlsServerCreds(const TTlsServerCreds &) = delete;
    TTlsServerCreds &operator=(const TTlsServerCreds &) = delete;

    // The server context every accepted channel shares, read only.
    SSL_CTX *Cred() const { return m_cred.get(); }

private:
    struct Free
    {
        void operator()(EVP_PKEY *key) const;
        void operator()(X509 *cert) const;
        void operator()(SSL_CTX *context) const;
    };

    std::unique_ptr<EVP_PKEY, Free> m_key;
    std::unique_ptr<X509, Free> m_cert;
    std::unique_ptr<SSL_CTX, Free> m_cred;
};

// The reason of the newest OpenSSL error of this thread, or "unknown error"; empties the error queue.
QString TlsReason();
