#include "common/NumberText.h"

#include "platform/FormatSettings.h"

#include <cmath>

qint64 TruncOrMinusOne(double value)
{
    // 2^63 is exactly representable; everything at or above it (or below -2^63) does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return -1;
    return static_cast<qint64>(std::trunc(value));
}

QString PadLeft(const QString &text, int length, QChar fill)
{
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

QString PadRight(const QString &text, int length, QChar fill)
{
    return text.size() >= length ? text : text + QString(length - text.size(), fill);
}

QString IntegerPartText(const QString &text)
{
    const qsizetype separator = text.indexOf(FormatSettings::decimalSeparator());
    return separator <= 0 ? text : text.left(separator);
}

double UnixTimeToDateTime(qint32 unixSeconds)
{
    return unixSeconds / 86400.0 + 25569.0;
}
