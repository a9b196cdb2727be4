#include "RemoteFileBrowsing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStorageInfo>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString LexicalPath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Above the top there is nothing: "/.." is "/".
    while (clean.startsWith(QStringLiteral("/../")))
        clean.remove(0, 3);
    return clean == u"/.." ? QStringLiteral("/") : clean;
}

std::optional<QString> ConfinedPath(const QString &path, const QStringList &roots)
{
    QString probe = LexicalPath(path);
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

FolderListing ListFolder(const QString &target, const QStringList &roots, QJsonArray &entries)
{
    const auto root = std::find_if(roots.cbegin(), roots.cend(),
                                   [&](const QString &candidate) { return isWithin(target, candidate); });
    if (root == roots.cend())
        return FolderListing::Refused;
    const QStringList steps = target.mid(root->size()).split(u'/', Qt::SkipEmptyParts);
    if (steps.contains(QStringLiteral(".")) || steps.contains(QStringLiteral("..")))
        return FolderListing::Refused;
    int fd = ::open(QFile::encodeName(*root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString &step : steps) {
        if (fd < 0)
            break;
        const int next = ::openat(fd, QFile::encodeName(step).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return FolderListing::Unreadable;
    DIR *dir = ::faccessat(fd, ".", R_OK | X_OK, 0) == 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        ::close(fd);
        return FolderListing::Unreadable;
    }
    while (entries.size() < MaxEntries) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Where the entry leads, as a listing shows links; a dangling link as itself.
        struct stat info = {};
        const bool known = ::fstatat(fd, entry->d_name, &info, 0) == 0 ||
                           ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        const bool isDir = known && S_ISDIR(info.st_mode);
        entries.append(
            QJsonObject{{QStringLiteral("n"), QFile::decodeName(name)},
                        {QStringLiteral("d"), isDir},
                        {QStringLiteral("s"), known && !isDir ? qint64(info.st_size) : qint64(0)},
                        {QStringLiteral("t"), known ? QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec)
                                                          .toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                                    : QString()}});
    }
    // Closes the descriptor too.
    ::closedir(dir);
    return FolderListing::Listed;
}

QString BrowseFolder(const QString &path, const QStringList &roots, RemoteMessage &reply)
{
    if (path.isEmpty())
        return QStringLiteral("no path");
    const QString lexical = LexicalPath(path);
    const std::optional<QString> target = ConfinedPath(lexical, roots);
    QJsonArray entries;
    const FolderListing listing = !target             ? FolderListing::Refused
                                  : target->isEmpty() ? FolderListing::Unreadable
                                                      : ListFolder(*target, roots, entries);
    if (listing == FolderListing::Refused)
        return QStringLiteral("file browsing refused");
    const QString shown = withSlash(lexical);
    reply.set(QStringLiteral("path"), shown);
    reply.set(QStringLiteral("entries"), entries);
    return listing == FolderListing::Listed ? QString() : QStringLiteral("cannot read ") + shown;
}
