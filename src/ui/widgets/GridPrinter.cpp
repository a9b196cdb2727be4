/*
 * Draws boxes whose places are already worked out, each box's frame and fill before its text so
 * that the text stays on top.
 */
#include "ui/widgets/GridPrinter.h"

#include <QFont>
#include <QPainter>

void PaintGridPrint(QPainter &painter, const GridPrintLayout &layout, const QFont &font,
                    const std::function<void()> &newPage)
{
    QFont printFont = font;
    // A font sized in pixels reports -1 and stays unscaled; 8 points at scale 0.1 become 1, not
    // 0.8.
    if (printFont.pointSizeF() > 0)
        printFont.setPointSizeF(std::max(1.0, printFont.pointSizeF() * layout.fontScale));
    painter.setFont(printFont);
    for (int page = 0; page < layout.pages.size(); ++page) {
        // Called between pages only: three pages make two calls.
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
