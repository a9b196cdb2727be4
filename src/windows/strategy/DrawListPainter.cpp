#include "windows/strategy/DrawListPainter.h"

#include "ui/grid/CellStyle.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>

namespace {

Qt::BrushStyle qtStyle(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::Clear:
        return Qt::NoBrush;
    case BrushStyle::ForwardDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    case BrushStyle::BackwardDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    }
    return Qt::SolidPattern;
}

// The outline inside the shape's right and bottom edges, which belong to the next pixel column and row.
QRect outline(const DrawCommand &command)
{
    return QRect(
        QPoint(std::min(command.left, command.right), std::min(command.top, command.bottom)),
        QPoint(std::max(command.left, command.right) - 1, std::max(command.top, command.bottom) - 1));
}

void fillShape(QPainter &painter, const DrawCommand &command, const QRect &area)
{
    // A hatch draws its lines over what lies beneath, as the canvas does.
    if (command.brushStyle == BrushStyle::Clear)
        return;
    painter.fillRect(area, QBrush(ToQColor(command.brush), qtStyle(command.brushStyle)));
}

} // namespace

void PaintDrawList(QImage &image, const DrawList &commands, const QFont &font)
{
    QPainter painter(&image);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QHash<QString, QStaticText> texts;
    for (const DrawCommand &command : commands) {
        const QPen pen(ToQColor(command.pen), std::max(command.penWidth, 1));
        switch (command.kind) {
        case DrawCommand::Kind::Fill:
            fillShape(painter, command, outline(command).adjusted(0, 0, 1, 1));
            break;
        case DrawCommand::Kind::Rectangle: {
            const QRect area = outline(command);
            fillShape(painter, command, area.adjusted(0, 0, 1, 1));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
            break;
        }
        case DrawCommand::Kind::Ellipse:
            painter.setPen(pen);
            painter.setBrush(command.brushStyle == BrushStyle::Clear
                                 ? QBrush(Qt::NoBrush)
                                 : QBrush(ToQColor(command.brush), qtStyle(command.brushStyle)));
            painter.drawEllipse(outline(command));
            break;
        case DrawCommand::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(command.left, command.top, command.right, command.bottom);
            break;
        case DrawCommand::Kind::Text: {
            if (command.brushStyle != BrushStyle::Clear)
                painter.fillRect(QRect(command.left, command.top, metrics.horizontalAdvance(command.text),
                                       metrics.height()),
                                 ToQColor(command.brush));
            painter.setPen(ToQColor(command.font));
            // Laid out once per pass and text: a long race's chart repeats the same lap and car numbers
            // thousands of times.
            auto cached = texts.find(command.text);
            if (cached == texts.end()) {
                cached = texts.insert(command.text, QStaticText(command.text));
                cached->setTextFormat(Qt::PlainText);
                cached->prepare(QTransform(), font);
            }
            painter.drawStaticText(QPoint(command.left, command.top), *cached);
            break;
        }
        }
    }
}
