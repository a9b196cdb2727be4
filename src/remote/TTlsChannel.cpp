/*
 * Runs TLS between two OpenSSL memory buffers and the connection: raw bytes go into m_in through
 * PullRaw, and ciphertext leaves m_out through TakePending. Accept or Connect must finish first,
 * since they create m_ssl and export the binding. After that, Write encrypts record by record,
 * while Pump and ReadPlain share PumpOnce to gather plaintext in m_plain, with m_plainPos marking
 * what has been consumed. m_crypt guards the OpenSSL state between reader and writers and is
 * released before any connection write.
 */
#include "TTlsChannel.h"

#include "RemoteConnection.h"
#include "RemoteProtocol.h"
#include "TTlsServerCreds.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <cstring>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// Plaintext per record, TLS's own maximum.
constexpr int RecordPlain = 16384;
// Long waits are cut into slices of this length so that their loops can recheck the connection and
// the time limits.
constexpr int WaitStepMs = 100;
// Read plaintext is dropped from the front of the buffer once this much has gathered, so a peer that keeps
// sending while frames are read does not grow the buffer for ever.
constexpr qsizetype CompactAfter = 1 << 16;

[[noreturn]] void fail(const char *what, const QString &reason)
{
    throw RemoteError(QStringLiteral("TLS %1 failed (%2)").arg(QLatin1String(what), reason));
}

} // namespace

TTlsChannel::TTlsChannel(RemoteConnection &conn)
    : m_conn(conn)
    , m_stallLimitMs(RemoteProtocol::StallLimitMs)
{
}

TTlsChannel::~TTlsChannel()
{
    // Frees the two memory buffers as well, because SSL_set_bio handed them over. m_ownCtx is set
    // only by Connect; after Accept it is null, as that context belongs to the credentials.
    SSL_free(m_ssl);
    SSL_CTX_free(m_ownCtx);
}

void TTlsChannel::Accept(const TTlsServerCreds &creds)
{
    ERR_clear_error();
    m_ssl = SSL_new(creds.Cred());
    if (!m_ssl)
        fail("server credentials", TlsReason());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_accept_state(m_ssl);
    Handshake();
    FinishHandshake();
}

void TTlsChannel::Connect(const QString &host)
{
    ERR_clear_error();
    m_ownCtx = SSL_CTX_new(TLS_client_method());
    if (!m_ownCtx || !SSL_CTX_set_min_proto_version(m_ownCtx, TLS1_2_VERSION) ||
        !SSL_CTX_set_cipher_list(m_ownCtx, RemoteProtocol::Tls12Ciphers))
        fail("client credentials", TlsReason());
    // The key exchange after the handshake authenticates the server, bound to this session.
    SSL_CTX_set_verify(m_ownCtx, SSL_VERIFY_NONE, nullptr);
    // After the handshake the reading side only decrypts and does not flush m_out, so OpenSSL must
    // have no reason to answer the peer, as a renegotiation would.
    SSL_CTX_set_options(m_ownCtx, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION);
    m_ssl = SSL_new(m_ownCtx);
    if (!m_ssl)
        fail("client credentials", TlsReason());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_connect_state(m_ssl);
    if (QHostAddress(host).isNull())
        SSL_set_tlsext_host_name(m_ssl, host.toUtf8().constData());
    Handshake();
    FinishHandshake();
}

void TTlsChannel::FinishHandshake()
{
    QMutexLocker lock(&m_crypt);
    // TLS 1.3 passes without this test because its key schedule already ties the secrets to the
    // whole handshake.
    if (SSL_version(m_ssl) < TLS1_3_VERSION && SSL_get_extms_support(m_ssl) != 1)
        fail("handshake", QStringLiteral("no extended master secret"));
    m_binding.resize(RemoteProtocol::ChannelBindingBytes);
    const char *label = RemoteProtocol::ChannelBindingLabel;
    if (SSL_export_keying_material(m_ssl, reinterpret_cast<unsigned char *>(m_binding.data()),
                                   size_t(m_binding.size()), label, std::strlen(label), nullptr, 0, 0) != 1)
        fail("channel binding", TlsReason());
}

void TTlsChannel::Handshake()
{
    for (;;) {
        QMutexLocker lock(&m_crypt);
        // SSL_get_error also looks at this thread's error queue, so an entry left by an earlier
        // call would make a plain WANT_READ look like a failure.
        ERR_clear_error();
        const int result = SSL_do_handshake(m_ssl);
        const int error = SSL_get_error(m_ssl, result);
        // Taken before the result is judged, so that a failed handshake still has its alert to
        // send.
        const QByteArray out = TakePending();
        lock.unlock();
        if (result != 1 && error != SSL_ERROR_WANT_READ) {
            const QString reason = TlsReason();
            // The alert tells the peer why; the failure stands whether or not it gets through.
            try {
                m_conn.write(out);
            } catch (const RemoteError &) {
            }
            fail("handshake", reason);
        }
        // Written even when this side is done: its last flight, such as a TLS 1.3 client's
        // Finished message, is what the peer still waits for.
        m_conn.write(out);
        if (result == 1)
            return;
        WaitHandshakeData();
    }
}

void TTlsChannel::WaitHandshakeData()
{
    // The clock starts anew for each wait, so the stall limit bounds one silence; the connection's
    // deadline bounds the handshake as a whole.
    QElapsedTimer clock;
    clock.start();
    while (!m_conn.waitForData(WaitStepMs)) {
        m_conn.checkOpen();
        if (clock.elapsed() > m_stallLimitMs || m_conn.deadline().hasExpired())
            throw RemoteError(
                QStringLiteral("TLS handshake timed out (is Encrypt set the same on both ends?)"));
    }
    PullRaw();
}

void TTlsChannel::PullRaw()
{
    const QByteArray raw = m_conn.readAll();
    if (raw.isEmpty())
        return;
    QMutexLocker lock(&m_crypt);
    BIO_write(m_in, raw.constData(), int(raw.size()));
}

QByteArray TTlsChannel::TakePending()
{
    QByteArray out(qsizetype(BIO_ctrl_pending(m_out)), Qt::Uninitialized);
    if (!out.isEmpty())
        BIO_read(m_out, out.data(), int(out.size()));
    return out;
}

void TTlsChannel::Write(const QByteArray &data)
{
    if (!m_ssl)
        fail("encrypt", QStringLiteral("no handshake"));
    // Held for the whole of `data`, so a frame of several records is not mixed with another
    // writer's. m_crypt is taken only to encrypt each record, which lets the reading thread
    // decrypt while this one is writing to the connection.
    QMutexLocker order(&m_write);
    // 40000 bytes go out as records of 16384, 16384 and 7232 bytes of plaintext.
    for (qsizetype offset = 0; offset < data.size(); offset += RecordPlain) {
        const int chunk = int(qMin<qsizetype>(RecordPlain, data.size() - offset));
        QMutexLocker lock(&m_crypt);
        ERR_clear_error();
        if (SSL_write(m_ssl, data.constData() + offset, chunk) != chunk)
            fail("encrypt", TlsReason());
        const QByteArray record = TakePending();
        lock.unlock();
        m_conn.write(record);
    }
}

bool TTlsChannel::DecryptBuffered()
{
    // Compacts only when at least half the buffer is consumed, so the move never copies more than
    // it drops. With 70000 of 120000 bytes read, 50000 move to the front; with 70000 of 200000
    // read, the buffer stays as it is.
    if (m_plainPos >= CompactAfter && m_plainPos * 2 >= m_plain.size()) {
        m_plain.remove(0, m_plainPos);
        m_plainPos = 0;
    }
    // Progress is measured by a running total, since the size of m_plain also shrinks as it is
    // compacted or emptied.
    const qint64 before = m_added;
    char buffer[RecordPlain];
    QMutexLocker lock(&m_crypt);
    while (!m_peerClosed) {
        ERR_clear_error();
        const int count = SSL_read(m_ssl, buffer, sizeof buffer);
        if (count > 0) {
            m_plain.append(buffer, count);
            m_added += count;
            continue;
        }
        const int error = SSL_get_error(m_ssl, count);
        // The input buffer holds no further complete record; this is the normal way out of the
        // loop.
        if (error == SSL_ERROR_WANT_READ)
            break;
        if (error != SSL_ERROR_ZERO_RETURN)
            fail("decrypt", TlsReason());
        m_peerClosed = true;
    }
    return m_added != before;
}

bool TTlsChannel::PumpOnce(int waitMs)
{
    // Comes before the wait because m_in may already hold data, for instance records that arrived
    // together with the last handshake bytes. The connection would not report those again, and
    // waiting first could stall on a frame already received.
    if (DecryptBuffered())
        return true;
    // Plaintext decrypted before the peer's close notification is delivered first.
    if (m_peerClosed)
        throw RemoteError(QStringLiteral("TLS connection closed by peer"));
    if (!m_conn.waitForData(waitMs)) {
        m_conn.checkOpen();
        return false;
    }
    PullRaw();
    if (DecryptBuffered())
        return true;
    if (m_peerClosed)
        throw RemoteError(QStringLiteral("TLS connection closed by peer"));
    return false;
}

bool TTlsChannel::Pump(int waitMs)
{
    if (m_plainPos < m_plain.size())
        return true;
    // A record without application data (a TLS 1.3 session ticket, say) is no reason to stop waiting.
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    for (;;) {
        if (PumpOnce(int(deadline.remainingTime())))
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

QByteArray TTlsChannel::ReadPlain(int count)
{
    QElapsedTimer clock;
    clock.start();
    // Only new plaintext restarts the stall clock. Records without application data leave m_added
    // unchanged and so do not extend the wait.
    qint64 seen = m_added;
    while (m_plain.size() - m_plainPos < count) {
        PumpOnce(WaitStepMs);
        if (m_added != seen) {
            seen = m_added;
            clock.restart();
        } else if (clock.elapsed() > m_stallLimitMs) {
            throw RemoteError(QStringLiteral("read timeout"));
        }
    }
    const QByteArray bytes = m_plain.mid(m_plainPos, count);
    m_plainPos += count;
    if (m_plainPos == m_plain.size()) {
        m_plain.truncate(0);
        m_plainPos = 0;
    }
    return bytes;
}
