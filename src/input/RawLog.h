#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QMutex>
#include <QString>

struct TSessionInfo;

// The session values a raw feed log's names and lines are made of, copied from the live session on the
// main thread so the input thread never reads the model.
struct RawLogSession
{
    QString eventName;
    QString trackName;
    QString runName;
    QString sessionCode;
    QString series;
    QString trackStatus;

    static RawLogSession of(const TSessionInfo &session);
};

// The raw feed log: every received feed line byte for byte, between status lines in the form of the feed's
// version message (so a replay passes them through the decoder) and "*** " comment lines. One file per
// session and day in the log folder.
//
// Shared by the input thread and the main thread: every line is written whole and flushed under the log's
// own lock.
class RawLog
{
public:
    enum class Status { StartLog, ResetIdle, Connected, Closed };

    // `title` and `version` name the program in every status and comment line.
    RawLog(const QString &title, const QString &version, const QString &logFolder, const QString &dataFolder);
    ~RawLog();
    RawLog(const RawLog &) = delete;
    RawLog &operator=(const RawLog &) = delete;

    QString title() const { return m_title; }
    QString version() const { return m_version; }

    // The session values the next names and lines use; the main thread sets them.
    void setSession(const RawLogSession &session);
    RawLogSession session() const;
    // The feed address and port the status lines name; the input thread sets them.
    void setEndpoint(const QString &address, const QString &port);

    // The log folder, ending with "/"; it moves to the data folder's "Logfiles/" when a log cannot be
    // created in it.
    QString logFolder() const;
    void setLogFolder(const QString &folder);
    // The full name of the log opened last.
    QString fileName() const;
    void setFileName(const QString &fileName);
    bool isOpen() const;

    // Closes the open log and opens the current session's (nothing while the session code is "new"). An
    // existing file is appended to without a comment. The text for the user when no file could be opened,
    // else empty.
    QString newSession();
    // Opens the file for appending (creating it when missing) and writes `firstLine` into it.
    bool openForAppend(const QString &fileName, const QString &firstLine);
    void close();
    // Writes `line` and closes the log.
    void closeWith(const QString &line);
    // Ends the open log with `closingLine`, moves it to `finishedName` when that differs from its name, and
    // opens `nextName` for appending with `nextFirstLine`, all in one step: a feed line written meanwhile
    // lands in one log or the other. The finished log's full name (its old one when the move failed).
    QString finishInto(const QString &closingLine, const QString &finishedName, const QString &nextName,
                       const QString &nextFirstLine);

    // A feed line, unchanged (its CR LF included), flushed at once.
    void writeFeedLine(QByteArrayView line);
    void writeStatus(Status status);
    // A line of the program's own, ended with CR LF; flushed unless asked not to.
    void writeLine(const QString &line, bool flush = true);

    // Comment lines of the program's own.
    QString threadStartComment() const;
    QString closeSessionComment() const;
    QString intersessionComment(const QString &threadId) const;
    QString newLogFileComment() const;
    QString sessionFinishedComment(const QString &previousFlag) const;
    static QString userComment(const QString &text);

    // The session log's name, without folder, as the session values give it on `day`.
    QString sessionFileName(const RawLogSession &session, const QDate &day) const;
    // The log of the time between sessions (and of sessions without an event name).
    QString intersessionFileName(const QDate &day) const;

    // "D" of the lines: local date and time.
    static QString stamp();

private:
    QString tail() const;
    bool writeLocked(QByteArrayView bytes, bool flush);
    bool openLocked(const QString &fileName, QIODevice::OpenMode mode, const QString &firstLine);

    const QString m_title;
    const QString m_version;
    const QString m_dataFolder;
    mutable QMutex m_mutex;
    QFile m_file;
    QString m_fileName;
    QString m_logFolder;
    RawLogSession m_session;
    QString m_address;
    QString m_port;
};
