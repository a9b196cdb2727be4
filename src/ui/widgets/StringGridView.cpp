/*
 * Shows a grid model in a table view and keeps the two in step both ways. Changes in the grid
 * arrive through gridChanged and followGrid applies them to the headers, while the user's resizes
 * and drags go back to the grid from the headers' signals; m_following tells the two apart, so
 * that a change is not echoed. The delegate and the header ask the view for its painter or styler
 * at each paint, so replacing one needs only a repaint. Grid row 0 is the header, so view row n is
 * grid row n + 1.
 */
#include "ui/widgets/StringGridView.h"

#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/CellPainter.h"
#include "ui/widgets/FrozenColumnsView.h"
#include "ui/widgets/GridTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

CellStyle plainStyle(const GridModel &grid, int column, int row)
{
    if (row == 0)
        return PlainTitleStyle(grid.cell(column, row));
    CellStyle style;
    style.text = grid.cell(column, row);
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

class StyledDelegate : public QStyledItemDelegate
{
public:
    explicit StyledDelegate(StringGridView &view)
        : QStyledItemDelegate(&view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridModel &grid = m_view.grid();
        const int row = index.row() + 1;
        // A cell painter replaces the styler completely. Neither path passes on the option's
        // state, so selection and focus are not drawn here.
        if (m_view.cellPainter()) {
            m_view.cellPainter()(*painter, option.rect, option.font, index.column(), row);
            return;
        }
        const CellStyle style = m_view.styler() ? m_view.styler()(grid, index.column(), row)
                                                : plainStyle(grid, index.column(), row);
        PaintStyledCell(*painter, option.rect, option.font, style, grid.picture(index.column(), row));
    }

private:
    StringGridView &m_view;
};

class StyledHeader : public QHeaderView
{
public:
    explicit StyledHeader(StringGridView &view)
        : QHeaderView(Qt::Horizontal, &view)
        , m_view(view)
    {
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const GridModel &grid = m_view.grid();
        if (m_view.cellPainter()) {
            m_view.cellPainter()(*painter, rect, font(), logicalIndex, 0);
        } else {
            const CellStyle style =
                m_view.styler() ? m_view.styler()(grid, logicalIndex, 0) : plainStyle(grid, logicalIndex, 0);
            PaintStyledCell(*painter, rect, font(), style, {});
        }
        // The line at the section's right edge is drawn after either kind of painting; save and
        // restore keep its pen from leaking into the next section.
        painter->save();
        painter->setPen(QColor(Qt::gray));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->restore();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        GridClick click;
        click.button = event->button();
        click.modifiers = event->modifiers();
        click.column = logicalIndexAt(event->position().toPoint());
        // A press beyond the last section gives column -1, and the row becomes -1 as well, so it
        // doesn't pass for a press on a title.
        click.row = click.column >= 0 ? 0 : -1;
        click.position = event->position().toPoint();
        Q_EMIT m_view.cellPressed(click);
        QHeaderView::mousePressEvent(event);
    }

private:
    StringGridView &m_view;
};

} // namespace

StringGridView::StringGridView(GridModel &grid, QWidget *parent)
    : QTableView(parent)
    , m_grid(grid)
    , m_model(new GridTableModel(grid, this))
{
    // The header has to be in place before the connections below, which attach to the header
    // installed at that moment.
    setHorizontalHeader(new StyledHeader(*this));
    setModel(m_model);
    setItemDelegate(new StyledDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Qt's minimum section sizes depend on the style and would hold very low rows or narrow
    // columns above the size the grid asks for.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);

    connect(m_model, &GridTableModel::gridChanged, this, &StringGridView::followGrid);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Sizes set by followGrid raise this signal too and must not be written back as if the
        // user had dragged them.
        if (!m_following)
            m_grid.setColumnWidth(column, width);
    });
    // The model keeps the order: the header's own move is undone and the grid's columns move instead.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_following)
            return;
        // Moving the section back emits sectionMoved again, and the flag makes that nested call
        // return. For a drag from 1 to 3, the header moves 3 back to 1 and then the grid moves
        // column 1 to 3, so visual and logical indexes stay equal.
        m_following = true;
        horizontalHeader()->moveSection(to, from);
        m_following = false;
        m_grid.moveColumn(from, to);
        Q_EMIT columnMoved(from, to);
    });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_following)
            return;
        m_following = true;
        verticalHeader()->moveSection(to, from);
        m_following = false;
        // View rows start below the header: dragging the first row to third place arrives as 0 and
        // 2 and moves grid row 1 to 3.
        m_grid.moveRow(from + 1, to + 1);
        Q_EMIT rowMoved(from + 1, to + 1);
    });
    // No gridChanged has been received yet, so the grid's present sizes are taken over here.
    followGrid();
}

// The frozen columns follow this view's header: they go while the view is still one, not once its
// destruction has left a bare QWidget that its closing header still signals about.
StringGridView::~StringGridView()
{
    delete m_frozen;
}

void StringGridView::setStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    viewport()->update();
    horizontalHeader()->viewport()->update();
    // The fixed columns are a view with its own viewport and header, which updating this one
    // doesn't repaint.
    if (m_frozen) {
        m_frozen->viewport()->update();
        m_frozen->horizontalHeader()->viewport()->update();
    }
}

void StringGridView::setCellPainter(CellPainterFunction painter)
{
    m_cellPainter = std::move(painter);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void StringGridView::setGridLines(bool shown)
{
    setShowGrid(shown);
    if (m_frozen)
        m_frozen->setShowGrid(shown);
}

void StringGridView::setRowsMovable(bool movable)
{
    QHeaderView *handles = verticalHeader();
    handles->setSectionsMovable(movable);
    handles->setFixedWidth(handles->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 6);
    handles->setVisible(movable);
}

int StringGridView::rowHandleWidth() const
{
    return verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
}

// Copies widths, heights and the number of fixed columns from the grid to the view. It runs once
// at construction and again on each gridChanged.
void StringGridView::followGrid()
{
    m_following = true;
    QHeaderView *header = horizontalHeader();
    for (int column = 0; column < m_grid.columnCount(); ++column) {
        const int width = m_grid.columnWidth(column);
        // Showing the section comes before comparing sizes, because a hidden section reports size
        // 0. A width of 0 or less only hides it and is never passed to resizeSection.
        header->setSectionHidden(column, width <= 0);
        if (width > 0 && header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
    verticalHeader()->setDefaultSectionSize(std::max(m_grid.defaultRowHeight(), 1));
    // Row 0 is left out here, as its height becomes the header's below. The rows' own heights
    // follow the default height so that they override it.
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const int height = m_grid.rowHeight(row);
        setRowHidden(row - 1, height <= 0);
        if (height > 0 && rowHeight(row - 1) != height)
            setRowHeight(row - 1, height);
    }
    header->setFixedHeight(std::max(m_grid.rowHeight(0), 1));
    if (!m_frozen && m_grid.fixedColumns() > 0) {
        // The second header is built on this view too, so titles over the fixed columns use the
        // same styler and report presses through the same cellPressed. Once made, the frozen view
        // stays and is told the new count, even when that is 0.
        m_frozen = new FrozenColumnsView(*this, new StyledHeader(*this));
        connect(m_frozen, &FrozenColumnsView::mousePressed, this, &StringGridView::reportPress);
    }
    if (m_frozen)
        m_frozen->follow(m_grid.fixedColumns());
    m_following = false;
    viewport()->update();
    header->viewport()->update();
}

GridClick StringGridView::cellAt(const QPoint &viewportPosition) const
{
    GridClick click;
    // The fixed columns lie over the scrolled cells, so where they cover the position they are
    // asked first; indexAt would find the cell hidden beneath. Outside all cells, column and row
    // keep GridClick's defaults.
    const QModelIndex index = m_frozen && m_frozen->covers(viewportPosition)
                                  ? m_frozen->fixedIndexAt(viewportPosition)
                                  : indexAt(viewportPosition);
    if (index.isValid()) {
        click.column = index.column();
        click.row = index.row() + 1;
    }
    click.position = viewportPosition;
    return click;
}

void StringGridView::copyText(bool stripMarkers, const QString &separator) const
{
    QApplication::clipboard()->setText(StringGridText(m_grid, stripMarkers, separator));
}

void StringGridView::copyImage()
{
    // The picture is the widget as it stands, so rows and columns scrolled out of sight are not in
    // it.
    QApplication::clipboard()->setPixmap(grab());
}

void StringGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int covered = m_frozen ? m_frozen->coveredWidth() : 0;
    if (covered == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *across = horizontalScrollBar();
    const int kept = across->value();
    QTableView::scrollTo(index, hint);
    // The base class may also have scrolled sideways to reach the column's place beneath the fixed
    // ones; a fixed column is in sight anyway, so the old position is restored.
    if (index.column() < m_frozen->count()) {
        across->setValue(kept);
        return;
    }
    // The base class counts a cell under the fixed columns as visible. Scrolling by pixels, a cell
    // at 80 with 120 covered goes back 40 and starts at 120; scrolling by items, it goes back one
    // column at a time. The scroll bar's minimum ends the loop if the cell can't be freed.
    while (across->value() > across->minimum() && visualRect(index).left() < covered) {
        const int step = horizontalScrollMode() == ScrollPerPixel ? covered - visualRect(index).left() : 1;
        across->setValue(across->value() - step);
    }
}

void StringGridView::mousePressEvent(QMouseEvent *event)
{
    // Reported before the base class handles the press, so receivers still see the selection as it
    // was.
    reportPress(event->position().toPoint(), event->button(), event->modifiers());
    QTableView::mousePressEvent(event);
}

void StringGridView::reportPress(const QPoint &viewportPosition, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers)
{
    GridClick click = cellAt(viewportPosition);
    click.button = button;
    click.modifiers = modifiers;
    Q_EMIT cellPressed(click);
}

void StringGridView::keyPressEvent(QKeyEvent *event)
{
    // The signal goes out before the base class gets the key, whose handling includes the item
    // view's search by typed text.
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        Q_EMIT digitPressed(event->key());
    QTableView::keyPressEvent(event);
}
