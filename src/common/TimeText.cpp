/*
 * Writes seconds as time text and reads typed times back. Both readers start with
 * normalizedTimeText, which takes out the sign, and put the sign back on the finished number.
 * ReadTimeTextSeconds then chooses the hour, minute or colon form by the letters it finds and
 * calculates in double; TimeTextToMs knows only the colon form and stays in whole numbers. Helpers
 * that cannot read their part return an empty optional, which ReadTimeTextSeconds passes on and
 * TimeTextToMs turns into 0.
 */
#include "common/TimeText.h"

#include "common/NumberText.h"
#include "common/Tokens.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double SecondsPerYear = 31536000.0; // 365 days; leap years are not considered

QString twoDigits(qint64 value)
{
    return PadLeft(QString::number(value), 2, QLatin1Char('0'));
}

bool isDigits(const QString &text)
{
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

// A whole number of digits only; nothing for an empty part or one too long to be a time.
std::optional<qint64> readWhole(const QString &text)
{
    // Any 18 digits fit into 64 bits, so the conversion below needs no check of its own.
    if (!isDigits(text) || text.size() > 18)
        return std::nullopt;
    return text.toLongLong();
}

// A floating-point number written with the current decimal separator; a full stop is only accepted when
// it is that separator.
std::optional<double> readFloat(QString text)
{
    text = text.trimmed();
    const QChar separator = FormatSettings::decimalSeparator();
    if (separator != QLatin1Char('.')) {
        if (text.contains(QLatin1Char('.')))
            return std::nullopt;
        text.replace(separator, QLatin1Char('.'));
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Cuts hours and minutes off a colon form: "h:m:rest" or "m:rest". Nothing when a part is not whole.
struct ColonParts
{
    qint64 hours = 0;
    qint64 minutes = 0;
};
std::optional<ColonParts> takeColonParts(QString &text)
{
    ColonParts parts;
    const QString colon = QStringLiteral(":");
    // Without a colon the text stays untouched and both parts are 0, so plain seconds pass through
    // here as well.
    if (!text.contains(QLatin1Char(':')))
        return parts;
    std::optional<qint64> value = readWhole(GetNextToken(colon, text));
    if (!value)
        return std::nullopt;
    parts.minutes = *value;
    // The first number counts as minutes until a second colon shows that it was hours. "1:02:03.5"
    // ends with 1 hour, 2 minutes and "03.5" left in the text. A third colon would stay in that
    // rest and make the seconds unreadable.
    if (text.contains(QLatin1Char(':'))) {
        parts.hours = parts.minutes;
        value = readWhole(GetNextToken(colon, text));
        if (!value)
            return std::nullopt;
        parts.minutes = *value;
    }
    return parts;
}

// Step 1 of both readers: the sign anywhere, blanks dropped, a ' standing for a colon.
QString normalizedTimeText(QString text, bool &negative)
{
    // Because the sign may stand anywhere, "1:-30" reads as minus 90 seconds.
    negative = text.contains(QLatin1Char('-'));
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char('\''), QLatin1Char(':'));
    return text;
}

std::optional<double> minuteFormSeconds(qint64 hours, const QString &text)
{
    const qsizetype m = text.indexOf(QLatin1Char('M'));
    const QString minutePart = text.left(m);
    const QString rest = text.mid(m + 1);
    // Fractional minutes are the whole time and what follows the M is not read: "1.5M" gives 90
    // when the full stop is the separator.
    if (minutePart.contains(QLatin1Char('.'))) {
        const std::optional<double> minutes = readFloat(minutePart);
        if (!minutes)
            return std::nullopt;
        return (hours * 60 + *minutes) * 60;
    }
    const std::optional<qint64> minutes = readWhole(minutePart);
    if (!minutes)
        return std::nullopt;
    const double whole = double(hours * 60 + *minutes) * 60;
    const qsizetype s = rest.indexOf(QLatin1Char('S'));
    if (s >= 0) {
        // With an S the seconds must be readable, or the whole text fails; anything after the S is
        // ignored.
        const std::optional<double> seconds = readFloat(rest.left(s));
        if (!seconds)
            return std::nullopt;
        return whole + *seconds;
    }
    // Without an S an empty or unreadable rest counts as 0, so "2M" gives 120.
    return whole + readFloat(rest).value_or(0.0);
}

std::optional<double> hourFormSeconds(const QString &text)
{
    const qsizetype h = text.indexOf(QLatin1Char('H'));
    const QString hourPart = text.left(h);
    const QString rest = text.mid(h + 1);
    if (hourPart.contains(QLatin1Char('.'))) {
        const std::optional<double> hours = readFloat(hourPart);
        if (!hours)
            return std::nullopt;
        return *hours * 3600;
    }
    const std::optional<qint64> hours = readWhole(hourPart);
    if (!hours)
        return std::nullopt;
    // Digits after the H count only when an M follows: "2H30" gives 7200, while "1H30M15" goes on
    // with "30M15" and gives 5415.
    if (!rest.contains(QLatin1Char('M')))
        return double(*hours) * 3600;
    return minuteFormSeconds(*hours, rest);
}

std::optional<double> colonFormSeconds(QString text)
{
    const std::optional<ColonParts> parts = takeColonParts(text);
    if (!parts)
        return std::nullopt;
    const std::optional<double> seconds = readFloat(text);
    if (!seconds)
        return std::nullopt;
    return double(parts->hours * 60 + parts->minutes) * 60 + *seconds;
}

} // namespace

QString SecondsToTimeText(double seconds, bool compact, int decimals)
{
    if (!std::isfinite(seconds))
        return QString();
    decimals = qBound(0, decimals, 9);
    // Taken before rounding, so a small negative value that rounds to zero keeps its minus sign.
    const bool negative = seconds < 0;
    double v = std::fabs(seconds);

    const double factor = std::pow(10.0, decimals);
    // nearbyint rounds half to even in the default rounding mode.
    const double scaled = std::nearbyint(v * factor);
    qint64 fraction = 0;
    // A huge value can overflow to infinity when scaled; it then stays unrounded with a fraction
    // of 0.
    if (std::isfinite(scaled)) {
        v = scaled / factor;
        fraction = qint64(std::fmod(scaled, factor));
    }

    // Whole years are dropped, which also keeps the value small enough for the cast below. Exactly
    // one year is left as it is and shows as 365 days.
    if (v > SecondsPerYear)
        v = qBound(0.0, v - std::floor(v / SecondsPerYear) * SecondsPerYear, SecondsPerYear);

    const qint64 s = qint64(v);
    qint64 hours = s / 3600;
    const qint64 minutes = (s / 60) % 60;
    const qint64 secs = s % 60;

    QString text;
    // Exactly 24 hours still show as "24:00:00"; from 25 hours on the days are split off, as in
    // "1d01:00:00".
    const bool dayPrefix = hours > 24;
    if (dayPrefix) {
        text = QString::number(hours / 24) + QLatin1Char('d');
        hours %= 24;
    }
    // A day prefix forces the full form even when compact is asked for. Otherwise compact leaves
    // out leading zero parts: 3725 gives "1:02:05", 65 gives "1:05" and 5 gives "5".
    if (!compact || dayPrefix)
        text += twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
    else if (hours >= 1)
        text += QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') +
                twoDigits(secs);
    else if (minutes >= 1)
        text += QString::number(minutes) + QLatin1Char(':') + twoDigits(secs);
    else
        text += QString::number(secs);

    if (decimals > 0)
        text += FormatSettings::decimalSeparator() +
                PadLeft(QString::number(fraction), decimals, QLatin1Char('0'));
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString ReformatTimeText(const QString &text)
{
    const double value = TimeTextToSeconds(text);
    // Splitting whole milliseconds lets rounding carry upwards: 59.9996 becomes 60000 and is
    // written as "1:00.000".
    const qint64 totalMs = qint64(std::nearbyint(std::fabs(value) * 1000));
    const qint64 ms = totalMs % 1000;
    const qint64 s = totalMs / 1000;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s / 60) % 60;
    const qint64 secs = s % 60;

    // The sign is written only if something is left after rounding, so -0.0004 gives "0.000".
    QString result = value < 0 && totalMs > 0 ? QStringLiteral("-") : QString();
    // Hours are not split into days here: "30:00:00" comes back as "30:00:00.000".
    if (hours > 0)
        result += QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') +
                  twoDigits(secs);
    else if (minutes > 0)
        result += QString::number(minutes) + QLatin1Char(':') + twoDigits(secs);
    else
        result += QString::number(secs);
    return result + FormatSettings::decimalSeparator() + PadLeft(QString::number(ms), 3, QLatin1Char('0'));
}

qint32 TimeTextToMs(const QString &text)
{
    bool negative = false;
    QString rest = normalizedTimeText(text, negative);
    if (rest.isEmpty() || rest == QLatin1String("."))
        return 0;
    const std::optional<ColonParts> parts = takeColonParts(rest);
    if (!parts)
        return 0;

    const QChar separator = FormatSettings::decimalSeparator();
    qsizetype at = rest.indexOf(separator);
    // Whole seconds get a zero fraction, so that one path handles both cases.
    if (at < 0) {
        at = rest.size();
        rest += separator + QStringLiteral("000");
    }
    const std::optional<qint64> seconds = readWhole(rest.left(at));
    // Thousandths: a shorter fraction is padded on the right, a longer one cut after three digits.
    const QString fraction = PadRight(rest.mid(at + 1), 3, QLatin1Char('0'));
    // Digits are required before the separator, and every digit of the fraction is tested, even
    // those cut off next.
    if (!seconds || !isDigits(fraction))
        return 0;
    // "1.2345" gives 234: the fraction is cut, not rounded.
    const qint64 ms = fraction.left(3).toLongLong();

    constexpr qint64 limit = std::numeric_limits<qint32>::max();
    // Each part is limited before the multiplication, so the 64-bit total cannot overflow.
    if (parts->hours > limit || parts->minutes > limit || *seconds > limit)
        return 0;
    const qint64 total = ((parts->hours * 60 + parts->minutes) * 60 + *seconds) * 1000 + ms;
    // The largest time is 596:31:23.647; anything longer gives 0, not the limit.
    if (total > limit)
        return 0;
    return qint32(negative ? -total : total);
}

std::optional<double> ReadTimeTextSeconds(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("N/A") || text.contains(QLatin1Char('<')))
        return std::nullopt;
    bool negative = false;
    // Upper case lets h, m and s be typed in either case.
    const QString normalized = normalizedTimeText(text, negative).toUpper();
    if (normalized.isEmpty() || normalized == QLatin1String("."))
        return std::nullopt;

    std::optional<double> seconds;
    // H is tested first because the hour form may hold an M as well.
    if (normalized.contains(QLatin1Char('H')))
        seconds = hourFormSeconds(normalized);
    else if (normalized.contains(QLatin1Char('M')))
        seconds = minuteFormSeconds(0, normalized);
    else
        seconds = colonFormSeconds(normalized);
    if (seconds && negative)
        *seconds = -*seconds;
    return seconds;
}

double TimeTextToSeconds(const QString &text)
{
    // Every unreadable part gives 0, also the fractional minutes that once raised instead.
    return ReadTimeTextSeconds(text).value_or(0.0);
}
