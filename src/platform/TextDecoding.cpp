/*
 * Decodes a whole byte array as UTF-8 first and, on an error, starts again with code page 1252,
 * where every byte has a character.
 */
#include "platform/TextDecoding.h"

#include <QStringDecoder>

namespace {

// Code page 1252 differs from Latin-1 only in 0x80 to 0x9F; its five unassigned bytes keep their value.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString DecodeEightBitText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One bad sequence sends the whole text to 1252, so the two encodings are never mixed: 0xE9
    // followed by a space is invalid UTF-8 and reads as é.
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // 0x80 takes entry 0 (€) and 0x9F entry 31 (Ÿ); 0xE9 lies outside the table and stays
        // U+00E9.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}
