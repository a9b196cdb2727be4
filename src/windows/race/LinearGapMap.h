#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "session/TrackRecords.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// The linear gap map's geometry: every car's gap on the road behind a reference car, summed round the lap in
// track order, and where the axis, its ticks and labels, the time bands and the cars go on a bitmap of W x H.
// All positions are plain numbers, so the window only paints what this computes.

// The car the gaps are measured from: the race leader with "Leader On Top", else the team car, else the
// leader of the results; null when there is none.
const TCompetitorInfo *ReferenceCar(bool leaderOnTop, const QString &sessionType,
                                    const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                                    const TCompetitorInfo &teamCar);

// What a gap pass found: the gaps of every car it reached (ticks, by competitor index; the others keep
// theirs) and the sum of all intervals round the lap.
struct TrackGaps
{
    bool computed = false; // the reference car has a place in the order
    double lap = 0;        // ticks
    QList<qsizetype> reached;
};

// Walks the track order circularly behind the reference car, adding each car's gap on track unless its last
// crossing is stale (it then shares the gap of the car ahead); a car on a pit line or on no line gets 0.
// `gaps` is sized to the competitor list. `range` (ticks) widens to the lap (one lap) or half of it.
TrackGaps ComputeTrackGaps(const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                           const TCompetitorInfo &reference, const TTrackData &track, int ticksPerMs,
                           bool oneLap, QList<double> &gaps, double &range);

// The pass context: along-axis positions (x horizontally, y vertically) and cross positions.
struct GapAxis
{
    bool horizontal = true;
    int width = 0;
    int height = 0;
    int margin = 0; // the width of "XXX": label rows, pit row and tick length
    int axisStart = 0;
    int axisEnd = 0;
    int centre = 0; // the reference car
    int axisLine = 0;
    int crossLo = 0;
    int crossHi = 0;
};
GapAxis AxisContext(bool horizontal, int width, int height, int margin, bool leaderOnTop);

struct AxisScaling
{
    double scale = 0; // pixels per tick along the axis, signed
    int tickStep = 5; // seconds between ticks
};
// Half the axis spans the range (all of it with Leader On Top), or a custom span of seconds when above 0.
AxisScaling AxisScale(const GapAxis &axis, double range, double customSeconds, int ticksPerMs,
                      bool leaderOnTop, bool reverse);

// A gap brought into the axis span: 2 x range added below -range, taken off above range.
double IntoSpan(double value, double range);
// Where a gap lies along the axis.
int AlongAxis(const GapAxis &axis, double gap, double scale);
// The end where cars ahead of the reference car are drawn.
int AheadEnd(const GapAxis &axis, double scale);

struct TickMark
{
    int along = 0;
    bool isLong = false;
};
// The tick marks on both sides of the reference line, at most 1,000 a side; none without a scale.
QList<TickMark> Ticks(const GapAxis &axis, double range, const AxisScaling &scaling, int ticksPerMs);

struct EndLabel
{
    QString text;
    QPoint at;
    enum class Anchor { TopLeft, TopRight, BottomLeft } anchor = Anchor::TopLeft;
};
// The labels at both axis ends: the time half the axis represents, signed by the side, "0" at the
// reference end with Leader On Top. None without a scale.
QList<EndLabel> EndLabels(const GapAxis &axis, double scale, int ticksPerMs, bool leaderOnTop);

// A time band from the axis line to the far edge; one rectangle, or two when it wraps over the axis ends.
// Parts off the bitmap are clipped.
QList<QRect> BandRects(const GapAxis &axis, double range, double scale, bool reverse, double startTicks,
                       double endTicks);

// Where the cars go, in track order.
struct CarPlacement
{
    qsizetype index = -1; // competitor index
    bool drawn = false;   // half lap: off the axis
    QPoint at;
    std::optional<QPoint> copy; // one lap: the wrapped copy, which the hit zone keeps
};
struct PlacementOptions
{
    bool oneLap = false;
    bool leaderOnTop = false;
    bool reverse = false;
    QString referenceNumber;
};
// Label stacking (a car within `margin` of the one before moves a row away from the axis), the wrapped copy
// with one lap, the cars off a half-lap axis, and the pit row: a car in the pit lane is drawn in a row of
// its own from the reference line, `margin` apart.
QList<CarPlacement> PlaceCars(const GapAxis &axis, const TArrayOfScoreboard &order,
                              const ArrayOfCompetitors &cars, const QList<double> &gaps, double range,
                              double scale, const PlacementOptions &options);

// The car is drawn in the pit row: its last line is a pit line or it is "IN PIT".
bool InPitRow(const TCompetitorInfo &car);

// Where a car would rejoin after a stop: its gap plus the stop, brought into the span.
int PostPitPosition(const GapAxis &axis, double ticks, double range, double scale);

struct THitZone
{
    QString Nr;
    QRect Zone;
    double Gap2Us = 0;
};
// The zone a click hits (edges included), else the zone hit by the point shifted half the window over -
// where a car's wrapped copy lies; -1 for none.
qsizetype HitTest(const QList<THitZone> &zones, int x, int y, int width, int height, bool horizontal);
