/*
 * Ties an overlay table view to a main one through signal links made once in the constructor and a
 * full copy of modes and sizes in follow(). Later row heights come from the main view alone, while
 * widths of the fixed columns and the vertical scroll value travel both ways. Resizes of those
 * columns or of the main view's header and viewport lead to place(), which works out the overlay's
 * rectangle again. The model is taken in the constructor, so the main view needs its model before
 * the overlay is built.
 */
#include "ui/widgets/FrozenColumnsView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Paints with whatever delegate the main view has now: windows put their own in after the grid is built.
class MainViewDelegate : public QAbstractItemDelegate
{
public:
    explicit MainViewDelegate(QTableView &main, QObject *parent)
        : QAbstractItemDelegate(parent)
        , m_main(main)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_main.itemDelegate()->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_main.itemDelegate()->sizeHint(option, index);
    }

private:
    QTableView &m_main;
};

} // namespace

FrozenColumnsView::FrozenColumnsView(QTableView &main, QHeaderView *header)
    : QTableView(&main)
    , m_main(main)
    , m_mainViewport(main.viewport())
{
    setHorizontalHeader(header);
    setModel(main.model());
    // setModel() gives a view a selection model of its own, so the shared one has to be set after
    // it.
    setSelectionModel(main.selectionModel());
    // A view does not own its delegate; the overlay as parent deletes it.
    setItemDelegate(new MainViewDelegate(main, this));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    // The low minimums here and on the header let the overlay take rows and columns smaller than
    // the style's own minimum, which would otherwise put it out of step.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(0);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    // The overlay is a sibling of the main viewport, so it has to be stacked above it to be seen.
    main.viewport()->stackUnder(this);
    hide();

    QScrollBar *mainRows = main.verticalScrollBar();
    // The two links do not loop: a scroll bar signals only when its value changes, so the echo
    // ends there.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, mainRows, &QScrollBar::setValue);
    connect(mainRows, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // Height 0 comes from a row being hidden, which follow() copies instead.
    connect(main.verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (height > 0 && rowHeight(row) != height)
            setRowHeight(row, height);
    });
    connect(main.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column >= m_count || m_main.isColumnHidden(column))
            return;
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
        // Outside the comparison on purpose: a width dragged on the overlay's header comes back
        // here already set, and the overlay itself must still grow or shrink with it.
        place();
    });
    // A fixed column sized on the overlay's header sizes it in the main view, which tells the grid.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < m_count && width > 0 && m_main.columnWidth(column) != width)
            m_main.setColumnWidth(column, width);
    });
    connect(main.horizontalHeader(), &QHeaderView::geometriesChanged, this, &FrozenColumnsView::place);
    m_mainViewport->installEventFilter(this);

    // Both views share one model, so the indexes these signals carry are valid for the main view's
    // listeners as they are.
    connect(this, &QAbstractItemView::pressed, &main, &QAbstractItemView::pressed);
    connect(this, &QAbstractItemView::clicked, &main, &QAbstractItemView::clicked);
    connect(this, &QAbstractItemView::doubleClicked, &main, &QAbstractItemView::doubleClicked);
    connect(this, &QAbstractItemView::activated, &main, &QAbstractItemView::activated);
    connect(this, &QAbstractItemView::entered, &main, &QAbstractItemView::entered);
}

// Modes and hidden rows and columns are copied only here, so a change to them in the main view
// needs another call.
void FrozenColumnsView::follow(int count)
{
    m_count = count;
    setSelectionBehavior(m_main.selectionBehavior());
    setSelectionMode(m_main.selectionMode());
    setVerticalScrollMode(m_main.verticalScrollMode());
    setShowGrid(m_main.showGrid());
    setWordWrap(m_main.wordWrap());
    setMouseTracking(m_main.hasMouseTracking());

    for (int column = 0; column < model()->columnCount(); ++column) {
        // A column hidden in the main view still counts: with a count of 2 and column 0 hidden,
        // only column 1 shows.
        const bool hidden = column >= count || m_main.isColumnHidden(column);
        if (isColumnHidden(column) != hidden)
            setColumnHidden(column, hidden);
        if (!hidden && columnWidth(column) != m_main.columnWidth(column))
            setColumnWidth(column, m_main.columnWidth(column));
    }
    QHeaderView *rows = verticalHeader();
    // The default goes first because setting it can resize rows; the loop then puts right each
    // shown row that differs.
    rows->setDefaultSectionSize(m_main.verticalHeader()->defaultSectionSize());
    for (int row = 0; row < model()->rowCount(); ++row) {
        const bool hidden = m_main.isRowHidden(row);
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
        if (!hidden && rowHeight(row) != m_main.rowHeight(row))
            setRowHeight(row, m_main.rowHeight(row));
    }
    place();
    // Comes last because a scroll bar clamps its value to a range that depends on the rows and the
    // height set above.
    verticalScrollBar()->setValue(m_main.verticalScrollBar()->value());
}

int FrozenColumnsView::coveredWidth() const
{
    // isHidden() looks at the overlay's own flag, so the width counts even before the window is
    // shown.
    return isHidden() ? 0 : width();
}

bool FrozenColumnsView::covers(const QPoint &position) const
{
    return !isHidden() && viewport()->rect().contains(fromMain(position));
}

// An invalid index can also mean a spot on the overlay below its last row; covers() tells the two
// apart.
QModelIndex FrozenColumnsView::fixedIndexAt(const QPoint &position) const
{
    return covers(position) ? indexAt(fromMain(position)) : QModelIndex();
}

bool FrozenColumnsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainViewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QTableView::eventFilter(watched, event);
}

bool FrozenColumnsView::viewportEvent(QEvent *event)
{
    // The main view's context menu is the grid's, wherever on it the user asks for it.
    if (event->type() == QEvent::ContextMenu) {
        const auto *asked = static_cast<QContextMenuEvent *>(event);
        QContextMenuEvent passed(asked->reason(), toMain(asked->pos()), asked->globalPos(),
                                 asked->modifiers());
        QApplication::sendEvent(m_main.viewport(), &passed);
        // sendEvent() returns after the main view has handled the copy, so its answer can be
        // handed back to the original event.
        event->setAccepted(passed.isAccepted());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void FrozenColumnsView::mousePressEvent(QMouseEvent *event)
{
    // The overlay takes no focus itself, so a click on it has to give the main view the focus by
    // hand.
    if (m_main.focusPolicy() & Qt::ClickFocus)
        m_main.setFocus(Qt::MouseFocusReason);
    // Sent before the base class handles the press, so listeners hear of it before the selection
    // changes.
    Q_EMIT mousePressed(toMain(event->position().toPoint()), event->button(), event->modifiers());
    QTableView::mousePressEvent(event);
}

// Goes by way of the main view's coordinates, the parent of both. With the overlay at (30, 0), its
// viewport at (0, 24) within it and the main viewport at (30, 24), the point (5, 10) stays (5,
// 10).
QPoint FrozenColumnsView::toMain(const QPoint &position) const
{
    return position + pos() + viewport()->pos() - m_main.viewport()->pos();
}

QPoint FrozenColumnsView::fromMain(const QPoint &position) const
{
    return position - pos() - viewport()->pos() + m_main.viewport()->pos();
}

void FrozenColumnsView::place()
{
    int covered = 0;
    // The count may exceed the model's columns, hence the smaller of the two.
    for (int column = 0; column < std::min(m_count, model()->columnCount()); ++column) {
        if (!isColumnHidden(column))
            covered += columnWidth(column);
    }
    const QHeaderView *mainTitles = m_main.horizontalHeader();
    horizontalHeader()->setHidden(mainTitles->isHidden());
    horizontalHeader()->setFixedHeight(mainTitles->height());
    const QRect area = m_main.viewport()->geometry();
    const int top = mainTitles->isHidden() ? area.top() : mainTitles->geometry().top();
    // QRect::bottom() is the last row inside, hence the 1: a viewport from 24 to 223 under titles
    // at 0 gives a height of 224.
    setGeometry(area.left(), top, std::min(covered, area.width()), area.bottom() + 1 - top);
    setVisible(covered > 0);
}
