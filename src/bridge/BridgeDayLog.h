#pragma once

#include "platform/Clock.h"

#include <QFile>
#include <QMutex>
#include <QString>

// The bridge day log: "Odran_yyyy-mm-dd.log" in the log folder, appended to. The socket thread, the message
// threads and the main thread all write to it, so each line (with its flush) is written whole under one
// lock. UTF-8, so a record's text comes back as it was received. The log replay finds received lines by the
// "yyyy-mm-dd h:nn:ss.zzz " prefix, whose hour has no leading zero. A failure to open or write is ignored:
// the bridge works without its log.
class BridgeDayLog
{
public:
    explicit BridgeDayLog(const Clock &clock = Clock::system());
    ~BridgeDayLog();
    BridgeDayLog(const BridgeDayLog &) = delete;
    BridgeDayLog &operator=(const BridgeDayLog &) = delete;

    static QString fileName(const QDate &date);
    // "yyyy-mm-dd h:nn:ss.zzz ", ending in a blank.
    static QString stamp(const QDateTime &time);

    // At the window's creation: today's log in `folder`, with its opening line.
    void open(const QString &folder);
    // A bridge connects: the closing line into the open log, then the log of the day of now, with its
    // connect line.
    void reopenForConnect();
    // A replay file is loaded: the log of the day of now, with its replay line.
    void reopenForReplay();
    // At the window's destruction: the closing line, then the file is closed.
    void close();

    bool isOpen() const;
    QString filePath() const;

    // An event line: the time stamp followed directly by `text` ("*** ..."), flushed.
    void writeEvent(QStringView text);
    // A received line with its own CR LF as it stands or, verbose, after the time stamp and " - ". Not
    // flushed one by one: the input copy is the log's bulk.
    void writeReceived(QStringView line, bool verbose);
    void flush();

private:
    void openFile(const QDate &date);
    void append(const QString &text, bool flush);

    const Clock &m_clock;
    mutable QMutex m_mutex;
    QString m_folder;
    QFile m_file;
};
