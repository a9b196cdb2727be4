/*
 * Replays lists of draw commands onto an image and estimates which pixels a command may touch.
 * Both painting functions build one Replay for the call and feed it the commands in order, so
 * later ones cover earlier ones. PaintDrawLists also clips to an area and skips commands whose
 * DrawCommandBounds miss it. Those bounds must therefore never be smaller than what Replay::draw
 * paints, or a partial redraw would lose pixels.
 */
#include "windows/strategy/DrawListPainter.h"

#include "ui/grid/CellStyle.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegion>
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
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new style is not handled.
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

// One drawing of command lists onto an image; a text is laid out once per drawing, as a long race's chart
// repeats the same lap and car numbers thousands of times.
class Replay
{
public:
    // The painter stays active on the image for the whole life of this object, so the image has to
    // outlive it.
    Replay(QImage &image, const QFont &font)
        : m_painter(&image)
        , m_font(font)
        , m_metrics(font)
    {
        m_painter.setFont(font);
    }

    QPainter &painter() { return m_painter; }
    const QFontMetrics &metrics() const { return m_metrics; }

    // The painter's pen and brush carry over from one command to the next, so each case sets the
    // ones it relies on.
    void draw(const DrawCommand &command)
    {
        const QPen pen(ToQColor(command.pen), std::max(command.penWidth, 1));
        switch (command.kind) {
        case DrawCommand::Kind::Fill:
            fillShape(m_painter, command, outline(command).adjusted(0, 0, 1, 1));
            break;
        case DrawCommand::Kind::Rectangle: {
            const QRect area = outline(command);
            fillShape(m_painter, command, area.adjusted(0, 0, 1, 1));
            m_painter.setPen(pen);
            // The inside is already filled, so only the outline is left to draw; without this, the
            // brush of an earlier ellipse would fill it again.
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(area);
            break;
        }
        case DrawCommand::Kind::Ellipse:
            m_painter.setPen(pen);
            m_painter.setBrush(command.brushStyle == BrushStyle::Clear
                                   ? QBrush(Qt::NoBrush)
                                   : QBrush(ToQColor(command.brush), qtStyle(command.brushStyle)));
            m_painter.drawEllipse(outline(command));
            break;
        case DrawCommand::Kind::Line:
            m_painter.setPen(pen);
            m_painter.drawLine(command.left, command.top, command.right, command.bottom);
            break;
        case DrawCommand::Kind::Text: {
            // The box behind a text is filled with the plain colour, even when the brush style is
            // a hatch.
            if (command.brushStyle != BrushStyle::Clear)
                m_painter.fillRect(QRect(command.left, command.top, m_metrics.horizontalAdvance(command.text),
                                         m_metrics.height()),
                                   ToQColor(command.brush));
            m_painter.setPen(ToQColor(command.font));
            auto cached = m_texts.find(command.text);
            // The text alone is enough as a key because the font is fixed for this object; the
            // colour comes from the pen at each drawing. The plain format is set before the layout
            // is prepared, so a text that looks like markup is not read as rich text.
            if (cached == m_texts.end()) {
                cached = m_texts.insert(command.text, QStaticText(command.text));
                cached->setTextFormat(Qt::PlainText);
                cached->prepare(QTransform(), m_font);
            }
            // A static text is placed by its top-left corner, not by its baseline as with
            // drawText, which suits the command's left and top.
            m_painter.drawStaticText(QPoint(command.left, command.top), *cached);
            break;
        }
        }
    }

private:
    QPainter m_painter;
    QFont m_font;
    QFontMetrics m_metrics;
    QHash<QString, QStaticText> m_texts;
};

} // namespace

void PaintDrawList(QImage &image, const DrawList &commands, const QFont &font)
{
    Replay replay(image, font);
    for (const DrawCommand &command : commands)
        replay.draw(command);
}

void PaintDrawLists(QImage &image, const QList<DrawList> &lists, const QFont &font, const QRegion &area)
{
    if (area.isEmpty())
        return;
    Replay replay(image, font);
    // A single rectangle that covers the whole image needs neither a clip nor a bounds test for
    // each command.
    const bool everything = area.rectCount() == 1 && area.boundingRect().contains(image.rect());
    if (!everything)
        replay.painter().setClipRegion(area);
    // The bounds test only saves work; the clip keeps a command that reaches beyond the area from
    // painting over pixels that are not being redrawn.
    for (const DrawList &commands : lists)
        for (const DrawCommand &command : commands)
            if (everything || area.intersects(DrawCommandBounds(command, replay.metrics())))
                replay.draw(command);
}

// An estimate that is too large costs some extra drawing, while one that is too small leaves old
// pixels behind. Texts therefore count the font's widest character for each of theirs: 4
// characters at a maximum of 12 give 48, and with pen width 1 the margin of 3 on each side makes
// 54.
QRect DrawCommandBounds(const DrawCommand &command, const QFontMetrics &metrics)
{
    // Wide enough for a pen's width on either side of its line and a glyph's overhang.
    const int margin = std::max(command.penWidth, 1) + 2;
    if (command.kind == DrawCommand::Kind::Text)
        return QRect(command.left, command.top, metrics.maxWidth() * int(command.text.size()),
                     metrics.height())
            .adjusted(-margin, -margin, margin, margin);
    // The corners are sorted because a line may run up or to the left, which would otherwise give
    // an invalid rectangle. From 20 to 10 with pen width 1, the columns 7 to 23 are covered.
    return QRect(QPoint(std::min(command.left, command.right), std::min(command.top, command.bottom)),
                 QPoint(std::max(command.left, command.right), std::max(command.top, command.bottom)))
        .adjusted(-margin, -margin, margin, margin);
}
