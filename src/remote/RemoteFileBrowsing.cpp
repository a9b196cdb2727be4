#include "RemoteFileBrowsing.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStorageInfo>

namespace {

// Keeps a listing well below the link's frame limit.
constexpr int MaxEntries = 10000;

bool isWithin(const QString &path, const QString &root)
{
    if (root.endsWith(u'/'))
        return path.startsWith(root);
    return path == root || (path.startsWith(root) && path.at(root.size()) == u'/');
}

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

bool isRemovableDevice(const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    // A partition's flag lives with the disk it belongs to, one folder up.
    for (const QString &flag : {QStringLiteral("/sys/class/block/%1/removable"),
                                QStringLiteral("/sys/class/block/%1/../removable")}) {
        QFile file(flag.arg(name));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

QString driveKind(const QStorageInfo &storage)
{
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs",  "smb3",  "smbfs",
                                              "9p",  "afs",  "ncpfs", "davfs", "fuse.sshfs"};
    const QByteArray type = storage.fileSystemType();
    if (network.contains(type))
        return QStringLiteral("network");
    if (type == "iso9660" || type == "udf")
        return QStringLiteral("cd");
    const QString device = QString::fromLocal8Bit(storage.device());
    if (!device.startsWith(u"/dev/"))
        return QStringLiteral("other");
    return isRemovableDevice(device) ? QStringLiteral("removable") : QStringLiteral("fixed");
}

} // namespace

QStringList CanonicalFolders(const QStringList &folders)
{
    QStringList canonical;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        const QString path = info.canonicalFilePath();
        if (!path.isEmpty() && info.isDir() && !canonical.contains(path))
            canonical.append(path);
    }
    return canonical;
}

std::optional<QString> ConfinedPath(const QString &path, const QStringList &roots)
{
    QString probe = path;
    bool missing = false;
    for (;;) {
        // Resolved by the file system itself, symbolic links and ".." included.
        const QString canonical = QFileInfo(probe).canonicalFilePath();
        if (!canonical.isEmpty()) {
            for (const QString &root : roots) {
                if (isWithin(canonical, root))
                    return missing ? QString() : canonical;
            }
            return std::nullopt;
        }
        while (probe.size() > 1 && probe.endsWith(u'/'))
            probe.chop(1);
        const qsizetype cut = probe.lastIndexOf(u'/');
        if (cut < 0)
            return std::nullopt;
        probe.truncate(qMax<qsizetype>(cut, 1));
        missing = true;
    }
}

QJsonArray BrowseDrives(const QStringList &roots)
{
    QJsonArray drives;
    for (const QString &root : roots) {
        const QStorageInfo storage(root);
        const QString kind = driveKind(storage);
        drives.append(QJsonObject{{QStringLiteral("n"), withSlash(root)},
                                  {QStringLiteral("t"), kind},
                                  {QStringLiteral("l"), kind == u"fixed" ? storage.name() : QString()}});
    }
    return drives;
}

QString BrowseFolder(const QString &path, const QStringList &roots, RemoteMessage &reply)
{
    if (path.isEmpty())
        return QStringLiteral("no path");
    const std::optional<QString> target = ConfinedPath(path, roots);
    if (!target)
        return QStringLiteral("file browsing refused");
    const QString shown = withSlash(path);
    reply.set(QStringLiteral("path"), shown);
    QJsonArray entries;
    const QFileInfo folder(*target);
    const bool readable =
        !target->isEmpty() && folder.isDir() && folder.isReadable() && folder.isExecutable();
    if (readable) {
        QDirIterator it(*target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.size() < MaxEntries && it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const bool isDir = info.isDir();
            entries.append(QJsonObject{
                {QStringLiteral("n"), info.fileName()},
                {QStringLiteral("d"), isDir},
                {QStringLiteral("s"), isDir ? qint64(0) : info.size()},
                {QStringLiteral("t"), info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"))}});
        }
    }
    reply.set(QStringLiteral("entries"), entries);
    return readable ? QString() : QStringLiteral("cannot read ") + shown;
}
