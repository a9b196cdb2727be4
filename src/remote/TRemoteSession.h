#pragma once

#include "RemoteProtocol.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

class RemoteConnection;
class RemoteMessage;
class TTlsChannel;

// One remote-support connection on either side: frames messages (a 4-byte big-endian length and the UTF-8
// payload), and once authenticated tags every frame with an HMAC over its direction and sequence number, so a
// frame that is changed, replayed, dropped or reordered is refused; with the built-in cipher the payload is
// also encrypted. The connection belongs to whoever made it; the session only refers to it.
//
// Send may be called from any thread; Receive only from the one thread that reads the connection.
class TRemoteSession
{
public:
    TRemoteSession(RemoteConnection *conn, RemoteRole role);
    // Cleanses the keys.
    ~TRemoteSession();
    TRemoteSession(const TRemoteSession &) = delete;
    TRemoteSession &operator=(const TRemoteSession &) = delete;

    // The connection, until Detach forgets it.
    RemoteConnection *connection() const { return m_conn; }
    // The number the core gives the session when it registers it; 0 until then.
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    // Server side: the client's name from its hello (at most 64 characters) and its address.
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString address() const { return m_address; }
    void setAddress(const QString &address) { m_address = address; }

    // Takes over the TLS channel every frame then travels through.
    void setTls(std::unique_ptr<TTlsChannel> tls);
    // The TLS channel's binding, which the key exchange covers; empty without TLS.
    QByteArray KeyBind() const;

    // Frames and writes `text` whole; "session closed" after Detach or Kill.
    void Send(const QString &text);
    void Send(const RemoteMessage &message);
    // Frames `json`, one message already serialised, so a command to many sessions is serialised once.
    void Send(const QByteArray &json);
    // Waits up to `waitMs` for a frame to begin; false when none did. Otherwise reads the whole frame (a
    // longer stall fails), checks its length against `maxLen` and, once authenticated, its tag, and gives
    // its text. Fails with "frame length out of range" or "frame authentication failed".
    bool Receive(QString &text, int maxLen, int waitMs);

    // Switches to tagged frames (and the built-in cipher when `useCipher`); both sequence numbers are 0.
    void Authenticate(const QByteArray &sessionKey, bool useCipher);
    bool isAuthed() const { return m_authed; }
    bool isClosed() const { return m_closed; }

    // Marks the session closed and forgets the connection without touching it.
    void Detach();
    // Marks the session closed and shuts the connection down.
    void Kill();

private:
    QByteArray ReadN(qsizetype count);
    void SendPayload(QByteArray payload);

    RemoteConnection *m_conn;
    std::unique_ptr<TTlsChannel> m_tls;
    const char m_dir;
    const char m_peerDir;
    int m_id = 0;
    QString m_name;
    QString m_address;
    QByteArray m_key;
    QByteArray m_encKey;
    bool m_crypt = false;
    std::atomic<bool> m_authed{false};
    std::atomic<bool> m_closed{false};
    quint64 m_sendSeq = 0;
    quint64 m_recvSeq = 0;
    QMutex m_sendLock;
};
