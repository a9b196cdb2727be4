#pragma once

#include "windows/telemetry/TelemetryCellStyle.h"

#include <QImage>

class QFont;
class QPainter;
class QRect;

// Draws one telemetry cell: the fill, the bar or the wedge outlined in black, then the text over it; the
// painter is restored after every cell, so no cell's font or colours reach the next.
void PaintTelemetryCell(QPainter &painter, const QRect &rect, const QFont &font, const TelemetryCell &cell,
                        const QImage &picture = {});
