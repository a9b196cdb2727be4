/*
 * Works out positions for gauge windows as plain rectangle arithmetic, keeping no state and
 * touching no window. Aligning and resizing both measure the old block with GaugeBlockBounds and
 * then flow the windows again row by row. Result i belongs to window i of the input, so the order
 * must be kept by the caller. Edges are taken as x + width and y + height because QRect::right()
 * and bottom() lie one less.
 */
#include "mainwindow/GaugeArrangement.h"

#include <algorithm>

namespace {

// Empty text, "2.5" and a number too large for an int all give 0, but "-3" gives -3, so callers
// still have to check the range.
int WholeNumberOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

DimensionAnswer ParseDimensionAnswer(const QString &answer)
{
    DimensionAnswer parsed;
    parsed.text = answer.trimmed().toLower();
    // The first x splits the answer: " 4 X 2 " gives 4 and 2, while "2x3x4" gives 2 and 0 because
    // "3x4" is no number. Without an x both numbers stay 0.
    const qsizetype x = parsed.text.indexOf(u'x');
    parsed.hasX = x >= 0;
    if (parsed.hasX) {
        parsed.first = WholeNumberOrZero(parsed.text.left(x));
        parsed.second = WholeNumberOrZero(parsed.text.mid(x + 1));
    }
    return parsed;
}

QString InvalidColumnsRowsMessage(int columns, int rows)
{
    return QStringLiteral("Invalid Columns (%1) and Rows (%2)").arg(columns).arg(rows);
}

QString InvalidGaugeSizeMessage(int width, int height)
{
    return QStringLiteral("Invalid Size (Width:%1 Height:%2)").arg(width).arg(height);
}

QList<QRect> GaugeGridPlacement(int count, int columns, QSize size, const QRect &desktop)
{
    QList<QRect> placed;
    int left = desktop.x();
    int top = desktop.y();
    for (int i = 0; i < count; ++i) {
        placed.append(QRect(QPoint(left, top), size));
        left += size.width();
        // Tests the window that would come next. With a desktop 1000 wide from 0 and windows 300
        // wide, three fit at 0, 300 and 600; a fourth would end at 1200 and starts a new row. A
        // window wider than the desktop still gets a row to itself.
        const bool pastRightEdge = left + size.width() > desktop.x() + desktop.width();
        // The window just placed is already counted, so with 2 columns the row ends after the
        // second. With columns at 0 or less only the desktop's edge ends a row.
        if (pastRightEdge || (columns > 0 && placed.size() % columns == 0)) {
            left = desktop.x();
            top += size.height();
        }
    }
    return placed;
}

QRect GaugeBlockBounds(const QList<QRect> &windows, const QRect &bounds)
{
    // The minima start at the far edges and the maxima at the near ones, so that windows within
    // the bounds replace them. An empty list would leave a negative size, which is why both
    // callers return before measuring one.
    int left = bounds.x() + bounds.width();
    int top = bounds.y() + bounds.height();
    int right = bounds.x();
    int bottom = bounds.y();
    for (const QRect &window : windows) {
        left = std::min(left, window.x());
        top = std::min(top, window.y());
        right = std::max(right, window.x() + window.width());
        bottom = std::max(bottom, window.y() + window.height());
    }
    return QRect(left, top, right - left, bottom - top);
}

QList<QRect> AlignGaugeBlock(const QList<QRect> &windows, GaugeAlignment alignment, const QRect &desktop)
{
    if (windows.isEmpty())
        return {};
    const QRect block = GaugeBlockBounds(windows, desktop);
    const int blockWidth = block.width();
    const int blockHeight = block.height();
    int x0 = desktop.x();
    int y0 = desktop.y();
    switch (alignment) {
    case GaugeAlignment::TopLeft:
        break;
    case GaugeAlignment::TopRight:
        x0 = desktop.x() + desktop.width() - blockWidth;
        break;
    case GaugeAlignment::Center:
        // Half the spare room goes on each side: a block 400 wide on a desktop 1000 wide starts
        // 300 in. A block larger than the desktop starts before its edge.
        x0 = desktop.x() + (desktop.width() - blockWidth) / 2;
        y0 = desktop.y() + (desktop.height() - blockHeight) / 2;
        break;
    case GaugeAlignment::BottomLeft:
        y0 = desktop.y() + desktop.height() - blockHeight;
        break;
    case GaugeAlignment::BottomRight:
        x0 = desktop.x() + desktop.width() - blockWidth;
        y0 = desktop.y() + desktop.height() - blockHeight;
        break;
    }

    const QSize size = windows.first().size();
    QList<QRect> aligned;
    int x = x0;
    int y = y0;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        aligned.append(QRect(QPoint(x, y), size));
        x += size.width();
        // Wrapping at the block's old width keeps the column count: a block 600 wide with windows
        // 300 wide takes two in a row, since a third would end at 900.
        if (x + size.width() > x0 + blockWidth) {
            x = x0;
            y += size.height();
        }
    }
    return aligned;
}

QList<QRect> ResizeGaugeBlock(const QList<QRect> &windows, QSize size, const QSize &screen)
{
    if (windows.isEmpty())
        return {};
    const QRect block = GaugeBlockBounds(windows, QRect(QPoint(0, 0), screen));
    const int firstWidth = windows.first().width();
    // A block 600 wide with a first window 300 wide held 2 columns; a part column is dropped. The
    // test avoids dividing by zero, and 0 columns then puts windows of a positive width one to a
    // row.
    const int columns = firstWidth > 0 ? block.width() / firstWidth : 0;

    QList<QRect> resized;
    int x = 0;
    int y = 0;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        resized.append(QRect(QPoint(x, y), size));
        x += size.width();
        // Whichever limit comes first ends the row. With 2 columns and a new width of 400, the
        // second window ends at 800 and stays on a screen 1000 wide; on one 700 wide each window
        // gets its own row.
        if (x + size.width() > screen.width() || x + size.width() > columns * size.width()) {
            x = 0;
            y += size.height();
        }
    }
    return resized;
}
