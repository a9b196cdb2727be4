/*
 * Works out the details panel for one selected crossing: who crossed, on which lap, when, and the
 * gaps to the crossings just before and after it. The previous details are the starting point, so
 * fields that are not set again carry over, while the neighbour fields are blanked first.
 * Neighbours are looked up in the same list and, at its ends, in the list of the adjacent slot for
 * the same line.
 */
#include "windows/reports/linechart/CrossingDetails.h"

#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "windows/reports/linechart/LineChartCellStyle.h"

#include <algorithm>

namespace {

QString timeText(qint64 ticks)
{
    // Ticks per millisecond are taken as at least 1, which rules out a division by zero. With 10
    // of them, 125000 ticks are 125000 / 10000 = 12.5 seconds.
    const double ticksPerSecond = 1000.0 * std::max(LiveSessionInfo.TicksPerMs, 1);
    return SecondsToTimeText(double(ticks) / ticksPerSecond, true, LiveSessionInfo.Decimals);
}

// Returns null for a slot or line out of range, so callers may ask for slot - 1 or slot + 1
// without checking first.
const TLineCrossings *listAt(const DynArray<TLapDetails> &laps, qsizetype slot, qsizetype line)
{
    if (!laps.isValidIndex(slot) || !laps[slot].LineCrossings.isValidIndex(line))
        return nullptr;
    return &laps[slot].LineCrossings[line];
}

qsizetype lastValid(const TLineCrossings &list)
{
    // The array can be longer than its used part: with 50 entries and a last crossing of 7 the
    // result is 7. An empty array gives -1, which fails the callers' checks.
    return std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
}

void setTimes(CrossingDetails &details, const TCrossingInfo &crossing)
{
    details.timeOfDay = timeText(crossing.TOD);
    // Before the start the elapsed clock has not run: the time since the session's start instead.
    details.elapsed = crossing.TrackStatus == u"U"
                          ? timeText(crossing.TOD - LiveSessionInfo.StartTime - LiveSessionInfo.ElapsedOffset)
                          : timeText(crossing.ElapsedTime);
}

} // namespace

CrossingDetails DetailsOfCrossing(const QString &cellText, qsizetype slot, qsizetype line, qsizetype index,
                                  const CrossingDetails &previous, const DynArray<TLapDetails> &laps)
{
    if (cellText.isEmpty())
        return {};
    CrossingDetails details = previous;
    details.carInFront.clear();
    details.gapBehind.clear();
    details.carBehind.clear();
    details.gapLead.clear();
    const TLineCrossings *list = listAt(laps, slot, line);
    const bool held = list && index >= 0 && index <= lastValid(*list);
    if (cellText.startsWith(u"PC")) {
        details.number = cellText;
        details.driver = QStringLiteral("Pace Car");
        details.lap.clear();
        if (held)
            setTimes(details, list->Crossings[index]);
        // The pace car returns before the neighbour search, so its gaps stay blank.
        return details;
    }
    if (const qint32 car = FindCompetitor(CrossingCarNumber(cellText)); car >= 0) {
        details.number = LiveCompetitors[car].Number;
        details.driver = LiveCompetitors[car].FirstName + u' ' + LiveCompetitors[car].LastName;
    }
    if (!held) {
        // For slot 12 the lap reads "[12]".
        details.lap = u'[' + QString::number(slot) + u']';
        details.elapsed = details.timeOfDay = QStringLiteral("N/A");
        return details;
    }
    const TCrossingInfo &crossing = list->Crossings[index];
    details.lap = QString::number(crossing.Lap) + QStringLiteral(" - ") + crossing.TimeLine;
    setTimes(details, crossing);

    const TCrossingInfo *inFront = nullptr;
    // At index 0 of slot 5 the car in front is the last valid crossing of slot 4; without one,
    // both fields stay blank.
    if (index >= 1)
        inFront = &list->Crossings[index - 1];
    else if (const TLineCrossings *before = listAt(laps, slot - 1, line); before && lastValid(*before) >= 0)
        inFront = &before->Crossings[lastValid(*before)];
    if (inFront) {
        // The later crossing's time comes first in the subtraction, so the difference is normally
        // positive and the sign is put before it as text.
        details.gapBehind = u'-' + timeText(crossing.ElapsedTime - inFront->ElapsedTime);
        details.carInFront = QStringLiteral("# ") + inFront->Number;
    }
    const TCrossingInfo *behind = nullptr;
    // The mirror case: past the last valid index the search moves to entry 0 of the next slot,
    // provided that slot has a valid crossing.
    if (index < lastValid(*list))
        behind = &list->Crossings[index + 1];
    else if (const TLineCrossings *next = listAt(laps, slot + 1, line); next && lastValid(*next) >= 0)
        behind = &next->Crossings[0];
    if (behind) {
        details.gapLead = u'+' + timeText(behind->ElapsedTime - crossing.ElapsedTime);
        details.carBehind = QStringLiteral("# ") + behind->Number;
    }
    return details;
}
