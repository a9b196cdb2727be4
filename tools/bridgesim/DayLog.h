#pragma once

#include <QDateTime>
#include <QFile>

namespace bridgesim {

// Writes every line the helper sends as the program's day log holds a received line with verbose logging:
// the time as "yyyy-mm-dd h:nn:ss.zzz ", " - " and the line with its CR LF. A recorded race is then a
// fixture the program's log replay plays back.
class DayLog
{
public:
    // An empty name writes nothing.
    bool open(const QString &fileName, QString &error);
    void write(const QDateTime &time, const QByteArray &line);
    void flush();
    bool isOpen() const { return m_file.isOpen(); }

    // "yyyy-mm-dd h:nn:ss.zzz ": the hour without a leading zero, so the prefix is one shorter before ten.
    static QByteArray stamp(const QDateTime &time);

private:
    QFile m_file;
};

} // namespace bridgesim
