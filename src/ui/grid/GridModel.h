#pragma once

#include "ui/grid/CellStyle.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The string grid without a screen: a text (and, for a few columns, a picture) per cell, column widths and
// row heights where 0 hides, fixed rows and columns. Row 0 is the title row of every grid that has one.
// Every cell keeps its text whether it is shown or not, so copies and exports always see fresh text.
//
// Changes between beginUpdate() and the matching endUpdate() send one changed() notice at the end; a change
// outside an update sends it at once. The view and the printer draw from the model; nothing here knows
// about either.
class GridModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultColumnWidth = 64;
    static constexpr int DefaultRowHeight = 24;

    explicit GridModel(int columnCount = 0, int rowCount = 0, QObject *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columnWidths.size(); }
    void setRowCount(int count);
    void setColumnCount(int count);
    // Grows the grid so that the row exists.
    void ensureRow(int row);

    bool isCell(int column, int row) const;
    // Empty outside the grid.
    QString cell(int column, int row) const;
    // Outside the grid nothing happens.
    void setCell(int column, int row, const QString &text);
    QString title(int column) const { return cell(column, 0); }
    void setTitle(int column, const QString &text) { setCell(column, 0, text); }
    // The first column whose title equals text; -1 when none.
    int findTitle(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    QStringList titles() const;
    void setTitles(const QStringList &titles);

    // A cell painted by its writer: the style is kept with the cell and drawn as it stands (the live grids
    // colour each cell when they write it), and the cell's text becomes the style's text, so copies and
    // exports see what is shown. Any other write to the cell drops the style.
    void setPaintedCell(int column, int row, const CellStyle &style);
    // The style kept with the cell; null when it has none.
    const CellStyle *paintedStyle(int column, int row) const;

    // A picture drawn in the cell in place of its text (null: none).
    QImage picture(int column, int row) const;
    void setPicture(int column, int row, const QImage &picture);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultColumnWidth() const { return m_defaultColumnWidth; }
    int defaultRowHeight() const { return m_defaultRowHeight; }
    // Also gives every existing column (row) that width (height), as a grid's default size does.
    void setDefaultColumnWidth(int width);
    void setDefaultRowHeight(int height);
    bool isColumnHidden(int column) const { return columnWidth(column) <= 0; }

    int fixedRows() const { return m_fixedRows; }
    int fixedColumns() const { return m_fixedColumns; }
    void setFixedRows(int count);
    void setFixedColumns(int count);

    // The user may type into the cells below the header and right of the fixed columns (an editor's grid).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // Whole columns: title, width and every cell move together.
    void insertColumn(int at);
    void removeColumn(int column);
    void moveColumn(int from, int to);
    // Whole rows below the fixed ones: cells and height move together; a fixed row neither moves nor is
    // passed.
    void moveRow(int from, int to);

    // Empties every cell of the row (texts and pictures).
    void clearRow(int row);

    void beginUpdate();
    void endUpdate();
    // Nested update depth; 0 outside an update.
    int updateDepth() const { return m_updateDepth; }

Q_SIGNALS:
    // Something changed: texts, pictures, counts or sizes. One per update.
    void changed();

private:
    struct Cell
    {
        QString text;
        QImage picture;
        std::optional<CellStyle> painted;
    };
    using Row = QList<Cell>;

    void touch();

    QList<Row> m_rows;
    QList<int> m_columnWidths;
    QList<int> m_rowHeights;
    int m_defaultColumnWidth = DefaultColumnWidth;
    int m_defaultRowHeight = DefaultRowHeight;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_updateDepth = 0;
    bool m_pending = false;
    bool m_editable = false;
};

// Holds an update open for the lifetime of the scope.
class GridUpdate
{
public:
    explicit GridUpdate(GridModel &grid)
        : m_grid(grid)
    {
        m_grid.beginUpdate();
    }
    ~GridUpdate() { m_grid.endUpdate(); }
    GridUpdate(const GridUpdate &) = delete;
    GridUpdate &operator=(const GridUpdate &) = delete;

private:
    GridModel &m_grid;
};
