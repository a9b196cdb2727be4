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
    // Up to 12 significant digits the double nearest to the number rounds back to exactly these digits at
    // each step FormatFixed takes, and its digit count is the integer part's.
    constexpr int MaxDigits = 12;
    constexpr qint64 MaxExactUnits = qint64(1) << 53; // a double holds every whole number up to here
    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    if (precision > MaxDigits || scale < 0 || scale > 18 || units <= -MaxExactUnits || units >= MaxExactUnits)
        return std::nullopt;

    quint64 unit = 1;
    for (int i = 0; i < scale; ++i)
        unit *= 10;
    const quint64 magnitude = units < 0 ? quint64(-units) : quint64(units);
    const quint64 whole = magnitude / unit;
    quint64 fraction = magnitude % unit;

    char fractionDigits[18];
    for (int i = scale - 1; i >= 0; --i, fraction /= 10)
        fractionDigits[i] = char('0' + fraction % 10);
    int fractionUsed = scale; // digits up to the last non-zero one
    while (fractionUsed > 0 && fractionDigits[fractionUsed - 1] == '0')
        --fractionUsed;

    char wholeDigits[20];
    const auto [wholeEnd, error] = std::to_chars(wholeDigits, wholeDigits + sizeof wholeDigits, whole);
    const int integerDigits = whole == 0 ? 0 : int(wholeEnd - wholeDigits);
    // Significant digits from the first non-zero one to the last.
    int significant = integerDigits + fractionUsed;
    if (whole == 0) {
        int leadingZeros = 0;
        while (leadingZeros < fractionUsed && fractionDigits[leadingZeros] == '0')
            ++leadingZeros;
        significant = fractionUsed - leadingZeros;
    }
    const int kept = std::clamp(precision - std::max(integerDigits, 1), 0, decimals);
    if (integerDigits > precision || significant > precision || fractionUsed > kept)
        return std::nullopt;

    QString text;
    text.reserve(1 + (wholeEnd - wholeDigits) + 1 + decimals);
    if (units < 0)
        text += u'-';
    text += QLatin1String(wholeDigits, wholeEnd);
    if (decimals > 0) {
        text += FormatSettings::decimalSeparator();
        text += QLatin1String(fractionDigits, fractionUsed);
        text.resize(text.size() + decimals - fractionUsed, u'0');
    }
    return text;
}
