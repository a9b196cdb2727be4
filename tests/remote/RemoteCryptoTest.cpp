/*
 * Checks the keyed hash, frame tag, stream cipher, constant-time comparisons and random helpers.
 * The hash is held to a published vector, and the tag and keystream are then rebuilt here from
 * that hash. A changed byte layout therefore shows up even if encryption and decryption changed
 * together and still fitted each other.
 */
#include "remote/RemoteCrypto.h"

#include "remote/RemoteProtocol.h"

#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Block `block` of the keystream is the HMAC of 13 bytes: the direction, the sequence number in 8
// bytes and the block number in 4, both big-endian. Sequence 7, block 1 gives the direction, then
// 00 00 00 00 00 00 00 07, then 00 00 00 01.
QByteArray keystreamBlock(const QByteArray &key, char dir, quint64 seq, quint32 block)
{
    QByteArray message(13, Qt::Uninitialized);
    message[0] = dir;
    // `qToBigEndian` writes as many bytes as its argument's type has, so the parameter types
    // quint64 and quint32 fix the offsets 1 and 9.
    qToBigEndian(seq, message.data() + 1);
    qToBigEndian(block, message.data() + 9);
    return HmacSha256(key, message);
}

// `stream` must be at least as long as `data`; what is left over is ignored.
QByteArray xored(const QByteArray &data, const QByteArray &stream)
{
    QByteArray out = data;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ stream[i]);
    return out;
}

} // namespace

TEST(RemoteCryptoTest, HmacMatchesTheStandardVectorAndHexIsUpperCase)
{
    // RFC 4231, test case 2.
    const QByteArray mac = HmacSha256("Jefe", "what do ya want for nothing?");
    EXPECT_EQ(mac.toHex(), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(HmacHex("Jefe", QStringLiteral("what do ya want for nothing?")),
              QString::fromLatin1(mac.toHex().toUpper()));
}

TEST(RemoteCryptoTest, FrameTagCoversDirectionSequenceAndPayload)
{
    const QByteArray key(32, '\x5a');
    // 258 is 0x0102, so its last two bytes differ and a wrong byte order would change the tag.
    QByteArray message =
        QByteArray(1, RemoteProtocol::ClientDir) + QByteArray::fromHex("0000000000000102") + "{}";
    EXPECT_EQ(FrameTag(key, RemoteProtocol::ClientDir, 258, "{}"), HmacSha256(key, message));
    EXPECT_NE(FrameTag(key, RemoteProtocol::ServerDir, 258, "{}"),
              FrameTag(key, RemoteProtocol::ClientDir, 258, "{}"));
    EXPECT_NE(FrameTag(key, RemoteProtocol::ClientDir, 259, "{}"),
              FrameTag(key, RemoteProtocol::ClientDir, 258, "{}"));
}

TEST(RemoteCryptoTest, StreamCryptUsesOneBlockPerThirtyTwoBytes)
{
    const QByteArray key = HmacSha256("key", "enc");
    const char dir = RemoteProtocol::ServerDir;
    const quint64 seq = 7;
    const QByteArray stream = keystreamBlock(key, dir, seq, 0) + keystreamBlock(key, dir, seq, 1);
    // One byte more than a block, so the last byte is combined with the first byte of block 1.
    QByteArray data(33, Qt::Uninitialized);
    // The values wrap at 256, for example 7 * 37 = 259 becomes 3, which gives varied bytes.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 37);

    EXPECT_EQ(StreamCrypt(key, dir, seq, data.left(32)), xored(data.left(32), stream));
    const QByteArray longer = StreamCrypt(key, dir, seq, data);
    EXPECT_EQ(longer, xored(data, stream));
    // XOR with the same stream undoes itself, so one function both encrypts and decrypts.
    EXPECT_EQ(StreamCrypt(key, dir, seq, longer), data);
    EXPECT_NE(StreamCrypt(key, dir, seq + 1, data), longer);
    EXPECT_TRUE(StreamCrypt(key, dir, seq, {}).isEmpty());
}

TEST(RemoteCryptoTest, ConstTimeComparisonsSeeEveryDifference)
{
    struct Case
    {
        QByteArray a, b;
        // The cases differ in the last character, in the first, or in length with either side the
        // longer one.
        bool same;
    } const cases[] = {
        {"", "", true},
        {"ABCDEF", "ABCDEF", true},
        {"ABCDEF", "ABCDEf", false},
        {"ABCDEF", "xBCDEF", false},
        {"ABCDEF", "ABCDE", false},
        {"ABCDE", "ABCDEF", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SameBytesConstTime(c.a, c.b), c.same) << c.a.constData() << " / " << c.b.constData();
        EXPECT_EQ(SameTextConstTime(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same);
    }
    EXPECT_TRUE(SameTextConstTime(QStringLiteral("é"), QStringLiteral("é")));
    EXPECT_FALSE(SameTextConstTime(QStringLiteral("é"), QStringLiteral("e")));
}

TEST(RemoteCryptoTest, RandomHexIsFreshUpperCaseHex)
{
    const QString first = RandomHex(RemoteProtocol::NonceBytes);
    const QString second = RandomHex(RemoteProtocol::NonceBytes);
    const QRegularExpression nonce(QStringLiteral("^[0-9A-F]{32}$"));
    EXPECT_TRUE(nonce.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(nonce.match(second).hasMatch());
    EXPECT_NE(first, second);

    // The array's size says how much to fill, so an empty one must stay empty.
    QByteArray empty;
    FillRandom(empty);
    EXPECT_TRUE(empty.isEmpty());
}
