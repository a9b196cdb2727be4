/*
 * Shows a race as a grid of cars per lap and keeps the window around it in step: title, menu
 * options, size, scroll position and the details panel. A refresh hands the grid and its scroll
 * position to the build, then resizes if asked and scrolls to the column the build returns. Cell
 * looks are not stored: the styler and the delegate ask paint() for the current colours and
 * options while drawing, so a change of highlight needs just a repaint. Options that alter the
 * rows go through startOver(), which resets the build and empties the grid. Mouse handlers set the
 * active cell, the details and the highlighted car.
 */
#include "windows/reports/lapchart/TfrmLapChart.h"

#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "session/CompetitorRegistry.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/widgets/DetailsPanel.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

AnalysisTraits lapChartTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::ChartWindows;
    traits.saveOnHide = true;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions lapChartReport()
{
    ReportOptions options;
    options.copyTextCaption = QStringLiteral("Copy to Clipboard");
    return options;
}

// Draws the grid's cells as the grid does, then the black line along the top of a lapped car's cell.
class LapDownDelegate : public QStyledItemDelegate
{
public:
    // The delegate in place at this moment is kept to draw the cells, so this object must be
    // constructed before it is set on the view. Setting a new delegate does not delete the old
    // one, which keeps the pointer usable.
    LapDownDelegate(StringGridView &view, std::function<LapChartPaint()> paint)
        : QStyledItemDelegate(&view)
        , m_view(view)
        , m_cells(view.itemDelegate())
        , m_paint(std::move(paint))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_cells->paint(painter, option, index);
        // View rows start below the grid's fixed heading row, hence the + 1: view row 0 is grid
        // row 1. Columns need no such shift.
        if (!LapChartCellStyle(m_view.grid(), index.column(), index.row() + 1, m_paint()).lapDownLine)
            return;
        painter->save();
        painter->setPen(QPen(Qt::black, 2));
        // A pen two pixels wide is centred on its line, so moving it down by one keeps the whole
        // stroke inside the cell instead of spilling into the one above.
        painter->drawLine(option.rect.topLeft() + QPoint(0, 1), option.rect.topRight() + QPoint(0, 1));
        painter->restore();
    }

private:
    StringGridView &m_view;
    QAbstractItemDelegate *m_cells;
    std::function<LapChartPaint()> m_paint;
};

} // namespace

TfrmLapChart::TfrmLapChart(TfrmMain &main)
    : ReportFrame(QStringLiteral("frmLapChart"), QStringLiteral("Lap Chart"), lapChartTraits(), lapChartReport())
    , m_main(main)
{
    GridModel &chart = grid();
    chart.setColumnCount(2);
    chart.setRowCount(5);
    chart.setFixedRows(1);
    chart.setFixedColumns(1);
    StringGridView *view = gridView();
    view->setStyler(
        [this](const GridModel &grid, int column, int row) { return LapChartCellStyle(grid, column, row, paint()).style; });
    view->setItemDelegate(new LapDownDelegate(*view, [this] { return paint(); }));
    // With per-item scrolling the bar counts columns, not pixels; scrollToColumn() depends on this
    // when it sets a column number as the bar's value.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // Qt emits entered() without a pressed button only while mouse tracking is on, so the hover
    // highlight needs this.
    view->setMouseTracking(true);
    connect(view, &StringGridView::cellPressed, this, [this](const GridClick &click) {
        if (click.button == Qt::LeftButton)
            selectCell(click.column, click.row);
    });
    // Queued, so the time card opens after the view has finished with the mouse event. It uses the
    // active cell that selectCell() stored, not the index of the signal.
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { openTimeCard(); }, Qt::QueuedConnection);
    connect(view, &QAbstractItemView::entered, this,
            [this](const QModelIndex &index) { hoverCell(index.column(), index.row() + 1); });
    buildPanel();
    applyReportFont(font());
    // The designed grid area and the details panel above it.
    resize(567, 303 + 40);
    // Floating, the chart stays above the windows it is read beside; docked, the hint has no effect.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // Options with rebuilds set change what the rows hold or how they are built, so the chart
    // starts over before the change is passed on. The mouse-over highlight only affects drawing
    // and leaves the rows alone.
    const auto option = [this](const char *name, const char *caption, bool rebuilds) {
        QAction *added = addCheckItem(QString::fromLatin1(name), QString::fromLatin1(caption), false,
                                      [this, rebuilds](bool) {
                                          if (rebuilds)
                                              startOver();
                                          optionChanged();
                                      });
        return added;
    };
    QAction *classColors = option("mnuUseClassColors", "Use Class Colors", true);
    classColors->setVisible(false);
    QAction *excludeOthers = option("mnuExcludeOtherClasses", "Exclude Other Classes", true);
    excludeOthers->setVisible(false);
    excludeOthers->setEnabled(false);
    auto *classes = new QMenu(QStringLiteral("Classes"), popup());
    classes->setObjectName(QStringLiteral("mnuClasses"));
    QAction *allClasses = classes->addAction(QStringLiteral("All Classes"));
    allClasses->setObjectName(QStringLiteral("mnuAllClasses"));
    allClasses->setCheckable(true);
    connect(allClasses, &QAction::triggered, this, [this] {
        startOver();
        refreshNow();
        optionChanged();
    });
    popup()->addMenu(classes)->setVisible(false);
    option("mnuCarColors", "Car Colors", true);
    option("mnuDynamicHighlight", "Highlight MouseOver Car", false);
    option("mnuHighlightTeamCars", "Highlight Team Cars", true);
    option("mnuTireType", "Tire Type", true);
    option("mnuHighlightP2PLaps", "P2P Laps", true);
    addCheckItem(QStringLiteral("mnuAutoSize"), QStringLiteral("Auto Size"), false, [this](bool) {
        startOver();
        optionChanged();
    });
}

// Lays out two lines of labels above the grid. Captions are added without a name and not kept; the
// nine named labels are held as members for selectCell() to fill. The driver spans columns 0 to 2
// and the elapsed time columns 3 and 4, so their neighbours must stay clear of those places.
void TfrmLapChart::buildPanel()
{
    auto *panel = new DetailsPanel;
    QGridLayout &lines = panel->lines();
    lines.setContentsMargins(4, 2, 4, 2);
    lines.setVerticalSpacing(5);
    lines.setHorizontalSpacing(10);
    panel->add(0, 0, {}, QStringLiteral("Car#"));
    labNr = panel->add(0, 1, QStringLiteral("labNr"));
    panel->add(0, 2, {}, QStringLiteral("Lap"));
    labLap = panel->add(0, 3, QStringLiteral("labLap"));
    labLapTime = panel->add(0, 4, QStringLiteral("labLapTime"));
    panel->add(0, 5, {}, QStringLiteral("Gap"));
    labLeader = panel->add(0, 6, QStringLiteral("labLeader"));
    labBehindLeader = panel->add(0, 7, QStringLiteral("labBehindLeader"));
    labDriver = panel->add(1, 0, QStringLiteral("labDriver"), {}, 3);
    labElapsedTime = panel->add(1, 3, QStringLiteral("labElapsedTime"), {}, 2);
    labCarInFront = panel->add(1, 6, QStringLiteral("labCarInFront"));
    labGapBehind = panel->add(1, 7, QStringLiteral("labGapBehind"));
    // The unused column 8 takes the spare width, which keeps the labels packed to the left when
    // the window grows.
    lines.setColumnStretch(8, 1);
    insertAboveGrid(panel);
}

// Gathers the settings afresh on each call, so changed colours or options show at the next
// repaint. The window colour is the exception: it is the one taken by the last refresh.
LapChartPaint TfrmLapChart::paint() const
{
    LapChartPaint paint;
    paint.titleColor = TitleColor;
    paint.shadedRowColor = ShadedRowColor;
    paint.rowsToShade = RowsToShade;
    paint.windowColor = m_windowColor;
    paint.highlightColor = HighlightColor;
    paint.teamCarColor = TeamCarColor;
    paint.pitColor = PitColor;
    paint.alternateTireColor = AlternateTireColor;
    paint.defaultCarColor = DefaultCarColor;
    paint.highlightCar = HighlightCar;
    paint.teamCar = TeamCar.Number;
    paint.followedCars = FollowedCars;
    const QAction *carColors = item(QStringLiteral("mnuCarColors"));
    const QAction *teamCars = item(QStringLiteral("mnuHighlightTeamCars"));
    // The styler and the delegate are installed before the menu items are added, so a missing item
    // counts as switched off.
    paint.carColors = carColors && carColors->isChecked();
    paint.highlightTeamCars = teamCars && teamCars->isChecked();
    return paint;
}

void TfrmLapChart::applyReportFont(const QFont &font)
{
    ReportFrame::applyReportFont(font);
    // Columns have room for three wide characters plus 4 pixels. scroll() divides by this same
    // default width, so the two must be changed together.
    grid().setDefaultColumnWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("XXX")) + 4);
}

LapChartScroll TfrmLapChart::scroll() const
{
    const StringGridView *view = gridView();
    LapChartScroll scroll;
    // Column 0 is the fixed one, and columnAt() returns -1 when no column lies there; both become
    // 1, the first lap column.
    scroll.leftColumn = std::max(view->columnAt(0), 1);
    const int width = std::max(view->grid().defaultColumnWidth(), 1);
    // An estimate from the default width: a viewport of 300 pixels with columns of 30 gives 10.
    // Both lower bounds of 1 matter, the one on the width because it is the divisor.
    scroll.visibleColumns = std::max(view->viewport()->width() / width, 1);
    return scroll;
}

void TfrmLapChart::scrollToColumn(int column)
{
    QScrollBar *bar = gridView()->horizontalScrollBar();
    if (bar->value() != column)
        bar->setValue(column);
}

void TfrmLapChart::refresh()
{
    m_windowColor = ColorValue(m_main.palette().color(QPalette::Window));
    if (isDocked())
        setWindowTitle(QStringLiteral("Lap Chart"));
    else
        setWindowTitle(QStringLiteral("Lap Chart [") + LiveSessionInfo.SessionCode + QStringLiteral(" at ") +
                       SecondsToTimeText(LiveSessionInfo.ElapsedSeconds, true, 3) + u']');
    // Outside a race the build is skipped and the grid keeps what it held; emptying it for a new
    // session is left to sessionCleared().
    if (LiveSessionInfo.RunType != u"R") {
        if (!isDocked())
            setWindowTitle(QStringLiteral("Lap Chart only valid for Race Sessions"));
        return;
    }
    // The scroll position is read before the build changes the grid, so the build can decide from
    // where the user was looking.
    const int left = m_build.build(grid(), scroll());
    if (item(QStringLiteral("mnuAutoSize"))->isChecked())
        autoSize();
    // Scrolling follows the resize because a new window size changes the bar's range, and the bar
    // clamps its value to that range.
    scrollToColumn(left);
    gridView()->viewport()->update();
}

// The lists are rebuilt first and the build reset next, so that refreshNow() starts from fresh
// lists and an empty grid.
void TfrmLapChart::refreshFromItem()
{
    BuildLapInfoTable(true);
    startOver();
    refreshNow();
}

void TfrmLapChart::sessionCleared()
{
    // Needed here because a refresh in a session that is not a race returns early and would leave
    // the old rows standing.
    startOver();
    ReportFrame::sessionCleared();
}

void TfrmLapChart::startOver()
{
    m_build.startOver();
    LapChartBuild::emptyRows(grid());
}

void TfrmLapChart::optionChanged()
{
    m_main.neighbours().configurationEditor->tabF8Show();
}

QSize TfrmLapChart::AutoSize(QSize window, int gridClientHeight, int rowsHeight, int columnsWidth, QPoint topLeft,
                             QSize screen)
{
    // Window height less the grid's client height is what surrounds the grid. For a window of 600
    // with a client height of 500, rows of 700 need 600 - 500 + 5 + 700 + 50 = 855; with the top
    // at 300 on a screen of 1080 only 780 remain, so the height is 780.
    const int height = std::min(window.height() - gridClientHeight + 5 + rowsHeight + 50, screen.height() - topLeft.y());
    const int width = std::min(columnsWidth + 50, screen.width() - topLeft.x());
    return {width, height};
}

void TfrmLapChart::autoSize()
{
    const GridModel &chart = grid();
    int rows = 0;
    for (int row = 0; row < chart.rowCount(); ++row)
        rows += chart.rowHeight(row);
    int columns = 0;
    for (int column = 0; column < chart.columnCount(); ++column)
        columns += chart.columnWidth(column);
    const QScreen *shown = screen();
    // Without a screen to ask, a common size stands in so that the limits still work.
    const QSize area = shown ? shown->availableGeometry().size() : QSize(1920, 1080);
    resize(AutoSize(size(), gridView()->viewport()->height(), rows, columns, pos(), area));
}

void TfrmLapChart::setHighlight(const QString &number)
{
    // Moving the mouse within cells of one car ends here and costs no repaint.
    if (number == HighlightCar)
        return;
    HighlightCar = number;
    gridView()->viewport()->update();
}

void TfrmLapChart::selectCell(int column, int row)
{
    const LapChartSelection selection = SelectLapChartCell(grid(), column, row);
    // Clicks on the heading row or the fixed column leave the active cell as it was, so the two
    // members hold either 0, for none chosen, or a valid pair from a former click.
    if (column >= 1 && row >= 1) {
        m_activeColumn = column;
        m_activeRow = row;
    }
    // An unchanged outcome keeps the former details, and the labels are then filled with the same
    // texts again.
    if (selection.outcome != LapChartSelection::Outcome::Unchanged)
        m_details = selection.details;
    DetailsPanel::setTexts({{labNr, &m_details.nr},
                            {labLap, &m_details.lap},
                            {labLapTime, &m_details.lapTime},
                            {labLeader, &m_details.leader},
                            {labBehindLeader, &m_details.behindLeader},
                            {labDriver, &m_details.driver},
                            {labElapsedTime, &m_details.elapsedTime},
                            {labCarInFront, &m_details.carInFront},
                            {labGapBehind, &m_details.gapBehind}});
    if (selection.highlight)
        setHighlight(selection.car);
}

void TfrmLapChart::openTimeCard()
{
    // Zero means that no cell has been selected so far.
    if (m_activeColumn < 1 || m_activeRow < 1)
        return;
    // The number comes from the cell's present text, so the double click follows whatever the grid
    // holds now; an empty cell or a number the registry does not find opens nothing.
    const QString number = LapChartCarNumber(grid().cell(m_activeColumn, m_activeRow));
    if (!number.isEmpty() && FindCompetitor(number) >= 0)
        m_main.neighbours().timeCards->ShowTimeCard(number);
}

void TfrmLapChart::hoverCell(int column, int row)
{
    if (!item(QStringLiteral("mnuDynamicHighlight"))->isChecked() || column < 1 || row < 1)
        return;
    // Over an empty cell the last highlighted car stays highlighted, so crossing gaps in the grid
    // does not make it flicker.
    const QString text = grid().cell(column, row);
    if (!text.isEmpty())
        setHighlight(LapChartCarNumber(text));
}
