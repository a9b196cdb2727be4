#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QString>

// The pieces of the session transfer's announcements and status texts.
namespace TransferTexts {

// The current local time as the announcements carry it.
inline QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
}
inline QString clock()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("H:mm:ss"));
}
// Elapsed milliseconds as seconds with three decimals.
inline QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}
// A byte count in KB (1000 bytes) with three decimals.
inline QString kilobytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1000.0, 'f', 3);
}

// The relay server's answer to a session request it turns away, followed by the reason, as one line before
// it closes the connection.
inline const QByteArray RefusedPrefix = QByteArrayLiteral("REFUSED: ");

// The status line's text for a state of a socket that carries a session.
QString socketState(QAbstractSocket::SocketState state);

} // namespace TransferTexts
