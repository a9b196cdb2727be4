#pragma once

#include <QByteArray>
#include <QIODevice>
#include <stdexcept>

// zlib streams (RFC 1950) at compression level 9, as session snapshots and the relay's session transfer
// carry them. qCompress is not this format: it puts a length of its own in front.

class CompressionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Inflation stops with an error past this many bytes, since the data may come from a network peer.
qint64 inflateLimit();
void setInflateLimit(qint64 bytes);
inline constexpr qint64 DefaultInflateLimit = qint64(1) << 30;

QByteArray zlibCompress(const QByteArray &data);
// Throws CompressionError for data that is not one whole zlib stream or inflates past the limit.
// Empty input gives empty output.
QByteArray zlibInflate(const QByteArray &data, qint64 limit = inflateLimit());

// Compresses all of Source, from its first byte whatever its position, and writes the stream to
// Destination at its current position; Source ends at its end.
void CompressStream(QIODevice &source, QIODevice &destination);
// Inflates Source from its current position to its end into Destination at its current position, then
// puts Destination's position back to 0.
void DecompressStream(QIODevice &source, QIODevice &destination);
