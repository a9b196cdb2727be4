#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;

// A new zip archive in the standard format, entries deflated at the highest level. Nothing is written
// until close(), which replaces any file of the archive's name; an archive destroyed unclosed leaves no file.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &fileName);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Adds the file at `path` under `entryName`; the file is read when the archive is closed.
    bool addFile(const QString &path, const QString &entryName);
    bool close();
    QString errorString() const { return m_error; }

    // The entry names of an archive on disk; empty when it cannot be read.
    static QStringList entryNames(const QString &fileName);
    // One entry's bytes; empty when it is missing or cannot be read.
    static QByteArray readEntry(const QString &fileName, const QString &entryName);

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};
