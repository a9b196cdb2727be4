#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/GridClick.h"

#include <QTableView>

class FrozenColumnsView;
class GridModel;
class GridTableModel;

// The string grid on screen: a QTableView over a GridModel whose row 0 is the header. Every cell, the
// header included, is drawn from the grid's cell style; widths and heights follow the model (0 hides); a
// column dragged to another place moves in the model, title, width and cells together; a column sized by
// the user sizes it in the model; where rows are movable, a row dragged by its handle moves in the model
// too. Mouse-downs are reported as cells with row 0 for the header. The grid's fixed columns stay at the
// left while the others scroll sideways.
class StringGridView : public QTableView
{
    Q_OBJECT

public:
    // Paints a whole cell (row 0: the title) in place of the styler, for grids that draw marks of their own
    // beside the text; the styler still serves printing and copying.
    using CellPainterFunction =
        std::function<void(QPainter &painter, const QRect &rect, const QFont &font, int column, int row)>;

    explicit StringGridView(GridModel &grid, QWidget *parent = nullptr);
    ~StringGridView() override;

    GridModel &grid() const { return m_grid; }
    void setStyler(CellStyler styler);
    const CellStyler &styler() const { return m_styler; }
    void setCellPainter(CellPainterFunction painter);
    const CellPainterFunction &cellPainter() const { return m_cellPainter; }
    void setGridLines(bool shown);
    // Rows get handles at their left: a row dragged by its handle to another place moves in the grid.
    // The handles are wide enough for three digits of the row number; 0 while rows do not move.
    void setRowsMovable(bool movable);
    int rowHandleWidth() const;

    // The cell under a position of the viewport (row 0 never: that is the header).
    GridClick cellAt(const QPoint &viewportPosition) const;

    // The grid as text on the clipboard (see StringGridText), and the grid's picture.
    void copyText(bool stripMarkers, const QString &separator = {}) const;
    void copyImage();

    // A cell of a scrolling column is brought out from under the fixed columns; a fixed one only scrolls
    // the rows.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    void cellPressed(const GridClick &click);
    // The user dragged a column to another place; the grid's columns have moved.
    void columnMoved(int from, int to);
    // The user dragged a row to another place; the grid's rows have moved (grid rows, 1 the first below
    // the header).
    void rowMoved(int from, int to);
    // A digit key of the main keyboard or the keypad; the key still goes on to the grid.
    void digitPressed(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followGrid();
    void reportPress(const QPoint &viewportPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    GridModel &m_grid;
    GridTableModel *m_model;
    // Made when the grid first fixes columns.
    FrozenColumnsView *m_frozen = nullptr;
    CellStyler m_styler;
    CellPainterFunction m_cellPainter;
    bool m_following = false;
};
