#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/GridPrintLayout.h"
#include "ui/widgets/PrintService.h"

#include <QFont>
#include <functional>

class GridModel;
class QPaintDevice;
class QPainter;

// A grid printed as a report: the heading line (the program's title and a notice) at the top margin, the
// grid below it under its title with its pages broken, the heading again as the last page's footer. The
// results grid and every report window print this way.
struct GridReport
{
    const GridModel &grid;
    CellStyler styler;
    QFont font;
    QString title;
    QString heading;
    PrintMargins margins;
    int gridLineWidth = 1;
};

// The print margins of the settings ([Print]), which every print keeps to.
PrintMargins ProgramPrintMargins();

// Paints the report with a painter begun on the first page of `device`; newPage moves on to the next.
void PaintGridReport(QPainter &painter, QPaintDevice &device, const PrintPage &page, const GridReport &report,
                     const std::function<void()> &newPage);

// Print: the print dialog, then the report, taken when the printing starts, on the printer as the dialog
// left it (PrintService::print); the request too is taken again then, for a caption that moved on. True
// when printed.
bool PrintReport(const std::function<PrintRequest()> &request, const std::function<GridReport()> &report);
