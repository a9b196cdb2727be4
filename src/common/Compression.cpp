#include "common/Compression.h"

#include <QString>
#include <atomic>
#include <zlib.h>

namespace {

std::atomic<qint64> &limitStore()
{
    static std::atomic<qint64> limit{DefaultInflateLimit};
    return limit;
}

[[noreturn]] void fail(const QString &message)
{
    throw CompressionError(message.toStdString());
}

void writeAll(QIODevice &device, const QByteArray &data)
{
    if (device.write(data) != data.size())
        fail(QStringLiteral("Cannot write compressed data: ") + device.errorString());
}

} // namespace

qint64 inflateLimit()
{
    return limitStore().load();
}

void setInflateLimit(qint64 bytes)
{
    limitStore().store(bytes);
}

QByteArray zlibCompress(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray compressed(qsizetype(size), Qt::Uninitialized);
    const int result = compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
                                 reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    if (result != Z_OK)
        fail(QStringLiteral("zlib compression failed (%1)").arg(result));
    compressed.truncate(qsizetype(size));
    return compressed;
}

QByteArray zlibInflate(const QByteArray &data, qint64 limit)
{
    if (data.isEmpty())
        return QByteArray();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        fail(QStringLiteral("zlib cannot start inflating"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());

    QByteArray output;
    int result = Z_OK;
    constexpr qint64 chunk = 256 * 1024;
    while (result != Z_STREAM_END) {
        const qint64 room = qMin(chunk, limit - qint64(output.size()) + 1);
        if (room <= 0 || output.size() > limit) {
            inflateEnd(&stream);
            fail(QStringLiteral("Compressed data inflates to more than %1 bytes").arg(limit));
        }
        const qsizetype used = output.size();
        output.resize(used + room);
        stream.next_out = reinterpret_cast<Bytef *>(output.data() + used);
        stream.avail_out = uInt(room);
        result = inflate(&stream, Z_NO_FLUSH);
        output.resize(used + room - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            result = Z_DATA_ERROR; // the stream ends before its end
        if (result != Z_OK && result != Z_STREAM_END) {
            const QString reason = stream.msg ? QString::fromLatin1(stream.msg) : QStringLiteral("truncated");
            inflateEnd(&stream);
            fail(QStringLiteral("Data is not a valid zlib stream: ") + reason);
        }
    }
    inflateEnd(&stream);
    if (output.size() > limit)
        fail(QStringLiteral("Compressed data inflates to more than %1 bytes").arg(limit));
    return output;
}

void CompressStream(QIODevice &source, QIODevice &destination)
{
    if (!source.seek(0))
        fail(QStringLiteral("Cannot read the data to compress"));
    writeAll(destination, zlibCompress(source.readAll()));
}

void DecompressStream(QIODevice &source, QIODevice &destination)
{
    writeAll(destination, zlibInflate(source.readAll()));
    destination.seek(0);
}
