/*
 * Turns numbers and strings into JSON text. A number is rounded to 15 significant digits in
 * scientific form, and its digits and exponent are then laid out afresh in fixed or E notation
 * without trailing zeros. Strings are copied in runs, with the characters that need an escape
 * handed to AppendJsonChar.
 */
#include "bridge/json/JsonText.h"

#include <QLatin1StringView>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// With 15 digits, 0.30000000000000004 is written as 0.3; in return, some doubles do not read back
// bit for bit.
constexpr int SignificantDigits = 15;
// Decimal exponents (value = 0.d1d2... x 10^e) written in fixed notation.
constexpr int FixedExponentMin = -3;
constexpr int FixedExponentMax = 15;

} // namespace

QString JsonNumberToText(double value)
{
    // JSON has no number form for NaN or infinity.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // Minus zero compares equal too and is written without its sign.
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde+XX": the digits rounded once, by the library, without any locale.
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::abs(value),
                                       std::chars_format::scientific, SignificantDigits - 1);
    // to_chars writes no terminating zero, so end has to bound the search and the exponent's
    // parsing.
    char *const end = written.ptr;
    const char *const exponentMark = std::find(scientific, end, 'e');
    char digits[SignificantDigits];
    int digitCount = 0;
    for (const char *c = scientific; c != exponentMark; ++c) {
        if (*c != '.')
            digits[digitCount++] = *c;
    }
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;
    const char *exponentText = exponentMark + 1;
    // from_chars accepts a minus sign but no plus sign, so the plus is skipped.
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    // Changes from d.ddd to 0.dddd form: 1234.5 is 1.2345e+03, so the exponent becomes 4 and the
    // point follows the fourth digit.
    ++exponent;

    char text[48];
    int length = 0;
    if (value < 0)
        text[length++] = '-';
    // 0.00012 has exponent -3 and stays "0.00012"; 0.000012 has -4 and becomes "1.2E-5".
    if (exponent >= FixedExponentMin && exponent <= FixedExponentMax) {
        if (exponent <= 0) {
            text[length++] = '0';
            text[length++] = '.';
            for (int i = exponent; i < 0; ++i)
                text[length++] = '0';
        }
        for (int i = 0; i < digitCount; ++i) {
            // The point is written only when another digit follows, so whole numbers end without
            // one.
            if (i == exponent && exponent > 0)
                text[length++] = '.';
            text[length++] = digits[i];
        }
        // Restores the integer zeros trimmed above: 1200 has the digits "12" and exponent 4, so
        // two zeros are added.
        for (int i = digitCount; i < exponent; ++i)
            text[length++] = '0';
    } else {
        text[length++] = digits[0];
        if (digitCount > 1) {
            text[length++] = '.';
            for (int i = 1; i < digitCount; ++i)
                text[length++] = digits[i];
        }
        text[length++] = 'E';
        length = int(std::to_chars(text + length, text + sizeof text, exponent - 1).ptr - text);
    }
    return QString(QLatin1StringView(text, length));
}

void AppendJsonString(QString &text, QStringView value)
{
    // Marks the first character not yet copied; the last run is appended after the loop, and an
    // empty value adds nothing.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c >= 32 && c != u'"' && c != u'\\')
            continue;
        text += value.sliced(runStart, i - runStart);
        AppendJsonChar(text, QChar(c));
        runStart = i + 1;
    }
    text += value.sliced(runStart);
}

void AppendJsonChar(QString &text, QChar c)
{
    switch (c.unicode()) {
    case 8:
        text += u"\\b";
        break;
    case 9:
        text += u"\\t";
        break;
    case 10:
        text += u"\\n";
        break;
    case 12:
        text += u"\\f";
        break;
    case 13:
        text += u"\\r";
        break;
    case u'"':
        text += u"\\\"";
        break;
    case u'\\':
        text += u"\\\\";
        break;
    default:
        if (c.unicode() < 32) {
            constexpr char16_t Hex[] = u"0123456789ABCDEF";
            const char16_t escape[] = {u'\\', u'u', u'0', u'0', Hex[c.unicode() >> 4], Hex[c.unicode() & 15]};
            text += QStringView(escape, 6);
        } else {
            text += c;
        }
    }
}
