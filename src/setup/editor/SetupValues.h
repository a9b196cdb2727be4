#pragma once

#include "common/Colors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The conversions behind the configuration editor's fields: texts as the user types them, values as the
// settings hold them. No widget here, so each rule is tested alone.

// Seconds typed with the current decimal separator as ticks: seconds x 1000 x ticksPerMs, rounded to the
// nearest tick with halves to the even one. None when the text is no number or the ticks do not fit 32 bits.
std::optional<qint32> SecondsTextToTicks(const QString &text, int ticksPerMs);
// Ticks as seconds in fixed-point text (FormatFixed's precision and decimals); the decimals are clamped to
// what a time can show, so a digit count typed as anything still formats.
QString TicksToSecondsText(double ticks, int ticksPerMs, int precision, int decimals);

// The team car's own average lap time as typed on the Pit Stops page, in ticks: a text with ":" is a time
// ("1:32.5", unreadable: 0), any other text is seconds. None when the seconds do not read or the ticks do not
// fit the car's 32-bit field.
std::optional<qint32> AverageLapTimeTicks(const QString &text, int ticksPerMs);
// The refuelling rate as typed, in gallons per second: litres per second when metric. None when no number.
std::optional<double> FuelFlowRateFromText(const QString &text, bool metric);

// The laps the lap times report averages over, as "Laps To Average" there takes them: a text with "%" is a
// share of the laps (the first "%" dropped, the rest / 100) and keeps the count; any other text is a count
// and sets the share to 0. None when the number does not read.
struct ReportAverageLaps
{
    std::optional<qint32> count; // none: the count stays
    double fraction = 0;         // above 0: that share of the laps instead of a count
};
std::optional<ReportAverageLaps> ReadReportAverageLaps(const QString &text);

// "Rows to Group": a whole number sets the rows of a shading block, at least 1; an empty text, "0" or no
// number leaves the setting alone (none).
std::optional<qint32> RowsToShadeFromText(const QString &text);

// The session filter as typed: trimmed, in upper case, as the feed's 8-bit text.
QByteArray SessionFilterFromText(const QString &text);

// The address history after `address` was used: an address not listed (compared without case) goes first;
// one listed further down moves first, and every other copy of it and every empty line below the top goes
// (compared exactly); the first entry already leaves the list as it is.
QStringList UpdatedAddressHistory(QStringList history, const QString &address);

// The text colour of a colour swatch: the current one while its brightness differs from the background's
// by 51 or more, else white on a dark background (below 50) and black on a light one.
TColor SwatchTextColor(TColor background, TColor text);
