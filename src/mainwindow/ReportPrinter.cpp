#include "mainwindow/ReportPrinter.h"

#include "mainwindow/results/ResultsPrint.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/GridPrinter.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

void PaintGridReport(QPainter &painter, QPaintDevice &device, const PrintPage &page, const GridReport &report,
                     const std::function<void()> &newPage)
{
    QFont headingFont = report.font;
    headingFont.setPointSize(10);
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
    const GridPrintLayout layout =
        LayoutGridPrint(report.grid, report.styler, FontTextMetrics(report.font),
                        FontTextMetrics(report.font, &device), page, report.margins, options);
    PaintGridPrint(painter, layout, report.font, newPage);
    drawHeading(placement.footer);
}

bool PrintReportToPdf(const GridReport &report, const QString &fileName, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    PrintPage page;
    if (!BeginPdfPrint(printer, painter, fileName, report.title, page, error))
        return false;
    try {
        PaintGridReport(painter, printer, page, report, [&printer] { printer.newPage(); });
    } catch (const std::exception &failure) {
        // An open document would hold the file; half a report helps nobody.
        painter.end();
        QFile::remove(fileName);
        if (error)
            *error = QString::fromLocal8Bit(failure.what());
        return false;
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Cannot finish ") + fileName;
        return false;
    }
    return true;
}
