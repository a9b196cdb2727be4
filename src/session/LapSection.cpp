/*
 * Mirrors a lap's own totals into one entry of its section list, so the whole lap can be read like
 * a section.
 */
#include "session/LapSection.h"

#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "session/ModelGlobals.h"

#include <algorithm>

namespace {

QString sectionStatusOf(const QString &lapStatus)
{
    if (lapStatus == QLatin1String("Active"))
        return QStringLiteral("T");
    if (lapStatus == QLatin1String("In Pit"))
        return QStringLiteral("P");
    return QStringLiteral("U");
}

} // namespace

void FillLapSection(TLapTimes &lap, int section)
{
    if (section < 0)
        return;
    const TSessionInfo &s = LiveSessionInfo;
    // A TicksPerMs below 1 counts as 1, so the stamp divisions below never divide by zero.
    const double ticksPerDay = MsPerDay * std::max(1, s.TicksPerMs);
    if (lap.Sections.size() < section + 1)
        lap.Sections.setLength(section + 1);
    TSectionTimes &entry = lap.Sections[section];
    entry.Lap = lap.Lap;
    entry.Section = QStringLiteral("LAP");
    entry.SectionTime = lap.LapTime;
    entry.ElapsedTime = lap.ElapsedTime;
    entry.TOD = lap.TOD;
    // Counted back from the lap's end: elapsed 5000 and lap time 900 give a start of 4100.
    entry.StartTime = SaturatingSub(lap.ElapsedTime, lap.LapTime);
    entry.EndTime = lap.ElapsedTime;
    // Stamps count in days, so elapsed ticks are added as a fraction of a day.
    entry.StartStamp = s.StartDateTime + double(entry.StartTime) / ticksPerDay;
    entry.EndStamp = s.StartDateTime + double(lap.ElapsedTime) / ticksPerDay;
    entry.Status = sectionStatusOf(lap.LapStatus);
    entry.TrackStatus = lap.TrackStatus;
    entry.Rank = lap.Rank;
}
