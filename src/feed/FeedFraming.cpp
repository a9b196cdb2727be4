#include "feed/FeedFieldError.h"
#include "feed/TTimeGear.h"

#include <limits>

namespace {

// Blanks and control characters, as the feed's trimming has always treated them.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Hexadecimal digits only (no sign, no blanks); any value up to `limit`, read as two's complement. The
// limit is all one bits (a full 32 or 64 bits), so a value fits while it has room for one more digit.
quint64 parseHex(QByteArrayView field, quint64 limit)
{
    if (field.isEmpty())
        throw FeedFieldError(field, true);
    quint64 value = 0;
    for (char c : field) {
        const int digit = hexDigit(c);
        if (digit < 0 || value > limit >> 4)
            throw FeedFieldError(field, true);
        value = value << 4 | quint64(digit);
    }
    return value;
}

// Leading blanks, an optional sign, then digits; the value must fit in [min, max].
qint64 parseDecimal(QByteArrayView field, qint64 min, qint64 max)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    if (i == field.size())
        throw FeedFieldError(field, false);
    // Accumulate the magnitude negatively so the most negative value fits.
    qint64 value = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            throw FeedFieldError(field, false);
        const int digit = c - '0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            throw FeedFieldError(field, false);
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            throw FeedFieldError(field, false);
        value = -value;
    }
    if (value < min || value > max)
        throw FeedFieldError(field, false);
    return value;
}

} // namespace

void TTimeGear::ExtractMessage(QByteArray &message, QByteArray &buffer)
{
    message.clear();
    qsizetype start = buffer.indexOf('$');
    if (start < 0) {
        buffer.clear();
        return;
    }
    // Of a run of "$" the last one starts the message; a run that reaches the end waits for more input.
    while (start + 1 < buffer.size() && buffer[start + 1] == '$')
        ++start;
    if (start + 1 >= buffer.size())
        return;
    buffer.remove(0, start);

    qsizetype lineEnd = buffer.indexOf('\r');
    while (lineEnd >= 0 && (lineEnd + 1 == buffer.size() || buffer[lineEnd + 1] != '\n'))
        lineEnd = buffer.indexOf('\r', lineEnd + 1);
    if (lineEnd < 0)
        return;
    qsizetype first = 0;
    qsizetype last = lineEnd;
    while (first < last && isBlank(buffer[first]))
        ++first;
    while (last > first && isBlank(buffer[last - 1]))
        --last;
    message = buffer.mid(first, last - first);
    buffer.remove(0, lineEnd + 2);
}

int TTimeGear::FieldToInt(QByteArrayView field, bool hexadecimal)
{
    if (hexadecimal)
        return static_cast<qint32>(
            static_cast<quint32>(parseHex(field, std::numeric_limits<quint32>::max())));
    return static_cast<int>(
        parseDecimal(field, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 TTimeGear::FieldToInt64(QByteArrayView field, bool hexadecimal)
{
    if (hexadecimal)
        return static_cast<qint64>(parseHex(field, std::numeric_limits<quint64>::max()));
    return parseDecimal(field, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}
