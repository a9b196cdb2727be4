/*
 * Paints one grid cell from a finished description. A cell without a shape goes to the common cell
 * painter; one with a bar or wedge is painted here, with geometry from the cell style functions.
 */
#include "windows/telemetry/TelemetryCellPainter.h"

#include "ui/widgets/CellPainter.h"

#include <QPainter>

void PaintTelemetryCell(QPainter &painter, const QRect &rect, const QFont &font, const TelemetryCell &cell,
                        const QImage &picture)
{
    if (cell.shape == TelemetryCell::Shape::None) {
        PaintStyledCell(painter, rect, font, cell.style, picture);
        return;
    }
    painter.save();
    painter.fillRect(rect, ToQColor(cell.style.brush));
    painter.setPen(QColor(Qt::black));
    painter.setBrush(ToQColor(cell.shapeColor));
    // The outline adds a pixel at the right and bottom, hence the bar drawn one smaller.
    if (cell.shape == TelemetryCell::Shape::SteeringWedge)
        painter.drawPolygon(TelemetryWedge(cell, rect));
    else if (const QRect bar = TelemetryBarRect(cell, rect); bar.width() > 0)
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.setPen(ToQColor(cell.style.font));
    painter.drawText(TelemetryTextRect(cell, rect), int(cell.style.alignment), cell.style.text);
    painter.restore();
}
