/*
 * Decides how a telemetry grid cell looks, from its column title, row, text and the car's number
 * and status. TelemetryCellStyle settles the header and empty cells first, then the row shading,
 * then the columns with a shape or tire colours, and last the remaining columns, where a later
 * rule may replace an earlier fill. The geometry functions turn the stored shape and value into
 * pixels for a given cell rectangle, so they must be given the same cell and rectangle to fit
 * together.
 */
#include "windows/telemetry/TelemetryCellStyle.h"

#include "common/Colors.h"
#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "ui/grid/TireCellColours.h"

#include <cmath>

namespace {

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centred = Qt::AlignCenter;
// Pixels between a right- or left-aligned text and the cell's edge.
constexpr int TextMargin = 5;
// Pixels between the steering number and the wedge's centre line.
constexpr int CentreGap = 2;

// A cell's number: "-" and texts that are no number read 0.
double numberOf(const QString &text)
{
    return ReadDecimal(text).value_or(0);
}

// The team car takes its colour and a larger (bold) font, the other followed cars the highlight colour.
// The list is matched by whole numbers: car 1 is not car 11.
void applyFollowedCars(CellStyle &style, const QString &number, const TelemetryPaintContext &context)
{
    if (context.followedCars.isEmpty())
        return;
    // Only the first entry counts as the team car: with "24,5" car 24 gets the team look and car 5
    // the highlight. Entries are compared as written, so a space after the comma would prevent a
    // match.
    bool first = true;
    for (const QStringView car : QStringView(context.followedCars).tokenize(u',')) {
        if (car == number) {
            if (first) {
                style.brush = context.settings.teamCarColor;
                style.fontGrow = context.settings.teamFontGrow;
                style.bold = context.settings.teamBoldFont;
            } else {
                style.brush = context.settings.highlightColor;
            }
            // The first match wins, so a number listed twice keeps the look of its first place.
            return;
        }
        first = false;
    }
}

// The result indexes the pressure limits tpMin and tpMax, so the order of the titles must match
// theirs; -1 means the column is no pressure column.
int pressureWheel(const QString &title)
{
    static const QString wheels[] = {QStringLiteral("FL"), QStringLiteral("FR"), QStringLiteral("RL"),
                                     QStringLiteral("RR")};
    for (int i = 0; i < 4; ++i)
        if (title == wheels[i])
            return i;
    return -1;
}

// An active car slow (yellow) or nearly stopped (red); any other car shows its status: " P" in the pit.
void styleSpeed(CellStyle &style, const QString &status)
{
    // This comparison is case-sensitive, the pit one is not. Both limits are exclusive: 9 is red,
    // 10 is yellow and 50 keeps its fill. Another status shows its first letter in place of the
    // speed, and an empty one leaves the speed as it is.
    if (status == u"Active") {
        const double speed = numberOf(style.text);
        if (speed < 10)
            style.brush = clRed;
        else if (speed < 50)
            style.brush = clYellow;
    } else if (status.toUpper() == u"IN PIT") {
        style.text = QStringLiteral(" P");
    } else if (!status.isEmpty()) {
        style.text = status.left(1);
    }
}

void styleTire(CellStyle &style, const TelemetryPaintContext &context)
{
    const TColor alternate = context.settings.alternateTireColor;
    ColourTireCell(style, {alternate, ReadableTextColor(alternate, clWhite), clSilver, clBlack});
    style.alignment = Centred;
}

} // namespace

TelemetryCell TelemetryCellStyle(const QString &title, int row, const QString &text, const QString &number,
                                 const QString &status, const TelemetryPaintContext &context)
{
    const GridPaintSettings &settings = context.settings;
    TelemetryCell cell;
    CellStyle &style = cell.style;
    style.text = text;
    style.brush = settings.gridColor;
    style.font = settings.gridFontColor;
    // Row 0 holds the titles, so none of the value rules below may touch it.
    if (row == 0) {
        style.brush = settings.titleColor;
        style.font = ReadableTextColor(style.brush, settings.gridFontColor);
        style.alignment = Centred;
        return cell;
    }
    // An empty cell (a picture column, the row below the cars) keeps the grid's own colours.
    if (text.isEmpty()) {
        style.alignment = Centred;
        return cell;
    }
    // At least 1, as it is a divisor. With 2, rows 1 and 2 stay plain, 3 and 4 are shaded, and 5
    // and 6 are plain again.
    const int rowsToShade = std::max(1, settings.rowsToShade);
    if ((row - 1) / rowsToShade % 2 == 1)
        style.brush = settings.shadedRowColor;
    style.alignment = Right;

    const double value = numberOf(text);
    // The shape columns return early, so they keep the row's fill and the grid's font colour and
    // ignore the followed cars.
    if (title == u"Throttle") {
        cell.shape = TelemetryCell::Shape::ThrottleBar;
        cell.shapeColor = value > 50 ? clLime : clGreen;
        cell.value = value;
        return cell;
    }
    if (title == u"Brake") {
        cell.shape = TelemetryCell::Shape::BrakeBar;
        // Each limit belongs to the lower band: 10 is white, 11 yellow, 50 still yellow and 51
        // red.
        cell.shapeColor = value > 50 ? clRed : value > 10 ? clYellow : clWhite;
        cell.value = value;
        return cell;
    }
    if (title == u"Steering") {
        cell.shape = TelemetryCell::Shape::SteeringWedge;
        cell.shapeColor = value > 0 ? clLime : value < 0 ? clRed : clWhite;
        cell.value = value;
        // The cell's value stays a fraction for the wedge; only the text is scaled, so -0.25 reads
        // -25.
        style.text = FormatFixed(value * 100, 3, 0);
        // The number stands in the half the wedge leaves free, so the centre line never crosses it.
        style.alignment = value < 0 ? Left : Right;
        return cell;
    }
    if (title == u"Tire") {
        styleTire(style, context);
        return cell;
    }

    // Runs before the column rules, so a warning colour replaces the team or highlight fill while
    // the team font stays.
    applyFollowedCars(style, number, context);
    if (title == u"Speed") {
        styleSpeed(style, status);
    } else if (title == u"RPM") {
        // A text that is no number reads 0 and so turns red here.
        if (value < 1000)
            style.brush = clRed;
        else if (value < 3000)
            style.brush = clYellow;
    } else if (title == u"Car") {
        style.alignment = Centred;
    } else if (const int wheel = pressureWheel(title); wheel >= 0) {
        // A missing pressure would read 0 and could pass for a low one. A pressure equal to a
        // limit keeps its fill.
        if (text != u"-") {
            if (value > context.tpMax[wheel])
                style.brush = clYellow;
            else if (value < context.tpMin[wheel])
                style.brush = clRed;
        }
    } else if (text.contains(u'/')) {
        // An active push-to-pass.
        style.brush = clRed;
    } else if ((title == u"Lat" || title == u"Long") && text.size() > 2 && text != u"-" && value == 0) {
        // Marks a text longer than two characters that still reads 0.
        style.brush = clRed;
    }
    // Must come last, because the font colour depends on the fill the rules above have settled on.
    style.font = ReadableTextColor(style.brush, settings.gridFontColor);
    return cell;
}

// The value is a percentage of the cell's width: 25 in a cell of 80 pixels gives a bar of 20.
QRect TelemetryBarRect(const TelemetryCell &cell, const QRect &rect)
{
    // A negative value draws no bar.
    const int width = std::max(0, int(std::lround(rect.width() * cell.value / 100)));
    switch (cell.shape) {
    case TelemetryCell::Shape::ThrottleBar:
        return QRect(rect.left(), rect.top(), width, rect.height());
    case TelemetryCell::Shape::BrakeBar: {
        // The brake bar grows from the right edge: in a cell from 0 to 80, a value of 25 starts it
        // at 60. Its left edge stops at the cell's, so a value above 100 just fills the cell.
        const int left = std::max(rect.left() + rect.width() - width, rect.left());
        return QRect(left, rect.top(), rect.left() + rect.width() - left, rect.height());
    }
    default:
        // An empty rectangle has width 0, which the painter takes as no bar.
        return {};
    }
}

QRect TelemetryTextRect(const TelemetryCell &cell, const QRect &rect)
{
    if (cell.shape == TelemetryCell::Shape::SteeringWedge) {
        const int centre = rect.left() + rect.width() / 2;
        // A negative value sends the wedge to the right, so its number goes left: in a cell 100
        // pixels wide starting at 0, the text runs from 5 to 48.
        if (cell.value < 0)
            return QRect(QPoint(rect.left() + TextMargin, rect.top()),
                         QPoint(centre - CentreGap, rect.bottom()));
        return QRect(QPoint(centre + CentreGap, rect.top()),
                     QPoint(rect.right() - TextMargin, rect.bottom()));
    }
    // Other alignments use the full cell.
    if (cell.style.alignment & Qt::AlignRight)
        return rect.adjusted(0, 0, -TextMargin, 0);
    return rect;
}

QPolygon TelemetryWedge(const TelemetryCell &cell, const QRect &rect)
{
    if (cell.shape != TelemetryCell::Shape::SteeringWedge)
        return {};
    const int half = rect.width() / 2;
    const int centre = rect.left() + half;
    // Positive values point left: with half the cell at 50 pixels, 0.5 puts the tip 25 pixels left
    // of the centre and -0.5 as far to the right. At 0 the wedge shrinks to the centre line.
    const int tip = centre - int(std::lround(half * cell.value));
    return QPolygon({QPoint(centre, rect.top()), QPoint(centre, rect.top() + rect.height()),
                     QPoint(tip, rect.top() + rect.height() / 2)});
}
