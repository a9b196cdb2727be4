#pragma once

#include "common/Colors.h"
#include "ui/grid/CellStyle.h"

#include <QList>
#include <QRect>
#include <QString>

class GridModel;
class TextMetrics;

// Print margins in inches ([Print] "Top Margin", "Left Margin", "Bottom Margin", "Righ Margin").
struct PrintMargins
{
    double top = 0.5;
    double left = 0.5;
    double bottom = 0.5;
    double right = 0.5;
};

// Asks for the four margins, one input box each ("Set Print Margins"); a cancelled box keeps its value, and
// text that is not a number, or a negative number, ends the questions and keeps the rest.
void AskPrintMargins(PrintMargins &margins);

// The printable page in printer pixels with its resolution.
struct PrintPage
{
    int width = 0;
    int height = 0;
    int dpiX = 600;
    int dpiY = 600;
};

// One ruled box of the printed table.
struct PrintBox
{
    QRect rect;
    TColor fill = clWhite;
    TColor pen = clBlack;
    int penWidth = 1;
    bool framed = true; // the title line has no frame
    QString text;
    TColor font = clBlack;
    Qt::Alignment alignment = Qt::AlignCenter;
    int textGap = 0; // pixels kept between the text and the box's left or right edge
};

struct GridPrintOptions
{
    QString title;
    int start = 0;            // printer pixels from the top; 0 = the top margin
    bool timeColumns = false; // cells that read as numbers print as time text
    int decimals = 3;
    bool blankMinusOne = false;
    int gridLineWidth = 1;
};

// The grid as pages of boxes: a title line, a header row, then one row per grid row; the table is scaled
// from screen to printer pixels and shrunk to fit between the margins; a new page repeats title and
// header. Colours come from the grid's cell styles (black becomes white), so nothing is read off the screen.
struct GridPrintLayout
{
    QList<QList<PrintBox>> pages;
    double fontScale = 1.0; // printer font size over the screen font size
    int end = 0;            // vertical position below the last row, on the last page
};

// screen: metrics of the grid's font on screen; printer: of the same font on the printer.
GridPrintLayout LayoutGridPrint(const GridModel &grid, const CellStyler &styler, const TextMetrics &screen,
                                const TextMetrics &printer, const PrintPage &page, PrintMargins margins,
                                const GridPrintOptions &options);
