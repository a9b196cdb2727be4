#pragma once

#include "interchange/CellValue.h"
#include "interchange/LapTimeRows.h"

#include <QList>

struct TLapTimes;
struct TTrackData;

// How the lap-time rows format times: the feed's ticks per millisecond, the display decimals and the
// "m:ss.nnn" option of the lap time.
struct LapTimeFormat
{
    int ticksPerMs = 1;
    int decimals = 3;
    bool lapTimeMinutes = false;
};

// Seconds as fixed-point text with the decimals and the system's decimal separator ("95.123").
QString FixedSecondsText(double seconds, int decimals);
// Seconds of a tick count; a session that has not said its tick size yet counts in milliseconds.
double TickSeconds(qint64 ticks, int ticksPerMs);

// One cell of a lap-time row's lap, with the name its failure caption starts with ("Lap").
struct LapTimeCell
{
    int row;
    int column;
    CellValue value;
    QString label;
};

// The cells of one lap of a row, in writing order: car, lap, lap time, flag, crossing, driver, elapsed,
// position, diff, gap, then the section times. Lap n of an item lands n rows below its start cell; an empty
// start cell, and a section box whose section "S01" ... the track lacks or the lap has no time for, give
// no cell. A start cell without letters gives column 0, which the spreadsheet refuses.
QList<LapTimeCell> LapTimeCells(const TLapTimeSettings &row, const TLapTimes &lap,
                                const LapTimeFormat &format, const TTrackData &track);
