/*
 * Formats a date-time by walking the pattern from left to right, one run of equal characters or
 * one quoted piece at a time. The letter chooses the field and the length of the run its width.
 * The only state carried along is whether an hour came last, which decides what "m" means: for 5
 * March 2024, 9:07, "yyyy-mm-dd hh:mm" gives "2024-03-05 09:07".
 */
#include "common/DatePattern.h"

#include "platform/FormatSettings.h"

namespace {

QString number(int value, int digits)
{
    // Pads with zeros but never shortens: 7 with three digits gives 007, and 12 with one digit
    // stays 12.
    return QString::number(value).rightJustified(digits, u'0');
}

// How many times the character at `at` repeats, ignoring case.
int runLength(const QString &pattern, qsizetype at)
{
    const QChar letter = pattern[at].toLower();
    qsizetype end = at + 1;
    while (end < pattern.size() && pattern[end].toLower() == letter)
        ++end;
    return int(end - at);
}

} // namespace

QString FormatDatePattern(const QString &pattern, const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString text;
    bool afterHour = false; // "m" right after an hour means minutes
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as text; i then ends up
            // past the end and stops the loop.
            const qsizetype end = close < 0 ? pattern.size() : close;
            text += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
            // Skips the update of afterHour, so quoted letters do not count: the mm in "hh'h'mm"
            // still means minutes.
            continue;
        }
        const int run = runLength(pattern, i);
        const bool two = run >= 2;
        switch (c.toLower().unicode()) {
        case 'y':
            // One or two letters give the year within the century, always with two digits: 2005
            // becomes 05.
            text += run >= 3 ? number(date.year(), 4) : number(date.year() % 100, 2);
            break;
        case 'm':
            text += afterHour ? number(time.minute(), two ? 2 : 1) : number(date.month(), two ? 2 : 1);
            break;
        case 'd':
            text += number(date.day(), two ? 2 : 1);
            break;
        case 'h':
            text += number(time.hour(), two ? 2 : 1);
            break;
        case 'n':
            text += number(time.minute(), two ? 2 : 1);
            break;
        case 's':
            text += number(time.second(), two ? 2 : 1);
            break;
        case 'z':
            // Two letters act like one: 7 milliseconds are written as 7, and as 007 only from
            // three letters on.
            text += number(time.msec(), run >= 3 ? 3 : 1);
            break;
        case '/':
            text += QString(FormatSettings::dateSeparator()).repeated(run);
            break;
        case ':':
            text += QString(FormatSettings::timeSeparator()).repeated(run);
            break;
        default:
            text += QStringView(pattern).mid(i, run);
            break;
        }
        const QChar letter = c.toLower();
        // Separators and spaces leave the flag alone, which is what lets "hh:mm" work. Any other
        // letter clears it, including the m itself, so in "hh:mm mm" the second mm is the month.
        if (letter == u'h')
            afterHour = true;
        else if (letter.isLetter())
            afterHour = false;
        i += run;
    }
    return text;
}
