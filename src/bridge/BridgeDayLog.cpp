/*
 * Writes a text log with one file per date, shared between threads. The public methods take
 * m_mutex and then use openFile() and append(), which do no locking of their own. The file is
 * chosen only when the log is opened or reopened, so lines written after midnight stay in the old
 * file until then. Events and markers are flushed at once, received lines are not.
 */
#include "bridge/BridgeDayLog.h"

#include <QDir>

namespace {

// "--- Odran Bridge Client<what> - yyyy-mm-dd h:nn:ss ---"
QString markerLine(QLatin1StringView what, const QDateTime &time)
{
    return QStringLiteral("--- Odran Bridge Client%1 - %2 ---\r\n")
        .arg(what, time.toString(QStringLiteral("yyyy-MM-dd h:mm:ss")));
}

} // namespace

BridgeDayLog::BridgeDayLog(const Clock &clock)
    : m_clock(clock)
{
}

BridgeDayLog::~BridgeDayLog() = default;

QString BridgeDayLog::fileName(const QDate &date)
{
    return QStringLiteral("Odran_") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString BridgeDayLog::stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd h:mm:ss.zzz "));
}

void BridgeDayLog::open(const QString &folder)
{
    QMutexLocker locker(&m_mutex);
    m_folder = folder;
    const QDateTime now = m_clock.now();
    openFile(now.date());
    append(markerLine(QLatin1StringView(""), now), true);
}

// The order matters across midnight: the Close marker must reach the old file before openFile()
// switches to the new date's file, which then begins with the Connect marker. One reading of the
// clock serves both markers and the file name.
void BridgeDayLog::reopenForConnect()
{
    QMutexLocker locker(&m_mutex);
    const QDateTime now = m_clock.now();
    append(markerLine(QLatin1StringView(" Close"), now), true);
    openFile(now.date());
    append(markerLine(QLatin1StringView(" Connect"), now), true);
}

void BridgeDayLog::reopenForReplay()
{
    QMutexLocker locker(&m_mutex);
    const QDateTime now = m_clock.now();
    openFile(now.date());
    append(markerLine(QLatin1StringView(" Replay"), now), true);
}

void BridgeDayLog::close()
{
    QMutexLocker locker(&m_mutex);
    // Written while the file is still open, as append() drops text once it is closed.
    append(markerLine(QLatin1StringView(" Closing"), m_clock.now()), true);
    m_file.close();
}

bool BridgeDayLog::isOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_file.isOpen();
}

QString BridgeDayLog::filePath() const
{
    QMutexLocker locker(&m_mutex);
    return m_file.fileName();
}

void BridgeDayLog::writeEvent(QStringView text)
{
    // The line is put together before the lock is taken, so other threads wait only for the write
    // itself.
    QString line = stamp(m_clock.now());
    line.reserve(line.size() + text.size() + 2);
    line += text;
    line += QLatin1StringView("\r\n");
    QMutexLocker locker(&m_mutex);
    append(line, true);
}

// No line end is added, so the text must bring its own. Leaving out the flush keeps a stream of
// received lines cheap; they reach the disk at the latest with the next event, marker or flush().
void BridgeDayLog::writeReceived(QStringView line, bool verbose)
{
    QString text;
    if (verbose) {
        text = stamp(m_clock.now()) + QLatin1StringView(" - ");
        text += line;
    } else {
        text = line.toString();
    }
    QMutexLocker locker(&m_mutex);
    append(text, false);
}

void BridgeDayLog::flush()
{
    QMutexLocker locker(&m_mutex);
    if (m_file.isOpen())
        m_file.flush();
}

// The caller must hold m_mutex. Append mode keeps what the same day's file already contains. If
// opening fails, the name is cleared so that filePath() does not point to a file that is not being
// written, and later lines are dropped silently.
void BridgeDayLog::openFile(const QDate &date)
{
    m_file.close();
    if (m_folder.isEmpty())
        return;
    m_file.setFileName(QDir(m_folder).filePath(fileName(date)));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        m_file.setFileName(QString());
}

void BridgeDayLog::append(const QString &text, bool flush)
{
    if (!m_file.isOpen())
        return;
    m_file.write(text.toUtf8());
    if (flush)
        m_file.flush();
}
