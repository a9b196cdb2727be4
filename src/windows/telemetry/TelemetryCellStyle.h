#pragma once

#include "mainwindow/results/GridPaintSettings.h"
#include "ui/grid/CellStyle.h"

#include <QPolygon>
#include <QRect>
#include <array>

// How the telemetry table paints a cell: the colours, font and alignment of the grid layer's CellStyle,
// plus the throttle and brake bars and the steering wedge drawn under the text.

// What the cell styles read, taken once per refresh tick.
struct TelemetryPaintContext
{
    GridPaintSettings settings; // grid, title, shading, team and followed colours, alternate tyre colour
    QString followedCars;       // the team car first
    std::array<double, 4> tpMin{1, 1, 1, 1}; // tyre limits FL, FR, RL, RR, in the unit the cells show
    std::array<double, 4> tpMax{4, 4, 4, 4};
};

struct TelemetryCell
{
    enum class Shape {
        None,
        ThrottleBar, // grows from the left edge, `value` percent of the width (past the right edge above 100)
        BrakeBar,    // grows from the right edge, `value` percent of the width, never past the left edge
        SteeringWedge, // from the centre line toward the left for a positive `value` (a fraction)
    };
    CellStyle style;
    Shape shape = Shape::None;
    TColor shapeColor = clWhite;
    double value = 0;

    bool operator==(const TelemetryCell &) const = default;
};

// The look of one cell by its column title: row 0 is the title row (text = the title); a data row's text
// is the value the table wrote, `number` and `status` are the row's car. Rows come shaded in groups of the
// settings' RowsToShade (below 1 counts as 1), the first group plain; the team car's cells take its colour
// and font, the other followed cars the highlight colour.
TelemetryCell TelemetryCellStyle(const QString &title, int row, const QString &text, const QString &number,
                                 const QString &status, const TelemetryPaintContext &context);

// The bar of a bar cell in the cell's rectangle; empty for other shapes.
QRect TelemetryBarRect(const TelemetryCell &cell, const QRect &rect);
// Where the text of a cell with a shape is aligned: the cell short of its margin, or for the steering
// wedge the half it leaves free, clear of its centre line.
QRect TelemetryTextRect(const TelemetryCell &cell, const QRect &rect);
// The steering wedge's three points in the cell's rectangle: the centre line's ends and the tip.
QPolygon TelemetryWedge(const TelemetryCell &cell, const QRect &rect);
