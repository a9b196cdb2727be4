#pragma once

#include "ui/grid/CellStyle.h"

class TextMetrics;
struct LiveSectionsContext;

// How a live sections cell looks, from its column's title, the text its writer left (marks included), the
// row's car and the row: the row's colours (shading, followed and team car, car colours, the team car's
// pit-stop warning flashing on even milliseconds), then the colours the marks and the column ask for. The
// returned text has its marks taken out. Row 0 is the title row.
CellStyle LiveSectionCellStyle(const QString &title, const QString &text, const QString &carNumber, int row,
                               const LiveSectionsContext &context);

// The row's colours alone, the same for every cell of a body row (row 1 on): a refresh works them out once
// per row and styles each cell from them.
CellStyle LiveSectionRowStyle(const QString &carNumber, int row, const LiveSectionsContext &context);
// A body cell's look from its row's colours, as above.
CellStyle LiveSectionCellStyle(const CellStyle &rowStyle, const QString &title, const QString &text,
                               const QString &carNumber, const LiveSectionsContext &context);

// Width of a live-section time column: "0:00" with as many decimals as the digits ask (0 to 4; any other
// value takes 4), plus 5 pixels.
int LiveSectionTimeColumnWidth(const TextMetrics &metrics, int digits);
