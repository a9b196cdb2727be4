#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <openssl/types.h>

class RemoteConnection;
class TTlsServerCreds;

// TLS (1.2 or 1.3) over a connection the channel does not own: OpenSSL over memory buffers that the
// connection's reading thread fills. The handshake, Pump and ReadPlain run on that thread; Write may run on
// any other at the same time. No certificate is checked: the key exchange that follows covers the channel's
// Binding, so a peer that ends this TLS session and opens another toward the real end fails it. TLS 1.2 is
// spoken only with the extended master secret, without which two sessions could share one exported value.
// Errors throw RemoteError.
class TTlsChannel
{
public:
    explicit TTlsChannel(RemoteConnection &conn);
    ~TTlsChannel();
    TTlsChannel(const TTlsChannel &) = delete;
    TTlsChannel &operator=(const TTlsChannel &) = delete;

    // The server handshake with the credentials, which must outlive the channel.
    void Accept(const TTlsServerCreds &creds);
    // The client handshake; `host` is sent as the server name when it is not an address.
    void Connect(const QString &host);

    // Encrypts `data` into records and writes them, one connection write per record.
    void Write(const QByteArray &data);
    // True when plaintext is buffered or arrives within `waitMs`.
    bool Pump(int waitMs);
    // Exactly `count` plaintext bytes, waiting as long as plaintext keeps arriving; "read timeout" after the
    // stall limit without any.
    QByteArray ReadPlain(int count);

    // The value both ends export from this TLS session once the handshake is done (RFC 5705, the
    // ChannelBindingLabel, ChannelBindingBytes long): the same at both ends of one session, different for any
    // other.
    const QByteArray &Binding() const { return m_binding; }
    // How long the handshake and ReadPlain wait without progress; 15000 ms unless set.
    void setStallLimit(int ms) { m_stallLimitMs = ms; }

private:
    void Handshake();
    void FinishHandshake();
    void WaitHandshakeData();
    void PullRaw();
    // Sends what OpenSSL has written into its output buffer.
    void SendPending();
    QByteArray TakePending();
    bool DecryptBuffered();
    bool PumpOnce(int waitMs);

    RemoteConnection &m_conn;
    SSL_CTX *m_ownCtx = nullptr;
    SSL *m_ssl = nullptr;
    BIO *m_in = nullptr;
    BIO *m_out = nullptr;
    // Serialises OpenSSL calls on the connection state between the reading thread and writers.
    QMutex m_crypt;
    // Keeps records of concurrent writers in the order they were encrypted.
    QMutex m_write;
    QByteArray m_plain;
    qsizetype m_plainPos = 0;
    qint64 m_added = 0;
    bool m_peerClosed = false;
    QByteArray m_binding;
    int m_stallLimitMs;
};
