#pragma once

#include <QIODevice>
#include <deque>
#include <future>
#include <zlib.h>

// Devices that compress or inflate a zlib stream (level 9, as Compression.h) a chunk at a time, so a
// session of a whole day goes to and comes from its file without the whole of it in memory twice.

// Compresses what is written to it into Destination at its current position. A write the destination
// refuses fails the write (with the destination's reason as the error string). Opened write-only.
//
// The stream is compressed a block at a time on as many threads as the machine has cores, each block at
// level 9 with the block before it as its dictionary and ending on a byte boundary, so the blocks join into
// one zlib stream: the level-9 compression of a day-long session takes seconds instead of minutes, while
// matches reach back across blocks as they would in one pass.
class DeflatingWriter : public QIODevice
{
public:
    explicit DeflatingWriter(QIODevice &destination);

    bool isSequential() const override { return true; }
    // Writes the end of the stream; throws CompressionError when zlib fails or the destination refuses it.
    void finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Hands the block gathered so far to a thread; the last block ends the stream.
    void startBlock(bool last);
    // Writes the oldest block started, once compressed; false when the destination refused it.
    bool writeOldestBlock();
    bool writeOut(const QByteArray &bytes);

    QIODevice &m_destination;
    QByteArray m_block;      // input not yet handed to a thread
    QByteArray m_dictionary; // the last 32 KiB of the input handed over
    std::deque<std::future<QByteArray>> m_compressing;
    std::size_t m_threads = 1;
    uLong m_check = 0; // Adler-32 of the input handed over
    bool m_headerWritten = false;
};

// Inflates Source from its current position as it is read. A stream that is not zlib, ends early or
// inflates past Limit makes a read fail; failure() then says why. An empty source is an empty stream.
// Opened read-only.
class InflatingReader : public QIODevice
{
public:
    // Throws CompressionError when zlib cannot start.
    explicit InflatingReader(QIODevice &source, qint64 limit);
    ~InflatingReader() override;

    bool isSequential() const override { return true; }
    // Empty while the stream is sound so far.
    QString failure() const { return m_failure; }
    // Reads what is left of the stream, its check value included; throws CompressionError unless it
    // ended whole. What it reads past the caller's position is dropped.
    void finish();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 refuse(const QString &reason);

    QIODevice &m_source;
    z_stream m_stream{};
    QByteArray m_input;
    qint64 m_limit;
    qint64 m_produced = 0;
    bool m_started = false;
    bool m_ended = false;
    QString m_failure;
};
