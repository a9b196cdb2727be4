#include "ui/widgets/GridPrinter.h"

#include "ui/grid/TextMetrics.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

void PaintGridPrint(QPainter &painter, const GridPrintLayout &layout, const QFont &font,
                    const std::function<void()> &newPage)
{
    QFont printFont = font;
    if (printFont.pointSizeF() > 0)
        printFont.setPointSizeF(std::max(1.0, printFont.pointSizeF() * layout.fontScale));
    painter.setFont(printFont);
    for (int page = 0; page < layout.pages.size(); ++page) {
        if (page > 0)
            newPage();
        for (const PrintBox &box : layout.pages[page]) {
            if (box.framed) {
                painter.setPen(QPen(ToQColor(box.pen), box.penWidth));
                painter.setBrush(ToQColor(box.fill));
                painter.drawRect(box.rect);
            }
            painter.setPen(ToQColor(box.font));
            const QRect textRect = box.rect.adjusted(box.alignment & Qt::AlignLeft ? box.textGap : 0, 0,
                                                     box.alignment & Qt::AlignRight ? -box.textGap : 0, 0);
            painter.drawText(textRect, int(box.alignment), box.text);
        }
    }
}

bool BeginPdfPrint(QPrinter &printer, QPainter &painter, const QString &fileName, const QString &title,
                   PrintPage &page, QString *error)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(title);
    printer.setFullPage(true);
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Cannot print to ") + fileName;
        return false;
    }
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    page = PrintPage{paper.width(), paper.height(), printer.logicalDpiX(), printer.logicalDpiY()};
    return true;
}

bool PrintGridToPdf(const GridModel &grid, const CellStyler &styler, const QFont &font,
                    const QString &fileName, const PrintMargins &margins, const GridPrintOptions &options,
                    QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    PrintPage page;
    if (!BeginPdfPrint(printer, painter, fileName, options.title, page, error))
        return false;
    const FontTextMetrics screen(font);
    const FontTextMetrics printed(font, &printer);
    const GridPrintLayout layout = LayoutGridPrint(grid, styler, screen, printed, page, margins, options);
    PaintGridPrint(painter, layout, font, [&printer] { printer.newPage(); });
    return painter.end();
}
