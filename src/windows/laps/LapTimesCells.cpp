/*
 * Turns one lap record into the text of its grid cell, and a lap row index into its label.
 * ShownLapOf picks the time and flag, LapTimeText writes that time, and LapMarks gives the letters
 * the caller appends to it. No state is kept between calls.
 */
#include "windows/laps/LapTimesCells.h"

#include "common/TimeText.h"

#include <algorithm>
#include <cmath>

bool IsTowLap(const TLapTimes &lap, qint32 towThreshold)
{
    if (lap.MinimumGap <= 0)
        return false;
    // A straights gap of 0 falls back to the overall gap; a negative one means no tow lap.
    if (lap.MinGapOnStraights == 0)
        return lap.MinimumGap < towThreshold;
    return lap.MinGapOnStraights > 0 && lap.MinGapOnStraights < towThreshold;
}

ShownLap ShownLapOf(const TLapTimes &lap, const LapTimesLayout &layout)
{
    if (!layout.format.sectionValid)
        return {lap.LapTime, lap.TrackStatus};
    const int section = layout.options.selectedSection;
    if (!lap.Sections.isValidIndex(section))
        return {0, QStringLiteral("U")};
    const TSectionTimes &times = lap.Sections[section];
    // A negative section time becomes 0, which LapTimeText shows as empty.
    return {std::max<qint64>(times.SectionTime, 0), times.TrackStatus};
}

QString LapTimeText(qint64 time, const LapTimesLayout &layout, bool excludeSlow)
{
    if (time < 1 || time >= layout.lapTimeCap)
        return {};
    // A maxLapTime of 0 switches the slow-lap limit off even with the option on.
    if (excludeSlow && layout.options.excludeSlowLaps && layout.maxLapTime >= 1 && time >= layout.maxLapTime)
        return {};
    const LapTimesFormat &format = layout.format;
    if (format.showSpeed)
        return format.speed(format.lapLength(), double(time));
    QString text = format.time(double(time), 8);
    // Cut, not rounded: 83.456 shows as 83.45.
    if (format.hundredths && format.decimals > 2)
        text.truncate(std::max<qsizetype>(0, text.size() - format.decimals + 2));
    return text;
}

QString LapMarks(const TLapTimes &lap, const QString &trackStatus, const LapTimesLayout &layout,
                 int qFirstLap)
{
    QString marks;
    if (lap.LapStatus == u"P")
        marks += u'P';
    if (trackStatus == u"R")
        marks += u'R';
    if (trackStatus == u"Y")
        marks += u'Y';
    // With qFirstLap 5 and qLaps 4, laps 5 to 8 are marked; a qFirstLap of 0 marks none.
    if (layout.rollingMarks && qFirstLap > 0 && lap.Lap >= qFirstLap && lap.Lap < qFirstLap + layout.qLaps)
        marks += u'A';
    if (layout.options.highlightTow && IsTowLap(lap, layout.towThreshold))
        marks += u'T';
    return marks;
}

QString LapRowLabel(int index, const LapTimesLayout &layout)
{
    if (!layout.timeRows())
        return QString::number(index + 1);
    const qint64 ticks = qint64(index + 1) * layout.rowStep + layout.startTimeOfDay;
    // Rounded to whole seconds, so the decimals are zeros and can be stripped below.
    const double secs = std::nearbyint(double(ticks) / 1000.0 / layout.format.ticksPerMs);
    return SecondsToTimeText(secs, false, 3).remove(QStringLiteral(".000"));
}
