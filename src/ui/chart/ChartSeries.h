#pragma once

#include "common/Colors.h"
#include "ui/chart/LabelFormat.h"

#include <QImage>
#include <QList>
#include <QString>
#include <limits>

enum class SeriesKind { Line, FastLine, Point, Bar };
enum class SeriesAxis { Left, Right };

// The marker shapes by the numbers the car styles store (CarColors.ini GraphShape): the numbers keep these
// meanings. Numbers above 15 may be stored; they draw as a rectangle.
namespace PointerStyle {
enum : int {
    Rectangle,
    Circle,
    Triangle,
    DownTriangle,
    Cross,
    DiagonalCross,
    Star,
    Diamond,
    SmallDot,
    Nothing,
    LeftTriangle,
    RightTriangle,
    Hexagon,
    Visual, // a shaded ball
    Donut,
    Arrow,
    Count
};
} // namespace PointerStyle

struct ChartPoint
{
    // A point colour that stands for the series' own colour.
    static constexpr TColor SeriesColor = 0x20000000;

    double x = 0;
    double y = 0;
    double label = std::numeric_limits<double>::quiet_NaN(); // the label value; NaN: no label
    TColor color = SeriesColor;
};

// The smallest and largest x and y of some points; NaN and infinite values are left out.
struct PointsExtent
{
    double xLow = std::numeric_limits<double>::infinity();
    double xHigh = -std::numeric_limits<double>::infinity();
    double yLow = std::numeric_limits<double>::infinity();
    double yHigh = -std::numeric_limits<double>::infinity();

    void take(const ChartPoint &point);
    void take(const PointsExtent &other);
    bool hasX() const { return xLow <= xHigh; }
    bool hasY() const { return yLow <= yHigh; }
    bool operator==(const PointsExtent &) const = default;
};

// Everything of a series but its points. A view compares it as a whole to see whether a series needs
// restyling.
struct ChartSeriesLooks
{
    SeriesKind kind = SeriesKind::Line;
    QString title;
    TColor color = clBlack;
    int width = 1; // line width; the outline of a bar
    bool lineVisible = true;
    bool pointsVisible = false;
    bool transparent = false; // neither line nor markers drawn; the legend keeps the entry
    int pointerStyle = PointerStyle::Rectangle;
    int pointSize = 3;            // half the marker's width in pixels
    bool colorEachSegment = true; // a line segment takes the colour of the point it ends at
    SeriesAxis axis = SeriesAxis::Left;
    bool xDateTime = false; // x values are fractions of a day
    QImage marker;          // drawn in place of the marker shape when set (a car number picture)
    LabelFormat labels;

    bool operator==(const ChartSeriesLooks &) const = default;
};

// One series: its looks and its points, in the order they were added (not necessarily by x).
struct ChartSeries : ChartSeriesLooks
{
    QList<ChartPoint> points;

    // A series of the kind with that kind's defaults: lines without markers, points without a line.
    static ChartSeries ofKind(SeriesKind kind);

    void add(double x, double y, TColor color = ChartPoint::SeriesColor,
             double label = std::numeric_limits<double>::quiet_NaN())
    {
        // An append moves no point: a record that holds follows the points into a larger list.
        const bool held = keptHolds();
        points.append(ChartPoint{x, y, label, color});
        if (held)
            m_kept.data = points.constData();
    }
    void clear()
    {
        points.clear();
        forgetKept();
    }
    // Cuts the series back to its first `count` points.
    void cutBack(int count);
    int count() const { return int(points.size()); }

    // The extent of every point.
    PointsExtent extent() const;
    // Records the extent of the points the series holds now, which its builder leaves as they are until it
    // cuts the series back or clears it: extent() then reads only the points added after them. A chart that
    // keeps its series from one refresh to the next records them at each refresh, so that its axes are found
    // from the new points alone and a view paints only the points added since. Points of another list
    // (replaced, or copied on a change other than add() and cutBack()) are read anew.
    void recordKept();
    // The points recorded may have changed.
    void forgetKept() { m_kept = {}; }
    // How many of the first points the record covers; 0 without one that holds.
    qsizetype keptCount() const { return keptHolds() ? m_kept.count : 0; }
    // The records made while the points recorded stood share a run: the first points an earlier record of the
    // run covered are the same points as then. 0 without a record that holds.
    quint64 keptRun() const { return keptHolds() ? m_kept.run : 0; }

    // The point's colour with SeriesColor resolved.
    TColor pointColor(int index) const;
    QString labelText(int index) const { return labels.text(points[index].label); }

private:
    struct KeptRecord
    {
        const ChartPoint *data = nullptr; // the list the points were recorded in
        qsizetype count = 0;
        PointsExtent extent;
        quint64 run = 0;
    };
    // Whether the record covers the first points the series holds now.
    bool keptHolds() const;

    KeptRecord m_kept;
};

// Whether a point goes before another in SortByY's order.
struct YOrder
{
    bool descending = false;
    bool operator()(const ChartPoint &a, const ChartPoint &b) const
    {
        return descending ? b.y < a.y : a.y < b.y;
    }
};

// Puts the points in order of their y values (ascending or descending); equal values keep their order.
// Each point keeps its x, label and colour. Points already in order are left as they are.
void SortByY(ChartSeries &series, bool descending = false);
// Gives the points the x values 0, 1, 2, ... in their present order.
void RenumberX(ChartSeries &series);
