#pragma once

#include "windows/reports/scoreboard/ScoreboardCellStyle.h"

#include <QImage>

class QFont;
class QPainter;
class QRect;

// Draws a decided board cell: its style as every grid cell, then the engine picture centred, the lap mark,
// gain arrow or overdue square and the pit disc in the top-left box, or the title's sort triangle.
void PaintScoreboardCell(QPainter &painter, const QRect &rect, const QFont &font,
                         const ScoreboardCellLook &cell, const QImage &enginePicture = {});
