/*
 * Holds the parts of the record serializer that do not depend on the value's type: the block
 * header, the length limits, the text encodings and the buffered stream access. The options become
 * a Format, which Writer and Reader consult for each text, so both sides must run with the same
 * options; the header carries them from one to the other. Written bytes may wait in a buffer until
 * flush(), and read bytes are only peeked until finish() moves the device past them, so each run
 * has to end with its call.
 */
#include "storage/TVelDynamic.h"

#include <QBuffer>
#include <QStringDecoder>
#include <bit>
#include <limits>

static_assert(std::endian::native == std::endian::little, "packed records are copied as little-endian bytes");

QString typeKindName(TypeKind kind)
{
    switch (kind) {
    case TypeKind::LString:
        return QStringLiteral("tkLString");
    case TypeKind::WString:
        return QStringLiteral("tkWString");
    case TypeKind::UString:
        return QStringLiteral("tkUString");
    case TypeKind::Array:
        return QStringLiteral("tkArray");
    case TypeKind::Record:
        return QStringLiteral("tkRecord");
    case TypeKind::DynArray:
        return QStringLiteral("tkDynArray");
    case TypeKind::Variant:
        return QStringLiteral("tkVariant");
    }
    return QString();
}

EVelDynamic::EVelDynamic(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

EVelDynamicInvalidType::EVelDynamicInvalidType(TypeKind kind)
    : EVelDynamic(QStringLiteral("Unsupported field type %1").arg(typeKindName(kind)))
    , m_typeKind(kind)
{
}

EVelDynamicLimit::EVelDynamicLimit(qint64 length, qint64 maximum)
    : EVelDynamic(QStringLiteral("Invalid dynamic array size %1 (max %2)").arg(length).arg(maximum))
    , m_length(length)
    , m_maximum(maximum)
{
}

namespace veldynamic {

namespace {
constexpr qint64 WordMaximum = 65535;
constexpr qint64 Int32Maximum = 2147483647;
constexpr int PeekSize = 1 << 16;

enum HeaderFlag : uint8_t {
    AlwaysSet = 0x01,
    Utf8Flag = 0x02,
    WordFlag = 0x04,
    CodePageFlag = 0x08,
    CpuArchFlag = 0x10,
};

// Reads `count` elements of a text into `text`. On a stream that cannot say how many bytes are left, the
// text grows with the bytes that actually arrive, so a forged length ends in a read error rather than in
// an allocation of gigabytes.
template <class Text> void readGrowing(StreamReader &in, Text &text, qint64 count)
{
    constexpr qint64 elementSize = sizeof(*text.data());
    // With a known remainder checkedCount has already bounded the count, so one step is enough.
    // Otherwise 150000 elements arrive as 65536, 65536 and 18928.
    const qint64 step = in.remaining() >= 0 ? count : PeekSize;
    text.resize(0);
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(count - done, step);
        text.resize(done + n);
        in.read(reinterpret_cast<char *>(text.data()) + done * elementSize, n * elementSize);
        done += n;
    }
}
} // namespace

Format::Format(TVelDynamicOptions options)
    : utf8(options.testFlag(vdoUTF16ToUTF8))
    , word(options.testFlag(vdoLimitToWordSize))
    , codePage(options.testFlag(vdoAnsiStringCodePage))
    , cpuArch(options.testFlag(vdoCPUArchCompatibility))
{
}

void Format::checkLength(qint64 length) const
{
    if (word && length > WordMaximum)
        throw EVelDynamicWordLimit(length, WordMaximum);
}

void Format::checkCount(qint64 count) const
{
    // Tested before the 32-bit limit, so with both options set a count of 70000 is reported
    // against 65535.
    if (word && count > WordMaximum)
        throw EVelDynamicWordLimit(count, WordMaximum);
    if (cpuArch && count > Int32Maximum)
        throw EVelDynamicLimit(count, Int32Maximum);
}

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
    // The stream version follows from the CPU-architecture option, and acceptHeader refuses a pair
    // that disagrees. With only the code-page option and caller version 1 the four bytes are 02 09
    // 01 00.
    header[0] = char(f.cpuArch ? 1 : 2);
    header[1] = char(flags);
    header[2] = char(version & 0xff);
    header[3] = char(version >> 8);
    return header;
}

// Expects at least four bytes, which ReadFrom ensures. A different caller version returns before
// the options are touched; after that they are rebuilt from the flags, even if the stream version
// is then refused.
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
    // A version 1 block without the flag is taken only when the caller forces it, and is then read
    // as if the flag were set.
    options.setFlag(vdoCPUArchCompatibility,
                    (flags & CpuArchFlag) || (forceCPUArchOnV1 && streamVersion == 1));
    const bool cpuArch = options.testFlag(vdoCPUArchCompatibility);
    return (streamVersion == 1 && cpuArch) || (streamVersion == 2 && !cpuArch);
}

// A lone surrogate has no UTF-8 form; refusing it keeps a text from changing on its way through a file.
qint64 utf8Length(const QString &text)
{
    // Counts by code unit without encoding: "a" adds 1, "é" 2, "€" 3, and a surrogate pair 4 for
    // its two units.
    qint64 length = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c)) {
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
    // Called for its exception alone: QString::toUtf8() would put a replacement in place of a lone
    // surrogate without reporting it.
    utf8Length(text);
    return text.toUtf8();
}

QString fromUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call; ConvertInitialBom keeps a leading U+FEFF as part of the text.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // Must be a QString, not auto: the decoding runs on conversion, and hasError() means nothing
    // before it.
    const QString text = decoder.decode(bytes);
    // An empty result counts as a failure, so callers handle a zero length themselves, as readText
    // does.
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

StreamWriter::StreamWriter(QIODevice &device)
    : m_device(device)
    , m_buffer(new char[BufferSize])
{
}

void StreamWriter::flush()
{
    if (m_used == 0)
        return;
    // Raises before the count is reset, so the buffer is marked empty only once the device has
    // taken all of it.
    writeThrough(m_buffer.get(), m_used);
    m_used = 0;
}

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
    // The device still stands at the start of the window, since its bytes were only peeked; the
    // part already used is taken off here. Size 100, device at 20 and 30 used leave 50.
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
        // The used bytes must be skipped first, or the peek would return the same window again.
        finish();
        // Peeks at least 64 KiB, so that small reads share a window, and at most 16 MiB, so that a
        // large read goes round the loop in pieces.
        m_window = m_device.peek(std::max<qint64>(PeekSize, std::min<qint64>(size, 1 << 24)));
        if (m_window.isEmpty())
            throw EStreamError("Stream read error");
    }
}

// Brings the device to the first byte not yet used. Bytes peeked beyond it stay in the device for
// whoever reads next, such as the block that follows.
void StreamReader::finish()
{
    if (m_pos > 0 && m_device.skip(m_pos) != m_pos)
        throw EStreamError("Stream read error");
    m_window.clear();
    m_pos = 0;
}

void Writer::writeText(const QString &text)
{
    if (m_format.utf8) {
        const QByteArray bytes = toUtf8(text);
        // The limit applies to the encoded bytes, not the characters, and is checked before the
        // prefix goes out: 40000 "é" make 80000 bytes and fail under the word limit.
        m_format.checkLength(bytes.size());
        m_out.writeCount(quint64(bytes.size()), m_format.prefixBytes());
        m_out.write(bytes.constData(), bytes.size());
        return;
    }
    m_format.checkLength(text.size());
    m_out.writeCount(quint64(text.size()), m_format.prefixBytes());
    // constData(), not utf16(): that copies a literal's characters into the very record being saved.
    m_out.write(text.constData(), 2 * text.size());
}

void Writer::writeAnsi(const AnsiString &text)
{
    m_format.checkLength(text.Bytes.size());
    m_out.writeCount(quint64(text.Bytes.size()), m_format.prefixBytes());
    m_out.write(text.Bytes.constData(), text.Bytes.size());
    // An empty text has no code page after its prefix. readAnsi returns at a zero length without
    // looking for one, so the two must change together.
    if (m_format.codePage && !text.Bytes.isEmpty())
        m_out.write(&text.CodePage, 2);
}

// Bounds a count from the stream before memory is sized by it. With 10 bytes left and elements of
// at least 2, the maximum is 5 and a count of 6 raises; a stream of unknown length has only the
// 32-bit limit.
qint64 Reader::checkedCount(quint64 count, qint64 minimumElementSize) const
{
    qint64 maximum = Int32Maximum;
    const qint64 left = m_in.remaining();
    if (left >= 0)
        maximum = std::min(maximum, left / std::max<qint64>(minimumElementSize, 1));
    // Compared unsigned, so a count above the signed range cannot turn negative and pass.
    if (count > quint64(maximum))
        throw EVelDynamicLimit(qint64(std::min<quint64>(count, std::numeric_limits<qint64>::max())), maximum);
    return qint64(count);
}

void Reader::readText(QString &text)
{
    const quint64 stored = m_in.readCount(m_format.prefixBytes());
    if (stored == 0) {
        text.clear();
        return;
    }
    if (m_format.utf8) {
        QByteArray bytes;
        readGrowing(m_in, bytes, checkedCount(stored, 1));
        text = fromUtf8(bytes);
        return;
    }
    readGrowing(m_in, text, checkedCount(stored, 2));
}

void Reader::readAnsi(AnsiString &text)
{
    const quint64 stored = m_in.readCount(m_format.prefixBytes());
    if (stored == 0) {
        text = AnsiString();
        return;
    }
    readGrowing(m_in, text.Bytes, checkedCount(stored, 1));
    if (m_format.codePage)
        m_in.read(&text.CodePage, 2);
}

// Only a QBuffer gains from this; other devices are left alone. The space is counted from the
// current position, where the block will start, and the contents do not change.
void preAllocate(QIODevice &stream, qint64 size)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&stream)) {
        const qint64 needed = stream.pos() + size;
        if (buffer->buffer().capacity() < needed)
            buffer->buffer().reserve(needed);
    }
}

} // namespace veldynamic
