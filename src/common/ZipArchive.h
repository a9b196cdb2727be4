#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

typedef struct zip zip_t;

// A new zip archive in the standard format, entries deflated at the highest level. Nothing is written
// until close(), which replaces any file of the archive's name (with an empty archive when nothing was added);
// an archive destroyed unclosed leaves no file.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &fileName);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Adds the file at `path` under `entryName`; the file is read when the archive is closed.
    bool addFile(const QString &path, const QString &entryName);
    // Adds `bytes` under `entryName`.
    bool addData(const QByteArray &bytes, const QString &entryName);
    bool close();
    QString errorString() const { return m_error; }

    // The entry names of an archive on disk; empty when it cannot be read.
    static QStringList entryNames(const QString &fileName);
    // One entry's bytes; empty when it is missing or cannot be read.
    static QByteArray readEntry(const QString &fileName, const QString &entryName);

    // What an extraction wrote, or why it wrote nothing.
    struct Extraction
    {
        bool ok = false;
        QStringList files; // the paths written, in entry order
        QString error;
    };
    static constexpr qint64 MaxExtractedBytes = qint64(1) << 30;
    // Extracts the entries `accept` takes (all when none is given) into `folder`, replacing files of the
    // same name. An archive is refused whole, before anything is written, when any of its entries would
    // land outside the folder (an absolute path, a drive letter, a ".." step) or is a symbolic link, two
    // entries taken name one file, or the entries taken add up to more than `maxBytes`. An entry that does
    // not read whole (a wrong checksum, fewer or more bytes than it announces) fails the extraction with
    // its reason, and nothing of the archive is written.
    static Extraction extract(const QString &fileName, const QString &folder,
                              const std::function<bool(const QString &entryName)> &accept = {},
                              qint64 maxBytes = MaxExtractedBytes);

private:
    QString m_fileName;
    zip_t *m_zip = nullptr;
    QString m_error;
    QList<QByteArray> m_data; // the bytes of addData, kept until the archive is written
};
