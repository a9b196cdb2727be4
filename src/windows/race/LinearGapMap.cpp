/*
 * Lays out the cars of a session along one axis by their time gap to a reference car. ReferenceCar
 * picks that car, ComputeTrackGaps sums the gaps in ticks and widens the range, and AxisScale
 * turns the range into pixels per tick on the geometry from AxisContext. Cars, tick marks, end
 * labels and bands must all be given that same scale, or they no longer line up. A positive gap
 * means behind the reference, and the sign of the scale carries the direction of the axis. No
 * state is kept here; gaps and range belong to the caller.
 */
#include "windows/race/LinearGapMap.h"

#include "common/TimeText.h"

#include <algorithm>
#include <cmath>

namespace {

// More ticks than this on one side fill no screen.
constexpr qint64 MostTicks = 1000;
// A car's last crossing older than this behind the reference car's shares the gap of the car ahead.
constexpr qint64 StaleMs = 60000;
// Already in ticks, so unlike StaleMs it is not multiplied by the tick rate.
constexpr qint64 StaleTicksAhead = 10;

const TCompetitorInfo *resultsLeader(const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars)
{
    if (order.size() < 2 || !cars.isValidIndex(order[1].Index))
        return nullptr;
    return &cars[order[1].Index];
}

// Lets the layout work in along and cross positions: along 100, cross 20 is (100, 20) on a
// horizontal map and (20, 100) on a vertical one.
QPoint point(const GapAxis &axis, int along, int cross)
{
    return axis.horizontal ? QPoint(along, cross) : QPoint(cross, along);
}

} // namespace

// The leader comes first only in a race with the leader on top; otherwise the team car does, with
// the leader as fallback. The result may be null, and it points into the caller's list or at the
// team car passed in.
const TCompetitorInfo *ReferenceCar(bool leaderOnTop, const QString &sessionType,
                                    const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                                    const TCompetitorInfo &teamCar)
{
    const TCompetitorInfo *leader = resultsLeader(order, cars);
    if (leaderOnTop && sessionType == u"R" && leader)
        return leader;
    if (!teamCar.Number.isEmpty())
        return &teamCar;
    return leader;
}

// Walks from the slot behind the reference to the end of the order, then from slot 1 up to the
// reference itself, so the sum closes a full round. With the reference in slot 2 and gaps of 30,
// 50 and 20 in slots 1 to 3, slot 3 gets 20, slot 1 gets 50 and the lap is 100.
TrackGaps ComputeTrackGaps(const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                           const TCompetitorInfo &reference, const TTrackData &track, int ticksPerMs,
                           bool oneLap, QList<double> &gaps, double &range)
{
    // Resizing keeps old values, so a car not reached this time still holds its earlier gap; the
    // reached list tells which entries were renewed.
    gaps.resize(cars.size());
    TrackGaps result;
    const int r = reference.TrackPosition;
    if (r < 0 || r >= order.size() || !cars.isValidIndex(order[r].Index))
        return result;
    result.computed = true;
    const qint64 referenceCrossing = reference.Telemetry.LastCrossingTime;
    // At 10 ticks per millisecond the minute is 600000 ticks, so a reference lap of 75 s, 750000
    // ticks, sets the limit instead.
    const qint64 behindLimit = std::max<qint64>(StaleMs * ticksPerMs, reference.LapTime);
    const qint64 aheadLimit = std::max<qint64>(StaleTicksAhead, reference.LapTime);
    double sum = 0;
    const auto add = [&](qsizetype slot, qint64 staleLimit) {
        const qsizetype k = order[slot].Index;
        if (!cars.isValidIndex(k))
            return;
        const TCompetitorInfo &car = cars[k];
        const int line = car.Telemetry.LastTimeLineIndex;
        result.reached.append(k);
        // A car last seen at an unknown line or a pit line sits at 0 and adds nothing to the cars
        // after it.
        if (!track.TimeLines.isValidIndex(line) || track.TimeLines[line].Pit) {
            gaps[k] = 0;
            return;
        }
        if (car.Telemetry.LastCrossingTime > referenceCrossing - staleLimit)
            sum += car.GapOnTrack;
        gaps[k] = sum;
    };
    for (qsizetype slot = r + 1; slot < order.size(); ++slot)
        add(slot, behindLimit);
    for (qsizetype slot = 1; slot <= r; ++slot)
        add(slot, aheadLimit);
    // The walk ended on the reference and gave it the whole round, but it is the origin of the
    // gaps.
    gaps[order[r].Index] = 0;
    result.lap = sum;
    // The range only ever grows here, so the caller must reset it to shrink the view. A round of
    // 100 needs 100 on a one-lap map, but 50 otherwise, as IntoSpan folds the far half to the
    // other side.
    if (oneLap && sum > range)
        range = sum;
    else if (sum / 2 > range)
        range = sum / 2;
    return result;
}

// The vertical axis runs upwards, from height - 10 to 10, so its length comes out negative and
// AxisScale passes that sign on. With the leader on top, the centre moves to the right or upper
// end.
GapAxis AxisContext(bool horizontal, int width, int height, int margin, bool leaderOnTop)
{
    GapAxis axis;
    axis.horizontal = horizontal;
    axis.width = width;
    axis.height = height;
    axis.margin = margin;
    if (horizontal) {
        axis.axisStart = 10;
        axis.axisEnd = width - 10;
        axis.centre = leaderOnTop ? width - 10 : width / 2;
        axis.axisLine = height - 2 * margin;
        axis.crossLo = 10;
        axis.crossHi = height - margin;
    } else {
        axis.axisStart = height - 10;
        axis.axisEnd = 10;
        axis.centre = leaderOnTop ? 10 : height / 2;
        axis.axisLine = 2 * margin;
        axis.crossLo = margin;
        axis.crossHi = width - margin;
    }
    return axis;
}

// Gives pixels per tick. An axis from 10 to 810 with a range of 40000 ticks gets 400 / 40000 =
// 0.01, or 0.02 with the leader on top, where the range fills the whole length. Custom seconds
// take precedence and span half the axis.
AxisScaling AxisScale(const GapAxis &axis, double range, double customSeconds, int ticksPerMs,
                      bool leaderOnTop, bool reverse)
{
    const double length = axis.axisEnd - axis.axisStart;
    AxisScaling scaling;
    if (customSeconds > 0)
        scaling.scale = (length / 2) / (customSeconds * 1000 * ticksPerMs);
    else if (range > 0)
        scaling.scale = leaderOnTop ? length / range : (length / 2) / range;
    // Above 0.01 pixels per tick there is a mark each second; at 0.01 or less, one every five
    // seconds.
    scaling.tickStep = std::fabs(scaling.scale) > 0.01 ? 1 : 5;
    if (reverse)
        scaling.scale = -scaling.scale;
    return scaling;
}

// Folds a gap once round the lap, of which the range is half: with a range of 50, 70 behind
// becomes -30, that is 30 ahead. Only one round is taken off, so values beyond three times the
// range stay outside.
double IntoSpan(double value, double range)
{
    if (value < -range)
        return value + 2 * range;
    if (value > range)
        return value - 2 * range;
    return value;
}

// A gap of 20000 at scale 0.01 and centre 410 lies at 210, left of the reference.
int AlongAxis(const GapAxis &axis, double gap, double scale)
{
    return axis.centre - int(std::lround(gap * scale));
}

int AheadEnd(const GapAxis &axis, double scale)
{
    // An axis that is not reversed has a positive scale when horizontal and a negative one when
    // vertical; both lead to axisEnd.
    const bool endSide = axis.horizontal ? scale > 0 : scale < 0;
    return endSide ? axis.axisEnd : axis.axisStart;
}

// Places marks in pairs around the centre, which gets none itself. The tick rate must be at least
// 1, as the step is a divisor; marks beyond the axis ends are not removed here.
QList<TickMark> Ticks(const GapAxis &axis, double range, const AxisScaling &scaling, int ticksPerMs)
{
    QList<TickMark> marks;
    if (scaling.scale == 0)
        return marks;
    const qint64 step = qint64(scaling.tickStep) * 1000 * ticksPerMs;
    const qint64 count = std::min(qint64(std::trunc(range)) / step, MostTicks);
    // Steps of one second get a long mark every 5 s, steps of five seconds every 10 s, which is
    // every second mark.
    const int longEvery = scaling.tickStep == 1 ? 5 : 10;
    for (qint64 i = 1; i <= count; ++i) {
        const int d = int(std::trunc(double(i * step) * scaling.scale));
        const bool isLong = (i * scaling.tickStep) % longEvery == 0;
        marks.append({axis.centre - d, isLong});
        marks.append({axis.centre + d, isLong});
    }
    return marks;
}

QList<EndLabel> EndLabels(const GapAxis &axis, double scale, int ticksPerMs, bool leaderOnTop)
{
    if (scale == 0)
        return {};
    const double half = (axis.axisEnd - axis.axisStart) / 2.0;
    // Half the axis over the scale gives ticks: 400 / 0.01 = 40000, which is 40 s at one tick per
    // millisecond.
    const QString length = SecondsToTimeText(std::fabs(half / scale / 1000 / ticksPerMs), true, 0) + u's';
    const QString behind = u'-' + length;
    const QString ahead = u'+' + length;
    const QString reference = leaderOnTop ? QStringLiteral("0") : ahead;
    const bool positive = scale > 0;
    using Anchor = EndLabel::Anchor;
    if (axis.horizontal)
        return {{positive ? behind : ahead, {axis.axisStart, axis.crossHi}, Anchor::TopLeft},
                {positive ? reference : behind, {axis.axisEnd, axis.crossHi}, Anchor::TopRight}};
    return {{positive ? reference : behind, {5, axis.axisStart}, Anchor::BottomLeft},
            {positive ? behind : reference, {5, axis.axisEnd}, Anchor::TopLeft}};
}

// Shades the stretch between two gaps. If folding puts the end on the other side of the centre,
// the band is split in two at the outer edges: with a range of 50, 40 to 60 becomes 40 and -40, so
// both ends of the map are shaded and the middle stays free.
QList<QRect> BandRects(const GapAxis &axis, double range, double scale, bool reverse, double startTicks,
                       double endTicks)
{
    const int pS = AlongAxis(axis, IntoSpan(startTicks, range), scale);
    const int pE = AlongAxis(axis, IntoSpan(endTicks, range), scale);
    const bool normal = (axis.horizontal ? pE < pS : pS < pE) != reverse;
    const int edge = axis.horizontal ? axis.width : axis.height;
    const auto band = [&](int from, int to) {
        return axis.horizontal ? QRect(QPoint(from, 0), QPoint(to, axis.axisLine))
                               : QRect(QPoint(axis.axisLine, from), QPoint(axis.width, to));
    };
    QList<QRect> bands;
    if (normal)
        bands = {band(std::min(pS, pE), std::max(pS, pE))};
    else
        bands = {band(0, std::min(pS, pE)), band(std::max(pS, pE), edge)};
    // A band wholly outside the bitmap becomes empty by the clipping and is dropped below.
    const QRect bitmap(0, 0, axis.width, axis.height);
    for (QRect &rect : bands)
        rect = rect.intersected(bitmap);
    bands.removeIf([](const QRect &rect) { return rect.isEmpty(); });
    return bands;
}

// Either sign is enough. Layout and marker colours both ask here, so they agree on which cars are
// in the pit row.
bool InPitRow(const TCompetitorInfo &car)
{
    return car.Telemetry.LastLine.startsWith(u'P') || car.Status.toUpper() == u"IN PIT";
}

// Goes through the order once and carries the last position, the label row and the next pit slot
// from car to car, so a placement depends on the cars before it.
QList<CarPlacement> PlaceCars(const GapAxis &axis, const TArrayOfScoreboard &order,
                              const ArrayOfCompetitors &cars, const QList<double> &gaps, double range,
                              double scale, const PlacementOptions &options)
{
    QList<CarPlacement> placements;
    const int m = axis.margin;
    int pitCursor = axis.centre;
    // Clamped because converting a double beyond the range of int is undefined.
    int prevAlong = int(std::clamp<double>(range, INT32_MIN, INT32_MAX));
    int labelRow = axis.axisLine;
    const int lowEnd = std::min(axis.axisStart, axis.axisEnd);
    const int highEnd = std::max(axis.axisStart, axis.axisEnd);
    // Cars in the pit row ignore their gap and queue from the centre, leftwards or downwards. Each
    // call for such a car uses up a slot.
    const auto place = [&](const TCompetitorInfo &car, int along) {
        if (!InPitRow(car))
            return point(axis, along, labelRow);
        const QPoint pit =
            axis.horizontal ? QPoint(pitCursor, axis.crossHi) : QPoint(axis.crossLo, pitCursor);
        pitCursor += axis.horizontal ? -m : m;
        return pit;
    };
    for (qsizetype slot = 1; slot < order.size(); ++slot) {
        const qsizetype k = order[slot].Index;
        if (!cars.isValidIndex(k))
            continue;
        const TCompetitorInfo &car = cars[k];
        double g = gaps.value(k);
        if (!options.oneLap)
            g = IntoSpan(g, range);
        const int p = AlongAxis(axis, g, scale);
        // A car less than one margin past the previous one moves a row away from the axis line:
        // with a margin of 20, cars at 300 and 290 on a horizontal map put the second at row 340
        // instead of 360. When the rows run out, it starts again at the axis line.
        const bool close = (scale > 0 && prevAlong >= p && prevAlong - p < m) ||
                           (scale < 0 && p >= prevAlong && p - prevAlong < m);
        if (!close)
            labelRow = axis.axisLine;
        else if (axis.horizontal)
            labelRow = labelRow - m < axis.crossLo ? axis.axisLine : labelRow - m;
        else
            labelRow = labelRow + m > axis.crossHi ? axis.axisLine : labelRow + m;
        prevAlong = p;

        CarPlacement placement;
        placement.index = k;
        if (options.oneLap) {
            placement.drawn = true;
            placement.at = place(car, p);
            const bool isReference = car.Number == options.referenceNumber &&
                                     !(axis.horizontal && options.leaderOnTop && options.reverse);
            if (car.Status.toUpper() != u"IN PIT" && !isReference) {
                // The copy shows a car behind as the car ahead it also is: on an axis from 10 to
                // 810 with a lap of 40000 ticks and scale 0.01, a gap of 30000 stands at 110 and
                // its copy at 810 - 300 = 510.
                const int copy =
                    g > 0 ? AheadEnd(axis, scale) - int(std::lround(g * scale))
                          : axis.centre +
                                int(std::lround((g + (options.leaderOnTop ? range : 2 * range)) * scale));
                placement.copy = place(car, copy);
            }
        } else if (p >= lowEnd && p <= highEnd) {
            placement.drawn = true;
            placement.at = place(car, p);
        }
        placements.append(placement);
    }
    return placements;
}

int PostPitPosition(const GapAxis &axis, double ticks, double range, double scale)
{
    // Cuts the fraction where AlongAxis rounds: 199.9 pixels count as 199 here and as 200 there.
    return axis.centre - int(std::trunc(IntoSpan(ticks, range) * scale));
}

// Returns the index of the first zone that holds the point, or -1. If there is none, it looks once
// more at a shifted point, where the car's other image may have its zone: on a horizontal map 820
// wide, x 100 is also tried as 500.
qsizetype HitTest(const QList<THitZone> &zones, int x, int y, int width, int height, bool horizontal)
{
    const auto find = [&zones](QPoint at) -> qsizetype {
        for (qsizetype i = 0; i < zones.size(); ++i)
            if (zones[i].Zone.contains(at))
                return i;
        return -1;
    };
    if (const qsizetype hit = find({x, y}); hit >= 0)
        return hit;
    if (x < width / 2)
        return find({x + width / 2 - 10, y});
    return horizontal ? find({x - width / 2 + 10, y}) : find({x, y + height / 2 + 10});
}
