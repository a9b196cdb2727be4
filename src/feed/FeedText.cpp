#include "feed/FeedText.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F, the only ones where the code page differs from Latin-1; its five unassigned bytes
// keep their own value, as the system's conversion does.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t modelChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

// The one-character texts of the first 128 bytes, made once: the flag and status letters every lap keeps
// (a lap's "T" and "G") share one copy each instead of a block of the heap per lap, which also keeps the
// letters a scan over the laps reads in the cache.
const QString &oneCharacterText(char c)
{
    static const auto texts = [] {
        std::array<QString, 128> made;
        for (char16_t u = 0; u < made.size(); ++u)
            made[u] = QString(QChar(u));
        return made;
    }();
    return texts[static_cast<unsigned char>(c)];
}

} // namespace

QString fromFeedText(QByteArrayView text)
{
    if (text.size() == 1 && static_cast<unsigned char>(text.front()) < 0x80)
        return oneCharacterText(text.front());
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (char c : text)
        *out++ = QChar(modelChar(c));
    return result;
}

bool isFeedText(QByteArrayView text, QStringView model)
{
    if (text.size() != model.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (model[i].unicode() != modelChar(text[i]))
            return false;
    }
    return true;
}

void assignFeedText(QString &model, QByteArrayView text)
{
    // A null text is replaced even by an empty one: fromFeedText never gives a null text.
    if (model.isNull() || !isFeedText(text, model))
        model = fromFeedText(text);
}

QByteArray toFeedText(QStringView text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    for (QChar c : text) {
        const char16_t unicode = c.unicode();
        char byte = '?';
        if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) {
            byte = char(unicode);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (HighControls[i] == unicode) {
                    byte = char(0x80 + i);
                    break;
                }
            }
        }
        *out++ = byte;
    }
    return result;
}
