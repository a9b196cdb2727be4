#pragma once

#include <QByteArray>
#include <QIODevice>
#include <cstring>
#include <memory>

// The record serializer's way to and from a device: writes gathered into a buffer, reads taken from a
// window peeked ahead.

namespace veldynamic {

// Buffers writes so a record costs a few device calls, not one per field.
class StreamWriter
{
public:
    explicit StreamWriter(QIODevice &device);
    void write(const void *data, qint64 size)
    {
        if (m_used + size > BufferSize)
            flush();
        if (size > BufferSize) {
            writeThrough(data, size);
            return;
        }
        std::memcpy(m_buffer.get() + m_used, data, std::size_t(size));
        m_used += size;
    }
    void writeZeros(qint64 size)
    {
        static constexpr char zeros[8] = {};
        write(zeros, size);
    }
    void writeCount(quint64 value, int bytes) { write(&value, bytes); } // little-endian host
    void flush();

private:
    static constexpr qint64 BufferSize = 1 << 16;
    void writeThrough(const void *data, qint64 size);

    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
};

// Reads through a window peeked from the device and consumes only what was used, so the device stands
// right after the value when reading ends.
class StreamReader
{
public:
    // Bytes peeked at a time, and the step a text of unknown length grows by.
    static constexpr qint64 PeekSize = 1 << 16;

    explicit StreamReader(QIODevice &device);
    void read(void *data, qint64 size)
    {
        if (m_pos + size <= m_window.size()) {
            std::memcpy(data, m_window.constData() + m_pos, std::size_t(size));
            m_pos += size;
        } else {
            readSlow(static_cast<char *>(data), size);
        }
    }
    quint64 readCount(int bytes)
    {
        quint64 value = 0;
        read(&value, bytes);
        return value;
    }
    // Bytes left in the device, or -1 when the device cannot tell.
    qint64 remaining() const;
    void finish();

private:
    void readSlow(char *data, qint64 size);

    QIODevice &m_device;
    // The device's size when reading began, or -1 when it cannot tell: asking a file each time costs a
    // system call per text read.
    qint64 m_size = -1;
    QByteArray m_window;
    qint64 m_pos = 0;
};

void preAllocate(QIODevice &stream, qint64 size);

} // namespace veldynamic
