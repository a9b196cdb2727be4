/*
 * Turns messages into length-prefixed frames and back, over either the plain connection or a TLS
 * channel. All Send overloads meet in SendPayload, which holds m_sendLock from the closed check to
 * the write; Receive takes its bytes through ReadN, so one parser serves both transports. Frames
 * carry no tag until Authenticate installs the keys. From then on each direction counts its own
 * sequence number, and both ends must advance in step.
 */
#include "TRemoteSession.h"

#include "RemoteConnection.h"
#include "RemoteCrypto.h"
#include "RemoteJson.h"
#include "TTlsChannel.h"

#include <QtEndian>

TRemoteSession::TRemoteSession(RemoteConnection *conn, RemoteRole role)
    : m_conn(conn)
    , m_dir(role == RemoteRole::Client ? RemoteProtocol::ClientDir : RemoteProtocol::ServerDir)
    , m_peerDir(role == RemoteRole::Client ? RemoteProtocol::ServerDir : RemoteProtocol::ClientDir)
{
}

TRemoteSession::~TRemoteSession()
{
    Cleanse(m_key);
    Cleanse(m_encKey);
}

void TRemoteSession::setTls(std::unique_ptr<TTlsChannel> tls)
{
    m_tls = std::move(tls);
}

QByteArray TRemoteSession::KeyBind() const
{
    return m_tls ? m_tls->Binding() : QByteArray();
}

void TRemoteSession::Send(const QString &text)
{
    SendPayload(text.toUtf8());
}

void TRemoteSession::Send(const RemoteMessage &message)
{
    SendPayload(message.toJson());
}

void TRemoteSession::Send(const QByteArray &json)
{
    SendPayload(json);
}

void TRemoteSession::SendPayload(QByteArray payload)
{
    QMutexLocker lock(&m_sendLock);
    if (m_closed || !m_conn)
        throw RemoteError(QStringLiteral("session closed"));
    QByteArray tag;
    if (m_authed) {
        // Encryption comes before tagging, so the tag covers the bytes as sent and Receive can
        // refuse a frame before decrypting it.
        if (m_crypt)
            payload = StreamCrypt(m_encKey, m_dir, m_sendSeq, payload);
        tag = FrameTag(m_key, m_dir, m_sendSeq, payload);
        ++m_sendSeq;
    }
    // One buffer and one write, so that frames of different threads never interleave.
    QByteArray frame(4, Qt::Uninitialized);
    // The length counts the payload alone: 10 payload bytes announce 10, even when a tag follows
    // them.
    qToBigEndian(qint32(payload.size()), frame.data());
    frame.reserve(4 + payload.size() + tag.size());
    frame += payload;
    frame += tag;
    if (m_tls)
        m_tls->Write(frame);
    else
        m_conn->write(frame);
}

bool TRemoteSession::Receive(QString &text, int maxLen, int waitMs)
{
    text.clear();
    if (!m_conn)
        throw RemoteError(QStringLiteral("session closed"));
    if (m_tls) {
        if (!m_tls->Pump(waitMs))
            return false;
    } else if (!m_conn->waitForData(waitMs)) {
        m_conn->checkOpen();
        return false;
    }
    const qint32 length = qFromBigEndian<qint32>(ReadN(4).constData());
    // Checked before anything is allocated for the payload.
    if (length < 0 || length > maxLen)
        throw RemoteError(QStringLiteral("frame length out of range"));
    QByteArray payload = length > 0 ? ReadN(length) : QByteArray();
    if (m_authed) {
        const QByteArray tag = ReadN(RemoteProtocol::TagSize);
        // The sequence number is not in the frame; the receiver supplies its own count. Using
        // m_peerDir means a frame this side sent does not verify when it is echoed back.
        if (!SameBytesConstTime(FrameTag(m_key, m_peerDir, m_recvSeq, payload), tag))
            throw RemoteError(QStringLiteral("frame authentication failed"));
        if (m_crypt)
            payload = StreamCrypt(m_encKey, m_peerDir, m_recvSeq, payload);
        ++m_recvSeq;
    }
    text = QString::fromUtf8(payload);
    return true;
}

QByteArray TRemoteSession::ReadN(qsizetype count)
{
    return m_tls ? m_tls->ReadPlain(int(count)) : m_conn->read(count);
}

void TRemoteSession::Authenticate(const QByteArray &sessionKey, bool useCipher)
{
    QMutexLocker lock(&m_sendLock);
    // Copies the bytes instead of sharing the caller's buffer, so the destructor cleanses storage
    // that belongs to this session.
    m_key = QByteArray(sessionKey.constData(), sessionKey.size());
    m_crypt = useCipher;
    if (useCipher)
        m_encKey = HmacSha256(m_key, QByteArray(RemoteProtocol::EncryptionKeyLabel));
    m_sendSeq = 0;
    m_recvSeq = 0;
    // Raised last, because isAuthed and Receive read the flag without the lock and must find keys
    // and counters ready.
    m_authed = true;
}

void TRemoteSession::Detach()
{
    // Waits for a send in progress, so the connection is not forgotten between SendPayload's check
    // and its write.
    QMutexLocker lock(&m_sendLock);
    m_closed = true;
    m_conn = nullptr;
}

void TRemoteSession::Kill()
{
    QMutexLocker lock(&m_sendLock);
    m_closed = true;
    // Unlike Detach this keeps the pointer, so connection() still returns it.
    if (m_conn)
        m_conn->close();
}
