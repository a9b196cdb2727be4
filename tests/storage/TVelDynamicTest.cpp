/*
 * Checks a binary encoding of records, texts and dynamic arrays: its exact bytes, sizes, round
 * trips and refusals. A block is four header bytes (stream version, option flags, a little-endian
 * caller version) followed by the value, in which lengths and counts stand before their data. The
 * tests go mainly through writeBlock and readBlock, which put a value into a byte array and take
 * it back; the reader is told the version but learns the options from the header. A refused header
 * returns false while damaged data throws, and both must leave the target value as it was.
 */
#include "storage/TVelDynamic.h"

#include "session/FlagRecords.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"
#include "storage/SampleSession.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

template <class T>
QByteArray writeBlock(const T &value, TVelDynamicOptions options = SnapshotOptions, quint16 version = 1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TVelDynamic::WriteTo(buffer, value, version, options, true);
    return bytes;
}

// Decodes one block from the start of the bytes. endPos is filled only after ReadFrom returns, so
// it shows how far the block reached and stays unset when the read throws.
template <class T>
bool readBlock(const QByteArray &bytes, T &value, quint16 version = 1, qint64 *endPos = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool accepted = TVelDynamic::ReadFrom(buffer, value, version);
    if (endPos)
        *endPos = buffer.pos();
    return accepted;
}

// Keeps the text before the first # of each line, drops the whitespace and decodes the rest, so
// "01 00 # x" gives the two bytes 01 00. A file that cannot be opened gives an empty array, which
// the caller has to check for.
QByteArray fixtureHex(const QString &name)
{
    QFile file(QStringLiteral(TT_TEST_DATA_DIR "/storage/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString hex;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        hex += line.section(u'#', 0, 0);
    hex.remove(QRegularExpression(QStringLiteral("\\s")));
    return QByteArray::fromHex(hex.toLatin1());
}

// The values make encoding slips visible: the eight bytes of TOD all differ, so a swapped byte
// order shows, ElapsedTime and Duration are negative, and Leader holds a character outside ASCII.
TFlagInfo sampleFlag()
{
    TFlagInfo f;
    f.IDX = 1;
    f.TrackStatus = QStringLiteral("G");
    f.TOD = 0x0102030405060708;
    f.ElapsedTime = -1;
    f.Leader = QStringLiteral("7é");
    f.LeaderLap = 12;
    f.GreenTime = 10000;
    f.GreenLaps = 3;
    f.NumYellows = 1;
    f.LeadChanges = 2;
    f.AverageSpeed = 1.5;
    f.Duration = -10.0;
    return f;
}

} // namespace

// Checks both directions against fixed bytes. A format change made alike in writer and reader
// would still pass a round trip, but it fails here.
TEST(TVelDynamic, FlagRecordMatchesTheGoldenBytes)
{
    const QByteArray expected = fixtureHex(QStringLiteral("FlagInfo.hex"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(writeBlock(sampleFlag()).toHex(' '), expected.toHex(' '));
    TFlagInfo read;
    ASSERT_TRUE(readBlock(expected, read));
    EXPECT_TRUE(TVelDynamic::Compare(read, sampleFlag()));
}

// Byte 0 is 02, or 01 with vdoCPUArchCompatibility. Byte 1 collects the option flags over a set
// bit 0: the code page option adds 08 and the architecture option 10, so both together give 01 +
// 08 + 10 = 19 hex.
TEST(TVelDynamic, HeaderBytesFollowTheOptions)
{
    struct Case
    {
        TVelDynamicOptions options;
        QByteArray header;
    };
    for (const Case &c :
         {Case{vdoAnsiStringCodePage, QByteArray::fromHex("02090100")},
          Case{{}, QByteArray::fromHex("02010100")},
          Case{vdoAnsiStringCodePage | vdoCPUArchCompatibility, QByteArray::fromHex("01190100")},
          Case{vdoUTF16ToUTF8 | vdoLimitToWordSize, QByteArray::fromHex("02070100")}})
        EXPECT_EQ(writeBlock(QString(), c.options).left(4).toHex(), c.header.toHex());
    // The caller's version fills bytes 2 and 3, low byte first: 0x1234 is stored as 34 12.
    EXPECT_EQ(writeBlock(QString(), {}, 0x1234).left(4).toHex(), "02013412");
}

TEST(TVelDynamic, EncodedSizesOfEmptyAndPlainValues)
{
    EXPECT_EQ(TVelDynamic::GetSizeNH(TLapRange{}, {}), 8); // no managed fields: the packed bytes
    // The packed record is 16 bytes, 8 of them the text's slot. An empty text is encoded as a
    // 4-byte length instead, which leaves 12.
    EXPECT_EQ(TVelDynamic::GetSizeNH(TScoreboard{}, {}), 16 - 8 + 4);
    // An array count takes 8 bytes by default, 4 with the architecture option, and 2 once the word
    // limit is added.
    EXPECT_EQ(TVelDynamic::GetSizeNH(TArrayOfScoreboard{}, {}), 8);
    EXPECT_EQ(TVelDynamic::GetSizeNH(TArrayOfScoreboard{}, vdoCPUArchCompatibility), 4);
    EXPECT_EQ(TVelDynamic::GetSizeNH(TArrayOfScoreboard{}, vdoCPUArchCompatibility | vdoLimitToWordSize), 2);
    EXPECT_EQ(TVelDynamic::GetSizeNH(QString(), {}), 4);
    EXPECT_EQ(TVelDynamic::GetSize(QString(), {}), 8);
    // A record's encoding: its size less 8 per text, plus the texts' encodings.
    EXPECT_EQ(TVelDynamic::GetSizeNH(TFlagInfo{}, {}), 88 - 3 * 8 + 3 * 4);
    EXPECT_EQ(TVelDynamic::GetSizeNH(ArrayOfFlagInfo{}, {}), 8);
    // With filled texts the computed size must still equal the number of bytes really written.
    const ArrayOfFlagInfo flags{sampleFlag(), sampleFlag()};
    EXPECT_EQ(TVelDynamic::GetSize(flags, SnapshotOptions), writeBlock(flags).size());
}

TEST(TVelDynamic, PopulatedCompetitorRoundTripsByteIdentical)
{
    TCompetitorInfo c = sampleCompetitor(7, 6, 4, 3);
    // This text survives because these cases store UTF-16 units as they are; the UTF-8 option
    // would refuse it.
    c.FirstName = QStringLiteral("Zoë ") + QChar(0xD800) + QStringLiteral(" end"); // unpaired surrogate
    c.Rookie.raw = 2; // a Boolean byte other than 1
    // The object is not stored: it is null after reading, and Compare still reports equality
    // because it passes over object references.
    c.LapList[1].Telemetry = std::make_shared<TTelemetryList>();

    struct Case
    {
        TVelDynamicOptions options;
    };
    for (const Case &k :
         {Case{SnapshotOptions}, Case{{}}, Case{vdoLimitToWordSize}, Case{vdoCPUArchCompatibility},
          Case{vdoLimitToWordSize | vdoCPUArchCompatibility}}) {
        const ArrayOfCompetitors written{c, sampleCompetitor(12, 0, 0, 0)};
        const QByteArray bytes = writeBlock(written, k.options);
        EXPECT_EQ(bytes.size(), TVelDynamic::GetSize(written, k.options));

        ArrayOfCompetitors read;
        qint64 end = 0;
        ASSERT_TRUE(readBlock(bytes, read, 1, &end));
        // The read stops exactly at the end of the block, which is what lets blocks follow each
        // other in one stream.
        EXPECT_EQ(end, bytes.size());
        ASSERT_EQ(read.size(), 2);
        EXPECT_TRUE(TVelDynamic::Compare(read, written));
        EXPECT_EQ(writeBlock(read, k.options), bytes);
        EXPECT_EQ(read[0].FirstName, c.FirstName);
        EXPECT_EQ(read[0].Rookie.raw, 2);
        EXPECT_EQ(read[0].LapList[3].Sections[2].Section, QStringLiteral("S2"));
        EXPECT_FALSE(read[0].LapTelemetry);
        EXPECT_FALSE(read[0].LapList[1].Telemetry);
        // The decoded laps need storage of their own, apart from the source's array.
        EXPECT_FALSE(read[0].LapList.sharesWith(c.LapList));
    }
}

// An address means nothing to a later reader, so a set reference is stored as eight zero bytes and
// has no effect on Compare.
TEST(TVelDynamic, ObjectReferencesAreWrittenAsZeroBytes)
{
    TLapTimes lap;
    lap.Telemetry = std::make_shared<TTelemetryList>();
    const QByteArray bytes = writeBlock(lap, {});
    // The reference is followed only by the eight LapMark bytes.
    EXPECT_EQ(bytes.mid(bytes.size() - 16, 8), QByteArray(8, '\0'));
    EXPECT_TRUE(TVelDynamic::Compare(lap, TLapTimes{}));
}

// Saving a session must leave its records as they were: a text that holds a literal's characters (a status
// the decoder set) keeps them instead of taking a copy of its own for every record written.
TEST(TVelDynamic, WritingLeavesTheTextsItWritesAsTheyAre_Issue164)
{
    TFlagInfo flag = sampleFlag();
    // Read through constData because data() on a non-const QString may detach it and so change the
    // very pointer under test.
    const QChar *literal = flag.TrackStatus.constData();
    const QByteArray bytes = writeBlock(flag);
    EXPECT_EQ(flag.TrackStatus.constData(), literal);
    TFlagInfo read;
    ASSERT_TRUE(readBlock(bytes, read));
    EXPECT_EQ(read.TrackStatus, QStringLiteral("G"));
}

TEST(TVelDynamic, Utf8OptionStoresUtf8AndRefusesWhatUtf8CannotHold)
{
    const QString text = QStringLiteral("Ørsted 東京 🏁");
    const QByteArray bytes = writeBlock(text, vdoUTF16ToUTF8);
    // The text starts at byte 8, after 4 header bytes and a 4-byte length. That length counts
    // bytes, not characters: these 12 UTF-16 units need 2 + 5 + 1 + 6 + 1 + 4 = 19 bytes, which is
    // 13 hex.
    EXPECT_EQ(bytes.mid(8), text.toUtf8());
    EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("13000000")); // 19 UTF-8 bytes
    QString read;
    ASSERT_TRUE(readBlock(bytes, read));
    EXPECT_EQ(read, text);

    try {
        writeBlock(QString(QChar(0xDC00)), vdoUTF16ToUTF8);
        FAIL() << "lone surrogate written as UTF-8";
    } catch (const EVelDynamic &e) {
        EXPECT_EQ(e.message(), QStringLiteral("UnicodeToUtf8 failed!"));
    }
    QByteArray broken = writeBlock(QStringLiteral("ab"), vdoUTF16ToUTF8);
    // C3 opens a two-byte sequence and 28 cannot continue it. The length is still 2, so the
    // refusal comes from the conversion and not from a length check.
    broken[8] = char(0xC3);
    broken[9] = char(0x28);
    try {
        readBlock(broken, read);
        FAIL() << "invalid UTF-8 accepted";
    } catch (const EVelDynamic &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Utf8ToUnicode failed!"));
    }
    // The failed read left the result of the earlier good one in place.
    EXPECT_EQ(read, text);
}

TEST(TVelDynamic, WordSizeLimitAllows65535AndRefuses65536)
{
    // A 4-byte header, a 2-byte length and 65535 units of 2 bytes make 131076. The next length,
    // 65536, no longer fits in two bytes and would wrap to 0.
    EXPECT_EQ(writeBlock(QString(65535, u'x'), vdoLimitToWordSize).size(), 4 + 2 + 2 * 65535);
    try {
        writeBlock(QString(65536, u'x'), vdoLimitToWordSize);
        FAIL() << "no limit error";
    } catch (const EVelDynamicWordLimit &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid dynamic array size 65536 (max 65535)"));
        EXPECT_EQ(e.length(), 65536);
        EXPECT_EQ(e.maximum(), 65535);
    }
    DynArray<int32_t> counts;
    counts.setLength(65536);
    // The limit is enforced while measuring too, and for array counts as well as texts; without
    // the option the same array is accepted.
    EXPECT_THROW(TVelDynamic::GetSize(counts, vdoLimitToWordSize), EVelDynamicWordLimit);
    EXPECT_NO_THROW(TVelDynamic::GetSize(counts, {}));
}

TEST(TVelDynamic, AnotherVersionIsRejectedWithStreamAndValueUntouched)
{
    const QByteArray bytes =
        writeBlock(sampleFlag(), SnapshotOptions, 1) + writeBlock(QStringLiteral("next"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TFlagInfo value;
    value.IDX = 99;
    // The refusal comes before anything is consumed or assigned, so the caller can try the same
    // block again with another version, as the read below does.
    EXPECT_FALSE(TVelDynamic::ReadFrom(buffer, value, 2));
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(value.IDX, 99);
    ASSERT_TRUE(TVelDynamic::ReadFrom(buffer, value, 1));
    EXPECT_EQ(value.IDX, 1);
    QString next;
    ASSERT_TRUE(TVelDynamic::ReadFrom(buffer, next, 1));
    EXPECT_EQ(next, QStringLiteral("next"));
}

// Version 1 goes with a set flag bit 4 and version 2 with a clear one. A header that mixes them is
// refused, since the two forms use array counts of different width.
TEST(TVelDynamic, StreamVersionMustMatchTheArchitectureFlag)
{
    QByteArray v1WithoutFlag = writeBlock(DynArray<int32_t>{5}, vdoCPUArchCompatibility);
    v1WithoutFlag[1] = char(0x01); // stream version 1, flag bit 4 cleared
    DynArray<int32_t> value{9};
    EXPECT_FALSE(readBlock(v1WithoutFlag, value));
    EXPECT_EQ(value[0], 9);

    QBuffer buffer;
    buffer.setData(v1WithoutFlag);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(TVelDynamic::ReadFrom(buffer, value, 1, true)); // forced 4-byte counts on version 1
    EXPECT_EQ(value[0], 5);

    QByteArray v2WithFlag = writeBlock(DynArray<int32_t>{5}, {});
    v2WithFlag[1] = char(0x11);
    EXPECT_FALSE(readBlock(v2WithFlag, value));
}

TEST(TVelDynamic, VariantsCannotBeStored)
{
    // The record type itself is accepted while Values is empty; the exception comes only once
    // there is a variant to handle.
    TSessionInfo info;
    EXPECT_NO_THROW(writeBlock(info)); // an empty value list is its count alone
    info.Values.append(TValuePair{QStringLiteral("laps"), QVariant(3)});
    try {
        writeBlock(info);
        FAIL() << "variant written";
    } catch (const EVelDynamicInvalidType &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unsupported field type tkVariant"));
        EXPECT_EQ(e.typeKind(), TypeKind::Variant);
    }
    EXPECT_THROW(TVelDynamic::GetSize(info, {}), EVelDynamicInvalidType);
    // Comparing the object with itself throws as well, so Compare takes no shortcut for identical
    // operands.
    EXPECT_THROW(TVelDynamic::Compare(info, info), EVelDynamicInvalidType);
}

// Regression for issue 3: a cut or forged stream raises and never leaves a half-read value behind.
TEST(TVelDynamic, TruncatedOrForgedStreamRaisesAndLeavesTheValue)
{
    const ArrayOfCompetitors written{sampleCompetitor(3, 2, 2, 2)};
    const QByteArray bytes = writeBlock(written);
    // Cut 4 leaves the header alone, 11 loses the last byte of the 8-byte array count, and the
    // last case lacks one byte at the very end.
    for (qsizetype cut : {qsizetype(4), qsizetype(11), qsizetype(100), bytes.size() / 2, bytes.size() - 1}) {
        ArrayOfCompetitors value{sampleCompetitor(8, 0, 0, 0)};
        EXPECT_ANY_THROW(readBlock(bytes.left(cut), value)) << cut;
        ASSERT_EQ(value.size(), 1);
        EXPECT_EQ(value[0].Number, QStringLiteral("8"));
    }

    QByteArray forged = writeBlock(ArrayOfFlagInfo{});
    forged.replace(4, 8, QByteArray::fromHex("ffffffffffffff7f")); // a count no stream of this size can hold
    ArrayOfFlagInfo flags;
    EXPECT_THROW(readBlock(forged, flags), EVelDynamicLimit);
    QByteArray longText = writeBlock(QStringLiteral("abc"));
    // The length now claims 64 characters where three follow. A QBuffer knows its size, so the
    // claim can be refused against what remains.
    longText[4] = char(0x40);
    QString text;
    EXPECT_THROW(readBlock(longText, text), EVelDynamicLimit);
}

// Writing to a device opened read-only fails through a return value in Qt. WriteTo has to turn
// that into an exception, or an incomplete file would pass as saved.
TEST(TVelDynamic, WriteErrorsAreReported)
{
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    try {
        TVelDynamic::WriteTo(readOnly, sampleFlag(), 1, SnapshotOptions);
        FAIL() << "write to a read-only stream succeeded";
    } catch (const EStreamError &e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

TEST(TVelDynamic, CompareWalksEveryKind)
{
    EXPECT_TRUE(TVelDynamic::Compare(TLapTimesArray{}, TLapTimesArray{}));
    TLapTimesArray one;
    one.setLength(1);
    EXPECT_FALSE(TVelDynamic::Compare(one, TLapTimesArray{}));
    TLapTimesArray other;
    other.setLength(1);
    // Default elements are equal, so each later mismatch comes from the change made just before
    // it.
    EXPECT_TRUE(TVelDynamic::Compare(one, other));
    other[0].Sections.setLength(1);
    EXPECT_FALSE(TVelDynamic::Compare(one, other));
    one[0].Sections.setLength(1);
    one[0].Sections[0].Brake = -0.0; // plain data compare bytes: -0.0 is not 0.0
    EXPECT_FALSE(TVelDynamic::Compare(one, other));
    TTrackData a;
    TTrackData b;
    b.Venue = QStringLiteral("O");
    EXPECT_FALSE(TVelDynamic::Compare(a, b));
    EXPECT_TRUE(TVelDynamic::Compare(DynArray<int32_t>{1, 2}, DynArray<int32_t>{1, 2}));
    EXPECT_FALSE(TVelDynamic::Compare(DynArray<int32_t>{1, 2}, DynArray<int32_t>{1, 3}));
}

namespace {
// PackedSize 36 is 4 for Count plus 2 slots of 16; the numbers handed over in fields are the
// packed offsets.
struct StaticArrayRecord
{
    static constexpr int PackedSize = 36;
    int32_t Count = 0;
    std::array<TScoreboard, 2> Slots{};

    // Accepts any number of records of this type, const or not, and gives the visitor the same
    // field of each in one call, so one field list can serve a single record or several side by
    // side.
    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, StaticArrayRecord> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Count", r.Count...);
        v(4, "Slots", r.Slots...);
    }
};
} // namespace

TEST(TVelDynamic, EightBitStringsAndStaticArrays)
{
    const AnsiString ansi{QByteArray("Caf\xe9"), 1252};
    const QByteArray withCodePage = writeBlock(ansi, vdoAnsiStringCodePage);
    // Length 4, the bytes 43 61 66 e9, then code page 1252 = 0x04e4 as e4 04. Without the option
    // those last two bytes are absent, and an empty string omits them even with it.
    EXPECT_EQ(withCodePage.mid(4).toHex(), "04000000436166e9e404");
    EXPECT_EQ(writeBlock(ansi, {}).size(), 4 + 4 + 4);
    EXPECT_EQ(writeBlock(AnsiString{}, vdoAnsiStringCodePage).size(), 4 + 4);
    AnsiString read;
    ASSERT_TRUE(readBlock(withCodePage, read));
    EXPECT_EQ(read.Bytes, ansi.Bytes);
    EXPECT_EQ(read.CodePage, 1252);

    StaticArrayRecord record;
    record.Count = 2;
    record.Slots[1].Number = QStringLiteral("x");
    record.Slots[1].Index = 7;
    const QByteArray bytes = writeBlock(record, {});
    // Header 4, Count 4, two slots of a 4-byte length and 8 plain bytes, and 2 bytes for the
    // character x: 34. A static array stores no count, as the type fixes its length.
    EXPECT_EQ(bytes.size(), 4 + 4 + 2 * (4 + 8) + 2);
    StaticArrayRecord back;
    ASSERT_TRUE(readBlock(bytes, back));
    EXPECT_TRUE(TVelDynamic::Compare(back, record));
    EXPECT_EQ(back.Slots[1].Index, 7);
}

TEST(TVelDynamic, HeaderlessFormsTakeTheOptionsFromTheCaller)
{
    const ArrayOfFlagInfo flags{sampleFlag()};
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TVelDynamic::WriteToNH(out, flags, vdoLimitToWordSize);
    EXPECT_EQ(bytes.size(), TVelDynamic::GetSizeNH(flags, vdoLimitToWordSize));
    EXPECT_EQ(bytes.left(2).toHex(), "0100"); // 2-byte count

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ArrayOfFlagInfo read;
    // Nothing in the stream tells the options, so the reader must get the ones used for writing.
    // With none it would take eight bytes for the count instead of two.
    TVelDynamic::ReadFromNH(in, read, vdoLimitToWordSize);
    EXPECT_EQ(in.pos(), bytes.size());
    EXPECT_TRUE(TVelDynamic::Compare(read, flags));
}

namespace {
// A device that cannot seek or tell its size, as a socket is.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // The base class adds the bytes it has already pulled into its own read buffer: they are past
    // m_pos but not yet delivered.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_data.size() - m_pos);
        if (data) // QIODevice::skip reads into no buffer
            std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        // The position moves on without a buffer too, or skipped data would come back. At the end
        // of the data n is 0.
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};
} // namespace

TEST(TVelDynamic, SequentialStreamsReadBlockAfterBlock)
{
    const ArrayOfCompetitors cars{sampleCompetitor(4, 30, 6, 4)};
    SequentialDevice device(writeBlock(cars) + writeBlock(ArrayOfFlagInfo{sampleFlag()}));
    ArrayOfCompetitors readCars;
    // The header has to be examined without taking it, since this device cannot go back; the next
    // read needs the same four bytes.
    EXPECT_FALSE(TVelDynamic::ReadFrom(device, readCars, 7)); // rejected: nothing consumed
    ASSERT_TRUE(TVelDynamic::ReadFrom(device, readCars, 1));
    EXPECT_TRUE(TVelDynamic::Compare(readCars, cars));
    ArrayOfFlagInfo flags;
    ASSERT_TRUE(TVelDynamic::ReadFrom(device, flags, 1));
    EXPECT_TRUE(TVelDynamic::Compare(flags, ArrayOfFlagInfo{sampleFlag()}));
    // Running out of data throws, so a caller can tell it from a refused header, which returns
    // false.
    EXPECT_THROW(TVelDynamic::ReadFrom(device, flags, 1), EStreamError);

    // Without a size to hold a count against, memory grows only with the data actually read.
    QByteArray forged = writeBlock(DynArray<int32_t>{});
    // 0x7fffff00 elements pass the cap, so this read starts and then fails for lack of data. The
    // 2^32 elements further down exceed the cap and are refused as such.
    forged.replace(4, 8, QByteArray::fromHex("00ffff7f00000000"));
    SequentialDevice forgedDevice(forged);
    DynArray<int32_t> numbers;
    EXPECT_THROW(TVelDynamic::ReadFrom(forgedDevice, numbers, 1), EStreamError);
    forged.replace(4, 8, QByteArray::fromHex("0000000001000000"));
    SequentialDevice overCap(forged);
    EXPECT_THROW(TVelDynamic::ReadFrom(overCap, numbers, 1), EVelDynamicLimit);

    // A text length is held to the same rule (issue 14): a ten-byte stream claiming 2 GiB of text.
    QByteArray forgedText = writeBlock(QStringLiteral("ab"));
    forgedText.replace(4, 4, QByteArray::fromHex("f0ffff7f"));
    SequentialDevice textDevice(forgedText);
    QString text = QStringLiteral("kept");
    EXPECT_THROW(TVelDynamic::ReadFrom(textDevice, text, 1), EStreamError);
    EXPECT_EQ(text, QStringLiteral("kept"));
}
