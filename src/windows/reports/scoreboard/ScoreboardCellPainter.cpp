/*
 * Paints one board cell whose look was decided beforehand. PaintScoreboardCell first has
 * PaintStyledCell draw the style and engine picture, then lays the markers over it: the sort
 * triangle at the right edge, the lap mark and pit disc in a square box at the top left. The
 * helpers change the painter's pen, brush and font freely, because the caller saves and restores
 * its state around them.
 */
#include "windows/reports/scoreboard/ScoreboardCellPainter.h"

#include "ui/widgets/CellPainter.h"

#include <QPainter>
#include <QPolygon>

namespace {

using Lap = ScoreboardMarkers::Lap;
using Sort = ScoreboardMarkers::Sort;

void paintSortTriangle(QPainter &painter, const QRect &rect, Sort sort)
{
    const int h = rect.height();
    // Half the side of the marker box, so the triangle follows the row height: a height of 20
    // gives (20 - 4) / 2 = 8.
    const int s = ((h / 2) * 2 - 4) / 2;
    const int r = rect.right() - 2;
    const int t = rect.top() + 2;
    QPolygon outline;
    if (sort == Sort::Ascending)
        outline << QPoint(r - s / 2, t) << QPoint(r - s, t + s) << QPoint(r, t + s);
    else
        outline << QPoint(r - s / 2, t + s) << QPoint(r - s, t) << QPoint(r, t);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
}

void paintLapMark(QPainter &painter, const QRect &box, const ScoreboardMarkers &markers)
{
    const int s = box.width();
    painter.setPen(Qt::black);
    switch (markers.lap) {
    case Lap::None:
        return;
    case Lap::Circle:
        painter.setBrush(ToQColor(markers.lapColor));
        painter.drawEllipse(box);
        return;
    case Lap::GainArrow: {
        const QPoint o = box.topLeft();
        QPolygon arrow;
        // Runs clockwise from the tip. With a side of 16 the tip is at (8, 0), the head reaches
        // its full width at y = 8 and the shaft spans x = 4 to 12.
        arrow << o + QPoint(s / 2, 0) << o + QPoint(s, s / 2) << o + QPoint(3 * s / 4, s / 2)
              << o + QPoint(3 * s / 4, s) << o + QPoint(s / 4, s) << o + QPoint(s / 4, s / 2)
              << o + QPoint(0, s / 2);
        painter.setBrush(ToQColor(markers.lapColor));
        painter.drawPolygon(arrow);
        return;
    }
    case Lap::SilverSquare:
    case Lap::BlackSquare:
        painter.setBrush(ToQColor(markers.lap == Lap::BlackSquare ? clBlack : clSilver));
        painter.drawRect(box);
        return;
    }
}

void paintPitDisc(QPainter &painter, const QRect &box, const QFont &font)
{
    painter.setPen(Qt::black);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(box);
    QFont small = font;
    small.setBold(true);
    // The letter stays 2 pixels below the disc's height but never under 4, which also keeps the
    // pixel size positive for a tiny box.
    small.setPixelSize(std::max(box.height() - 2, 4));
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("P"));
}

} // namespace

void PaintScoreboardCell(QPainter &painter, const QRect &rect, const QFont &font,
                         const ScoreboardCellLook &cell, const QImage &enginePicture)
{
    PaintStyledCell(painter, rect, font, cell.style, enginePicture);
    const ScoreboardMarkers &markers = cell.markers;
    if (markers.sort == Sort::None && markers.lap == Lap::None && !markers.pitDisc)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (markers.sort != Sort::None)
        paintSortTriangle(painter, rect, markers.sort);
    // Rounded down to an even side with 2 pixels kept free above and below: heights 20 and 21 both
    // give 16. Heights under 6 give no positive side, so the box marks are left out.
    const int s = (rect.height() / 2) * 2 - 4;
    const QRect box(rect.left() + 2, rect.top() + 2, s, s);
    if (s > 0) {
        paintLapMark(painter, box, markers);
        if (markers.pitDisc)
            paintPitDisc(painter, box, font);
    }
    painter.restore();
}
