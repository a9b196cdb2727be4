#include "mainwindow/SettingsArchive.h"

#include "common/SettingsSecrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const Kinds[] = {".ini", ".tee", ".dbg", ".config", ".fields"};

bool isSettingsName(const QString &name)
{
    return std::any_of(std::begin(Kinds), std::end(Kinds), [&name](const char *kind) {
        return name.endsWith(QLatin1String(kind), Qt::CaseInsensitive);
    });
}

// The remote-support settings grant access to this computer: they never leave it and are never replaced.
bool isRemoteSupport(const QString &name)
{
    return name.compare(QLatin1String("RemoteSupport.ini"), Qt::CaseInsensitive) == 0;
}

// Files that carry secrets in their values go out as copies without them.
bool mayHoldSecrets(const QString &name)
{
    return name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".config"), Qt::CaseInsensitive);
}

} // namespace

namespace SettingsArchive {

QStringList settingsFiles(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const char *kind : Kinds) {
        const QStringList names = dir.entryList({u'*' + QLatin1String(kind)},
                                                QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &name : names)
            if (name.endsWith(QLatin1String(kind), Qt::CaseInsensitive))
                files << dir.filePath(name);
    }
    return files;
}

QString proposedName(const QString &settingsFileBase)
{
    const QFileInfo base(settingsFileBase);
    return base.dir().filePath(base.completeBaseName() + QStringLiteral("_Settings.zip"));
}

bool exportTo(const QString &zipFile, const QString &folder, QString *error)
{
    ZipArchive zip(zipFile);
    bool ok = zip.errorString().isEmpty();
    for (const QString &path : settingsFiles(folder)) {
        if (!ok)
            break;
        const QString name = QFileInfo(path).fileName();
        if (isRemoteSupport(name))
            continue;
        if (mayHoldSecrets(name)) {
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly) && zip.addData(SettingsWithoutSecrets(file.readAll()), name);
            if (!file.isOpen() && error)
                *error = path + u": " + file.errorString();
        } else {
            ok = zip.addFile(path, name);
        }
    }
    ok = ok && zip.close();
    if (!ok && error && error->isEmpty())
        *error = zip.errorString();
    return ok;
}

ZipArchive::Extraction importFrom(const QString &zipFile, const QString &folder)
{
    return ZipArchive::extract(zipFile, folder, [](const QString &entry) {
        // The logging configuration names the server logs are uploaded to, with its account: an archive
        // from elsewhere must not send them there.
        return !entry.contains(u'/') && !entry.contains(u'\\') && isSettingsName(entry) &&
               !entry.endsWith(QLatin1String(".config"), Qt::CaseInsensitive) && !isRemoteSupport(entry);
    });
}

} // namespace SettingsArchive
