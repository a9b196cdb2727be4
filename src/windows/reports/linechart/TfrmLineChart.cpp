/*
 * Joins the crossing grid, its lap index and the details of a selected crossing in one window and
 * keeps them in step with the session. A refresh has a fixed order: it takes over the font and
 * records the view, plans what the view follows, has the reader add new rows or start over, and
 * then moves the view to suit the grid's new size. Mouse input arrives as cells, and the cell of
 * the last release is remembered for double clicks and the menu. LapDetails, the track and the
 * live cars are shared state, looked up afresh whenever something is drawn or clicked.
 */
#include "windows/reports/linechart/TfrmLineChart.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/FlagStamps.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DetailsPanel.h"
#include "ui/widgets/StringGridView.h"
#include "windows/race/RaceWindows.h"
#include "windows/race/TfrmRunningOrder.h"
#include "windows/reports/linechart/LineChartScroll.h"
#include "windows/reports/linechart/LineChartView.h"
#include "windows/reports/linechart/LineCrossingReader.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

constexpr int StartRows = 18;
constexpr int SidePanelWidth = 101;
constexpr int DetailsCells = 5;
// Crossing columns are three digits and this much wider: at creation, and after a font change.
constexpr int CreatedColumnPadding = 10;
constexpr int ChangedColumnPadding = 2;

AnalysisTraits lineChartTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::EventDrivenWindows;
    traits.detachable = false;
    traits.acceptsDrops = false;
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
    return traits;
}

ReportOptions lineChartReport()
{
    ReportOptions options;
    options.page = ReportPage::Own;
    options.csvQuestion = {QStringLiteral("Save LapTimes as CSV file"),
                           QStringLiteral("CSV file|*.csv|All Files|*.*"),
                           {},
                           {},
                           QStringLiteral("csv")};
    options.copyText = false;
    options.copyImage = false;
    options.closeShortcut = QKeySequence(Qt::Key_F3);
    options.fontCaption.clear();
    return options;
}

// The wall clock, but never the same reading twice: a slot opens only when the clock moved on since the
// last, and a whole log read in one pass (a start over) must still open every slot it needs, as the
// passes that read it row by row did.
class AdvancingClock : public Clock
{
public:
    QDateTime now() const override
    {
        const QDateTime wall = QDateTime::currentDateTimeUtc();
        // Three readings within one millisecond give t, t + 1 and t + 2 ms. The wall clock takes
        // over again once it has passed the last value given, so a clock that was set back is
        // bridged in the same way.
        m_last = m_last.isValid() && wall <= m_last ? m_last.addMSecs(1) : wall;
        return m_last;
    }

private:
    // Mutable because now() is const in the interface and still has to remember its last answer.
    mutable QDateTime m_last;
};

const Clock &advancingClock()
{
    // The placement keeps only a reference to its clock, so the clock must outlive the window; a
    // function's static does.
    static const AdvancingClock clock;
    return clock;
}

int trackTimelineCount()
{
    return int(Track.TimeLines.size());
}

} // namespace

TfrmLineChart::TfrmLineChart(TfrmMain &main)
    : ReportFrame(QStringLiteral("frmLineChart"), QStringLiteral("Line Chart"), lineChartTraits(),
                  lineChartReport())
    , m_main(main)
    , m_placement(m_chart, advancingClock())
{
    openFreezeWindow = [this] { return OpenLineChartRunningOrder(m_main); };
    // The bridge rebuilds the chart's running order after each crossing it applies.
    m_main.RebuildLineChartOrder = &RebuildLineChartRunningOrder;
    // The window's font and m_chartFont start out equal, because runRefresh takes a difference
    // between them for a font change and sizes the grids again.
    m_chartFont = QFont(QStringLiteral("Tahoma"));
    m_chartFont.setPixelSize(11);
    setFont(m_chartFont);

    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_index = new StringGridView(m_chart.lapIndex());
    m_index->setObjectName(QStringLiteral("sgdIndex"));
    m_index->setFixedWidth(SidePanelWidth);
    m_index->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stylers run while painting and read the colours, the highlight and the laps at that
    // moment, so a change shows at the next repaint without setting them again.
    m_index->setStyler([this](const GridModel &grid, int column, int row) {
        return LapIndexStyle(grid, column, row, TitleColor, m_windowColor, LapOrderTable);
    });
    m_view = new LineChartView(m_chart.crossings());
    m_view->setObjectName(QStringLiteral("sgdResults"));
    m_view->setStyler([this](const GridModel &grid, int column, int row) {
        return LineChartCellStyle(grid, column, row, paint(), LapDetails);
    });
    m_detailsGrid.setColumnCount(DetailsCells);
    m_detailsGrid.setRowCount(DetailsCells);
    auto *details = new StringGridView(m_detailsGrid);
    details->setObjectName(QStringLiteral("sgdDetails"));
    details->setFixedWidth(SidePanelWidth);
    details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_index);
    row->addWidget(m_view, 1);
    row->addWidget(details);
    setOwnPage(page, m_chart.crossings(), [this](const GridModel &grid, int column, int row) {
        return LineChartCellStyle(grid, column, row, paint(), LapDetails);
    });
    buildPanel();
    m_chart.crossings().setRowCount(StartRows);
    // Called after both views exist, since it hands them the font as well as sizing their grids.
    applyChartFont(CreatedColumnPadding);
    resize(889, 293);
    // Floating, the chart stays above the windows it is read beside; docked, the hint has no effect.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    connect(m_view, &LineChartView::cellSelected, this, &TfrmLineChart::selectCell);
    connect(m_view, &LineChartView::mouseUp, this, &TfrmLineChart::setClicked);
    // After the click handler returns: the freeze and the time card open windows of their own.
    connect(m_view, &LineChartView::doubleClicked, this, &TfrmLineChart::doubleClickClicked,
            Qt::QueuedConnection);
    connect(m_view, &LineChartView::hovered, this, &TfrmLineChart::hoverCell);
    // The wheel can move the rows while "Lock Top" is on, and this puts them back. The inner
    // setTopLeft emits the signal once more, but the row is then in place and it goes no deeper.
    // The menu item is added further down, so the lookup allows for its absence.
    connect(m_view, &LineChartView::topLeftChanged, this, [this] {
        const QAction *lockTop = item(QStringLiteral("mnuLockTop"));
        if (lockTop && lockTop->isChecked() && m_view->firstRow() != LineChartView::FixedRows)
            m_view->setTopLeft(m_view->firstColumn(), LineChartView::FixedRows);
        m_chart.setView(m_view->firstColumn(), m_view->visibleColumns());
    });
    connect(m_index, &StringGridView::cellPressed, this,
            [this](const GridClick &click) { jumpToIndexRow(click.column, click.row); });

    addCheckItem(QStringLiteral("mnuDynamicHighlight"), QStringLiteral("Highlight MouseOver Car"), false);
    addCommand(QStringLiteral("mnuHighlightCar"), QStringLiteral("Highlight Car"),
               QKeySequence(Qt::CTRL | Qt::Key_F), [this] { askHighlightCar(); });
    // Checked from the start, so a refresh returns to the first crossing row even when the view
    // would otherwise follow the bottom.
    addCheckItem(QStringLiteral("mnuLockTop"), QStringLiteral("Lock Top"), true);
    addCommand(QStringLiteral("mnuAddToLapTimeChart"), QStringLiteral("Add To LapTime Chart"), {},
               [this] { AddToLapTimeChart(); });
}

TfrmLineChart::~TfrmLineChart() = default;

void TfrmLineChart::buildPanel()
{
    auto *panel = new DetailsPanel;
    panel->setFixedHeight(35);
    QGridLayout &grid = panel->lines();
    grid.setContentsMargins(4, 0, 4, 0);
    grid.setVerticalSpacing(0);
    panel->add(0, 0, {}, QStringLiteral("Car#"));
    labNr = panel->add(0, 1, QStringLiteral("labNr"));
    panel->add(0, 2, {}, QStringLiteral("Lap"));
    labLap = panel->add(0, 3, QStringLiteral("labLap"));
    labElapsedTime = panel->add(0, 4, QStringLiteral("labElapsedTime"));
    panel->add(0, 5, {}, QStringLiteral("Gap"));
    labCarInFront = panel->add(0, 6, QStringLiteral("labCarInFront"));
    labGapBehind = panel->add(0, 7, QStringLiteral("labGapBehind"));
    labDriver = panel->add(1, 0, QStringLiteral("labDriver"), {}, 2);
    Label4 = panel->add(1, 2, QStringLiteral("Label4"), QStringLiteral("TOD"));
    // The caption acts as a command: its double click reaches eventFilter this way and refreshes
    // the crossing flags.
    Label4->installEventFilter(this);
    labTOD = panel->add(1, 3, QStringLiteral("labTOD"), {}, 2);
    labCarBehind = panel->add(1, 6, QStringLiteral("labCarBehind"));
    labGapLead = panel->add(1, 7, QStringLiteral("labGapLead"));
    // Column 8 takes up the spare width, which pushes the paging buttons in columns 9 to 11 to the
    // right edge.
    grid.setColumnStretch(8, 1);

    btnPageLeft = new QPushButton(QStringLiteral("<<<"));
    // The button's text is the pause state itself: paused() compares it with this word and
    // PauseScroll writes it, so the three have to change together.
    btnPause = new QPushButton(QStringLiteral("Pause"));
    btnPageRight = new QPushButton(QStringLiteral(">>>"));
    btnPageLeft->setObjectName(QStringLiteral("btnPageLeft"));
    btnPause->setObjectName(QStringLiteral("btnPause"));
    btnPageRight->setObjectName(QStringLiteral("btnPageRight"));
    // Without a focus policy a click on a button leaves the keyboard focus where it was.
    for (QPushButton *button : {btnPageLeft, btnPause, btnPageRight})
        button->setFocusPolicy(Qt::NoFocus);
    connect(btnPageLeft, &QPushButton::clicked, this, &TfrmLineChart::PageLeft);
    connect(btnPause, &QPushButton::clicked, this, &TfrmLineChart::PauseScroll);
    connect(btnPageRight, &QPushButton::clicked, this, &TfrmLineChart::PageRight);
    grid.addWidget(btnPageLeft, 0, 9, 2, 1);
    grid.addWidget(btnPause, 0, 10, 2, 1);
    grid.addWidget(btnPageRight, 0, 11, 2, 1);
    insertAboveGrid(panel);
}

bool TfrmLineChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label4 && event->type() == QEvent::MouseButtonDblClick) {
        RefreshCrossingFlags();
        // Returning true ends the event here, so the label does not get the double click as well.
        return true;
    }
    return ReportFrame::eventFilter(watched, event);
}

LineChartPaint TfrmLineChart::paint() const
{
    // Gathered anew for each cell drawn, so this has to stay a cheap collection of values without
    // lookups in the log or the laps.
    LineChartPaint paint;
    paint.titleColor = TitleColor;
    paint.shadedRowColor = ShadedRowColor;
    paint.windowColor = m_windowColor;
    paint.highlightColor = HighlightColor;
    paint.highlightCar = HighlightCar;
    paint.controlLineLabel = Track.ControlLine;
    paint.timelineCount = trackTimelineCount();
    return paint;
}

bool TfrmLineChart::paused() const
{
    return btnPause->text() != u"Pause";
}

void TfrmLineChart::applyChartFont(int columnPadding)
{
    const QFontMetrics metrics(m_chartFont);
    GridModel &grid = m_chart.crossings();
    GridUpdate update(grid);
    grid.setDefaultRowHeight(metrics.height() + 2);
    grid.setDefaultColumnWidth(metrics.horizontalAdvance(QStringLiteral("XXX")) + columnPadding);
    const int lines = trackTimelineCount();
    // A hidden timeline keeps its columns at width 0, because slot and line are worked out from
    // the column number and a removed column would shift those after it. With 3 timelines, columns
    // 2, 5 and 8 belong to the same line. The test of lines also guards the remainder against a
    // division by zero.
    for (int column = 1; lines > 0 && column < grid.columnCount(); ++column) {
        if (IsHiddenTimeline(Track.TimeLines[(column - 1) % lines]))
            grid.setColumnWidth(column, 0);
    }
    GridModel &index = m_chart.lapIndex();
    index.setDefaultRowHeight(metrics.height() + 2);
    index.setColumnWidth(LineChartGrid::LapColumn, metrics.horizontalAdvance(QStringLiteral("XXX")) + 10);
    index.setColumnWidth(LineChartGrid::TodColumn,
                         metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 10);
    m_view->setFont(m_chartFont);
    m_index->setFont(m_chartFont);
}

bool TfrmLineChart::ensureReader()
{
    if (m_reader)
        return true;
    // The database may not be there yet; each refresh tries again until it is, and the reader is
    // then kept together with that connection.
    SessionDatabase *database = m_main.sessionDatabase();
    if (!database)
        return false;
    m_reader = std::make_unique<LineCrossingReader>(database->connection(), m_placement);
    return true;
}

void TfrmLineChart::displayChanged(DisplayChanges changes)
{
    // The main window feeds the chart only while "Update LineChart" is on and the track has its lines.
    const QAction *update = m_main.menuItem(QStringLiteral("mnuUpdateLineChart"));
    // Only this one change is masked out, so the others still reach the frame.
    if (!update || !update->isChecked() || Track.SectionList.size() <= 1 || Track.TimeLines.isEmpty())
        changes &= ~DisplayChanges(DisplayChange::EventDrivenWindows);
    ReportFrame::displayChanged(changes);
}

void TfrmLineChart::refresh()
{
    runRefresh(false);
}

void TfrmLineChart::refreshFromItem()
{
    // Passing true rebuilds the chart from the whole log, where refresh() reads just the rows that
    // are new.
    runRefresh(true);
}

void TfrmLineChart::sessionCleared()
{
    // Done before the refresh, which returns early without timelines or a database and would then
    // leave the old session's slots in place.
    m_placement.clear();
    LiveSessionInfo.LineChartValue = -1;
    runRefresh(true);
}

void TfrmLineChart::runRefresh(bool startOver)
{
    m_windowColor = ColorValue(m_main.palette().color(QPalette::Window));
    // A font the settings gave the window since the grids were last sized.
    if (font().family() != m_chartFont.family() || font().pixelSize() != m_chartFont.pixelSize() ||
        font().pointSizeF() != m_chartFont.pointSizeF()) {
        // A font sized in pixels reports -1 as its point size and the other way round, which is
        // why both sizes are compared above.
        m_chartFont = font();
        applyChartFont(ChangedColumnPadding);
    }
    m_view->setTimelineCount(std::max(trackTimelineCount(), 1));
    // Measured before the reader runs, while the counts are still those the view was scrolled
    // against. Once the grid has grown, a view that stood at the end can't be told from one in the
    // middle.
    const ChartView before{m_view->firstColumn(), m_view->visibleColumns(), m_chart.crossings().columnCount(),
                           m_view->firstRow(),    m_view->visibleRows(),    m_chart.crossings().rowCount()};
    const ViewFollow follow = PlanFollow(before, trackTimelineCount(), paused());
    m_chart.crossings().setCell(0, 0, QString());
    if (Track.TimeLines.isEmpty() || !ensureReader())
        return;
    // A hidden chart leaves its rows unread, and the first refresh after it is shown catches up.
    m_reader->setVisible(isVisible());
    // The grid has to know the columns in view before the pass, because the pass ends by redrawing
    // them.
    m_chart.setView(m_view->firstColumn(), m_view->visibleColumns());
    // Crossings placed before the track had all its timelines sit in the wrong columns.
    if (startOver || m_chartLines != trackTimelineCount()) {
        m_chartLines = trackTimelineCount();
        m_reader->startOver();
        // Which columns are hidden depends on the number of timelines, so the widths are set again
        // after a rebuild.
        applyChartFont(CreatedColumnPadding);
    } else {
        m_reader->ReadCrossings();
    }
    ChartView after = before;
    // Only the counts are renewed; how many cells fit is still the figure measured before the
    // pass.
    after.columnCount = m_chart.crossings().columnCount();
    after.rowCount = m_chart.crossings().rowCount();
    after = ApplyFollow(follow, after, item(QStringLiteral("mnuLockTop"))->isChecked());
    m_view->setTopLeft(after.firstColumn, after.firstRow);
    // Told directly, because setTopLeft emits nothing when the position stays the same, although
    // the number of columns that fit may have changed.
    m_chart.setView(m_view->firstColumn(), m_view->visibleColumns());
    m_view->viewport()->update();
    m_index->viewport()->update();
}

void TfrmLineChart::setHighlight(const QString &number)
{
    // Hovering comes here with each mouse move, so the same car must not cost a repaint of the
    // whole view.
    if (number == HighlightCar)
        return;
    HighlightCar = number;
    m_view->viewport()->update();
}

void TfrmLineChart::selectCell(int column, int row)
{
    const int lines = trackTimelineCount();
    if (column < 1 || row < LineChartGrid::FirstCrossingRow || lines <= 0)
        return;
    m_view->setSelected(column, row);
    const QString text = m_chart.crossings().cell(column, row);
    m_details = DetailsOfCrossing(text, (column - 1) / lines, (column - 1) % lines,
                                  row - LineChartGrid::FirstCrossingRow, m_details, LapDetails);
    DetailsPanel::setTexts({{labNr, &m_details.number},
                            {labDriver, &m_details.driver},
                            {labLap, &m_details.lap},
                            {labElapsedTime, &m_details.elapsed},
                            {labTOD, &m_details.timeOfDay},
                            {labCarInFront, &m_details.carInFront},
                            {labGapBehind, &m_details.gapBehind},
                            {labCarBehind, &m_details.carBehind},
                            {labGapLead, &m_details.gapLead}});
    // A cell that yields no car number leaves the highlighted car as it was.
    if (!m_details.number.isEmpty())
        setHighlight(m_details.number);
}

void TfrmLineChart::setClicked(int column, int row, Qt::KeyboardModifiers modifiers)
{
    // Stored unchecked, so a fixed cell or -1 can stand here; the double click and "Add To LapTime
    // Chart" test the values before they use them.
    ClickedCol = column;
    ClickedRow = row;
    ClickedShift = modifiers;
}

void TfrmLineChart::doubleClickClicked()
{
    if (ClickedCol <= 0)
        return;
    // The label row stands for a whole line and freezes the running order there; a cell below it
    // stands for one car and opens that car's time card.
    if (ClickedRow == LineChartGrid::LabelRow) {
        freezeAtLine(ClickedCol);
        return;
    }
    if (ClickedRow > LineChartGrid::LabelRow) {
        const QString text = m_chart.crossings().cell(ClickedCol, ClickedRow);
        if (!text.startsWith(u"PC"))
            openTimeCard(text, ClickedShift.testFlag(Qt::ControlModifier));
    }
}

void TfrmLineChart::freezeAtLine(int column)
{
    const int lines = trackTimelineCount();
    if (lines <= 0)
        return;
    const int slot = (column - 1) / lines;
    const int line = (column - 1) % lines;
    try {
        TfrmRunningOrder *order = openFreezeWindow ? openFreezeWindow() : nullptr;
        // Thrown so that a missing window takes the same way as a failure while opening one: a
        // line in the log and a message to the user.
        if (!order)
            throw std::runtime_error("no running order window");
        for (const char *name : {"mnuStartGrid", "mnuBlendLine"}) {
            if (QAction *check = order->item(QString::fromLatin1(name)))
                check->setChecked(false);
        }
        // A slot or line out of range leaves the list empty, and the freeze still goes ahead with
        // it.
        TLineCrossings list;
        if (LapDetails.isValidIndex(slot) && LapDetails[slot].LineCrossings.isValidIndex(line))
            list = LapDetails[slot].LineCrossings[line];
        // Seconds become milliseconds and then ticks: 12.5 s at 10 ticks per ms is 125000. The
        // lower bound of 1 keeps an unset tick rate from turning the time into 0, and rounding
        // avoids losing a tick to an inexact product.
        const qint64 time =
            std::llround(LiveSessionInfo.ElapsedSeconds * 1000.0 * std::max(LiveSessionInfo.TicksPerMs, 1));
        order->FreezeAtCrossing(list, time, slot, line);
        order->setRefreshInterval(1000);
        if (!order->isVisible())
            order->show();
    } catch (const std::exception &error) {
        LogFile().writeLine(QStringLiteral("*** Line chart freeze: ") + QString::fromLocal8Bit(error.what()));
        Dialogs::current().showMessage(QStringLiteral("Could not open Freeze Order Window"));
    }
}

bool TfrmLineChart::timeCardOpen() const
{
    const QList<QPointer<QWidget>> &cards = m_main.windowList(WindowRegistration::ListKind::TimeCards);
    // The list holds guarded pointers, which turn null when their window is destroyed, so a list
    // with entries does not yet mean an open card. Only the last entry is looked at.
    return !cards.isEmpty() && cards.last();
}

void TfrmLineChart::openTimeCard(const QString &cellText, bool ctrl)
{
    const qint32 car = FindCompetitor(CrossingCarNumber(cellText));
    if (car < 0)
        return;
    TimeCardHooks &cards = *m_main.neighbours().timeCards;
    const QString number = LiveCompetitors[car].Number;
    // Ctrl adds the car to a card already open; with none open it falls back to showing a new one.
    if (ctrl && timeCardOpen())
        cards.AddCar(number);
    else
        cards.ShowTimeCard(number);
}

void TfrmLineChart::hoverCell(int column, int row)
{
    if (!item(QStringLiteral("mnuDynamicHighlight"))->isChecked() || column < 1 || row < 1)
        return;
    const QString text = m_chart.crossings().cell(column, row);
    // An empty cell is skipped, so the highlight stays on the last car while the mouse crosses a
    // gap.
    if (!text.isEmpty())
        setHighlight(CrossingCarNumber(text));
}

void TfrmLineChart::PauseScroll()
{
    // Pausing stops only the following of the right end; PlanFollow goes on following the bottom.
    btnPause->setText(paused() ? QStringLiteral("Pause") : QStringLiteral("Continue"));
}

void TfrmLineChart::PageLeft()
{
    const ChartView view{m_view->firstColumn(), m_view->visibleColumns(), m_chart.crossings().columnCount()};
    // Paging uses the column fields alone, so the row fields keep their defaults. The leading ::
    // picks the free function, as the bare name would find this method.
    m_view->setTopLeft(::PageLeft(view), m_view->firstRow());
}

void TfrmLineChart::PageRight()
{
    const ChartView view{m_view->firstColumn(), m_view->visibleColumns(), m_chart.crossings().columnCount()};
    // With 10 of 40 columns in view from column 1, the next page starts at column 10, so the last
    // column seen stays in sight as the first.
    m_view->setTopLeft(::PageRight(view), m_view->firstRow());
}

void TfrmLineChart::jumpToIndexRow(int column, int row)
{
    // Row 0 of the index holds no lap, and without timelines a slot has no column to go to.
    if (row < 1 || trackTimelineCount() <= 0)
        return;
    const int target = IndexJumpColumn(m_chart.lapIndex().cell(LineChartGrid::LapColumn, row), column,
                                       UnflaggedLapCount(), LapDetails.size(), trackTimelineCount());
    m_view->setTopLeft(target, LineChartGrid::FirstCrossingRow);
}

void TfrmLineChart::RefreshCrossingFlags()
{
    BuildLapFlagTable();
    // The reader does not exist until a refresh has found the database; the repaint is done either
    // way.
    if (m_reader)
        m_reader->ReadCrossings();
    m_view->viewport()->update();
}

void TfrmLineChart::askHighlightCar()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Highlight Car"), QStringLiteral("Enter Car Number to highlight"), HighlightCar);
    // Cancelling keeps the current highlight, while an empty answer is passed on and leaves no car
    // number set.
    if (answer)
        setHighlight(answer->trimmed());
}

void TfrmLineChart::AddToLapTimeChart()
{
    // Uses the cell of the last mouse release, which the view reports for whichever button was
    // used. Nothing happens before the first click in the grid's columns, on a fixed column or
    // when no car number comes out of the cell.
    if (ClickedCol <= 0 || ClickedRow <= 0)
        return;
    const QString number = CrossingCarNumber(m_chart.crossings().cell(ClickedCol, ClickedRow).trimmed());
    if (!number.isEmpty())
        m_main.neighbours().graphAnalysis->AddCarToGraph(number);
}
