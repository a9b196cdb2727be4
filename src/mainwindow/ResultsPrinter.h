#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/GridPrintLayout.h"

class GridModel;
class QFont;

// Prints the results grid into a PDF file: the heading line at the top margin, the grid below it, the
// heading again as the last page's footer. False with the reason in `error` when the file cannot be made.
bool PrintResultsToPdf(const GridModel &grid, const CellStyler &styler, const QFont &font, const QString &fileName,
                       const QString &title, const QString &heading, const PrintMargins &margins,
                       int gridLineWidth, QString *error);
