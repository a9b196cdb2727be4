/*
 * Compresses and inflates zlib data, either whole in memory or in chunks between two devices.
 * Apart from zlibCompress, which calls zlib directly, the work runs through the reader and writer
 * of ZlibStreams, with finish called after the last chunk. Failures found here are thrown as
 * CompressionError, and a destination device keeps whatever was written before the failure.
 */
#include "common/Compression.h"

#include "common/ZlibStreams.h"

#include <QBuffer>
#include <QString>
#include <atomic>
#include <zlib.h>

namespace {

std::atomic<qint64> &limitStore()
{
    // Static inside the function, so the limit exists before its first use, even from another
    // file's static initialisation; atomic, so threads may read and set it at the same time.
    static std::atomic<qint64> limit{DefaultInflateLimit};
    return limit;
}

[[noreturn]] void fail(const QString &message)
{
    throw CompressionError(message.toStdString());
}

void writeAll(QIODevice &device, const QByteArray &data)
{
    // A short write counts as a failure too, as the rest of the chunk would be lost.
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
    // size goes in as the worst-case capacity and comes back as the length used, which the
    // truncation below relies on.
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
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    InflatingReader stream(source, limit);
    const QByteArray output = stream.readAll();
    stream.finish();
    return output;
}

void CompressStream(QIODevice &source, QIODevice &destination)
{
    if (!source.seek(0))
        fail(QStringLiteral("Cannot read the data to compress"));
    DeflatingWriter stream(destination);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(256 * 1024);
        // No data although the source is not at its end means a failed read; carrying on would
        // loop for ever.
        if (chunk.isEmpty())
            fail(QStringLiteral("Cannot read the data to compress: ") + source.errorString());
        if (stream.write(chunk) != chunk.size())
            fail(stream.errorString());
    }
    stream.finish();
}

void DecompressStream(QIODevice &source, QIODevice &destination)
{
    InflatingReader stream(source, inflateLimit());
    while (true) {
        const QByteArray chunk = stream.read(256 * 1024);
        // An empty chunk ends the loop both at the end of the data and after a failed read, so it
        // proves nothing by itself.
        if (chunk.isEmpty())
            break;
        writeAll(destination, chunk);
    }
    stream.finish();
    destination.seek(0);
}
