/*
 * Keeps the text log of one run: the constructor opens a file named by the day and writes a start
 * line, the destructor writes a closing line and closes it. The path that opened is kept in
 * m_fileName, and isOpen compares it with the log's current file.
 */
#include "mainwindow/ProgramTextLog.h"

#include "common/DatePattern.h"
#include "platform/TextLog.h"

#include <QDir>

namespace {

QString stamp()
{
    return FormatDatePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss"), QDateTime::currentDateTime());
}

} // namespace

ProgramTextLog::ProgramTextLog(TextLog &log, const QString &logFolder, const QString &dataFolder,
                               const QString &program, const QDate &day)
    : m_log(log)
    , m_program(program)
{
    const QString name = fileName(day);
    const QString fallbackFolder = dataFolder + QStringLiteral("Logfiles/");
    bool opened = false;
    for (const QString &folder : {logFolder, fallbackFolder}) {
        // An empty folder is skipped, as the file would otherwise land in the working directory.
        // The name is appended directly, so a folder must end in a separator.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        if ((opened = m_log.open(folder + name))) {
            m_fileName = folder + name;
            break;
        }
    }
    if (!opened) {
        m_problem = QStringLiteral("The text log could not be opened: check the write permissions for ") +
                    fallbackFolder + name;
        return;
    }
    m_log.writeLine(QStringLiteral("*** ") + m_program + QStringLiteral(" started @") + stamp());
}

ProgramTextLog::~ProgramTextLog()
{
    // True also when no file was opened at all, so no closing line is written without a start
    // line.
    if (!isOpen())
        return;
    m_log.writeLine(QStringLiteral("*** ") + m_program + QStringLiteral(" closed @") + stamp());
    m_log.close();
}

QString ProgramTextLog::fileName(const QDate &day)
{
    return QStringLiteral("TextLog_") +
           FormatDatePattern(QStringLiteral("yyyy-mm-dd"), QDateTime(day, QTime())) + QStringLiteral(".log");
}

bool ProgramTextLog::isOpen() const
{
    // Another run's log opened since (a second main window) is not this run's to close.
    return !m_fileName.isEmpty() && m_log.isOpen() && m_log.fileName() == m_fileName;
}
