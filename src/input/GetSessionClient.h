#pragma once

#include "input/TransferRate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class Announcements;
class QTcpSocket;
class QTimer;
class SessionDatabase;

// "Get Session": asks another instance's relay server for its session ("$GETSESSION COMPRESSED"), receives
// the compressed snapshot the "SIZE:" line announces and loads it in place of the live session. Runs on the
// GUI thread without waiting in loops: the connection gets one second, the size line and every silence
// thirty, a body slower than 1 KiB/s fifteen and the whole transfer ten minutes, so a peer that trickles its
// answer cannot hold the input passes off for long. While a download runs the input passes stay off (the
// busy mark). Whatever goes wrong ends the download the way Abort does and leaves the live session as it
// was.
class GetSessionClient : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxSize = 256 * 1024 * 1024;
    static constexpr int ConnectWaitMs = 1000;
    static constexpr int SilenceMs = 30000;
    static constexpr int DeadlineMs = 10 * 60 * 1000;
    // A body that arrives slower than UsefulBytesPerSecond over a whole window is no useful transfer: the
    // live pass waits for it.
    static constexpr int RateWindowMs = 15000;
    // A snapshot's fixed-size records deflate well (some 300 times for many cars without laps, 10 to 30
    // times once laps are held), but not by more than this: a body that inflates further is no snapshot and
    // is refused before it takes the memory, as is one past MaxSize.
    static constexpr qint64 MaxInflation = 512;
    // Lines before the size line are relayed feed lines; one this long without an end is no feed line.
    static constexpr qint64 MaxHeaderLine = 1024 * 1024;

    GetSessionClient(SessionDatabase &database, Announcements &announcements, QObject *parent = nullptr);
    ~GetSessionClient() override;

    // [ClientSocket] Addr and Port; the prompts change them.
    QString address() const { return m_address; }
    QString port() const { return m_port; }
    void setEndpoint(const QString &address, const QString &port);

    // Sets and clears the input pass's busy mark.
    std::function<void(bool busy)> setBusy;
    // Runs after a session was loaded: the team car selection is applied again and the windows take up
    // the loaded session (its track's live sections among them).
    std::function<void()> sessionLoaded;
    // Tests shorten the waits.
    int connectWaitMs = ConnectWaitMs;
    int silenceMs = SilenceMs;
    int deadlineMs = DeadlineMs;
    int rateWindowMs = RateWindowMs;

    // The menu command: during a download asks whether to go on (OK) or stop (Abort); otherwise asks for
    // the server and starts a request.
    void run();
    // Ends a running download: the socket closed, the buffer freed, the busy mark cleared.
    void abort();
    // The progress window's Cancel: ends a download still receiving; a load already begun ends by itself.
    void cancel();

    bool isDownloading() const;
    // "Get Session - Receiving: ..." while the body arrives, for the display tick; empty otherwise.
    QString progressText() const;
    // The status line's text.
    QString status() const { return m_status; }

Q_SIGNALS:
    void statusChanged(const QString &status);
    // A download began (the request is out) or ended, loaded or not.
    void downloadChanged(bool running);
    // Body bytes arrived: received of expected.
    void progressed(qint64 received, qint64 expected);
    // A download ended: whether the session was loaded.
    void finished(bool loaded);

private:
    void request();
    void connected();
    void readData();
    bool readHeader();
    void complete();
    void fail(const QString &reason);
    void checkRate();
    void endDownload();
    void setStatus(const QString &status);
    QString figures() const;

    SessionDatabase &m_database;
    Announcements &m_announcements;
    QTcpSocket *m_socket;
    QTimer *m_connectWait;
    QTimer *m_silence;
    QTimer *m_deadline;
    QTimer *m_rateWatch;
    QString m_address;
    QString m_port = QStringLiteral("50005");
    bool m_busy = false;
    bool m_loading = false;
    qint64 m_expected = -1;
    qint64 m_received = 0;
    QByteArray m_buffer;
    QElapsedTimer m_started;
    TransferRate m_rate{UsefulBytesPerSecond, RateWindowMs};
    QString m_status;
};
