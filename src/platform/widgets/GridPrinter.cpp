/*
 * Prints a grid to a PDF file: the layout turns the grid into pages of boxes in printer pixels,
 * and the painting step draws those boxes without measuring anything again. Page changes go
 * through a callback, so the painting does not depend on a printer.
 */
#include "platform/widgets/GridPrinter.h"

#include "platform/grid/TextMetrics.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

void PaintGridPrint(QPainter &painter, const GridPrintLayout &layout, const QFont &font,
                    const std::function<void()> &newPage)
{
    QFont printFont = font;
    // A font sized in pixels reports a point size of -1 and is left unscaled. Otherwise 10 pt at a
    // scale of 0.5 prints at 5 pt, and nothing goes below 1 pt.
    if (printFont.pointSizeF() > 0)
        printFont.setPointSizeF(std::max(1.0, printFont.pointSizeF() * layout.fontScale));
    painter.setFont(printFont);
    for (int page = 0; page < layout.pages.size(); ++page) {
        // The painter already stands on the first page, so three pages need two calls.
        if (page > 0)
            newPage();
        for (const PrintBox &box : layout.pages[page]) {
            if (box.framed) {
                painter.setPen(QPen(ToQColor(box.pen), box.penWidth));
                painter.setBrush(ToQColor(box.fill));
                painter.drawRect(box.rect);
            }
            painter.setPen(ToQColor(box.font));
            // The gap is taken only from the side the text is aligned to; centred text keeps the
            // full width of its box.
            const QRect textRect = box.rect.adjusted(box.alignment & Qt::AlignLeft ? box.textGap : 0, 0,
                                                     box.alignment & Qt::AlignRight ? -box.textGap : 0, 0);
            painter.drawText(textRect, int(box.alignment), box.text);
        }
    }
}

bool PrintGridToPdf(const GridModel &grid, const CellStyler &styler, const QFont &font, const QString &fileName,
                    const PrintMargins &margins, const GridPrintOptions &options, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(options.title);
    printer.setFullPage(true);
    QPainter painter;
    // The format, file name and full-page mode have to be set before this call, which starts the
    // document.
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Cannot print to ") + fileName;
        return false;
    }
    // In full-page mode the painter's origin is the corner of the paper, so the layout gets the
    // whole sheet and applies the margins itself.
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const PrintPage page{paper.width(), paper.height(), printer.logicalDpiX(), printer.logicalDpiY()};
    const FontTextMetrics screen(font);
    const FontTextMetrics printed(font, &printer);
    const GridPrintLayout layout = LayoutGridPrint(grid, styler, screen, printed, page, margins, options);
    PaintGridPrint(painter, layout, font, [&printer] { printer.newPage(); });
    return painter.end();
}
