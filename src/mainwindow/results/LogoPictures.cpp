/*
 * Finds and decodes the PNG logos of the images folder through two layers. LoadLogoPicture checks
 * the name and the file, then answers from a process-wide cache that sits behind a mutex and keeps
 * one decoded image per path. A LogoShelf puts its own per-name memory in front, so a remembered
 * name costs no file access. revalidate() has to run before the picture() calls of a refresh,
 * because it alone empties that memory and decides whether it may be used.
 */
#include "mainwindow/results/LogoPictures.h"

#include "common/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

// A name from the feed may only name a file inside the images folder.
bool safeFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0)) && !name.contains(QStringLiteral(".."));
}

QString imagesFolder()
{
    return DataFolder + QStringLiteral("images");
}

struct CachedLogo
{
    QDateTime modified;
    QImage image;
};

} // namespace

LogoPicture LoadLogoPicture(const QString &name)
{
    if (!safeFileName(name))
        return {};
    const QString path = QDir(imagesFolder()).filePath(name + QStringLiteral(".png"));
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    static QMutex mutex;
    static QHash<QString, CachedLogo> cache;
    const QMutexLocker lock(&mutex);
    CachedLogo &entry = cache[path];
    // A new entry has a null time, so the first request for a path decodes it; an undecodable file
    // keeps its null image until its time changes.
    if (entry.modified != file.lastModified() || entry.modified.isNull()) {
        entry.modified = file.lastModified();
        entry.image = QImage(path, "PNG");
    }
    return {entry.image, true};
}

void LogoShelf::revalidate()
{
    const QString folder = imagesFolder();
    const QFileInfo info(folder);
    const bool exists = info.exists();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    if (folder != m_folder || exists != m_folderExists || modified != m_folderModified) {
        m_pictures.clear();
        m_folder = folder;
        m_folderExists = exists;
        m_folderModified = modified;
    }
    // File times are coarse: a change in the same instant as the last one may leave the time as it was.
    m_settled = !exists || (modified.isValid() && modified.msecsTo(QDateTime::currentDateTimeUtc()) > 1000);
    if (!m_settled)
        m_pictures.clear();
}

LogoPicture LogoShelf::picture(const QString &name)
{
    if (!m_settled)
        return LoadLogoPicture(name);
    const auto known = m_pictures.constFind(name);
    if (known != m_pictures.constEnd())
        return *known;
    return *m_pictures.insert(name, LoadLogoPicture(name));
}
