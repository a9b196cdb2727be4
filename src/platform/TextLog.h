#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <exception>

// A text log: lines appended with a line end and flushed at once, so a crash loses none. Writing never
// fails the caller: with no file open, or when a write fails, the line is only kept among the recent lines.
// Safe to use from any thread.
class TextLog
{
public:
    TextLog() = default;
    ~TextLog();
    TextLog(const TextLog &) = delete;
    TextLog &operator=(const TextLog &) = delete;

    // Opens (or creates) the file for appending; false when it cannot be opened.
    bool open(const QString &fileName);
    void close();
    QString fileName() const;
    bool isOpen() const;

    void writeLine(const QString &line);
    // The line a failed step leaves: "*** Error in " and the step, then the detail when one is given.
    void writeError(const QString &step, const QString &detail = {});

    // The last lines written (also those written while no file was open), oldest first.
    QStringList recentLines() const;
    void clearRecentLines();

    static constexpr int RecentLineCount = 200;

private:
    mutable QMutex m_mutex;
    QFile m_file;
    QStringList m_recent;
};

// The program's text log, open for the whole run once start-up has chosen its file.
TextLog &LogFile();

// Runs one step of an event, timer or feed pass; an exception escaping it is written to the log as the
// step's error line and false is returned, so processing goes on.
template <typename Step> bool runGuarded(const QString &step, Step &&body, TextLog &log = LogFile())
{
    try {
        body();
        return true;
    } catch (const std::exception &error) {
        log.writeError(step, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        log.writeError(step);
    }
    return false;
}
