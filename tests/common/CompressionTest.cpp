/*
 * Checks zlib compression by round trips and by having zlib read the result and compress the same
 * data for comparison. CompressStream takes the whole source and writes at the destination's
 * position; DecompressStream reads from the source's position onwards and leaves the destination
 * rewound to 0. Bad input, a passed limit and a refused write all surface as CompressionError.
 */
#include "common/Compression.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

TEST(Compression, StreamsRoundTripAsOneLevel9ZlibStream)
{
    QByteArray snapshot;
    for (int i = 0; i < 5000; ++i)
        snapshot +=
            QByteArray::number(i) + "\xA6" + QByteArray::number(QRandomGenerator::global()->generate());
    QBuffer source(&snapshot);
    source.open(QIODevice::ReadOnly);
    source.seek(100); // the whole source is compressed whatever its position

    QByteArray file("HEAD");
    QBuffer destination(&file);
    destination.open(QIODevice::ReadWrite);
    // The stream has to start here, behind the four bytes already present, and leave them as they
    // are.
    destination.seek(4);
    CompressStream(source, destination);
    EXPECT_TRUE(source.atEnd());
    EXPECT_EQ(file.left(4), QByteArray("HEAD"));
    EXPECT_EQ(quint8(file.at(4)), 0x78); // zlib header, deflate
    // The top two bits of this byte give the level: 0xDA is 11011010 in binary, and 11 is the
    // highest.
    EXPECT_EQ(quint8(file.at(5)), 0xDA); // maximum compression

    // zlib's own one-call inflate reads it, so no private framing crept in.
    QByteArray check(snapshot.size(), Qt::Uninitialized);
    // uncompress reads this as the room available and overwrites it with the size produced.
    uLongf checkSize = uLongf(check.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(check.data()), &checkSize,
                         reinterpret_cast<const Bytef *>(file.constData() + 4), uLong(file.size() - 4)),
              Z_OK);
    EXPECT_EQ(check, snapshot);

    QBuffer packed(&file);
    packed.open(QIODevice::ReadOnly);
    packed.seek(4);
    QByteArray restoredBytes("x");
    QBuffer restored(&restoredBytes);
    restored.open(QIODevice::ReadWrite);
    // Output goes in after the existing "x", yet the position ends at 0, so a reader starts with
    // that "x" and not with the restored data.
    restored.seek(1);
    DecompressStream(packed, restored);
    EXPECT_EQ(restored.pos(), 0);
    EXPECT_EQ(restoredBytes, "x" + snapshot);
}

// A stream of several blocks, each compressed on a thread of its own: still one level-9 zlib stream that
// zlib reads in one call, and as small as zlib makes it in one pass, since each block reaches back into the
// one before it for its matches.
TEST(Compression, StreamOfManyBlocksIsOneStreamAsSmallAsOnePass)
{
    // Random bytes hardly compress by themselves, so nearly all the saving must come from matching
    // the previous lap, which lies about 4 KiB back and well inside deflate's 32 KiB window. A
    // block that began without its predecessor's data would have to store a lap anew.
    QByteArray lap;
    for (int i = 0; i < 4096; ++i)
        lap += char(QRandomGenerator::global()->bounded(256));
    QByteArray session;
    for (int i = 0; session.size() < 5 * 1024 * 1024 + 123; ++i)
        session += QByteArray::number(i) + lap; // repeats straddle every block boundary
    QBuffer source(&session);
    source.open(QIODevice::ReadOnly);
    QByteArray file;
    QBuffer destination(&file);
    destination.open(QIODevice::WriteOnly);
    CompressStream(source, destination);
    EXPECT_EQ(quint8(file.at(0)), 0x78);
    EXPECT_EQ(quint8(file.at(1)), 0xDA);

    QByteArray check(session.size(), Qt::Uninitialized);
    uLongf checkSize = uLongf(check.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(check.data()), &checkSize,
                         reinterpret_cast<const Bytef *>(file.constData()), uLong(file.size())),
              Z_OK);
    EXPECT_EQ(check, session);
    EXPECT_EQ(zlibInflate(file), session);

    // compressBound gives the worst-case size, so compress2 cannot run out of room.
    QByteArray onePass(qsizetype(compressBound(uLong(session.size()))), Qt::Uninitialized);
    uLongf onePassSize = uLongf(onePass.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(onePass.data()), &onePassSize,
                        reinterpret_cast<const Bytef *>(session.constData()), uLong(session.size()), 9),
              Z_OK);
    // One percent plus 64 bytes is the allowance for joining the blocks.
    EXPECT_LT(double(file.size()), double(onePassSize) * 1.01 + 64);
}

TEST(Compression, EmptyStreams)
{
    QByteArray nothing;
    QBuffer source(&nothing);
    source.open(QIODevice::ReadOnly);
    QByteArray packedBytes;
    QBuffer packed(&packedBytes);
    packed.open(QIODevice::ReadWrite);
    // An empty source still produces a complete stream, which inflates to nothing.
    CompressStream(source, packed);
    EXPECT_FALSE(packedBytes.isEmpty());
    EXPECT_TRUE(zlibInflate(packedBytes).isEmpty());

    // With the position at the end, DecompressStream finds no bytes at all. That counts as empty
    // output, unlike a stream that breaks off midway, which throws.
    packed.seek(packedBytes.size());
    QByteArray outBytes;
    QBuffer out(&outBytes);
    out.open(QIODevice::ReadWrite);
    DecompressStream(packed, out); // nothing left in the source
    EXPECT_TRUE(outBytes.isEmpty());
    EXPECT_EQ(out.pos(), 0);
}

TEST(Compression, CorruptTruncatedAndOversizedStreamsFailClearly)
{
    const QByteArray data(100000, 'a');
    const QByteArray packed = zlibCompress(data);

    EXPECT_THROW(zlibInflate("not zlib data at all"), CompressionError);
    // Six bytes take away the four-byte checksum and the last two bytes of deflate data.
    EXPECT_THROW(zlibInflate(packed.left(packed.size() - 6)), CompressionError);
    QByteArray flipped = packed;
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x55); // Adler-32 no longer matches
    EXPECT_THROW(zlibInflate(flipped), CompressionError);

    // The limit is inclusive: 100000 bytes pass a limit of 100000 and fail one of 99999.
    EXPECT_EQ(zlibInflate(packed, data.size()), data);
    try {
        zlibInflate(packed, data.size() - 1);
        FAIL() << "no error past the limit";
    } catch (const CompressionError &error) {
        EXPECT_STREQ(error.what(), "Compressed data inflates to more than 99999 bytes");
    }

    // This limit applies to calls that pass none of their own. It outlasts the test, so it must be
    // put back; EXPECT_THROW, unlike ASSERT_THROW, carries on to the reset even when it fails.
    setInflateLimit(1000);
    EXPECT_THROW(zlibInflate(packed), CompressionError);
    setInflateLimit(DefaultInflateLimit);
    EXPECT_EQ(zlibInflate(packed), data);
}

TEST(Compression, ADestinationThatRefusesWritesFailsTheCompression)
{
    QByteArray data(300000, 'b');
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    QByteArray full;
    QBuffer destination(&full);
    // QBuffer reports the refused write through its return value alone, so the compression has to
    // check it and throw.
    destination.open(QIODevice::ReadOnly); // takes no writes
    EXPECT_THROW(CompressStream(source, destination), CompressionError);
}
