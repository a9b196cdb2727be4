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
