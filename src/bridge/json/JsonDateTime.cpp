/*
 * Converts between date-time numbers and JSON text. Writing splits the number into whole days from
 * Epoch and the milliseconds within the day. Reading checks the fixed columns, then the fraction,
 * then the zone, and sets its results only after everything has passed. The offset travels beside
 * the value and never shifts it.
 */
#include "bridge/json/JsonDateTime.h"

#include "bridge/json/JsonErrors.h"

#include <QDate>
#include <cmath>
#include <cstdlib>

namespace {

// Day 0 of the values, so 1900-01-01 is day 2.
const QDate Epoch(1899, 12, 30);
constexpr qint64 WholeDayMs = 86400000;
// 0001-01-01 and 10000-01-01 as day numbers.
constexpr double FirstDay = -693593;
constexpr double EndDay = 2958466;

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// The number that count ASCII digits at position form, or -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype position, int count)
{
    // There is no bounds check here: the caller must make sure that position + count lies within
    // the text.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[position + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Expects all the remaining text, so trailing characters make it fail. "-05:30" gives -(5 * 60 +
// 30) = -330; offset is set only on success.
bool readZone(QStringView zone, int &offset)
{
    if (zone.size() == 1 && (zone[0] == u'Z' || zone[0] == u'z')) {
        offset = 0;
        return true;
    }
    if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || zone[3] != u':')
        return false;
    const int hours = digitsAt(zone, 1, 2);
    const int minutes = digitsAt(zone, 4, 2);
    if (hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60)
        return false;
    offset = (zone[0] == u'-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

} // namespace

QString FormatJsonDateTime(double value, int offset)
{
    // The negated range also refuses NaN, before the casts to integers below.
    if (!(value >= FirstDay && value < EndDay))
        throw EJsonError(QStringLiteral("JSON date/time required"));
    // Rounding down keeps the time of day from going negative before the epoch: -1.25 is day -2
    // plus 0.75, which is 1899-12-28 at 18:00.
    auto days = qint64(std::floor(value));
    auto ms = qint64(std::llround((value - double(days)) * double(WholeDayMs)));
    // Rounding can fill up the day: a fraction of 0.999999999 gives 86400000 ms. The carry to the
    // next midnight avoids writing hour 24.
    if (ms == WholeDayMs) {
        ++days;
        ms = 0;
    }
    const QDate date = Epoch.addDays(days);
    // The carry can step past 9999-12-31, so the year is tested once more.
    if (date.year() > 9999)
        throw EJsonError(QStringLiteral("JSON date/time required"));
    const int milliseconds = int(ms % 1000);
    const int seconds = int(ms / 1000);
    const int zone = std::abs(offset);
    QString text = QString::number(date.year()).rightJustified(4, u'0') + u'-' + twoDigits(date.month()) +
                   u'-' + twoDigits(date.day()) + u'T' + twoDigits(seconds / 3600) + u':' +
                   twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    if (milliseconds != 0)
        text += u'.' + QString::number(milliseconds).rightJustified(3, u'0');
    text += QChar(offset < 0 ? u'-' : u'+') + twoDigits(zone / 60 % 24) + u':' + twoDigits(zone % 60);
    return text;
}

bool TryParseJsonDateTime(QStringView text, double &value, int &offset)
{
    // The shortest form has 19 characters of date and time plus "Z"; this check lets the fixed
    // positions up to 19 be read without further tests.
    if (text.size() < 20)
        return false;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const char16_t separator = text[10].unicode();
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || text[4] != u'-' ||
        text[7] != u'-' || (separator != u'T' && separator != u't' && separator != u' ') ||
        text[13] != u':' || text[16] != u':')
        return false;

    qsizetype position = 19;
    int milliseconds = 0;
    if (text[position] == u'.') {
        ++position;
        int digits = 0;
        for (; position < text.size() && digitsAt(text, position, 1) >= 0; ++position, ++digits) {
            // Three digits at most enter the value: ".2509" gives 250, and ".5" is padded to 500
            // below.
            if (digits < 3)
                milliseconds = milliseconds * 10 + digitsAt(text, position, 1);
        }
        if (digits == 0)
            return false;
        for (; digits < 3; ++digits)
            milliseconds *= 10;
    }
    const QDate date(year, month, day);
    int zoneOffset = 0;
    if (!date.isValid() || hour >= 24 || minute >= 60 || second >= 60 ||
        !readZone(text.sliced(position), zoneOffset))
        return false;

    // At most 86399999, so the int arithmetic cannot overflow.
    const qint64 ms = ((hour * 60 + minute) * 60 + second) * 1000 + milliseconds;
    value = double(Epoch.daysTo(date)) + double(ms) / double(WholeDayMs);
    offset = zoneOffset;
    return true;
}
