#include "common/FormatFixed.h"

#include "platform/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QString FormatFixed(double value, int precision, int decimals)
{
    if (!std::isfinite(value))
        return {};
    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    // Rounding to the precision first settles the digit count of values such as 9999999.7. The digits are
    // read back without QString's locale-aware parsing, the costly part when gap texts are made at every lap.
    const QByteArray digits = QByteArray::number(value, 'g', precision);
    double rounded = value;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), rounded);
    const int integerDigits = rounded == 0 ? 1 : int(std::floor(std::log10(std::fabs(rounded)))) + 1;
    QString text;
    if (integerDigits > precision) {
        text = QString::number(value, 'E', precision - 1);
    } else {
        const int kept = std::clamp(precision - std::max(integerDigits, 1), 0, decimals);
        text = QString::number(rounded, 'f', kept);
        if (kept < decimals)
            text += (kept == 0 ? QStringLiteral(".") : QString()) + QString(decimals - kept, u'0');
    }
    return text.replace(u'.', FormatSettings::decimalSeparator());
}

std::optional<QString> FormatFixedExact(qint64 units, int scale, int precision, int decimals)
{
    // Up to 12 digits the double nearest to the number lies so close to it that each step of FormatFixed
    // (rounding to the precision, counting the integer digits, writing the decimals) gives what the same
    // step gives on the exact digits, except where the digits dropped are exactly half a unit.
    constexpr int MaxDigits = 12;
    constexpr qint64 MaxUnits = 1'000'000'000'000;
    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    if (precision > MaxDigits || scale < 0 || scale > 18 || units <= -MaxUnits || units >= MaxUnits)
        return std::nullopt;
    const auto powerOfTen = [](int exponent) {
        quint64 power = 1;
        for (int i = 0; i < exponent; ++i)
            power *= 10;
        return power;
    };

    quint64 magnitude = units < 0 ? quint64(-units) : quint64(units);
    char allDigits[20];
    const int digitCount = int(std::to_chars(allDigits, allDigits + sizeof allDigits, magnitude).ptr - allDigits);
    if (magnitude != 0 && digitCount > precision) {
        const quint64 dropped = powerOfTen(digitCount - precision);
        const quint64 rest = magnitude % dropped;
        if (rest * 2 == dropped)
            return std::nullopt; // only the double's binary value tells which way this rounds
        magnitude -= rest;
        if (rest * 2 > dropped)
            magnitude += dropped;
    }

    const quint64 unit = powerOfTen(scale);
    const quint64 whole = magnitude / unit;
    quint64 fraction = magnitude % unit;
    char fractionDigits[18];
    for (int i = scale - 1; i >= 0; --i, fraction /= 10)
        fractionDigits[i] = char('0' + fraction % 10);
    int fractionUsed = scale; // digits up to the last non-zero one
    while (fractionUsed > 0 && fractionDigits[fractionUsed - 1] == '0')
        --fractionUsed;
    char wholeDigits[20];
    char *wholeEnd = std::to_chars(wholeDigits, wholeDigits + sizeof wholeDigits, whole).ptr;
    const int integerDigits = whole == 0 ? 0 : int(wholeEnd - wholeDigits);
    const int kept = std::clamp(precision - std::max(integerDigits, 1), 0, decimals);
    if (integerDigits > precision || fractionUsed > kept)
        return std::nullopt; // an exponent, or a second rounding to the decimals

    char16_t text[1 + sizeof wholeDigits + 1 + 18];
    char16_t *out = text;
    if (units < 0)
        *out++ = u'-';
    out = std::copy(wholeDigits, wholeEnd, out);
    if (decimals > 0) {
        *out++ = FormatSettings::decimalSeparator().unicode();
        out = std::copy(fractionDigits, fractionDigits + fractionUsed, out);
        out = std::fill_n(out, decimals - fractionUsed, u'0');
    }
    return QString(reinterpret_cast<const QChar *>(text), out - text);
}
