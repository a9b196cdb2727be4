/*
 * Keeps a list of addresses as a text file, one per line, and reads it back into the same list.
 */
#include "setup/editor/AddressHistory.h"

#include "platform/TextDecoding.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

QString AddressHistoryFile(const QString &dataFolder)
{
    // The name is appended as it is, so the folder must end with its separator.
    return dataFolder + QStringLiteral("ServerAddress.txt");
}

QStringList ReadAddressHistory(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = DecodeEightBitText(file.readAll());
    if (text.isEmpty())
        return {};
    // CR LF is tried first, so that it counts as one break and adds no empty line between entries.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteAddressHistory(const QString &fileName, const QStringList &lines, QString *error)
{
    QSaveFile file(fileName);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // Without commit() the old file stays in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + file.errorString();
    return false;
}
