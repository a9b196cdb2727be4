/*
 * Stacks a live grid over a best splits grid and derives the lower grid's columns from the upper
 * one's. A refresh stores one snapshot of options and colours in m_lastContext, fills the live
 * rows and hands the resulting columns to the best splits; the cell stylers later paint from that
 * same snapshot. Layout steps change the live grid first and then pass through
 * SetupFastestSplitsColumns, which ends in pnlSplitsResize. Track, TeamCar and LiveSessionInfo are
 * shared with the rest of the program, and a refresh can write TeamCar back. Whatever the page
 * cannot do itself goes out as a signal.
 */
#include "mainwindow/LiveSectionsPage.h"

#include "mainwindow/livesections/BestSplitsGrid.h"
#include "mainwindow/livesections/LiveSectionCellStyle.h"
#include "mainwindow/livesections/LiveSectionsRefresh.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "session/ModelGlobals.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Best splits cells: titles on the title colour, the "Name" labels left, values right.
CellStyle splitsStyle(const GridModel &grid, int column, int row, const GridPaintSettings &paint,
                      const GridModel &live)
{
    CellStyle style;
    style.text = grid.cell(column, row);
    if (row == 0) {
        style.brush = paint.titleColor;
        style.font = ReadableTextColor(style.brush, paint.gridFontColor);
        style.alignment = Qt::AlignCenter;
        return style;
    }
    style.brush = paint.gridColor;
    style.font = paint.gridFontColor;
    // The title is looked up in the live grid, whose columns have the same numbers as those of the
    // best splits.
    style.alignment = live.title(column) == u"Name" ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    return style;
}

} // namespace

LiveSectionsPage::LiveSectionsPage(QWidget *parent)
    : QWidget(parent)
    , m_live(0, 1)
    , m_fastest(0, BestSplitsRowCount)
{
    setObjectName(QStringLiteral("pnlSplits"));
    m_live.setFixedRows(1);
    m_fastest.setFixedRows(1);
    m_options = [] { return LiveSectionsOptions(); };
    m_paint = [] { return GridPaintSettings(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sgdLiveSections = new StringGridView(m_live, this);
    sgdLiveSections->setObjectName(QStringLiteral("sgdLiveSections"));
    sgdFastestSplits = new StringGridView(m_fastest, this);
    sgdFastestSplits->setObjectName(QStringLiteral("sgdFastestSplits"));
    // The bars are only hidden: the horizontal one still holds the scroll position that is linked
    // to the live grid below.
    sgdFastestSplits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgdFastestSplits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch gives spare height to the live grid; the lower grid's height is fixed by
    // pnlSplitsResize.
    layout->addWidget(sgdLiveSections, 1);
    layout->addWidget(sgdFastestSplits);

    sgdLiveSections->setStyler([this](const GridModel &grid, int column, int row) {
        // A style stored with the cell wins. Other cells get a fallback built from the last
        // snapshot, with text only in the title row, so painting does not call the option and
        // colour sources for each cell.
        if (const CellStyle *painted = grid.paintedStyle(column, row))
            return *painted;
        return LiveSectionCellStyle(grid.title(column), row == 0 ? grid.title(column) : QString(), QString(), row,
                                    m_lastContext);
    });
    sgdFastestSplits->setStyler([this](const GridModel &grid, int column, int row) {
        return splitsStyle(grid, column, row, m_lastContext.paint, m_live);
    });

    // The two grids scroll together, as their columns are the same.
    QScrollBar *liveBar = sgdLiveSections->horizontalScrollBar();
    QScrollBar *splitsBar = sgdFastestSplits->horizontalScrollBar();
    // The two connections do not loop, because a scroll bar emits valueChanged only when its value
    // really changes.
    connect(liveBar, &QScrollBar::valueChanged, splitsBar, &QScrollBar::setValue);
    connect(splitsBar, &QScrollBar::valueChanged, liveBar, &QScrollBar::setValue);

    for (StringGridView *view : {sgdLiveSections, sgdFastestSplits}) {
        connect(view, &StringGridView::cellPressed, this, [this, view](const GridClick &click) {
            Q_EMIT cellPressed(view, click);
        });
    }
    // A click refreshes the rows; a press on a title or a moved column rebuilds the best splits columns.
    connect(sgdLiveSections, &QAbstractItemView::clicked, this, [this] {
        // A false from runGuarded means the refresh failed, and it is reported in the caption.
        if (!runGuarded(QStringLiteral("RefreshLiveSections"), [this] { RefreshLiveSections(); }))
            Q_EMIT captionWanted(QStringLiteral("Error in RefreshLiveSections"));
    });
    connect(sgdLiveSections, &StringGridView::cellPressed, this, [this](const GridClick &click) {
        if (click.row == 0 && click.column >= 0)
            runGuarded(QStringLiteral("SetupFastestSplitsColumns"), [this] { SetupFastestSplitsColumns(); });
    });
    connect(sgdLiveSections->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        runGuarded(QStringLiteral("SetupFastestSplitsColumns"), [this] { SetupFastestSplitsColumns(); });
    });
    connect(sgdFastestSplits, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The view's row numbers leave out the title row, so its row 0 is row 1 of the grid model.
        runGuarded(QStringLiteral("setMinimumSectionTime"),
                   [this, index] { setMinimumSectionTime(index.column(), index.row() + 1); });
    });
}

// Members are destroyed before the QWidget base deletes its children, so without these explicit
// deletes the views would outlive m_live and m_fastest. Deleting a child also removes it from its
// parent, so it is not deleted twice.
LiveSectionsPage::~LiveSectionsPage()
{
    // The views read the grid models while they go; they go first.
    delete sgdLiveSections;
    delete sgdFastestSplits;
}

void LiveSectionsPage::setOptionsSource(std::function<LiveSectionsOptions()> options)
{
    m_options = std::move(options);
}

void LiveSectionsPage::setPaintSource(std::function<GridPaintSettings()> paint)
{
    m_paint = std::move(paint);
}

LiveSectionsContext LiveSectionsPage::context() const
{
    return LiveSectionsContext::fromModel(m_options(), m_paint());
}

void LiveSectionsPage::RefreshLiveSections()
{
    // The snapshot is stored before the rows are filled, so the rows, the best splits and the
    // stylers all work from the same options and colours.
    m_lastContext = context();
    const LiveSectionsRefresh result = ::RefreshLiveSections(m_live, m_lastContext);
    // When the refresh did not run, the best splits, TeamCar and TeamCarIndex stay as they were.
    if (!result.ran)
        return;
    if (result.checkShowAllCars)
        Q_EMIT showAllCarsWanted();
    const bool filled = runGuarded(QStringLiteral("UpdateFastestSplits"), [this, &result] {
        const int teamIndex = UpdateFastestSplits(m_fastest, result.columns, m_lastContext);
        // The shared car is touched only while one is being followed. A negative index is recorded
        // in TeamCarIndex, but TeamCar then keeps its previous data.
        if (!TeamCar.Number.isEmpty()) {
            TeamCarIndex = teamIndex;
            if (teamIndex >= 0)
                TeamCar = m_lastContext.teamCar;
        }
    });
    // The live rows written above stay in place when the best splits fail.
    if (!filled)
        Q_EMIT captionWanted(QStringLiteral("Error updateFastestSplits"));
}

void LiveSectionsPage::sessionCleared()
{
    ClearLiveSections(m_live);
    SetupFastestSplitsColumns();
}

void LiveSectionsPage::relayout(const std::function<void(const LiveLayoutInputs &)> &step)
{
    const LiveSectionsOptions options = m_options();
    const FontTextMetrics metrics(sgdLiveSections->font());
    // The step runs at once and has changed the live grid before the best splits columns are
    // rebuilt from it; in the opposite order the lower grid would keep the old columns.
    step({Track, options, metrics, LiveSessionInfo.RunType});
    SetupFastestSplitsColumns();
}

void LiveSectionsPage::SetupLiveSectionsColumns(LiveLayoutSender sender)
{
    // The leading :: is needed here and in the wrappers below, since the member function of the
    // same name would otherwise hide the free one.
    relayout([this, sender](const LiveLayoutInputs &inputs) { ::SetupLiveSectionsColumns(m_live, sender, inputs); });
}

void LiveSectionsPage::SizeLiveSectionsColumns(LiveLayoutSender sender)
{
    relayout([this, sender](const LiveLayoutInputs &inputs) { ::SizeLiveSectionsColumns(m_live, sender, inputs); });
}

void LiveSectionsPage::ResetSectionColumns()
{
    relayout([this](const LiveLayoutInputs &inputs) { ::ResetSectionColumns(m_live, inputs); });
}

void LiveSectionsPage::ResetLiveSectionColumns()
{
    relayout([this](const LiveLayoutInputs &inputs) { ::ResetLiveSectionColumns(m_live, inputs); });
}

void LiveSectionsPage::ShowAsSpeed(int column)
{
    // The best splits are rebuilt only when the call reports true, whereas toggleAllSpeedTime
    // rebuilds them each time.
    if (ShowColumnAsSpeed(m_live, column, Track))
        SetupFastestSplitsColumns();
}

void LiveSectionsPage::toggleAllSpeedTime()
{
    ToggleAllSpeedTime(m_live, Track);
    SetupFastestSplitsColumns();
}

void LiveSectionsPage::SetupFastestSplitsColumns()
{
    // Layout steps renew the snapshot too, so the stylers use current colours without waiting for
    // the next refresh.
    m_lastContext = context();
    ::SetupFastestSplitsColumns(m_fastest, m_live, Track, m_lastContext.options, TeamCar.Driver);
    // Both grids need the same number of fixed columns, or equal scroll values would show
    // different columns.
    m_fastest.setFixedColumns(m_live.fixedColumns());
    // This must come before pnlSplitsResize, which reads showGrid() to allow for the line in the
    // row heights.
    sgdFastestSplits->setGridLines(sgdLiveSections->showGrid());
    pnlSplitsResize();
}

void LiveSectionsPage::pnlSplitsResize()
{
    // The options are read afresh because a resize also leads here without a new snapshot. The
    // heights depend on options, track, run type and font, not on the size of the page.
    const LiveSectionsOptions options = m_options();
    sgdFastestSplits->setVisible(!options.hideFastestSplits);
    const QFontMetrics font(sgdFastestSplits->font());
    const int line = sgdFastestSplits->showGrid() ? 1 : 0;
    const BestSplitsHeights heights =
        FastestSplitsRowHeights(options, Track, LiveSessionInfo.RunType, font.height(), line);
    GridUpdate update(m_fastest);
    // The rows must exist before their heights are set one by one.
    m_fastest.setRowCount(BestSplitsRowCount);
    m_fastest.setDefaultRowHeight(font.height());
    for (int row = 0; row < BestSplitsRowCount; ++row)
        m_fastest.setRowHeight(row, heights.rows[row]);
    // The grid shows no scroll bars, so its fixed height decides which rows can be seen.
    sgdFastestSplits->setFixedHeight(heights.grid);
}

void LiveSectionsPage::setMinimumSectionTime(int column, int row)
{
    // Column and row are grid coordinates with the titles at row 0. The callback passes the change
    // on as a signal, and a non-empty result is a message for the user.
    const QString message = SetMinimumSectionTime(m_fastest, column, row, Dialogs::current(),
                                                   [this] { Q_EMIT sectionMinimumChanged(); });
    if (!message.isEmpty())
        Dialogs::current().showMessage(message);
}

void LiveSectionsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pnlSplitsResize();
}
