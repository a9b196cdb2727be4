/*
 * Each conversion stands alone and reports failure in its return value. The decimal separator is
 * asked from FormatSettings on each call, not kept here.
 */
#include "common/NumberText.h"

#include "platform/FormatSettings.h"

#include <QLocale>
#include <cmath>

qint64 TruncOrMinusOne(double value)
{
    // 2^63 is exactly representable; everything at or above it (or below -2^63) does not fit.
    constexpr double limit = 9223372036854775808.0;
    // -2^63 itself fits and passes, which is why only the upper test includes its limit.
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
    // 86400 seconds make a day and 25569 is the day number of 1970-01-01, so 43200 gives 25569.5,
    // noon of that day.
    return unixSeconds / 86400.0 + 25569.0;
}

std::optional<qint32> ReadInt32(const QString &text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

std::optional<double> ReadDecimal(const QString &text)
{
    QString plain = text.trimmed();
    const QChar separator = FormatSettings::decimalSeparator();
    if (separator != u'.') {
        // With a comma as separator "1,5" becomes "1.5" and is read, while a typed "1.5" is
        // refused instead of being taken for a decimal.
        if (plain.contains(u'.'))
            return std::nullopt;
        plain.replace(separator, u'.');
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
