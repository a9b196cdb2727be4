/*
 * Keeps a raw log of the feed, mixed with the program's own comment and status lines, in one file
 * per session and day. The public methods that touch shared state take the mutex, so feed lines
 * and session changes may come from different threads; the helpers ending in Locked, and tail(),
 * expect it to be held already. newSession() names its file from the session last given to
 * setSession(), so that call has to come first. Lines written while no file is open are dropped.
 */
#include "input/RawLog.h"

#include "common/DatePattern.h"
#include "common/FileNames.h"
#include "feed/FeedText.h"
#include "session/SessionInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// A raw byte that does not pass through toFeedText(); it parts the fields of a status line.
const QByteArray Separator("\xA6");

// A line of the program's own in the log's code page, with its line end.
QByteArray lineBytes(const QString &line)
{
    QByteArray bytes = toFeedText(line);
    bytes += "\r\n";
    return bytes;
}

QString dayText(const QDate &day)
{
    return FormatDatePattern(QStringLiteral("yyyy-mm-dd"), QDateTime(day, QTime()));
}

} // namespace

// Filled by position, and all six are texts, so the compiler would not notice two of them swapped.
RawLogSession RawLogSession::of(const TSessionInfo &session)
{
    return {session.EventName,   session.TrackName, session.RunName,
            session.SessionCode, session.Series,    session.TrackStatus};
}

RawLog::RawLog(const QString &title, const QString &version, const QString &logFolder,
               const QString &dataFolder)
    : m_title(title)
    , m_version(version)
    , m_dataFolder(dataFolder)
    , m_logFolder(logFolder)
{
}

RawLog::~RawLog()
{
    close();
}

void RawLog::setSession(const RawLogSession &session)
{
    QMutexLocker lock(&m_mutex);
    m_session = session;
}

RawLogSession RawLog::session() const
{
    QMutexLocker lock(&m_mutex);
    return m_session;
}

void RawLog::setEndpoint(const QString &address, const QString &port)
{
    QMutexLocker lock(&m_mutex);
    m_address = address;
    m_port = port;
}

QString RawLog::logFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_logFolder;
}

void RawLog::setLogFolder(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_logFolder = folder;
}

QString RawLog::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileName;
}

void RawLog::setFileName(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    m_fileName = fileName;
}

bool RawLog::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.isOpen();
}

QString RawLog::stamp()
{
    return FormatDatePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss"), QDateTime::currentDateTime());
}

// With event "Cup", track "Oval", run "Race" and code "A7" the name is "Cup(Oval)-Race_(A7)_" plus
// the day and ".log". Without a code, or with the code "new", the series takes its place without
// brackets. Without an event the file is the intersession one.
QString RawLog::sessionFileName(const RawLogSession &session, const QDate &day) const
{
    if (session.eventName.isEmpty())
        return intersessionFileName(day);
    const bool coded = !session.sessionCode.isEmpty() && session.sessionCode != u"new";
    const QString ending = u'_' + dayText(day) + u".log";
    // Called twice: with empty parts to measure what the fixed characters take, then with the
    // fitted parts. With a code that is 6 bytes of punctuation and 15 for the ending, 21 in all,
    // which are kept free for them.
    const auto name = [coded, &ending](const QStringList &p) -> QString {
        const QString tail = coded ? QString(u"_(" + p[3] + u')') : QString(u'_' + p[3]);
        return p[0] + u'(' + p[1] + u")-" + p[2] + tail + ending;
    };
    // A long event (or track, run, code) name is cut, not the date: the file of each day keeps its own name.
    const QStringList parts = FitFileNameParts(
        {session.eventName, session.trackName, session.runName, coded ? session.sessionCode : session.series},
        name({QString(), QString(), QString(), QString()}).toUtf8().size());
    return SanitizeFileName(name(parts));
}

QString RawLog::intersessionFileName(const QDate &day) const
{
    const QString ending = u'_' + dayText(day) + u".log";
    return SanitizeFileName(FitFileNameParts({m_title}, ending.toUtf8().size()).constFirst() + ending);
}

// Takes no lock itself because newSession() calls it with the mutex held; any other caller must
// hold it too.
QString RawLog::tail() const
{
    return m_session.eventName + u" (" + m_session.sessionCode + u") (" + m_address + u':' + m_port +
           u") : " + m_title + u' ' + m_version + u" @" + stamp();
}

// This and the comment functions below only build the text. They name the session set at that
// moment, so a closing line has to be built before setSession() brings in the next session.
QString RawLog::threadStartComment() const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("*** Close Session from Thread.Execute - ") + tail();
}

QString RawLog::closeSessionComment() const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("*** Close Session - ") + m_session.eventName + u" (" + m_session.sessionCode +
           u") " + m_title + u' ' + m_version + u" @" + stamp();
}

QString RawLog::intersessionComment(const QString &threadId) const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("*** Log Intersession - ") + m_session.eventName + u" - " + m_session.runName +
           u" (" + m_session.sessionCode + u") @" + stamp() + u" Thread:" + threadId + u" ***";
}

QString RawLog::newLogFileComment() const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("*** CloseFile in NewLogFile - ") + m_session.eventName + u" (" +
           m_session.sessionCode + u") Track:" + m_session.trackStatus + u' ' + m_title + u' ' + m_version +
           u" @" + stamp();
}

QString RawLog::sessionFinishedComment(const QString &previousFlag) const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("*** Session Finished - ") + m_session.eventName + u" - " + m_session.runName +
           u" (" + m_session.sessionCode + u") @" + stamp() + u' ' + previousFlag + u" to COLD ***";
}

QString RawLog::userComment(const QString &text)
{
    return QStringLiteral("*** Comment - ") + text + u" @" + stamp() + u" ***";
}

// The flush runs even after a short write, so whatever was taken still reaches the file; the
// result is true only if both succeeded.
bool RawLog::writeLocked(QByteArrayView bytes, bool flush)
{
    if (!m_file.isOpen())
        return false;
    const bool written = m_file.write(bytes.data(), bytes.size()) == bytes.size();
    return (!flush || m_file.flush()) && written;
}

// False does not always mean closed: the file may have opened and only its first line failed.
// Callers that care check isOpen() as well.
bool RawLog::openLocked(const QString &fileName, QIODevice::OpenMode mode, const QString &firstLine)
{
    m_file.close();
    m_file.setFileName(fileName);
    if (!m_file.open(mode))
        return false;
    return firstLine.isEmpty() || writeLocked(lineBytes(firstLine), true);
}

// Tries the session's file in the log folder, then the same name under the data folder. Returns an
// empty text on success and a message for the user when both fail. With the code "new" nothing
// happens and the current file stays in use.
QString RawLog::newSession()
{
    QMutexLocker lock(&m_mutex);
    if (m_session.sessionCode == u"new")
        return {};
    m_file.close();
    // The folder and name are joined as they are, so the log folder must end with a slash.
    const QString name = m_logFolder + sessionFileName(m_session, QDate::currentDate());
    m_fileName = name;
    QDir().mkpath(m_logFolder);
    // An existing file means the same session was logged earlier that day; it is continued without
    // a first line. Only if it cannot be opened for appending is it started over, losing its
    // former content.
    if (QFileInfo::exists(name)) {
        if (openLocked(name, QIODevice::WriteOnly | QIODevice::Append, {}))
            return {};
        const QString line = QStringLiteral("*** New Session (append failed) - ") + tail();
        if (openLocked(name, QIODevice::WriteOnly | QIODevice::Truncate, line) || m_file.isOpen())
            return {};
    } else if (openLocked(name, QIODevice::WriteOnly, QStringLiteral("*** New Session - ") + tail())) {
        return {};
    }
    // Has an effect only when a new file opened but its first line failed; in the other failures
    // no file is open and the line is dropped.
    writeLocked(lineBytes(QStringLiteral("*** CloseFile in NewSession (2nd attempt)- ") + tail()), true);
    m_file.close();

    // The log folder itself changes here, so later sessions also go to the data folder until
    // setLogFolder() is called.
    const QString folder = m_dataFolder + QStringLiteral("Logfiles/");
    const QString fallback = folder + QFileInfo(name).fileName();
    m_logFolder = folder;
    // The log goes on under the name of the file that really exists, so the session close moves and
    // uploads that one.
    m_fileName = fallback;
    QDir().mkpath(folder);
    if (openLocked(fallback, QIODevice::WriteOnly | QIODevice::Append,
                   QStringLiteral("*** New Session (2nd attempt) - ") + tail()))
        return {};
    m_file.close();
    return QStringLiteral("Could not open logifle. Please check write permissions for file ") + fallback;
}

// The name is kept even if opening fails, so fileName() alone does not show that a log is being
// written.
bool RawLog::openForAppend(const QString &fileName, const QString &firstLine)
{
    QMutexLocker lock(&m_mutex);
    m_fileName = fileName;
    const bool opened = openLocked(fileName, QIODevice::WriteOnly | QIODevice::Append, firstLine);
    return opened;
}

void RawLog::close()
{
    QMutexLocker lock(&m_mutex);
    m_file.close();
}

// Writing and closing under one lock keeps a feed line from another thread from landing after the
// closing line.
void RawLog::closeWith(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    writeLocked(lineBytes(line), true);
    m_file.close();
}

// Closes the log, renames it and opens the next one under a single lock, so feed lines arriving
// meanwhile wait and go into the next file. Returns the name the finished log really has.
QString RawLog::finishInto(const QString &closingLine, const QString &finishedName, const QString &nextName,
                           const QString &nextFirstLine)
{
    QMutexLocker lock(&m_mutex);
    writeLocked(lineBytes(closingLine), true);
    m_file.close();
    QString finished = m_fileName;
    // QFile::rename does not overwrite, so if the target exists the log keeps its old name and
    // that one is returned. The file is closed beforehand because Windows may refuse to rename an
    // open one.
    if (finishedName != m_fileName && QFile::rename(m_fileName, finishedName))
        finished = finishedName;
    m_fileName = nextName;
    openLocked(nextName, QIODevice::WriteOnly | QIODevice::Append, nextFirstLine);
    return finished;
}

// The bytes go out unchanged, with no line end added, so the line must bring its own. Each line is
// flushed at once, so it does not wait in the file's buffer.
void RawLog::writeFeedLine(QByteArrayView line)
{
    QMutexLocker lock(&m_mutex);
    writeLocked(line, true);
}

void RawLog::writeStatus(Status status)
{
    // Indexed by the Status value, so the texts must stay in the order of that enumeration.
    static const QString Texts[] = {QStringLiteral("Start Log"),
                                    QStringLiteral("Reset Input Connection (idle)"),
                                    QStringLiteral("Connected"), QStringLiteral("Closed")};
    QMutexLocker lock(&m_mutex);
    const QString text = Texts[int(status)] + u" (" + m_address + u':' + m_port + u") : " + m_title + u' ' +
                         m_version + u' ' + stamp();
    // Built like a feed record with separated fields; the text comes last because lineBytes() also
    // adds the line end.
    const QByteArray line = QByteArray("$V") + Separator + "N" + Separator + "1" + Separator +
                            toFeedText(m_session.sessionCode) + Separator + "0" + Separator + "0" +
                            Separator + lineBytes(text);
    writeLocked(line, true);
}

// Without the flush the line may stay in the buffer until a later flushed write or the close.
void RawLog::writeLine(const QString &line, bool flush)
{
    QMutexLocker lock(&m_mutex);
    writeLocked(lineBytes(line), flush);
}
