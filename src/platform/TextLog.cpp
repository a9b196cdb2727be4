/*
 * Keeps the log file and a short list of recent lines under one mutex. Lines and error lines both
 * pass through writeLine, which stores the line first and then writes it to the file if one is
 * open.
 */
#include "platform/TextLog.h"

TextLog::~TextLog()
{
    close();
}

bool TextLog::open(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(fileName);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TextLog::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_file.isOpen())
        m_file.close();
}

QString TextLog::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.fileName();
}

bool TextLog::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.isOpen();
}

void TextLog::writeLine(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_recent.append(line);
    // One line is added per call, so removing one is enough: the 201st line pushes out the first.
    if (m_recent.size() > RecentLineCount)
        m_recent.removeFirst();
    if (!m_file.isOpen())
        return;
    m_file.write((line + QLatin1Char('\n')).toUtf8());
    m_file.flush();
}

void TextLog::writeError(const QString &step, const QString &detail)
{
    QString line = QStringLiteral("*** Error in ") + step;
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + detail;
    // The mutex is not recursive and writeLine takes it, so it must not be held here.
    writeLine(line);
}

QStringList TextLog::recentLines() const
{
    QMutexLocker lock(&m_mutex);
    return m_recent;
}

void TextLog::clearRecentLines()
{
    QMutexLocker lock(&m_mutex);
    m_recent.clear();
}

TextLog &LogFile()
{
    // Built on first use, which C++ makes safe even when several threads log their first line
    // together.
    static TextLog log;
    return log;
}
