/*
 * Builds running orders from the crossings of one timing line, finds the laps for the start grid
 * and the restart, keeps the blend list and words the captions. A typical path is to find a lap,
 * fetch its crossing list with CrossingsAt() and turn that into rows with OrderFromCrossings().
 * Order lists keep an empty entry 0, so the first car is at index 1 and a size above 1 means there
 * are cars. PriorCarOnTrack() supplies the car behind which BlendList::blendAtLine() inserts.
 */
#include "windows/race/CautionTools.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/Saturate.h"
#include "common/TimeText.h"

#include <algorithm>

namespace {

QString timeText(qint64 ticks, qint32 ticksPerMs)
{
    return SecondsToTimeText(double(ticks) / 1000.0 / std::max(ticksPerMs, 1), true, 4);
}

// Positions 0 to the last crossing, never past the list's length whatever the last index says.
qsizetype crossingCount(const TLineCrossings &crossings)
{
    // The cast comes before the + 1 so that the largest 32-bit index cannot overflow. A last index
    // of 4 in a list of 3 gives 3, and -1 gives 0.
    return std::clamp<qsizetype>(qsizetype(crossings.LastCrossing) + 1, 0, crossings.Crossings.size());
}

bool firstCrossingFlagIs(const TLineCrossings &crossings, QStringView flag)
{
    return crossingCount(crossings) > 0 && crossings.Crossings[0].TrackStatus == flag;
}

bool hasNoCrossing(const TLineCrossings &crossings)
{
    return crossingCount(crossings) == 0;
}

} // namespace

bool CarFilter::passes(const QString &number) const
{
    if (hiddenCars.contains(number, Qt::CaseInsensitive))
        return false;
    if (requireCaution && flag != u"Y")
        return false;
    // The empty test has to come first, as front() may not be called on an empty string.
    if (number.isEmpty() || QStringView(u"FMSWX").contains(number.front()))
        return false;
    if (hideInactive && statusOf) {
        // A car without a known status falls through and passes; without a statusOf function the
        // option has no effect.
        if (const auto status = statusOf(number))
            return *status == u"Active" || *status == u"In Pit";
    }
    return true;
}

TRunningOrderArray OrderFromCrossings(const TLineCrossings &crossings, CrossingOrder kind,
                                      const CarFilter &filter, const TRunningOrderArray &frozen)
{
    const qsizetype count = crossingCount(crossings);
    TRunningOrderArray rows;
    rows.reserve(count + 1);
    rows.append(TRunningOrderDetail{});
    for (qsizetype i = 0; i < count; ++i) {
        const TCrossingInfo &c = crossings.Crossings[i];
        if (!filter.passes(c.Number))
            continue;
        TRunningOrderDetail row;
        row.Number = c.Number;
        row.Line = crossings.TimeLine + (c.CrossingStatus == u"P" ? QStringLiteral("P") : QString());
        row.Elapsed = c.ElapsedTime;
        row.TrackStatus = c.TrackStatus;
        // The grid gap counts from the list's first crossing, even if the filter drops that car.
        const qint64 gap = kind == CrossingOrder::StartGrid
                               ? SaturatingSub(c.ElapsedTime, crossings.Crossings[0].ElapsedTime)
                               : c.GapOnTrack;
        row.GapOnTrack = SaturatingNarrow<qint32>(gap);
        row.Lap = c.Lap;
        // The place counts filtered crossings too: if the first one is dropped, the row at index 1
        // has Position 2.
        row.Position = qint32(i + 1);
        row.Where = c.CrossingStatus;
        rows.append(row);
        if (kind != CrossingOrder::Freeze && !frozen.isEmpty()) {
            if (const qsizetype k = IndexOfCar(row.Number, frozen); k >= 0)
                rows.last().PositionChange = qint32(rows.size() - 1 - k);
        }
    }
    return rows;
}

const TLineCrossings *CrossingsAt(const DynArray<TLapDetails> &laps, qsizetype lap, qsizetype line)
{
    if (!laps.isValidIndex(lap) || !laps[lap].LineCrossings.isValidIndex(line))
        return nullptr;
    return &laps[lap].LineCrossings[line];
}

int FindStartGridLap(const DynArray<TLapDetails> &laps, int startLine)
{
    if (startLine < 0)
        return -1;
    qsizetype lap = 0;
    // The search ends at the first lap that has no list for this line. With no crossing in lap 0,
    // "U" in lap 1 and "G" in lap 2, the result is 2.
    while (const TLineCrossings *list = CrossingsAt(laps, lap, startLine)) {
        if (!hasNoCrossing(*list) && !firstCrossingFlagIs(*list, u"U"))
            return int(lap);
        ++lap;
    }
    return -1;
}

// Walks back over laps that are green or have no crossing: with 10 laps, 9 and 8 green and 7 "Y",
// the result is 8. If the last lap itself stops the walk, the result is one past the list, for
// which CrossingsAt() gives null. Lap 0 is not examined.
int FindRestartLap(const DynArray<TLapDetails> &laps, int controlLine)
{
    qsizetype lap = laps.size() - 1;
    while (lap > 0) {
        const TLineCrossings *list = CrossingsAt(laps, lap, controlLine);
        if (!list || !(hasNoCrossing(*list) || firstCrossingFlagIs(*list, u"G")))
            break;
        --lap;
    }
    return lap > 0 ? int(lap + 1) : -1;
}

QString FreezeCaption(const TRunningOrderArray &frozen, const QString &line, qint64 timeTicks,
                      qint32 ticksPerMs)
{
    const QString at = QStringLiteral(" at: ") + timeText(timeTicks, ticksPerMs);
    if (frozen.size() > 1)
        return QStringLiteral("Freeze @ Lap %1 Line:").arg(qint64(frozen[1].Lap) + 1) + line + at;
    return QStringLiteral("Freeze @ Line:") + line + at;
}

QString StartGridCaption(const TLineCrossings &crossings, qint32 ticksPerMs)
{
    return QStringLiteral("Start of Race:") + crossings.TimeLine + QStringLiteral(" at: ") +
           timeText(crossings.LastElapsedTime, ticksPerMs);
}

QString RestartCaption(const TRunningOrderArray &order, const TLineCrossings &crossings, qint32 ticksPerMs)
{
    const QString caption = QStringLiteral("Race Restart:") + crossings.TimeLine;
    if (order.size() <= 1)
        return caption;
    // This is the first crossing of the whole list, which may belong to a car the filter kept out
    // of the order.
    const qint64 first = crossingCount(crossings) > 0 ? crossings.Crossings[0].ElapsedTime : 0;
    return caption + QStringLiteral(" on Lap %1 at ").arg(order[1].Lap) + timeText(first, ticksPerMs);
}

TRunningOrderDetail BlendRow(const TCompetitorInfo &car)
{
    TRunningOrderDetail row;
    row.Number = car.Number;
    row.Line = car.Telemetry.LastLine;
    row.Elapsed = car.LastLineTime;
    row.TrackStatus = car.Telemetry.LastLineTrackStatus;
    row.GapOnTrack = car.GapOnTrack;
    row.Lap = car.Laps;
    row.Position = car.Rank;
    row.Where = car.Status == u"Active" ? QStringLiteral("T") : QStringLiteral("P");
    return row;
}

QString LeaderOnTrack(const TArrayOfScoreboard &order, const DynArray<TCompetitorInfo> &competitors)
{
    const TCompetitorInfo *leader = nullptr;
    for (const TScoreboard &slot : order) {
        // A slot that names no competitor is passed over.
        if (!competitors.isValidIndex(slot.Index))
            continue;
        const TCompetitorInfo &c = competitors[slot.Index];
        const auto ahead = [](const TCompetitorInfo &a, const TCompetitorInfo &b) {
            if (a.Laps != b.Laps)
                return a.Laps > b.Laps;
            if (a.Telemetry.LastTimeLineIndex != b.Telemetry.LastTimeLineIndex)
                return a.Telemetry.LastTimeLineIndex > b.Telemetry.LastTimeLineIndex;
            return a.LastLineTime < b.LastLineTime;
        };
        // The comparison is strict, so of two equal cars the one earlier in the order stays
        // leader.
        if (!leader || ahead(c, *leader))
            leader = &c;
    }
    return leader ? leader->Number : QString();
}

bool RotateTo(TRunningOrderArray &list, const QString &car, qsizetype last)
{
    if (last < 0)
        last = list.size() - 1;
    if (last < 1 || last >= list.size())
        return false;
    // Each turn moves index 1 to last: A, B, C looking for C becomes B, C, A and then C, A, B. If
    // the car is not there, the full number of moves brings the entries back to their old order.
    for (qsizetype turn = 0; turn <= last - 1; ++turn) {
        if (list[1].Number == car)
            return true;
        list.move(1, last);
    }
    return list[1].Number == car;
}

void BlendList::addAtPitIn(const TCompetitorInfo &car, bool orderHasRows,
                           const std::function<QString()> &leaderOnTrack)
{
    if (!isStarted())
        return;
    const qsizetype k = IndexOfCar(car.Number, rows);
    if (k < 0) {
        rows.append(TRunningOrderDetail{});
    } else {
        if (!orderHasRows)
            return;
        rows.removeAt(k);
        rows.append(TRunningOrderDetail{});
        // The blank entry just appended is kept out of the rotation by stopping at size - 2. If
        // the leader is not among the rest, their order stays as it was.
        if (k == 1 && leaderOnTrack)
            RotateTo(rows, leaderOnTrack(), rows.size() - 2);
    }
    rows.last() = BlendRow(car);
}

bool BlendList::blendAtLine(const TCompetitorInfo &car, const std::optional<QString> &priorCar)
{
    // A list that is not started counts as success, so false is left to mean a prior car that is
    // not listed.
    if (!isStarted())
        return true;
    // Looked up before the car is added, so a prior car that is not listed leaves the list as it was.
    if (priorCar && IndexOfCar(*priorCar, rows) < 0)
        return false;
    qsizetype k = IndexOfCar(car.Number, rows);
    if (k < 0) {
        rows.append(TRunningOrderDetail{});
        k = rows.size() - 1;
    }
    rows.removeAt(k);
    // The prior car is looked up again because the removal may have shifted it: moving A behind C
    // in A, B, C finds C at 2 and inserts at 3. If the prior car is the car itself, it is no
    // longer found, and the lower limit of 1 protects entry 0.
    const qsizetype at =
        std::clamp<qsizetype>(priorCar ? IndexOfCar(*priorCar, rows) + 1 : 1, 1, rows.size());
    rows.insert(at, BlendRow(car));
    return true;
}

std::optional<QString> PriorCarOnTrack(const TCompetitorInfo &car, const TArrayOfScoreboard &trackAndPitOrder,
                                       const DynArray<TCompetitorInfo> &competitors)
{
    const qsizetype position = car.TrackPosition;
    // Just the competitor index is checked here; the caller must make sure that the slot exists.
    const auto numberAt = [&](qsizetype slot) {
        const qint32 index = trackAndPitOrder[slot].Index;
        return competitors.isValidIndex(index) ? competitors[index].Number : QString();
    };
    const bool firstOnTrack = trackAndPitOrder.size() > 1 && numberAt(1) == car.Number;
    if (position <= 1 || firstOnTrack)
        return std::nullopt;
    // A position outside the order gives an empty number rather than none; blendAtLine() then
    // matches entry 0 and inserts at 1.
    return trackAndPitOrder.isValidIndex(position - 1) ? numberAt(position - 1) : QString();
}

std::optional<qint32> GapThresholdFromText(const QString &text, qint32 ticksPerMs)
{
    const auto seconds = ReadDecimal(text);
    if (!seconds)
        return std::nullopt;
    // Rounds to whole ticks: "1.5" at 10 ticks per ms gives 15000.
    const double ticks = std::nearbyint(*seconds * 1000.0 * std::max(ticksPerMs, 1));
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused as well.
    if (!(ticks >= double(INT32_MIN) && ticks <= double(INT32_MAX)))
        return std::nullopt;
    return qint32(ticks);
}

QString GapThresholdText(qint32 ticks, qint32 ticksPerMs, int decimals)
{
    // Reverses the conversion of GapThresholdFromText(): 15000 ticks at 10 per ms are 1.5 seconds.
    return FormatFixed(double(ticks) / 1000.0 / std::max(ticksPerMs, 1), 7, decimals);
}

ModeCaption RunningOrderModeCaption(const RunningOrderMode &mode, const TRunningOrderArray &frozen,
                                    qint32 ticksPerMs)
{
    ModeCaption shown;
    if (frozen.size() > 1) {
        shown.caption = QStringLiteral("Freeze on Lap %1 at ").arg(qint64(frozen[1].Lap) + 1) +
                        timeText(frozen[1].Elapsed, ticksPerMs);
        shown.windowColor = clYellow;
    } else {
        shown.caption = QStringLiteral("Running Order");
    }
    if (mode.liveRank)
        shown.caption += QStringLiteral(" (Live Rank)");
    if (mode.startGrid)
        shown.caption += QStringLiteral(" Start Grid");
    // The order of these steps matters: this one discards the text so far but keeps the colour,
    // and the later ones append to it. A frozen order with restart and blend line reads "ReStart
    // BlendLine included" on blue.
    if (mode.restart)
        shown.caption = QStringLiteral("ReStart");
    if (mode.blendLine) {
        shown.caption += QStringLiteral(" BlendLine included");
        shown.windowColor = clBlue;
    }
    if (mode.excludeOtherClasses)
        shown.caption += QStringLiteral(" - Exclude Other Classes");
    return shown;
}
