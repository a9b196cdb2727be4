#include "common/ZlibStreams.h"

#include "common/Compression.h"

#include <QString>
#include <algorithm>
#include <thread>
#include <utility>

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

// Input per block: enough that a block's dictionary and flush marker cost nothing against it, few enough
// that blocks in flight on every core stay a few megabytes.
constexpr qsizetype BlockSize = 1024 * 1024;
constexpr qsizetype DictionarySize = 32 * 1024; // deflate's window

// One block as raw deflate data at level 9, primed with the input before it; every block but the last ends
// with a sync flush (an empty stored block), which leaves it on a byte boundary where the next one starts.
QByteArray deflateBlock(const QByteArray &input, const QByteArray &dictionary, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(QStringLiteral("zlib cannot start compressing"));
    if (!dictionary.isEmpty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                             uInt(dictionary.size())) != Z_OK) {
        deflateEnd(&stream);
        fail(QStringLiteral("zlib cannot take the dictionary"));
    }
    // Room for the bound, the flush marker and the end of the stream: one call does the whole block.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool whole =
        last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    output.truncate(output.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    if (!whole)
        fail(QStringLiteral("zlib could not compress a block"));
    return output;
}

} // namespace

DeflatingWriter::DeflatingWriter(QIODevice &destination)
    : m_destination(destination)
    , m_threads(std::max(1u, std::thread::hardware_concurrency()))
    , m_check(adler32(0, nullptr, 0))
{
    open(QIODevice::WriteOnly);
}

bool DeflatingWriter::writeOut(const QByteArray &bytes)
{
    if (m_destination.write(bytes) == bytes.size())
        return true;
    setErrorString(QStringLiteral("Cannot write compressed data: ") + m_destination.errorString());
    return false;
}

void DeflatingWriter::startBlock(bool last)
{
    QByteArray input = std::exchange(m_block, {});
    m_block.reserve(BlockSize);
    if (!input.isEmpty())
        m_check = adler32(m_check, reinterpret_cast<const Bytef *>(input.constData()), uInt(input.size()));
    QByteArray dictionary = m_dictionary;
    if (input.size() >= DictionarySize)
        m_dictionary = input.right(DictionarySize);
    else
        m_dictionary = QByteArray(m_dictionary + input).right(DictionarySize);
    m_compressing.push_back(std::async(std::launch::async, [input = std::move(input),
                                                            dictionary = std::move(dictionary), last] {
        return deflateBlock(input, dictionary, last);
    }));
}

bool DeflatingWriter::writeOldestBlock()
{
    std::future<QByteArray> oldest = std::move(m_compressing.front());
    m_compressing.pop_front();
    const QByteArray block = oldest.get();
    // The zlib header: deflate with a 32 KiB window, level 9 (FLEVEL 3), its check bits.
    if (!std::exchange(m_headerWritten, true) && !writeOut(QByteArray("\x78\xDA", 2)))
        return false;
    return writeOut(block);
}

qint64 DeflatingWriter::writeData(const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 piece = qMin<qint64>(size - done, BlockSize - m_block.size());
        m_block.append(data + done, piece);
        done += piece;
        if (m_block.size() < BlockSize)
            continue;
        startBlock(false);
        if (m_compressing.size() > m_threads && !writeOldestBlock())
            return -1;
    }
    return size;
}

void DeflatingWriter::finish()
{
    startBlock(true);
    while (!m_compressing.empty()) {
        if (!writeOldestBlock())
            fail(errorString());
    }
    const char bytes[] = {char(m_check >> 24), char(m_check >> 16), char(m_check >> 8), char(m_check)};
    const QByteArray check(bytes, sizeof bytes);
    if (!writeOut(check))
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
