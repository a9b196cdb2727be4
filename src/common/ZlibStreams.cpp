#include "common/ZlibStreams.h"

#include "common/Compression.h"

#include <QString>
#include <algorithm>

namespace {

constexpr qsizetype ChunkSize = 256 * 1024;

[[noreturn]] void fail(const QString &message)
{
    throw CompressionError(message.toStdString());
}

QString limitText(qint64 limit)
{
    return QStringLiteral("Compressed data inflates to more than %1 bytes").arg(limit);
}

} // namespace

DeflatingWriter::DeflatingWriter(QIODevice &destination)
    : m_destination(destination)
    , m_output(ChunkSize, Qt::Uninitialized)
{
    if (deflateInit(&m_stream, 9) != Z_OK)
        fail(QStringLiteral("zlib cannot start compressing"));
    open(QIODevice::WriteOnly);
}

DeflatingWriter::~DeflatingWriter()
{
    deflateEnd(&m_stream);
}

// Runs deflate over the input zlib holds, writing every full output chunk on; false when the destination
// refused a chunk.
bool DeflatingWriter::deflateInput(int flush)
{
    int result = Z_OK;
    do {
        m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data());
        m_stream.avail_out = uInt(m_output.size());
        result = deflate(&m_stream, flush);
        const qint64 produced = m_output.size() - qint64(m_stream.avail_out);
        if (produced > 0 && m_destination.write(m_output.constData(), produced) != produced) {
            setErrorString(QStringLiteral("Cannot write compressed data: ") + m_destination.errorString());
            return false;
        }
    } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

qint64 DeflatingWriter::writeData(const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 piece = qMin<qint64>(size - done, ChunkSize);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + done));
        m_stream.avail_in = uInt(piece);
        if (!deflateInput(Z_NO_FLUSH))
            return -1;
        done += piece;
    }
    return size;
}

void DeflatingWriter::finish()
{
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    if (!deflateInput(Z_FINISH))
        fail(errorString());
}

InflatingReader::InflatingReader(QIODevice &source, qint64 limit)
    : m_source(source)
    , m_limit(limit)
{
    if (inflateInit(&m_stream) != Z_OK)
        fail(QStringLiteral("zlib cannot start inflating"));
    open(QIODevice::ReadOnly);
}

InflatingReader::~InflatingReader()
{
    inflateEnd(&m_stream);
}

qint64 InflatingReader::refuse(const QString &reason)
{
    m_failure = reason;
    setErrorString(reason);
    return -1;
}

qint64 InflatingReader::readData(char *data, qint64 maxSize)
{
    if (!m_failure.isEmpty())
        return -1;
    qint64 produced = 0;
    while (produced == 0 && !m_ended && maxSize > 0) {
        if (m_stream.avail_in == 0) {
            m_input = m_source.read(ChunkSize);
            if (m_input.isEmpty()) {
                if (!m_started) {
                    m_ended = true; // no bytes at all: an empty stream
                    break;
                }
                return refuse(QStringLiteral("Data is not a valid zlib stream: truncated"));
            }
            m_started = true;
            m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
            m_stream.avail_in = uInt(m_input.size());
        }
        // One byte of room past the limit tells a stream that goes over it from one that ends on it.
        const qint64 room = std::min({maxSize, m_limit - m_produced + 1, qint64(ChunkSize)});
        if (room <= 0)
            return refuse(limitText(m_limit));
        m_stream.next_out = reinterpret_cast<Bytef *>(data);
        m_stream.avail_out = uInt(room);
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        produced = room - qint64(m_stream.avail_out);
        m_produced += produced;
        if (m_produced > m_limit)
            return refuse(limitText(m_limit));
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (result != Z_OK && result != Z_BUF_ERROR)
            return refuse(QStringLiteral("Data is not a valid zlib stream: ") +
                          (m_stream.msg ? QString::fromLatin1(m_stream.msg) : QStringLiteral("corrupt")));
    }
    return produced;
}

void InflatingReader::finish()
{
    char rest[4096];
    while (read(rest, sizeof rest) > 0) {
    }
    if (!m_failure.isEmpty())
        fail(m_failure);
}
