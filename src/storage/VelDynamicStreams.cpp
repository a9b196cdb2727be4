/*
 * Moves bytes between the serializer and a device in large pieces. The writer gathers small writes
 * and hands them over in flush(), which must be called at the end because destruction does not do
 * it. The reader copies from a peeked window and moves the device only in finish(), so that call
 * must end every read.
 */
#include "storage/VelDynamicStreams.h"

#include "storage/VelDynamicErrors.h"

#include <QBuffer>

namespace veldynamic {

StreamWriter::StreamWriter(QIODevice &device)
    : m_device(device)
    , m_buffer(new char[BufferSize])
{
}

void StreamWriter::flush()
{
    if (m_used == 0)
        return;
    writeThrough(m_buffer.get(), m_used);
    m_used = 0;
}

// A short write is an error too, not only a failed one.
void StreamWriter::writeThrough(const void *data, qint64 size)
{
    if (m_device.write(static_cast<const char *>(data), size) != size)
        throw EStreamError("Stream write error");
}

StreamReader::StreamReader(QIODevice &device)
    : m_device(device)
    , m_size(device.isSequential() ? -1 : device.size())
{
}

qint64 StreamReader::remaining() const
{
    if (m_size < 0)
        return -1;
    // Peeking leaves the device position alone, so the used part of the window is subtracted: size
    // 100, position 20 and 5 bytes used leave 75.
    return m_size - m_device.pos() - m_pos;
}

void StreamReader::readSlow(char *data, qint64 size)
{
    while (size > 0) {
        const qint64 available = m_window.size() - m_pos;
        if (available > 0) {
            const qint64 n = std::min(available, size);
            std::memcpy(data, m_window.constData() + m_pos, std::size_t(n));
            data += n;
            size -= n;
            m_pos += n;
            continue;
        }
        // The used window must be skipped first, or the next peek would return the same bytes
        // again.
        finish();
        // At least 64 KiB, and at most 16 MiB however large the request; the loop fetches the
        // rest.
        m_window = m_device.peek(std::max<qint64>(PeekSize, std::min<qint64>(size, 1 << 24)));
        if (m_window.isEmpty())
            throw EStreamError("Stream read error");
    }
}

void StreamReader::finish()
{
    if (m_pos > 0 && m_device.skip(m_pos) != m_pos)
        throw EStreamError("Stream read error");
    m_window.clear();
    m_pos = 0;
}

void preAllocate(QIODevice &stream, qint64 size)
{
    // Only a memory buffer gains from reserving; other devices are left as they are.
    if (auto *buffer = qobject_cast<QBuffer *>(&stream)) {
        const qint64 needed = stream.pos() + size;
        if (buffer->buffer().capacity() < needed)
            buffer->buffer().reserve(needed);
    }
}

} // namespace veldynamic
