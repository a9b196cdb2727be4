/*
 * Decides which lap slot a timing crossing belongs to, stores it in LapDetails in time order and
 * writes the matching cells of the grid. BuildChart resolves the timeline, placeInRace or
 * placeOutsideRace picks the slot, and insert orders the crossing within its list. The choice
 * rests on the leader's lap when it is given, otherwise on laps already charted and on each car's
 * LineChartLap, the last position insert recorded for it. LapDetails, Track and LiveCompetitors
 * are shared globals, and the slot creation times in m_created must stay in step with LapDetails.
 */
#include "windows/reports/linechart/LineChartPlacement.h"

#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "windows/reports/linechart/LineChartGrid.h"

#include <algorithm>

namespace {

qsizetype lastSlot()
{
    return LapDetails.size() - 1;
}

qsizetype timelineCount()
{
    return Track.TimeLines.size();
}

qint64 position(qint64 slot, qint64 line)
{
    return slot * timelineCount() + line;
}

// Looked up afresh by index after addLapNow, since slots are appended to LapDetails.
const TLineCrossings *listAt(qsizetype slot, qsizetype line)
{
    if (!LapDetails.isValidIndex(slot) || !LapDetails[slot].LineCrossings.isValidIndex(line))
        return nullptr;
    return &LapDetails[slot].LineCrossings[line];
}

// A list holds crossings once one was placed in it, even when that one moved on to the slot before.
bool holdsCrossing(qsizetype slot, qsizetype line)
{
    const TLineCrossings *list = listAt(slot, line);
    return list && !list->Crossings.isEmpty();
}

// The first crossing of a list that holds crossings.
const TCrossingInfo &firstOf(qsizetype slot, qsizetype line)
{
    return listAt(slot, line)->Crossings[0];
}

// Entries beyond LastCrossing are spare capacity or leftovers, so the search stops there.
bool containsCar(const TLineCrossings &list, const QString &number)
{
    const qsizetype valid = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
    for (qsizetype k = 0; k <= valid; ++k) {
        if (list.Crossings[k].Number == number)
            return true;
    }
    return false;
}

// LastCrossing of -1 marks a list without crossings, which makes the first insertion land at index
// 0.
TLineCrossings newList(qsizetype line)
{
    TLineCrossings list;
    list.TimeLine = Track.TimeLines[line].Name;
    list.LastCrossing = -1;
    return list;
}

// Notes the crossing in the list's summary fields without adding it to Crossings; insert does
// that. placeInRace reads LastElapsedTime to see whether a list has been opened.
void setFirstCrossing(qsizetype slot, qsizetype line, const TCrossingInfo &crossing)
{
    if (!listAt(slot, line))
        return;
    TLineCrossings &list = LapDetails[slot].LineCrossings[line];
    list.TimeLine = crossing.TimeLine;
    list.LastNumber = crossing.Number;
    list.LastElapsedTime = crossing.ElapsedTime;
}

// Grows the list's capacity so that the index exists: to twice the index, 100 at least.
void reserveFor(TLineCrossings &list, qsizetype index)
{
    // Index 0 gives 100 entries, index 100 gives 200. The size therefore says nothing about how
    // many crossings there are.
    if (list.Crossings.size() < index + 1)
        list.Crossings.setLength(std::max<qsizetype>(2 * index, 100));
}

// The lap is passed separately so that two crossings can be compared in the same unit, elapsed
// time or time of day.
qint64 orderKey(const TCrossingInfo &crossing, qint32 lap)
{
    return lap >= 2 ? crossing.ElapsedTime : crossing.TOD;
}

bool isRace()
{
    return LiveSessionInfo.RunType == u"R";
}

} // namespace

int ControlLineIndex()
{
    return std::max(Track.ControlLineIndex, 0);
}

// LastCrossing is tested as well because a list whose crossings moved away can still hold old
// entries.
bool IsUnflaggedLap(qsizetype slot)
{
    const TLineCrossings *list = listAt(slot, ControlLineIndex());
    return list && list->LastCrossing >= 0 && !list->Crossings.isEmpty() &&
           list->Crossings[0].TrackStatus.startsWith(u'U');
}

// Counts the unbroken run from slot 0; an unflagged slot after a flagged one does not count. The
// loop ends at the latest past the last slot, where IsUnflaggedLap is false.
qsizetype UnflaggedLapCount()
{
    qsizetype count = 0;
    while (IsUnflaggedLap(count))
        ++count;
    return count;
}

// With 2 unflagged slots at the start, slots 0, 1 and 2 are labelled -1, 0 and 1. Labels can thus
// change while the unflagged run grows.
qint64 LapLabel(qsizetype slot)
{
    return qint64(slot) - UnflaggedLapCount() + 1;
}

LineChartPlacement::LineChartPlacement(LineChartGrid &grid, const Clock &clock)
    : m_grid(grid)
    , m_clock(clock)
{
}

void LineChartPlacement::clear()
{
    LapDetails = {};
    m_created.clear();
}

void LineChartPlacement::labelSlot(qsizetype slot)
{
    const qint64 ticksPerSecond = qint64(std::max(LiveSessionInfo.TicksPerMs, 1)) * 1000;
    m_grid.labelSlot(slot, timelineCount(), LapLabel(slot),
                     double(firstOf(slot, 0).TOD) / double(ticksPerSecond));
}

void LineChartPlacement::AddLap(const QDateTime &time)
{
    // Slots made elsewhere (a restored session) have no creation time here: they count as older than any.
    if (m_created.size() != LapDetails.size())
        m_created.resize(LapDetails.size());
    m_grid.setIndexRowCount(LapDetails.size());
    // Labels are renewed on each call, even when no slot is added, because the unflagged count
    // behind them may have changed.
    for (qsizetype slot = 0; slot < LapDetails.size(); ++slot) {
        if (holdsCrossing(slot, 0))
            labelSlot(slot);
    }
    const qsizetype lines = timelineCount();
    if (lines <= 0 || LapDetails.size() >= MaxSlots)
        return;
    // A slot is added only for a time later than the last slot's creation, so repeated calls at
    // one moment add one slot.
    if (!LapDetails.isEmpty() && m_created.last().isValid() && time <= m_created.last())
        return;
    TLapDetails details;
    for (qsizetype t = 0; t < lines; ++t)
        details.LineCrossings.append(newList(t));
    LapDetails.append(details);
    m_created.append(time);
    m_grid.setIndexRowCount(LapDetails.size());
    m_grid.addSlotColumns(LapDetails.size(), Track);
}

void LineChartPlacement::BuildChart(const QString &lineName, const QString &number, qint32 elapsedTime,
                                    qint32 lap, const QString &trackStatus, const QString &crossingStatus,
                                    qint32 timeOfDay, qint32 leaderLap)
{
    // Pit-out crossings are left out unless that timeline is also the blend line.
    if (PitOutTimeline != BlendLine && lineName == PitOutTimeline)
        return;
    int line = FindTimeLine(lineName);
    if (line < 0)
        return;
    // Crossings at a line with an equivalent are charted under that equivalent, and dropped if it
    // is not found. The crossing itself keeps the reported name.
    if (Track.TimeLines[line].Name != Track.TimeLines[line].TrackLine) {
        line = FindTimeLine(Track.TimeLines[line].TrackLine);
        if (line < 0)
            return;
    }
    if (LapDetails.isEmpty())
        addLapNow();
    if (LapDetails.isEmpty())
        return;
    TCrossingInfo crossing;
    crossing.Number = number;
    crossing.ElapsedTime = elapsedTime;
    crossing.TOD = timeOfDay;
    crossing.TrackStatus = trackStatus;
    crossing.CrossingStatus = crossingStatus;
    crossing.Lap = lap;
    crossing.TimeLine = lineName;
    const qint32 carIndex = FindCompetitor(number);
    // The search starts at the newest slot; the placing methods change it by reference and return
    // false to drop the crossing.
    qsizetype slot = lastSlot();
    const bool placed = LiveSessionInfo.RunType.toUpper() == u"R"
                            ? placeInRace(slot, line, crossing, leaderLap, carIndex)
                            : placeOutsideRace(slot, line, crossing, carIndex);
    if (placed && LapDetails.isValidIndex(slot))
        insert(slot, line, crossing, carIndex);
}

bool LineChartPlacement::placeOutsideRace(qsizetype &slot, int line, const TCrossingInfo &crossing,
                                          qint32 carIndex)
{
    const qint64 x = carIndex >= 0 ? LiveCompetitors[carIndex].LineChartLap : 0;
    if (!holdsCrossing(slot, line) && slot > 0)
        --slot;
    if (carIndex >= 0 && x > 0 && x > position(slot, line)) {
        ++slot;
        if (slot > lastSlot())
            addLapNow();
    }
    if (!listAt(slot, line))
        addLapNow();
    if (const TLineCrossings *list = listAt(slot, line);
        list && !list->Crossings.isEmpty() && containsCar(*list, crossing.Number))
        ++slot;
    // If no slot could be added, the crossing goes into the last one.
    if (slot > lastSlot()) {
        addLapNow();
        slot = lastSlot();
    }
    if (!holdsCrossing(slot, line))
        setFirstCrossing(slot, line, crossing);
    return true;
}

// Works through four cases: leader's lap given, unflagged crossing, line already used in the
// newest slot, and line still empty there. Two corrections follow that apply whichever case ran. A
// LineChartLap of 0 gives no usable history in the tests for x > 0.
bool LineChartPlacement::placeInRace(qsizetype &slot, int line, const TCrossingInfo &crossing,
                                     qint32 leaderLap, qint32 carIndex)
{
    const bool known = carIndex >= 0;
    const qint64 x = known ? LiveCompetitors[carIndex].LineChartLap : 0;
    const qint64 lines = timelineCount();
    const int control = ControlLineIndex();
    const bool unflagged = crossing.TrackStatus.startsWith(u'U');
    const qint32 lap = crossing.Lap;
    // Flagged crossings follow the leader's lap: 2 unflagged slots and leader lap 5 give slot 6,
    // whose label is 5. Unflagged ones follow the car: position 9 of 4 timelines gives slot 2, or
    // slot 3 at the control line.
    if (leaderLap >= 0) {
        qint64 wanted = 0;
        if (!unflagged)
            wanted = qint64(UnflaggedLapCount()) + leaderLap - 1;
        else if (known && x > 0)
            wanted = x / lines + (line == control ? 1 : 0);
        wanted = std::clamp<qint64>(wanted, 0, MaxSlots - 1);
        // addLapNow may add nothing, so the number of calls is limited and the slot is then capped
        // at the last one.
        for (qint64 calls = 0; wanted > lastSlot() && calls < wanted + 2; ++calls)
            addLapNow();
        slot = qsizetype(std::min<qint64>(wanted, lastSlot()));
        // A car behind the leader's lap does not open a list; it goes to the slot before.
        if (!unflagged && slot > 0 && lap < leaderLap) {
            const TLineCrossings *list = listAt(slot, line);
            if (!list || list->LastElapsedTime <= 0 || list->Crossings.isEmpty())
                --slot;
        }
    } else if (crossing.TrackStatus == u"U") {
        if (holdsCrossing(slot, line)) {
            // The car was last placed at this very position, so the crossing is a repeat and is
            // dropped.
            if (known && x == position(slot, line))
                return false;
            // Only the car ranked first opens a new slot here; others that are ahead join the
            // newest one.
            if (known && x > position(slot, line)) {
                if (LiveCompetitors[carIndex].Rank == 1)
                    addLapNow();
                slot = lastSlot();
            }
        } else {
            if (!known)
                return false;
            if (x < position(slot, line) && slot > 0 && x < position(slot - 1, line)) {
                if (LiveCompetitors[carIndex].Rank <= 1)
                    LogFile().writeLine(QStringLiteral("Line chart: Lap Leader ") + crossing.Number +
                                        QStringLiteral(" at ") + crossing.TimeLine);
                else
                    --slot;
            }
            if (x > position(slot, line)) {
                addLapNow();
                slot = lastSlot();
            }
        }
    } else if (holdsCrossing(slot, line)) {
        const TCrossingInfo &first = firstOf(slot, line);
        if (lap > first.Lap || (line == 0 && first.TrackStatus == u"U")) {
            const qsizetype before = LapDetails.size();
            addLapNow();
            // No slot was added, so the current slot's header gets the present time of day.
            if (LapDetails.size() == before && holdsCrossing(slot, 0))
                m_grid.setSlotHeader(slot, lines,
                                     QString::number(LapLabel(slot)) + QStringLiteral(" L (") +
                                         LiveSessionInfo.TimeOfDayText + u')');
            slot = lastSlot();
        }
    } else {
        bool movedBack = false;
        if (slot > 0 && (!holdsCrossing(slot, 0) || lap < firstOf(slot, 0).Lap)) {
            if (!known)
                return false;
            if (x <= position(slot - 1, line)) {
                --slot;
                movedBack = true;
            }
        }
        // The movedBack test limits this case to one step back.
        if (!movedBack && lap > 0 && holdsCrossing(slot, 0) && lap < firstOf(slot, 0).Lap) {
            if (slot == 0)
                return false;
            --slot;
        }
    }
    // A car finishing an unflagged lap stays in that slot until it reaches the control line. With
    // 4 timelines and last position 5, its slot is 1, even if the steps above chose slot 2.
    if (!unflagged && line != control && known && x > 0) {
        const qsizetype start = qsizetype(x / lines);
        if (start < slot && IsUnflaggedLap(start))
            slot = start;
    }
    if (!holdsCrossing(slot, line)) {
        // The control line was led by a car on a higher lap, so this one must not open the list.
        // In slot 0 it stays.
        if (lap > 1 && holdsCrossing(slot, control) && lap < firstOf(slot, control).Lap) {
            if (slot > 0)
                --slot;
        } else {
            setFirstCrossing(slot, line, crossing);
        }
    }
    return true;
}

void LineChartPlacement::insert(qsizetype slot, int line, const TCrossingInfo &crossing, qint32 carIndex)
{
    DynArray<TLineCrossings> &lists = LapDetails[slot].LineCrossings;
    // insert fills up missing lists itself, so a slot may arrive with fewer lists than the track
    // has timelines.
    while (lists.size() <= line)
        lists.append(newList(lists.size()));
    TLineCrossings &list = lists[line];
    qsizetype index = 0;
    const qsizetype held = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
    // The same car at the same time of day is the same crossing and is overwritten; otherwise
    // index ends just past the last entry.
    while (index <= held &&
           !(list.Crossings[index].TOD == crossing.TOD && list.Crossings[index].Number == crossing.Number))
        ++index;
    if (index >= MaxCrossings) {
        LogFile().writeLine(QStringLiteral("Line chart: more than %1 crossings at %2, %3 not charted")
                                .arg(MaxCrossings)
                                .arg(crossing.TimeLine, crossing.Number));
        return;
    }
    reserveFor(list, index);
    list.Crossings[index] = crossing;
    // Overwriting an earlier entry must not shorten the list.
    list.LastCrossing = qint32(std::max<qsizetype>(list.LastCrossing, index));
    m_grid.ensureCrossingRow(index);

    // Insert, don't sort: crossings with equal keys keep the order in which they were read.
    qsizetype column = position(slot, line) + 1;
    const qint64 key = orderKey(crossing, crossing.Lap);
    // Both keys use the new crossing's lap, so they share a unit. With keys 100, 105 and 110, a
    // new 103 moves from index 3 to 1. Cell texts move along, and the new car's own cell is
    // written at the end.
    while (index > 0 && key < orderKey(list.Crossings[index - 1], crossing.Lap)) {
        std::swap(list.Crossings[index], list.Crossings[index - 1]);
        m_grid.moveCrossingDown(column, index - 1);
        --index;
    }

    // A car a lap down that orders first belongs to the slot before. In slot 0 there is none: it stays.
    if (isRace() && index == 0 && list.LastCrossing >= 1 && crossing.Lap < list.Crossings[1].Lap &&
        slot > 0) {
        // The later entries close the gap at the front. The leftover copy at the end lies past
        // LastCrossing.
        const qsizetype shifted = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
        for (qsizetype k = 0; k < shifted; ++k)
            list.Crossings[k] = list.Crossings[k + 1];
        list.Crossings.setLength(list.Crossings.size() - 1);
        --list.LastCrossing;
        --slot;
        DynArray<TLineCrossings> &before = LapDetails[slot].LineCrossings;
        while (before.size() <= line)
            before.append(newList(before.size()));
        TLineCrossings &previous = before[line];
        // It goes behind the cars already in the slot before, without ordering by time:
        // LastCrossing 7 gives index 8, and -1 gives 0.
        index = qsizetype(previous.LastCrossing) + 1;
        if (index >= MaxCrossings)
            return;
        reserveFor(previous, index);
        previous.Crossings[index] = crossing;
        previous.LastCrossing = qint32(std::max<qsizetype>(previous.LastCrossing, index));
        m_grid.ensureCrossingRow(index);
        column = position(slot, line) + 1;
    }

    // Recorded after a possible move to the slot before, since the next placement of this car
    // compares against it.
    if (carIndex >= 0)
        LiveCompetitors[carIndex].LineChartLap = qint32(position(slot, line));
    const TLineCrossings &placed = LapDetails[slot].LineCrossings[line];
    // The lap of the list's first car decides whether the cell gets a "-".
    m_grid.setCrossing(column, index, PlacedCrossingText(crossing, placed.Crossings[0].Lap, isRace()));
    if (line == 0 && index == 0)
        labelSlot(slot);
}
