#pragma once

#include <QString>
#include <QStringView>

// Date-times in bridge records: "2024-05-03T14:05:09.250-05:00". The value is the clock time as written (days
// since 1899-12-30 with the time of day as the fraction), never converted to UTC or local time; the offset is
// whole minutes east of UTC.

// Always writes the zone as a signed offset ("+00:00", never "Z"), and milliseconds only when not 0.
// Throws EJsonError when the value is no date of the years 1 to 9999.
QString FormatJsonDateTime(double value, int offset);

// Reads exactly "yyyy-mm-ddThh:nn:ss" ("t" or a blank for "T"), an optional fraction of at least one digit
// (milliseconds, further digits ignored) and a zone that is "Z", "z" or "+hh:mm"/"-hh:mm". Leaves value and
// offset as they were when the text is none.
bool TryParseJsonDateTime(QStringView text, double &value, int &offset);
