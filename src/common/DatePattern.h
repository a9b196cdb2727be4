#pragma once

#include <QDateTime>
#include <QString>

// Writes a date-time with the program's date patterns, as its file names, log titles and reports spell them:
//   yyyy / yy  year, four or two digits      mm / m   month (minutes right after an hour)
//   dd / d     day of the month               hh / h   hour, 0 to 23
//   nn / n     minutes                        ss / s   seconds
//   zzz / z    milliseconds                   "/" ":"  the current date and time separators
// Letters are matched without regard to case; text in single or double quotes is copied as it stands, and
// every other character is copied too. An invalid date-time gives an empty text.
QString FormatDatePattern(const QString &pattern, const QDateTime &dateTime);
