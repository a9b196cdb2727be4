#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <cstdint>

// How the record serializer lays a value out in a stream: the options a block is written with, the 4-byte
// header that records them, the limits on lengths and counts they set, and the texts' encodings.

enum TVelDynamicOption {
    vdoAnsiStringCodePage = 1,   // a non-empty 8-bit string is followed by its 2-byte code page
    vdoUTF16ToUTF8 = 2,          // texts are stored as UTF-8
    vdoLimitToWordSize = 4,      // lengths and counts take 2 bytes (at most 65535)
    vdoCPUArchCompatibility = 8, // array counts take 4 bytes; stream version 1
};
Q_DECLARE_FLAGS(TVelDynamicOptions, TVelDynamicOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVelDynamicOptions)

// An 8-bit string with its code page.
struct AnsiString
{
    QByteArray Bytes;
    uint16_t CodePage = 0;
};

namespace veldynamic {

// The most elements a stored length or count may give, whatever its width.
inline constexpr qint64 Int32Maximum = 2147483647;

struct Format
{
    bool utf8 = false;
    bool word = false;
    bool codePage = false;
    bool cpuArch = false;

    explicit Format(TVelDynamicOptions options);
    int countBytes() const { return word ? 2 : (cpuArch ? 4 : 8); }
    int prefixBytes() const { return word ? 2 : 4; }
    void checkLength(qint64 length) const;
    void checkCount(qint64 count) const;
};

QByteArray blockHeader(TVelDynamicOptions options, quint16 version);
// The options of an accepted header, or false when the block is of another version.
bool acceptHeader(const QByteArray &header, quint16 version, bool forceCPUArchOnV1,
                  TVelDynamicOptions &options);

qint64 utf8Length(const QString &text);
QByteArray toUtf8(const QString &text);
QString fromUtf8(const QByteArray &bytes);
qint64 checkedAdd(qint64 a, qint64 b);

} // namespace veldynamic
