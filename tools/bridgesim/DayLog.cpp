/*
 * Writes time-stamped lines to an optional file: write() and flush() do nothing until open() has
 * been given a name and succeeded.
 */
#include "bridgesim/DayLog.h"

namespace bridgesim {

bool DayLog::open(const QString &fileName, QString &error)
{
    if (fileName.isEmpty())
        return true;
    m_file.setFileName(fileName);
    // Truncate drops what a file of that name held. Without the Text flag the CR LF that write()
    // adds reaches the disk unchanged.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    error = QStringLiteral("cannot write %1: %2").arg(fileName, m_file.errorString());
    return false;
}

QByteArray DayLog::stamp(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd h:mm:ss.zzz ").toLatin1();
}

void DayLog::write(const QDateTime &time, const QByteArray &line)
{
    if (m_file.isOpen())
        m_file.write(QByteArray(stamp(time) + " - " + line + "\r\n"));
}

void DayLog::flush()
{
    if (m_file.isOpen())
        m_file.flush();
}

} // namespace bridgesim
