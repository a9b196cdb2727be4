/*
 * Turns the serializer's options into rules for the stream and back. Format unpacks the flags for
 * the reading and writing passes and enforces their size limits; blockHeader() packs the options
 * and a version into four bytes, from which acceptHeader() recovers them. The text helpers measure
 * and convert UTF-8 strictly, throwing where a conversion would lose characters.
 */
#include "storage/VelDynamicFormat.h"

#include "storage/VelDynamicErrors.h"

#include <QStringDecoder>

namespace veldynamic {

namespace {
constexpr qint64 WordMaximum = 65535;

enum HeaderFlag : uint8_t {
    AlwaysSet = 0x01,
    Utf8Flag = 0x02,
    WordFlag = 0x04,
    CodePageFlag = 0x08,
    CpuArchFlag = 0x10,
};
} // namespace

Format::Format(TVelDynamicOptions options)
    : utf8(options.testFlag(vdoUTF16ToUTF8))
    , word(options.testFlag(vdoLimitToWordSize))
    , codePage(options.testFlag(vdoAnsiStringCodePage))
    , cpuArch(options.testFlag(vdoCPUArchCompatibility))
{
}

// Without the word option no length is refused here, although the prefix then takes 4 bytes.
void Format::checkLength(qint64 length) const
{
    if (word && length > WordMaximum)
        throw EVelDynamicWordLimit(length, WordMaximum);
}

void Format::checkCount(qint64 count) const
{
    // The word limit comes first because countBytes() also lets it win: with both options set a
    // count takes 2 bytes, not 4.
    if (word && count > WordMaximum)
        throw EVelDynamicWordLimit(count, WordMaximum);
    if (cpuArch && count > Int32Maximum)
        throw EVelDynamicLimit(count, Int32Maximum);
}

// UTF-8 with CPU compatibility and version 0x0102 gives the bytes 01 13 02 01: stream version 1,
// flags 0x01 + 0x02 + 0x10, then the version with its low byte first.
QByteArray blockHeader(TVelDynamicOptions options, quint16 version)
{
    const Format f(options);
    uint8_t flags = AlwaysSet;
    if (f.utf8)
        flags |= Utf8Flag;
    if (f.word)
        flags |= WordFlag;
    if (f.codePage)
        flags |= CodePageFlag;
    if (f.cpuArch)
        flags |= CpuArchFlag;
    QByteArray header(4, '\0');
    header[0] = char(f.cpuArch ? 1 : 2);
    header[1] = char(flags);
    header[2] = char(version & 0xff);
    header[3] = char(version >> 8);
    return header;
}

// The header must hold at least four bytes. A version mismatch returns before options is touched;
// a refusal at the end leaves it already overwritten.
bool acceptHeader(const QByteArray &header, quint16 version, bool forceCPUArchOnV1,
                  TVelDynamicOptions &options)
{
    const auto byte = [&header](int i) { return uint8_t(header.at(i)); };
    if (quint16(byte(2) | (byte(3) << 8)) != version)
        return false;
    const uint8_t streamVersion = byte(0);
    const uint8_t flags = byte(1);
    options = {};
    options.setFlag(vdoUTF16ToUTF8, flags & Utf8Flag);
    options.setFlag(vdoLimitToWordSize, flags & WordFlag);
    options.setFlag(vdoAnsiStringCodePage, flags & CodePageFlag);
    // Lets a caller read a version 1 block whose flag is missing; without the force such a block
    // is refused below.
    options.setFlag(vdoCPUArchCompatibility,
                    (flags & CpuArchFlag) || (forceCPUArchOnV1 && streamVersion == 1));
    const bool cpuArch = options.testFlag(vdoCPUArchCompatibility);
    // Mirrors blockHeader(), which writes version 1 exactly when the compatibility option is set.
    return (streamVersion == 1 && cpuArch) || (streamVersion == 2 && !cpuArch);
}

// A lone surrogate has no UTF-8 form; refusing it keeps a text from changing on its way through a file.
qint64 utf8Length(const QString &text)
{
    qint64 length = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c)) {
            // A pair of surrogates is one character of 4 bytes, so the second half is skipped
            // after counting; "a" followed by such a pair gives 5.
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                throw EVelDynamic(QStringLiteral("UnicodeToUtf8 failed!"));
            length += 4;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            throw EVelDynamic(QStringLiteral("UnicodeToUtf8 failed!"));
        } else {
            length += 3;
        }
    }
    return length;
}

QByteArray toUtf8(const QString &text)
{
    // Called only for its exception: QString::toUtf8() would replace a lone surrogate instead of
    // failing.
    utf8Length(text);
    return text.toUtf8();
}

QString fromUtf8(const QByteArray &bytes)
{
    // Keeps a leading byte order mark as a character, so a text that starts with one comes back
    // unchanged.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    // An empty result counts as a failure, so empty input must be handled by the caller, as
    // Reader::text() does for a zero length.
    if (decoder.hasError() || text.isEmpty())
        throw EVelDynamic(QStringLiteral("Utf8ToUnicode failed!"));
    return text;
}

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("Arithmetic overflow");
    return sum;
}

} // namespace veldynamic
