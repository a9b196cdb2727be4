/*
 * Stores a grid of cells with column widths and row heights, and reports changes through one
 * signal. The cells lie in m_rows, row by row, with m_rowHeights parallel to the rows and
 * m_columnWidths parallel to the cells of a row; methods that add, remove or move rows or columns
 * must change both sides alike. Calls for places outside the grid are ignored or give empty
 * results, except that insertColumn clamps its position. Changes end in touch(), which emits
 * changed() at once or leaves it to the endUpdate() that closes the outermost update.
 */
#include "ui/grid/GridModel.h"

#include <algorithm>

GridModel::GridModel(int columnCount, int rowCount, QObject *parent)
    : QObject(parent)
{
    setColumnCount(columnCount);
    setRowCount(rowCount);
}

void GridModel::setRowCount(int count)
{
    count = std::max(count, 0);
    if (count == rowCount())
        return;
    // New rows get columnCount() empty cells, because isCell checks the column against that count
    // and not against the length of the row.
    m_rows.resize(count, Row(columnCount()));
    m_rowHeights.resize(count, m_defaultRowHeight);
    touch();
}

// The column count is the length of m_columnWidths, so it holds even while the grid has no rows.
// Shrinking discards the cells cut off.
void GridModel::setColumnCount(int count)
{
    count = std::max(count, 0);
    if (count == columnCount())
        return;
    for (Row &row : m_rows)
        row.resize(count);
    m_columnWidths.resize(count, m_defaultColumnWidth);
    touch();
}

void GridModel::ensureRow(int row)
{
    if (row >= rowCount())
        setRowCount(row + 1);
}

bool GridModel::isCell(int column, int row) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

QString GridModel::cell(int column, int row) const
{
    return isCell(column, row) ? m_rows[row][column].text : QString();
}

void GridModel::setCell(int column, int row, const QString &text)
{
    if (!isCell(column, row))
        return;
    Cell &cell = m_rows[row][column];
    // Equal text is still a change when the cell holds a picture or a style, since a plain write
    // must drop them. Otherwise rewriting the same text sends no notice.
    if (cell.text == text && cell.picture.isNull() && !cell.painted)
        return;
    cell.text = text;
    cell.picture = QImage();
    cell.painted.reset();
    touch();
}

void GridModel::setPaintedCell(int column, int row, const CellStyle &style)
{
    if (!isCell(column, row))
        return;
    Cell &cell = m_rows[row][column];
    // An empty optional equals no style, so the first painting of a cell goes through even with a
    // default style.
    if (cell.painted == style && cell.picture.isNull())
        return;
    cell.text = style.text;
    cell.picture = QImage();
    cell.painted = style;
    touch();
}

// The pointer leads into the cell itself: use it before the cell is written again or rows or
// columns change.
const CellStyle *GridModel::paintedStyle(int column, int row) const
{
    if (!isCell(column, row))
        return nullptr;
    const std::optional<CellStyle> &painted = m_rows[row][column].painted;
    return painted ? &*painted : nullptr;
}

// Compares whole titles, and finds hidden columns too.
int GridModel::findTitle(const QString &text, Qt::CaseSensitivity cs) const
{
    if (m_rows.isEmpty())
        return -1;
    const Row &titles = m_rows.first();
    for (int column = 0; column < titles.size(); ++column) {
        if (titles[column].text.compare(text, cs) == 0)
            return column;
    }
    return -1;
}

QStringList GridModel::titles() const
{
    QStringList list;
    for (int column = 0; column < columnCount(); ++column)
        list << title(column);
    return list;
}

void GridModel::setTitles(const QStringList &titles)
{
    GridUpdate update(*this);
    // The grid takes exactly as many columns as there are titles, so surplus columns and their
    // cells are lost. Row 0 must exist before setTitle, which would otherwise do nothing.
    setColumnCount(int(titles.size()));
    ensureRow(0);
    for (int column = 0; column < titles.size(); ++column)
        setTitle(column, titles[column]);
}

QImage GridModel::picture(int column, int row) const
{
    return isCell(column, row) ? m_rows[row][column].picture : QImage();
}

void GridModel::setPicture(int column, int row, const QImage &picture)
{
    if (!isCell(column, row))
        return;
    Cell &cell = m_rows[row][column];
    // Text and picture exclude each other, so copies and exports see an empty text here. A null
    // picture leaves the cell empty.
    cell.text.clear();
    cell.picture = picture;
    cell.painted.reset();
    touch();
}

int GridModel::columnWidth(int column) const
{
    return column >= 0 && column < columnCount() ? m_columnWidths[column] : 0;
}

void GridModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount() || m_columnWidths[column] == width)
        return;
    m_columnWidths[column] = width;
    touch();
}

int GridModel::rowHeight(int row) const
{
    return row >= 0 && row < rowCount() ? m_rowHeights[row] : 0;
}

void GridModel::setRowHeight(int row, int height)
{
    if (row < 0 || row >= rowCount() || m_rowHeights[row] == height)
        return;
    m_rowHeights[row] = height;
    touch();
}

// Overwrites the widths of hidden columns as well, so a positive width shows them again.
void GridModel::setDefaultColumnWidth(int width)
{
    m_defaultColumnWidth = width;
    std::fill(m_columnWidths.begin(), m_columnWidths.end(), width);
    touch();
}

void GridModel::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), height);
    touch();
}

// The count is not limited by the number of rows, so it may be set before the rows exist.
void GridModel::setFixedRows(int count)
{
    m_fixedRows = std::max(count, 0);
    touch();
}

void GridModel::setFixedColumns(int count)
{
    m_fixedColumns = std::max(count, 0);
    touch();
}

void GridModel::insertColumn(int at)
{
    // Positions outside the grid move to the nearest end; columnCount() itself appends.
    at = std::clamp(at, 0, columnCount());
    for (Row &row : m_rows)
        row.insert(at, Cell());
    m_columnWidths.insert(at, m_defaultColumnWidth);
    touch();
}

void GridModel::removeColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    for (Row &row : m_rows)
        row.removeAt(column);
    m_columnWidths.removeAt(column);
    touch();
}

// The target is the column's index after the move: moving 0 to 2 turns A B C D into B C A D.
void GridModel::moveColumn(int from, int to)
{
    if (from < 0 || from >= columnCount() || to < 0 || to >= columnCount() || from == to)
        return;
    for (Row &row : m_rows)
        row.move(from, to);
    m_columnWidths.move(from, to);
    touch();
}

void GridModel::moveRow(int from, int to)
{
    // The fixed count is never negative, so these comparisons reject negative rows too.
    if (from < m_fixedRows || from >= rowCount() || to < m_fixedRows || to >= rowCount() || from == to)
        return;
    m_rows.move(from, to);
    m_rowHeights.move(from, to);
    touch();
}

void GridModel::clearRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Clearing a row that is already empty sends no notice. The row keeps its height.
    bool cleared = false;
    for (Cell &cell : m_rows[row]) {
        if (!cell.text.isEmpty() || !cell.picture.isNull() || cell.painted) {
            cell = Cell();
            cleared = true;
        }
    }
    if (cleared)
        touch();
}

void GridModel::beginUpdate()
{
    ++m_updateDepth;
}

void GridModel::endUpdate()
{
    // An endUpdate() without a matching beginUpdate() is ignored, which keeps the depth from going
    // below 0.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_pending) {
        // Reset before the signal, so that a slot opening an update of its own does not find the
        // old flag and send a second notice.
        m_pending = false;
        Q_EMIT changed();
    }
}

void GridModel::touch()
{
    if (m_updateDepth > 0) {
        m_pending = true;
        return;
    }
    Q_EMIT changed();
}
