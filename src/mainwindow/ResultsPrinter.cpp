/*
 * Prints the results grid straight into a PDF file, without a print dialog. The printer, the
 * painter and the page are set up together first, then the heading is measured and placed, the
 * grid laid out and painted, and the footer added on the last page.
 */
#include "mainwindow/ResultsPrinter.h"

#include "mainwindow/results/ResultsPrint.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

bool PrintResultsToPdf(const GridModel &grid, const CellStyler &styler, const QFont &font, const QString &fileName,
                       const QString &title, const QString &heading, const PrintMargins &margins,
                       int gridLineWidth, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    // Declared after the printer so that it is destroyed first: a painter must not outlive the
    // device it paints on.
    QPainter painter;
    PrintPage page;
    // Has to come before any measuring, since the placement and the layout below work from this
    // page.
    if (!BeginPdfPrint(printer, painter, fileName, title, page, error))
        return false;
    QFont headingFont = font;
    headingFont.setPointSize(10);
    const int noticeHeight = QFontMetrics(headingFont, &printer).height();
    const ResultsPrintPlacement placement = PlaceResultsPrint(page, margins, noticeHeight, 0);
    const auto drawHeading = [&](QPoint at) {
        painter.setFont(headingFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(at, QSize(page.width - at.x(), noticeHeight)), Qt::AlignLeft | Qt::AlignTop, heading);
    };
    drawHeading(placement.heading);
    GridPrintOptions options;
    options.title = title;
    options.start = placement.gridStart;
    options.decimals = 3;
    options.gridLineWidth = gridLineWidth;
    const GridPrintLayout layout =
        LayoutGridPrint(grid, styler, FontTextMetrics(font), FontTextMetrics(font, &printer), page, margins, options);
    // The layout is already broken into pages; the callback only moves the printer to the next
    // one.
    PaintGridPrint(painter, layout, font, [&printer] { printer.newPage(); });
    drawHeading(placement.footer);
    // Ending the painter completes the document, and its result is the answer to the caller.
    return painter.end();
}
