#pragma once

#include <QDate>
#include <QString>

class TextLog;

// The program's text log for one run: "TextLog_<yyyy-mm-dd>.log" in the log folder, named by the day the
// run starts, appended to and kept there beside the raw feed logs (the folder's clean-up and the diagnostic
// package take it with them). A log folder that takes no file gives way to the data folder's "Logfiles/",
// as a raw feed log does; when neither does, the lines are only kept in memory. The run's first and last
// lines mark where it starts and ends in a file several runs of a day share.
class ProgramTextLog
{
public:
    ProgramTextLog(TextLog &log, const QString &logFolder, const QString &dataFolder, const QString &program,
                   const QDate &day = QDate::currentDate());
    ~ProgramTextLog();
    ProgramTextLog(const ProgramTextLog &) = delete;
    ProgramTextLog &operator=(const ProgramTextLog &) = delete;

    static QString fileName(const QDate &day);

    // The file this run writes to; empty when none could be opened.
    QString filePath() const { return m_fileName; }
    bool isOpen() const;
    // The text for the user when no file could be opened, else empty.
    QString problem() const { return m_problem; }

private:
    TextLog &m_log;
    QString m_program;
    QString m_fileName;
    QString m_problem;
};
