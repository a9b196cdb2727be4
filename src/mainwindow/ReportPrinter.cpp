/*
 * Lays a grid report out and paints it, for whatever device the painter was begun on. PrintReport
 * wraps this in a print job, which supplies the painter, the page and the way to the next page.
 * The heading's height is measured first, because the placement of heading, grid and footer
 * depends on it.
 */
#include "mainwindow/ReportPrinter.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/results/ResultsPrint.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

PrintMargins ProgramPrintMargins()
{
    return {PrintTopMargin, PrintLeftMargin, PrintBottomMargin, PrintRightMargin};
}

void PaintGridReport(QPainter &painter, QPaintDevice &device, const PrintPage &page, const GridReport &report,
                     const std::function<void()> &newPage)
{
    // A copy, so the 10 point size applies to the heading alone and the grid keeps the report's
    // font.
    QFont headingFont = report.font;
    headingFont.setPointSize(10);
    // Measured against the device, so the height is in the same units as the page.
    const int noticeHeight = QFontMetrics(headingFont, &device).height();
    const ResultsPrintPlacement placement = PlaceResultsPrint(page, report.margins, noticeHeight, 0);
    const auto drawHeading = [&](QPoint at) {
        painter.setFont(headingFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(at, QSize(page.width - at.x(), noticeHeight)), Qt::AlignLeft | Qt::AlignTop,
                         report.heading);
    };
    drawHeading(placement.heading);
    GridPrintOptions options;
    options.title = report.title;
    options.start = placement.gridStart;
    options.decimals = 3;
    options.gridLineWidth = report.gridLineWidth;
    // The layout takes the font's metrics twice, without a device and for the print device.
    const GridPrintLayout layout =
        LayoutGridPrint(report.grid, report.styler, FontTextMetrics(report.font),
                        FontTextMetrics(report.font, &device), page, report.margins, options);
    PaintGridPrint(painter, layout, report.font, newPage);
    // Painted after the grid, when the painter has moved on to the last page.
    drawHeading(placement.footer);
}

bool PrintReport(const std::function<PrintRequest()> &request, const std::function<GridReport()> &report)
{
    return PrintService::current().print(request, [&report](PrintJob &job) {
        PaintGridReport(job.painter(), job.printer(), job.page(), report(), [&job] { job.newPage(); });
    });
}
