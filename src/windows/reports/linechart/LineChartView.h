#pragma once

#include "ui/grid/CellStyle.h"

#include <QAbstractScrollArea>

class GridModel;

// The crossing grid on screen: the grid's cells drawn from its cell style with column 0 and rows 0 and 1
// fixed, each slot's header in row 0 spanning the slot's timelines, a horizontal scroll bar by columns and
// the wheel by rows. Only the cells in view are drawn.
class LineChartView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int FixedRows = 2;

    explicit LineChartView(GridModel &grid, QWidget *parent = nullptr);

    void setStyler(CellStyler styler) { m_styler = std::move(styler); }
    void setTimelineCount(int count) { m_timelineCount = count; }

    int firstColumn() const { return m_firstColumn; }
    int firstRow() const { return m_firstRow; }
    // Columns and rows that fit whole in the view from the first ones shown.
    int visibleColumns() const;
    int visibleRows() const;
    void setTopLeft(int column, int row);

    // The selected cell, framed in blue; -1, -1 for none.
    void setSelected(int column, int row);
    QPoint cellAt(const QPoint &viewportPosition) const;

Q_SIGNALS:
    void cellSelected(int column, int row);
    void mouseUp(int column, int row, Qt::KeyboardModifiers modifiers);
    void doubleClicked();
    void hovered(int column, int row);
    void topLeftChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int fixedWidth() const;
    int fixedHeight() const;
    int lastFirstColumn() const;
    void syncScrollBar();
    void paintHeaders(QPainter &painter, int lastColumn);

    GridModel &m_grid;
    CellStyler m_styler;
    int m_timelineCount = 1;
    int m_firstColumn = 1;
    int m_firstRow = FixedRows;
    int m_selectedColumn = -1;
    int m_selectedRow = -1;
    bool m_syncing = false;
};
