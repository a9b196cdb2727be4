/*
 * Builds the server's key, certificate and TLS context in the constructor, each step using the one
 * before. A failed step throws with the reason TlsReason takes from OpenSSL's error queue, and the
 * smart pointers release whatever was already made. The Free overloads pick the matching OpenSSL
 * release call for each member.
 */
#include "TTlsServerCreds.h"

#include "RemoteProtocol.h"

#include <QtEndian>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

constexpr int KeyBits = 2048;
constexpr long DaySeconds = 24 * 60 * 60;
constexpr long ValidDays = 3650;

[[noreturn]] void fail(const char *what)
{
    throw RemoteError(QStringLiteral("TLS %1 failed (%2)").arg(QLatin1String(what), TlsReason()));
}

} // namespace

QString TlsReason()
{
    unsigned long code = 0;
    // ERR_get_error hands out the oldest entry first, so the last non-zero code is the newest.
    for (unsigned long next = ERR_get_error(); next != 0; next = ERR_get_error())
        code = next;
    const char *reason = code ? ERR_reason_error_string(code) : nullptr;
    return reason ? QString::fromLatin1(reason) : QStringLiteral("unknown error");
}

TTlsServerCreds::TTlsServerCreds()
{
    // Drops errors left by earlier calls on this thread, so a reason reported below comes from
    // this construction.
    ERR_clear_error();
    m_key.reset(EVP_RSA_gen(KeyBits));
    if (!m_key)
        fail("key creation");

    m_cert.reset(X509_new());
    X509 *cert = m_cert.get();
    // Points into the certificate, which keeps ownership; it must not be freed separately.
    X509_NAME *name = cert ? X509_get_subject_name(cert) : nullptr;
    unsigned char serial[8];
    // The chain stops at the first failure, and signing comes last because the signature covers
    // all the fields set before it. Shifting the random serial right by one clears its top bit, so
    // it stays within 63 bits. The start date lies one day back, so a client whose clock is up to
    // a day slow still finds the certificate already valid.
    const bool made =
        name && X509_set_version(cert, X509_VERSION_3) && RAND_bytes(serial, sizeof serial) == 1 &&
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), qFromBigEndian<quint64>(serial) >> 1) &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("RemoteSupport"), -1, -1, 0) &&
        X509_set_issuer_name(cert, name) && X509_gmtime_adj(X509_getm_notBefore(cert), -DaySeconds) &&
        X509_gmtime_adj(X509_getm_notAfter(cert), ValidDays * DaySeconds) &&
        X509_set_pubkey(cert, m_key.get()) && X509_sign(cert, m_key.get(), EVP_sha256()) > 0;
    if (!made)
        fail("certificate creation");

    m_cred.reset(SSL_CTX_new(TLS_server_method()));
    SSL_CTX *context = m_cred.get();
    const bool ready = context && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) &&
                       SSL_CTX_set_cipher_list(context, RemoteProtocol::Tls12Ciphers) &&
                       SSL_CTX_use_certificate(context, cert) &&
                       SSL_CTX_use_PrivateKey(context, m_key.get()) && SSL_CTX_check_private_key(context);
    if (!ready)
        fail("server credentials");
    // Sessions are never resumed (each connection runs the key exchange anew), and after the handshake the
    // reading thread must never have to send: no tickets, no renegotiation.
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    // Needed besides SSL_OP_NO_TICKET, which under TLS 1.3 only switches to stateful tickets and
    // would still send them after the handshake.
    SSL_CTX_set_num_tickets(context, 0);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
}

TTlsServerCreds::~TTlsServerCreds() = default;

void TTlsServerCreds::Free::operator()(EVP_PKEY *key) const
{
    EVP_PKEY_free(key);
}

void TTlsServerCreds::Free::operator()(X509 *cert) const
{
    X509_free(cert);
}

void TTlsServerCreds::Free::operator()(SSL_CTX *context) const
{
    SSL_CTX_free(context);
}
