/*
 * Builds the whole text in memory and writes it through QSaveFile, so a failure before the commit
 * leaves an existing file as it was.
 */
#include "platform/TextLinesFile.h"

#include <QSaveFile>

bool WriteTextLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
