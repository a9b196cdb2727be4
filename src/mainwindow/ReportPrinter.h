#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/GridPrintLayout.h"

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

// Paints the report with a painter begun on the first page of `device`; newPage moves on to the next.
void PaintGridReport(QPainter &painter, QPaintDevice &device, const PrintPage &page, const GridReport &report,
                     const std::function<void()> &newPage);

// Prints the report into a PDF file. The document is ended on every path; when painting fails part way
// the unfinished file is removed. False with the reason in `error` when the file cannot be made or the
// painting failed.
bool PrintReportToPdf(const GridReport &report, const QString &fileName, QString *error);
