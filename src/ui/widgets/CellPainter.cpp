/*
 * Paints a cell in layers, each over the one before: fill, content, bottom bar, right edge, frame.
 * A picture replaces the text altogether. Pen, brush and font changes stay between save and
 * restore, so the caller's painter comes back as it was.
 */
#include "ui/widgets/CellPainter.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

QFont styledFont(QFont font, const CellStyle &style)
{
    // A font sized in pixels reports a point size of -1 and is not grown; a negative fontGrow
    // shrinks the font, to 1 point at the least.
    if (style.fontGrow != 0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() + style.fontGrow));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

} // namespace

void PaintStyledCell(QPainter &painter, const QRect &rect, const QFont &font, const CellStyle &style,
                     const QImage &picture)
{
    painter.save();
    painter.fillRect(rect, ToQColor(style.brush));
    if (!picture.isNull()) {
        const QPoint at(rect.left() + (rect.width() - picture.width()) / 2,
                        rect.top() + (rect.height() - picture.height()) / 2);
        painter.drawImage(at, picture);
    } else {
        painter.setFont(styledFont(font, style));
        painter.setPen(ToQColor(style.font));
        QRect textRect = rect;
        if (style.alignment & Qt::AlignLeft)
            textRect.setLeft(rect.left() + 5);
        else if (style.alignment & Qt::AlignRight)
            textRect.setRight(rect.right() - 5);
        painter.drawText(textRect, int(style.alignment), style.text);
    }
    // QRect's bottom is top + height - 1, so in a cell of rows 0 to 19 the bar fills rows 18 and
    // 19.
    if (style.bottomBar && rect.height() > 2)
        painter.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), QColor(Qt::blue));
    if (style.rightEdge >= 0) {
        painter.setPen(ToQColor(style.rightEdge));
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (style.frameWidth > 0) {
        // Drawn inside the cell, so the neighbours' fills do not cover it.
        const int w = style.frameWidth;
        painter.setPen(QPen(ToQColor(style.frame), w));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the outline: with w 2, a cell 20 wide gets its outline from 1 to 19,
        // and the pen covers 0 to 20.
        painter.drawRect(rect.adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2));
    }
    painter.restore();
}

CellStyle PlainTitleStyle(const QString &text)
{
    CellStyle style;
    style.text = text;
    style.alignment = Qt::AlignCenter;
    style.brush = 0xC0C0C0;
    return style;
}
