#include "OfficeWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool OfficeShowsWindows(const QString &program)
{
    const QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return false;
    // The launcher on the PATH is a link into the office's program folder, where the plug-ins lie.
    const QDir folder = QFileInfo(QFileInfo(found).canonicalFilePath()).absoluteDir();
    return !folder.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}
