/*
 * Fetches a session from a relay server and loads it, driven by socket and timer signals instead
 * of waiting loops. run() asks for the endpoint, request() connects, connected() sends the
 * command, readData() takes the size line through readHeader() and then the body, and complete()
 * inflates and loads it. m_busy marks a download from the connection to its end, m_loading the
 * load within it. Success and failure both end in endDownload(), which failures reach through
 * fail() and abort().
 */
#include "input/GetSessionClient.h"

#include "common/Compression.h"
#include "common/DataFolder.h"
#include "input/TransferTexts.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>
#include <new>

namespace {

// The size line's count: a plain decimal within the limit, else nothing.
qint64 parseSize(const QByteArray &text)
{
    // Twelve digits always fit a qint64, so the conversion cannot overflow. "1024" gives 1024;
    // "0", "-5" and "12 KB" give -1.
    if (text.isEmpty() || text.size() > 12)
        return -1;
    for (char c : text)
        if (c < '0' || c > '9')
            return -1;
    const qint64 size = text.toLongLong();
    return size >= 1 && size <= GetSessionClient::MaxSize ? size : -1;
}

} // namespace

GetSessionClient::GetSessionClient(SessionDatabase &database, Announcements &announcements, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_announcements(announcements)
    , m_socket(new QTcpSocket(this))
    , m_connectWait(new QTimer(this))
    , m_silence(new QTimer(this))
    , m_deadline(new QTimer(this))
    , m_rateWatch(new QTimer(this))
    , m_address(QStringLiteral("127.0.0.1"))
{
    m_connectWait->setSingleShot(true);
    m_silence->setSingleShot(true);
    m_deadline->setSingleShot(true);
    connect(m_connectWait, &QTimer::timeout, this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            m_socket->abort();
    });
    connect(m_silence, &QTimer::timeout, this, [this] {
        // Until the size line has been read m_expected is -1, which tells the two kinds of silence
        // apart.
        fail((m_expected < 1 ? QStringLiteral("the server sent no size line within %1 s")
                             : QStringLiteral("the server sent nothing for %1 s"))
                 .arg(silenceMs / 1000.0));
    });
    connect(m_deadline, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the transfer took longer than %1 s").arg(deadlineMs / 1000.0)); });
    connect(m_rateWatch, &QTimer::timeout, this, &GetSessionClient::checkRate);
    connect(m_socket, &QTcpSocket::connected, this, &GetSessionClient::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &GetSessionClient::readData);
    connect(m_socket, &QTcpSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { setStatus(TransferTexts::socketState(state)); });
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this] { setStatus(QStringLiteral("Get Session - Error")); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        // The server closes once the body is out; by then the load may already be running.
        if (m_busy && !m_loading)
            fail(QStringLiteral("the server closed the connection before the session was complete"));
    });
}

GetSessionClient::~GetSessionClient()
{
    if (m_busy && setBusy)
        setBusy(false);
    // The socket is a child object and is deleted only by QObject's destructor, when this class's
    // members are already gone; its last signals must not reach the handlers.
    m_socket->disconnect(this);
}

void GetSessionClient::setEndpoint(const QString &address, const QString &port)
{
    m_address = address;
    m_port = port;
}

bool GetSessionClient::isDownloading() const
{
    return m_busy;
}

void GetSessionClient::setStatus(const QString &status)
{
    m_status = status;
    Q_EMIT statusChanged(status);
}

QString GetSessionClient::figures() const
{
    // Before the size line m_expected is -1, shown as 0.
    return TransferTexts::kilobytes(m_received) + u'/' +
           TransferTexts::kilobytes(qMax<qint64>(m_expected, 0)) + QStringLiteral(" KB (") +
           TransferTexts::seconds(m_started.elapsed()) + QStringLiteral(" s)");
}

QString GetSessionClient::progressText() const
{
    if (!m_busy || m_expected < 1)
        return {};
    return QStringLiteral("Get Session - Receiving: ") + figures();
}

void GetSessionClient::run()
{
    // A question of the load itself is open: the download ends with it.
    if (m_loading)
        return;
    Dialogs &dialogs = Dialogs::current();
    if (m_busy) {
        const Dialogs::Button answer = dialogs.message(
            QStringLiteral("Get Session"),
            QStringLiteral("Get Session in progress. Downloading current session from server: ") + m_address +
                QStringLiteral("\r\nOK to continue download, ABORT to stop download."),
            Dialogs::Icon::Question, Dialogs::Button::Ok | Dialogs::Button::Abort);
        if (answer != Dialogs::Button::Ok)
            abort();
        return;
    }
    const std::optional<QString> address =
        dialogs.input(QStringLiteral("Get Session"), QStringLiteral("Session Server IP Address"), m_address);
    if (!address)
        return;
    m_address = *address;
    const std::optional<QString> port =
        dialogs.input(QStringLiteral("Get Session"), QStringLiteral("Session Server Port"), m_port);
    if (!port)
        return;
    m_port = *port;
    request();
}

void GetSessionClient::request()
{
    // m_busy stays false until the connection stands, so a failed attempt changes the status line
    // but posts no failure and emits no finished().
    m_expected = -1;
    m_received = 0;
    m_buffer.clear();
    // Drops an earlier attempt that may still be connecting.
    m_socket->abort();
    m_socket->connectToHost(m_address.trimmed(), m_port.trimmed().toUShort());
    // Without a connection within the wait the command ends; the status line tells what happened.
    m_connectWait->start(connectWaitMs);
}

void GetSessionClient::connected()
{
    m_connectWait->stop();
    m_busy = true;
    if (setBusy)
        setBusy(true);
    m_announcements.post(QStringLiteral("Get Session Requested from server ") + m_address + u':' + m_port +
                         QStringLiteral(" @ ") + TransferTexts::stamp());
    m_socket->write("$GETSESSION COMPRESSED\r\n");
    // This clock serves both the figures shown and the rate check.
    m_started.start();
    m_silence->start(silenceMs);
    m_deadline->start(deadlineMs);
    Q_EMIT downloadChanged(true);
}

void GetSessionClient::readData()
{
    if (!m_busy || m_loading) {
        // What follows the body (the closing line) is not needed.
        m_socket->readAll();
        m_socket->abort();
        return;
    }
    // Feed lines relayed before the size line are no part of the answer: the size line has to come within
    // the silence allowed.
    if (m_expected < 1 && !readHeader())
        return;
    // Restarted only once the size is known: relayed feed lines before it do not extend the wait.
    m_silence->start(silenceMs);
    // Reading stops at the announced size, which is also the buffer's size. With 1000 expected,
    // 900 received and 150 waiting, 100 bytes are read and the closing line is left.
    const qint64 count = qMin(m_expected - m_received, m_socket->bytesAvailable());
    if (count > 0) {
        m_received += m_socket->read(m_buffer.data() + m_received, count);
        Q_EMIT progressed(m_received, m_expected);
    }
    if (m_received == m_expected)
        complete();
}

void GetSessionClient::checkRate()
{
    if (m_rate.stalled(m_received, m_started.elapsed()))
        fail(QStringLiteral("the server sent less than %1 bytes/s for %2 s")
                 .arg(UsefulBytesPerSecond)
                 .arg(rateWindowMs / 1000.0));
}

// Returns true once the size is known and the buffer allocated. False means either that more data
// is awaited or that fail() has already ended the download.
bool GetSessionClient::readHeader()
{
    while (m_socket->canReadLine()) {
        QByteArray line = m_socket->readLine(MaxHeaderLine + 1);
        if (line.startsWith(TransferTexts::RefusedPrefix)) {
            const QString reason =
                QString::fromUtf8(line.mid(TransferTexts::RefusedPrefix.size()).trimmed().left(200));
            fail(QStringLiteral("the server refused the request: ") + reason);
            // Set after fail(), whose abort would otherwise leave its own text in the status line.
            setStatus(QStringLiteral("Get Session - Refused: ") + reason);
            return false;
        }
        // Relayed feed lines arrive before the size line: they are dropped.
        if (!line.contains("SIZE:"))
            continue;
        // "SIZE:1024" leaves "1024". Other text on the line stays in and makes parseSize() reject
        // it.
        const QByteArray text = line.replace("SIZE:", "").trimmed();
        m_expected = parseSize(text);
        if (m_expected < 1) {
            fail(QStringLiteral("the server announced no usable size (\"") +
                 QString::fromLatin1(text.left(40)) + QStringLiteral("\")"));
            return false;
        }
        try {
            // The whole announced size is allocated at once. It can stay uninitialized because
            // complete() runs only when received bytes have filled it.
            m_buffer = QByteArray(m_expected, Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            fail(QStringLiteral("no memory for %1 bytes").arg(m_expected));
            return false;
        }
        m_received = 0;
        m_rate = TransferRate(UsefulBytesPerSecond, rateWindowMs);
        m_rate.start(m_expected, m_started.elapsed());
        // Looked at several times a window, so that a stall ends the transfer soon after its window.
        m_rateWatch->start(qMax(rateWindowMs / 5, 50));
        setStatus(QStringLiteral("Get Session - Size:") + QString::fromLatin1(text));
        return true;
    }
    // No complete line is waiting here. A short remainder may still grow into one; more than
    // MaxHeaderLine bytes without an end is given up.
    if (m_socket->bytesAvailable() > MaxHeaderLine)
        fail(QStringLiteral("the server sent no size line"));
    return false;
}

void GetSessionClient::complete()
{
    // The load may ask the user a question, and socket events run meanwhile: they must not complete or fail
    // this download again.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    // The timers stop before the load, as one firing during its question would fail a download
    // already complete.
    m_silence->stop();
    m_deadline->stop();
    m_rateWatch->stop();
    setStatus(QStringLiteral("Get Session - Receiving: ") + figures());
    // The copy on disk is a by-product: when it cannot be written this is logged, and the load
    // goes on from memory. Without commit() QSaveFile leaves an older copy untouched.
    QSaveFile copy(DataFolder + QStringLiteral("instream.bin"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(m_buffer) != m_buffer.size() || !copy.commit())
        LogFile().writeError(QStringLiteral("Get Session"),
                             copy.fileName() + QStringLiteral(": ") + copy.errorString());
    QBuffer session;
    try {
        // A body of 100 KiB may inflate to 50 MiB. From 512 KiB on MaxSize is the lower limit,
        // since 512 KiB times 512 is 256 MiB.
        session.setData(zlibInflate(m_buffer, qMin(MaxSize, m_expected * MaxInflation)));
    } catch (const std::exception &e) {
        fail(QStringLiteral("the session data did not inflate: ") + QString::fromUtf8(e.what()));
        return;
    }
    setStatus(QStringLiteral("Get Session - Received: ") + figures());
    m_announcements.post(QStringLiteral("Session Received from: ") + m_socket->peerAddress().toString() +
                         u':' + m_port + QStringLiteral(" - ") + figures() + QStringLiteral(" @ ") +
                         TransferTexts::stamp());
    session.open(QIODevice::ReadOnly);
    QString error;
    if (!LoadSessionSnapshot(session, m_database, &error)) {
        fail(QStringLiteral("the session could not be loaded: ") + error);
        return;
    }
    // Runs while the busy mark is still set, so the input passes stay off until the loaded session
    // has been taken up.
    if (sessionLoaded)
        sessionLoaded();
    endDownload();
    // The counts and the clock outlive endDownload(), so the figures still hold. The text is set
    // after it because closing the socket changes the status line.
    setStatus(QStringLiteral("Get Session - Processed: ") + figures());
    m_announcements.post(QStringLiteral("Session Processed: ") + figures() + QStringLiteral(" @ ") +
                         TransferTexts::stamp());
    Q_EMIT finished(true);
}

void GetSessionClient::endDownload()
{
    const bool running = m_busy;
    // Cleared before the socket is aborted: its disconnected signal would otherwise be taken for a
    // server that closed too early.
    m_busy = false;
    m_connectWait->stop();
    m_silence->stop();
    m_deadline->stop();
    m_rateWatch->stop();
    m_socket->abort();
    m_buffer = QByteArray();
    if (setBusy)
        setBusy(false);
    if (running)
        Q_EMIT downloadChanged(false);
}

void GetSessionClient::abort()
{
    const QString aborted = QStringLiteral("Get Session - Aborted: ") + figures();
    endDownload();
    // Set last, since the socket's state change in endDownload() writes the status line too.
    setStatus(aborted);
    m_announcements.post(QStringLiteral("Get Session Aborted @ ") + TransferTexts::stamp());
}

void GetSessionClient::cancel()
{
    if (m_busy && !m_loading)
        abort();
}

void GetSessionClient::fail(const QString &reason)
{
    // One download fails at most once: a later signal finds m_busy cleared and does nothing.
    if (!m_busy)
        return;
    LogFile().writeError(QStringLiteral("Get Session"), reason);
    abort();
    m_announcements.post(QStringLiteral("Get Session failed: ") + reason);
    Q_EMIT finished(false);
}
