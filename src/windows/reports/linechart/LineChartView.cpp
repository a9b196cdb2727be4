/*
 * Paints the crossing grid and turns mouse and wheel input into cell coordinates. The first column
 * and row shown are the whole scroll state: setTopLeft and the scroll bar change it, and the
 * painting, the hit test and the counts of visible cells start from it. The bar's value mirrors
 * the first column, under a flag that keeps the mirror from answering itself. Changes of the grid
 * arrive through its signal, while the look of each cell comes from the styler the owner sets.
 */
#include "windows/reports/linechart/LineChartView.h"

#include "ui/grid/GridModel.h"
#include "ui/widgets/CellPainter.h"
#include "windows/reports/linechart/LineChartCellStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

LineChartView::LineChartView(GridModel &grid, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_grid(grid)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    connect(&m_grid, &GridModel::changed, this, [this] {
        syncScrollBar();
        viewport()->update();
    });
    syncScrollBar();
}

int LineChartView::fixedWidth() const
{
    return m_grid.columnCount() > 0 ? m_grid.columnWidth(0) : 0;
}

int LineChartView::fixedHeight() const
{
    int height = 0;
    for (int row = 0; row < std::min(FixedRows, m_grid.rowCount()); ++row)
        height += m_grid.rowHeight(row);
    return height;
}

int LineChartView::visibleColumns() const
{
    int x = fixedWidth();
    int count = 0;
    // A hidden column has no width and still counts, so the result is a distance in column
    // indexes, not the number of columns one can see.
    for (int c = m_firstColumn; c < m_grid.columnCount(); ++c) {
        x += m_grid.columnWidth(c);
        if (x > viewport()->width())
            break;
        ++count;
    }
    return count;
}

int LineChartView::visibleRows() const
{
    int y = fixedHeight();
    int count = 0;
    for (int r = m_firstRow; r < m_grid.rowCount(); ++r) {
        y += m_grid.rowHeight(r);
        if (y > viewport()->height())
            break;
        ++count;
    }
    return count;
}

// The first column shown when the view is scrolled right to the end: the last columns fill the view, so a
// view that follows the newest crossings keeps the ones before them in sight.
int LineChartView::lastFirstColumn() const
{
    const int room = viewport()->width() - fixedWidth();
    int width = 0;
    int column = m_grid.columnCount() - 1;
    // With room for 300 and ten columns of 100, columns 9, 8 and 7 fill the room, column 6
    // overflows it and the result is 7. When even the last column is too wide, the clamp below
    // still shows that one.
    for (; column >= 1; --column) {
        width += m_grid.columnWidth(column);
        if (width > room)
            break;
    }
    return std::clamp(column + 1, 1, std::max(m_grid.columnCount() - 1, 1));
}

void LineChartView::setTopLeft(int column, int row)
{
    column = std::clamp(column, 1, lastFirstColumn());
    // The row may go down to the very last one, while the column stops where the last columns fill
    // the view.
    row = std::clamp(row, int(FixedRows), std::max(m_grid.rowCount() - 1, int(FixedRows)));
    // An unchanged position emits nothing, so a handler of topLeftChanged that sets the same
    // position again does not loop.
    if (column == m_firstColumn && row == m_firstRow)
        return;
    m_firstColumn = column;
    m_firstRow = row;
    syncScrollBar();
    viewport()->update();
    Q_EMIT topLeftChanged();
}

void LineChartView::setSelected(int column, int row)
{
    m_selectedColumn = column;
    m_selectedRow = row;
    viewport()->update();
}

QPoint LineChartView::cellAt(const QPoint &position) const
{
    // A part left at -1 means the point lies past the last column or row.
    int column = -1;
    if (position.x() < fixedWidth()) {
        column = 0;
    } else {
        int x = fixedWidth();
        // A hidden column is passed over, since adding its zero width cannot bring x past the
        // point.
        for (int c = m_firstColumn; c < m_grid.columnCount() && x <= position.x(); ++c) {
            x += m_grid.columnWidth(c);
            if (position.x() < x)
                column = c;
        }
    }
    int row = -1;
    int y = 0;
    for (int r = 0; r < std::min(FixedRows, m_grid.rowCount()) && row < 0; ++r) {
        y += m_grid.rowHeight(r);
        if (position.y() < y)
            row = r;
    }
    for (int r = m_firstRow; r < m_grid.rowCount() && row < 0; ++r) {
        y += m_grid.rowHeight(r);
        if (position.y() < y)
            row = r;
    }
    return {column, row};
}

void LineChartView::syncScrollBar()
{
    // setRange and setValue can both change the bar's value, which comes back through
    // scrollContentsBy. Without the flag, a value passing by in the middle of the update would be
    // taken for the user's scrolling.
    m_syncing = true;
    QScrollBar *bar = horizontalScrollBar();
    // The first column can lie past the end position after the grid shrank or the view widened.
    // The range stretches to it, or setValue would be cut short and the bar would disagree with
    // the view.
    bar->setRange(1, std::max(lastFirstColumn(), m_firstColumn));
    bar->setPageStep(std::max(visibleColumns(), 1));
    bar->setValue(m_firstColumn);
    m_syncing = false;
}

void LineChartView::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    // The bar counts columns, so its value is the new first column and the offsets of the call are
    // not needed.
    const int column = horizontalScrollBar()->value();
    if (column != m_firstColumn) {
        m_firstColumn = column;
        viewport()->update();
        Q_EMIT topLeftChanged();
    }
}

void LineChartView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    syncScrollBar();
}

void LineChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // paintHeaders calls the styler as well, so without one the painting ends at the background.
    if (!m_styler)
        return;
    const QFont font = this->font();
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Rows: the fixed ones, then from the first shown; columns: 0, then from the first shown.
    QList<int> rows;
    for (int r = 0; r < std::min(FixedRows, m_grid.rowCount()); ++r)
        rows << r;
    for (int r = m_firstRow, y = fixedHeight(); r < m_grid.rowCount() && y < height;
         y += m_grid.rowHeight(r), ++r)
        rows << r;
    int lastColumn = m_firstColumn - 1;
    painter.setPen(QColor(Qt::gray));
    int y = 0;
    for (int row : rows) {
        const int rowHeight = m_grid.rowHeight(row);
        int x = 0;
        for (int column = 0; column < m_grid.columnCount() && x < width;
             column = column == 0 ? m_firstColumn : column + 1) {
            const int columnWidth = m_grid.columnWidth(column);
            // Row 0 is only measured in this loop, because a header spans its slot's columns and
            // is painted in one piece afterwards.
            if (columnWidth > 0 && row > 0) {
                const QRect rect(x, y, columnWidth, rowHeight);
                PaintStyledCell(painter, rect, font, m_styler(m_grid, column, row));
                painter.setPen(QColor(Qt::gray));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
                if (column == m_selectedColumn && row == m_selectedRow) {
                    painter.setPen(ToQColor(clBlue));
                    painter.drawRect(rect.adjusted(0, 0, -1, -1));
                }
            }
            lastColumn = std::max(lastColumn, column);
            x += columnWidth;
        }
        y += rowHeight;
    }
    paintHeaders(painter, lastColumn);
}

void LineChartView::paintHeaders(QPainter &painter, int lastColumn)
{
    if (m_grid.rowCount() == 0 || m_grid.columnCount() == 0)
        return;
    const int height = m_grid.rowHeight(0);
    const QFont font = this->font();
    const int gridLeft = fixedWidth();
    PaintStyledCell(painter, QRect(0, 0, gridLeft, height), font, m_styler(m_grid, 0, 0));
    painter.save();
    // The clip keeps the headers out of the fixed corner when a slot is partly scrolled out on the
    // left.
    painter.setClipRect(QRect(gridLeft, 0, viewport()->width() - gridLeft, height));
    painter.fillRect(QRect(gridLeft, 0, viewport()->width() - gridLeft, height),
                     ToQColor(m_styler(m_grid, 0, 0).brush));
    const ChartColumns columns{gridLeft, m_firstColumn, [this](int c) { return m_grid.columnWidth(c); }};
    const int lines = std::max(m_timelineCount, 1);
    // With 3 timelines and column 6 shown first, this is slot 1, whose header is asked for from
    // column 4 although that column is out of view.
    const int firstSlot = std::max(m_firstColumn - 1, 0) / lines;
    for (int slotColumn = firstSlot * lines + 1; slotColumn <= lastColumn; slotColumn += lines) {
        const std::optional<HeaderExtent> extent = SlotHeaderExtent(columns, slotColumn, lines);
        if (!extent)
            continue;
        PaintStyledCell(painter, QRect(extent->left, 0, extent->width, height), font,
                        m_styler(m_grid, slotColumn, 0));
    }
    painter.restore();
}

void LineChartView::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() >= 1 && cell.y() >= FixedRows) {
        setSelected(cell.x(), cell.y());
        Q_EMIT cellSelected(cell.x(), cell.y());
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LineChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    // Fixed cells and -1 are reported too, so the receiver has to check the cell.
    Q_EMIT mouseUp(cell.x(), cell.y(), event->modifiers());
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LineChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The signal names no cell: the press and release of the first click come before it, so the
    // last mouseUp has already told where it was.
    Q_EMIT doubleClicked();
    event->accept();
}

void LineChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    Q_EMIT hovered(cell.x(), cell.y());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void LineChartView::wheelEvent(QWheelEvent *event)
{
    // Qt counts 120 for a wheel notch, and a smaller delta divides to 0 and moves nothing. One
    // notch up from row 20 leads to row 17.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setTopLeft(m_firstColumn, m_firstRow - 3 * steps);
    event->accept();
}
