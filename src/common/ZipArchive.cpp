/*
 * Writes zip archives through libzip and reads them back. An archive being built lives in one
 * libzip handle: the add calls only queue sources on it, and close() does the reading, compressing
 * and writing, after which the handle is gone and further adds return false. The static readers
 * open their own read-only handle for each call and discard it before returning. Extraction runs
 * in three passes over the archive: check every entry, unpack the chosen ones into a temporary
 * folder, then rename them into place.
 */
#include "common/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <filesystem>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Turns a code from zip_open into text; a failed open gives no handle to ask for its error.
QString zipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text can belong to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// An entry name that stays inside the folder it is extracted into; empty when it would not.
QString safeRelativePath(const QString &entryName)
{
    QString name = entryName;
    // Backslashes are turned first so that both separators are split alike: "a\..\b" becomes
    // "a/../b" and is refused for its ".." step.
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':'))
        return {};
    const QStringList steps = name.split(u'/', Qt::SkipEmptyParts);
    if (steps.isEmpty() || steps.contains(QStringLiteral("..")))
        return {};
    // Doubled slashes collapse, so "a//b/" gives "a/b/". The closing slash is kept because
    // extract() knows a folder entry by it.
    return steps.join(u'/') + (name.endsWith(u'/') ? QStringLiteral("/") : QString());
}

bool isSymbolicLink(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read counts as no link.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to
    // 0xA1FF, octal 120777, whose type bits 120000 mean a symbolic link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Copies one entry into `path` in pieces, so an entry's announced size is never taken on trust for memory.
// The library checks the entry's checksum when its end is read: reading on to that end makes a damaged entry
// an error here rather than a file written.
QString copyEntry(zip_t *zip, zip_uint64_t index, qint64 size, const QString &path)
{
    zip_file_t *entry = zip_fopen_index(zip, index, 0);
    if (!entry)
        return QString::fromLocal8Bit(zip_strerror(zip));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        zip_fclose(entry);
        return out.errorString();
    }
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 copied = 0;
    QString error;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, piece.data(), zip_uint64_t(piece.size()));
        if (read < 0) {
            error = QString::fromLocal8Bit(zip_file_strerror(entry));
            break;
        }
        if (read == 0)
            break;
        copied += read;
        // Checked before the write, so the file never grows past the announced size: for 100
        // announced bytes, a first piece of 150 is refused unwritten.
        if (copied > size) {
            error = QStringLiteral("holds more than the %1 bytes it announces").arg(size);
            break;
        }
        if (out.write(piece.constData(), read) != read) {
            error = out.errorString();
            break;
        }
    }
    zip_fclose(entry);
    // A failure partway is reported with the byte count and its own reason in brackets. A checksum
    // error comes after the last byte, when copied equals size, and keeps its text as it is.
    if (copied < size)
        error = QStringLiteral("ends after %1 of its %2 bytes").arg(copied).arg(size) +
                (error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')');
    return error;
}

// Moves `from` over `to` in one step, replacing a file of that name.
bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    // QFile::rename refuses a target that exists, while this one replaces it. It works only within
    // one file system, which is why extract() unpacks inside the target folder.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    return !error;
}

} // namespace

ZipArchive::ZipArchive(const QString &fileName)
    : m_fileName(fileName)
{
    int code = 0;
    // ZIP_TRUNCATE ignores what an existing file holds, but that file stays on disk until close().
    m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        m_error = fileName + u": " + zipError(code);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::addFile(const QString &path, const QString &entryName)
{
    if (!m_zip)
        return false;
    // Start 0 and length -1 take the whole file.
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1);
    if (!source) {
        m_error = path + u": " + QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(m_zip, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The archive owns the source only once the add succeeds; after a failure it must be freed
    // here. ZIP_FL_OVERWRITE makes a second add under the same name replace the first.
    if (index < 0) {
        zip_source_free(source);
        m_error = entryName + u": " + QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    return true;
}

bool ZipArchive::addData(const QByteArray &bytes, const QString &entryName)
{
    if (!m_zip)
        return false;
    // libzip does not copy the buffer and, with the final 0, does not free it either. The list
    // holds a reference that keeps the bytes at one address until close() reads them, even when
    // the list itself grows.
    m_data.append(bytes);
    zip_source_t *source = zip_source_buffer(m_zip, m_data.last().constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = source ? zip_file_add(m_zip, entryName.toUtf8().constData(), source,
                                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                     : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        m_error = entryName + u": " + QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    return true;
}

bool ZipArchive::close()
{
    if (!m_zip)
        return false;
    // Counted now because a successful zip_close frees the handle.
    const bool empty = zip_get_num_entries(m_zip, 0) == 0;
    // A failed zip_close leaves the handle alive, so its error can still be read before it is
    // discarded.
    if (zip_close(m_zip) != 0) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    m_zip = nullptr;
    // The library writes no file for an archive without entries; the caller still gets an archive.
    if (empty) {
        // An empty archive is just the end record: 4 signature bytes and 18 zero bytes, 22 in all.
        // QSaveFile puts it under the final name only on commit.
        QSaveFile file(m_fileName);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, 0)) != 22 || !file.commit()) {
            m_error = m_fileName + u": " + file.errorString();
            return false;
        }
    }
    return true;
}

QStringList ZipArchive::entryNames(const QString &fileName)
{
    QStringList names;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)));
    zip_discard(zip);
    return names;
}

QByteArray ZipArchive::readEntry(const QString &fileName, const QString &entryName)
{
    QByteArray bytes;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return bytes;
    zip_stat_t stat;
    if (zip_stat(zip, entryName.toUtf8().constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *file = zip_fopen(zip, entryName.toUtf8().constData(), 0)) {
            bytes.resize(qsizetype(stat.size));
            // A short or failed read drops everything, so the caller never gets part of an entry.
            // An entry of zero bytes gives the same empty result as a missing one.
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_discard(zip);
    return bytes;
}

ZipArchive::Extraction ZipArchive::extract(const QString &fileName, const QString &folder,
                                           const std::function<bool(const QString &)> &accept,
                                           qint64 maxBytes)
{
    Extraction result;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        result.error = fileName + u": " + zipError(code);
        return result;
    }
    // Runs on every return below; the handle must stay open until the last entry is copied.
    const auto closeZip = qScopeGuard([zip] { zip_discard(zip); });
    struct Entry
    {
        zip_uint64_t index;
        QString name;
        QString path;
        qint64 size;
    };
    // Filled by the first pass, which writes nothing. Folder entries are left out, since folders
    // are made as the files in them need them.
    QList<Entry> entries;
    // Compared as the file systems that ignore case would: two entries there would be one file.
    QSet<QString> paths;
    // Sums the announced sizes of the accepted entries: with maxBytes 100, entries of 60 and 40
    // pass and one more byte refuses the archive. copyEntry() then holds each entry to its
    // announced size, so the limit covers the real bytes too.
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
        const QString path = safeRelativePath(name);
        zip_stat_t stat;
        // Tested before `accept` is asked, so a bad entry refuses the archive even when the caller
        // would have skipped it.
        if (path.isEmpty() || isSymbolicLink(zip, zip_uint64_t(i)))
            result.error = QStringLiteral("Refused zip entry outside its folder: ") + name;
        else if (accept && !accept(name))
            continue;
        else if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            result.error = name + u": " + QString::fromLocal8Bit(zip_strerror(zip));
        else if ((total += qint64(stat.size)) > maxBytes || qint64(stat.size) < 0)
            result.error =
                QStringLiteral("Refused zip archive larger than %1 bytes: ").arg(maxBytes) + fileName;
        else if (path.endsWith(u'/'))
            continue;
        else if (paths.contains(path.toLower()))
            result.error =
                QStringLiteral("Refused zip archive with two entries named %1: ").arg(name) + fileName;
        else {
            paths.insert(path.toLower());
            entries.append({zip_uint64_t(i), name, path, qint64(stat.size)});
        }
        // The first refusal ends the scan; skipped entries have already moved on by `continue`.
        if (!result.error.isEmpty())
            return result;
    }

    // Everything is unpacked beside the target first and only moved in once every entry has read whole: a
    // damaged entry leaves nothing of the archive behind.
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Could not create the folder %1.").arg(folder);
        return result;
    }
    // Lies inside the target folder so the later renames stay on one file system. Its destructor
    // removes it with whatever is left in it, on failure as well as success.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!staging.isValid()) {
        result.error = staging.errorString();
        return result;
    }
    const QDir stagingDir(staging.path());
    for (const Entry &entry : std::as_const(entries)) {
        const QString path = stagingDir.filePath(entry.path);
        // The result is not checked here: without the folder, copyEntry() cannot open its file and
        // reports that.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString error = copyEntry(zip, entry.index, entry.size, path);
        if (!error.isEmpty()) {
            result.error = entry.name + u": " + error;
            return result;
        }
    }
    const QDir target(folder);
    // Starts only after every entry was copied whole. If a move fails, the files moved before it
    // stay and are listed in result.files, with ok still false.
    for (const Entry &entry : std::as_const(entries)) {
        const QString path = target.filePath(entry.path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !replaceFile(stagingDir.filePath(entry.path), path)) {
            result.error = QStringLiteral("Could not put %1 in place.").arg(path);
            return result;
        }
        result.files.append(path);
    }
    result.ok = true;
    return result;
}
