#pragma once

#include <QList>
#include <QPolygonF>

// The points of a line worth drawing at a pixel's width: of each run of consecutive points that fall into
// one pixel column, the first, the lowest, the highest and the last, in their order (indices into `line`,
// which holds pixel positions). The line through them spans each column from the same lowest to the same
// highest pixel as the line through every point, and enters and leaves it at the same points; a lap chart
// of a 24-hour race holds many points per pixel column and draws a few.
QList<int> DecimatedLine(const QPolygonF &line);
