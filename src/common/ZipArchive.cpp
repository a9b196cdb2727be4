#include "common/ZipArchive.h"

#include <QFile>
#include <zip.h>

namespace {

QString zipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipArchive::ZipArchive(const QString &fileName)
{
    int code = 0;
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
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1);
    if (!source) {
        m_error = path + u": " + QString::fromLocal8Bit(zip_strerror(m_zip));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(m_zip, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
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
    if (zip_close(m_zip) != 0) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    m_zip = nullptr;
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
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_discard(zip);
    return bytes;
}
