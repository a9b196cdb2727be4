/*
 * Builds the rows of the running order from the track and pit list and writes them into a grid
 * beside a reference order, which is either the frozen order or the blend list. Both refresh and
 * the window's own timer end in RebuildOrder, which builds the rows and passes on to FillGrid;
 * refreshFromItem goes to FillGrid without that row-building step. m_orderFreezeLap links the
 * caution tools to this path: at 0 or above, RebuildOrder keeps m_order as it stands. Titles, row
 * options and painting read the menu's check items, so the menu has to exist before any of them.
 */
#include "windows/race/TfrmRunningOrder.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FieldsFile.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackStatusLists.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"

#include <QScopeGuard>

namespace {

AnalysisTraits runningOrderTraits()
{
    // Three kinds of notice refresh the window. displayChanged drops EventDrivenWindows while the
    // own timer runs, but Options and TeamCar still get through.
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::EventDrivenWindows | DisplayChange::Options | DisplayChange::TeamCar;
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
    traits.focusMainOnHide = true;
    traits.saveOnHide = true;
    return traits;
}

ReportOptions runningOrderReport()
{
    ReportOptions options;
    options.copyTextCaption = QStringLiteral("Copy Data to Clipboard");
    options.closeShortcut = QKeySequence(Qt::Key_F9);
    options.fontCaption = QStringLiteral("Font");
    return options;
}

} // namespace

TfrmRunningOrder::TfrmRunningOrder(TfrmMain &main, const QString &key)
    : ReportFrame(key, QStringLiteral("Running Order"), runningOrderTraits(), runningOrderReport())
    , m_main(main)
{
    setObjectName(key);
    GridModel &shown = grid();
    shown.setFixedRows(1);
    shown.setDefaultRowHeight(20);
    gridView()->setObjectName(QStringLiteral("sgdResults"));
    applyReportFont(QFont(QStringLiteral("Tahoma"), 8));
    // The lambda captures nothing and looks the car up at each call, so it follows the current
    // display list. A number not found there gives no value, which is different from 0 laps down.
    m_paint.lapsDownOf = [](const QString &number) -> std::optional<qint32> {
        const TCompetitorInfo *car = displayedCar(number);
        return car ? std::optional<qint32>(car->LapsBLeader) : std::nullopt;
    };
    gridView()->setStyler(RunningOrderStyler(m_order, m_paint));
    // The view's index counts from the first row below the titles, while hideCarAt takes a grid
    // row: index row 0 becomes grid row 1.
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { hideCarAt(index.column(), index.row() + 1); });
    connect(gridView(), &StringGridView::cellPressed, this, [this](const GridClick &click) {
        // Any button records the cell, because "Hide Column" and "Set Leader" act on the last
        // press; only a left press goes on to the class colour.
        setMouseCell(click.column, click.row);
        if (click.button == Qt::LeftButton)
            chooseClassColorAt(click.column, click.row);
    });
    // The column order a drag leaves is the one the next start shows.
    connect(gridView(), &StringGridView::columnMoved, this,
            [this] { WriteFieldsFile(RunningOrderFieldsFile(DataFolder), grid().titles()); });
    // A row dragged elsewhere goes back to its place in the order at once; from then on the settings save
    // keeps the title row in a file of its own.
    gridView()->setRowsMovable(true);
    connect(gridView(), &StringGridView::rowMoved, this, [this] {
        m_titleRowTaken = true;
        RebuildOrder();
    });
    connect(&m_updateTimer, &QTimer::timeout, this, [this] {
        runGuarded(QStringLiteral("RunningOrder update timer"), [this] {
            // The frozen order is taken again first, since the rows are built against reference().
            freezeAgain();
            RebuildOrder();
        });
    });
    m_paint.titleColor = TitleColor;
    // The order matters: optionsFromChecks needs the menu's items, and UpdateTitles needs both the
    // options and the floating rectangle, whose width it replaces.
    createMenu();
    optionsFromChecks();
    setFloatingRect(QRect(100, 100, 520, 640));
    UpdateTitles();
}

TfrmRunningOrder::~TfrmRunningOrder() = default;

// Returns a pointer into the display list itself, so use it before that list changes. The first
// match wins if a number occurs twice.
TCompetitorInfo *TfrmRunningOrder::displayedCar(const QString &number)
{
    for (TCompetitorInfo &car : *DisplayCompetitors) {
        if (car.Number == number)
            return &car;
    }
    return nullptr;
}

int TfrmRunningOrder::ticksPerMs()
{
    return std::max(DisplaySessionInfo.TicksPerMs, 1);
}

void TfrmRunningOrder::setMouseCell(int column, int row)
{
    m_mouseCol = column;
    m_mouseRow = row;
}

TColor TfrmRunningOrder::fixedColor() const
{
    return m_paint.titleColor;
}

void TfrmRunningOrder::refresh()
{
    try {
        RebuildOrder();
    } catch (const std::exception &error) {
        LogFile().writeError(QStringLiteral("RebuildOrder"), QString::fromLocal8Bit(error.what()));
        m_main.setCaption(QStringLiteral("Error updating field"));
    }
}

void TfrmRunningOrder::refreshFromItem()
{
    UpdateTitles();
    // "Start Grid" wins if both items are checked. Here the lap is cleared before the call; in the
    // restart branch ApplyRestart still sees the lap held so far.
    if (checked("mnuStartGrid")) {
        m_orderFreezeLap = -1;
        ApplyStartGrid();
    } else if (checked("mnuRestart")) {
        ApplyRestart();
        // The next pass searches the restart lap again.
        m_orderFreezeLap = -1;
    } else {
        freezeAgain();
    }
    // Filling directly instead of through RebuildOrder makes the change show even while paused.
    FillGrid();
}

void TfrmRunningOrder::displayChanged(DisplayChanges changes)
{
    // With its own timer running, the feed passes leave the window alone.
    if (m_updateTimer.isActive())
        changes &= ~DisplayChanges(DisplayChange::EventDrivenWindows);
    ReportFrame::displayChanged(changes);
}

void TfrmRunningOrder::sessionCleared()
{
    m_order.clear();
    m_frozenOrder.clear();
    if (m_blendList.isStarted())
        m_blendList.start();
    // -1 means that no lap or line is held. A lap left over here would make RebuildOrder skip
    // building rows for the next session.
    m_freezeLap = m_freezeLine = m_orderFreezeLap = m_orderFreezeLine = -1;
    grid().setRowCount(1);
    ReportFrame::sessionCleared();
}

void TfrmRunningOrder::showEvent(QShowEvent *event)
{
    ReportFrame::showEvent(event);
    setAcceptsDrops(!isDocked());
    m_paint.windowColor = m_baseColor;
    m_filling = false;
    if (m_freezeLap > -1 && m_freezeLine > -1)
        m_paint.titleColor = clSilver;
    else if (!m_frozenOrder.isEmpty())
        m_paint.titleColor = checked("mnuBlendLine") ? clAqua : clYellow;
    else
        m_paint.titleColor = TitleColor;
}

void TfrmRunningOrder::setRefreshInterval(int milliseconds)
{
    // A negative value is stored as 0, so an interval of 0 reliably means that the window has no
    // timer of its own.
    m_updateTimer.setInterval(std::max(milliseconds, 0));
    if (milliseconds > 0)
        m_updateTimer.start();
    else
        m_updateTimer.stop();
}

void TfrmRunningOrder::startTimerIfIdle()
{
    // Tests the interval, so a rate already set is kept: 500 stays 500, and 0 becomes 1000.
    if (m_updateTimer.interval() == 0)
        setRefreshInterval(1000);
}

bool TfrmRunningOrder::blendShown() const
{
    return checked("mnuBlendLine") && m_blendList.rows.size() > 1;
}

const TRunningOrderArray &TfrmRunningOrder::reference() const
{
    return checked("mnuBlendLine") ? m_blendList.rows : m_frozenOrder;
}

void TfrmRunningOrder::setCaptionWhenFloating(const QString &caption)
{
    if (!isDocked())
        setWindowTitle(caption);
}

void TfrmRunningOrder::RebuildOrder()
{
    // With one entry or none, the grid and the caption stay as they were.
    if (TrackAndPitOrder.size() <= 1)
        return;
    if (!paused) {
        // These two run before the rows are built so that the lap test below sees the state they
        // leave.
        ApplyStartGrid();
        ApplyRestart();
        if (checked("mnuForceSort"))
            UpdateTrackStatusLists(false);
        if (m_orderFreezeLap < 0) {
            const RunningOrderInputs inputs{
                TrackAndPitOrder, *DisplayCompetitors, DisplaySessionInfo, LiveSessionInfo.TicksPerMs,
                m_rowOptions,     m_hiddenCars,        reference(),        isVisible()};
            // When no rows come back, the previous order stays in place and is filled again.
            if (auto rows = BuildRunningOrderRows(inputs))
                m_order = std::move(*rows);
        }
        FillGrid();
    }
    std::optional<QString> lastCar;
    if (LiveCompetitors.isValidIndex(LiveSessionInfo.LastCarOnLeadLap) &&
        LiveSessionInfo.LastCarOnLeadLap >= 0)
        lastCar = LiveCompetitors[LiveSessionInfo.LastCarOnLeadLap].Number;
    // Runs while paused too. The current title is passed in, so the input can be this function's
    // own last result.
    setWindowTitle(RunningOrderCaption(windowTitle(), paused, showLastCarOnLap, lastCar));
}

void TfrmRunningOrder::UpdateTitles(bool reset)
{
    const FontTextMetrics metrics(gridView()->font());
    UpdateRunningOrderTitles(grid(), metrics, m_gridOptions, !reference().isEmpty(),
                             !TeamCar.Number.isEmpty(), RunningOrderFieldsFile(DataFolder), reset);
    // Until the window is laid out only the window's and the grid's own frames and its row handles are
    // known.
    const QWidget *cells = gridView()->viewport();
    // Example: a visible window 520 wide with a viewport of 490 has a frame of 30, which is added
    // to the width of the columns.
    const int frame =
        isVisible() && cells->width() > 0
            ? width() - cells->width()
            : chromeSize().width() + 2 * gridView()->frameWidth() + gridView()->rowHandleWidth();
    QRect rect = floatingRect();
    rect.setWidth(RunningOrderWindowWidth(grid(), gridView()->showGrid() ? 1 : 0, frame));
    // Only the width changes; position and height stay as they were.
    setFloatingRect(rect);
}

void TfrmRunningOrder::FillGrid()
{
    if (m_filling) {
        if (!isDocked())
            setWindowTitle(QStringLiteral("?"));
        return;
    }
    m_filling = true;
    // The guard also clears the flag when a fill throws; otherwise later fills would be turned
    // away until the window is next shown.
    const auto done = qScopeGuard([this] { m_filling = false; });
    const bool blend = blendShown();
    // The titles depend on whether a frozen order exists, so they are renewed before the cells are
    // written.
    if (!blend && RunningOrderTitlesStale(grid(), !m_frozenOrder.isEmpty()))
        UpdateTitles();

    const FontTextMetrics metrics(gridView()->font());
    RunningOrderFill fill{m_order, blend ? m_blendList.rows : m_frozenOrder, m_gridOptions};
    fill.blendList = blend;
    fill.flag = DisplaySessionInfo.TrackStatus;
    fill.sessionClock = DisplaySessionInfo.ElapsedSeconds;
    fill.ticksPerMs = ticksPerMs();
    fill.referenceLapTime = ReferenceLap.LapTime;
    fill.teamCar = TeamCar.Number;
    fill.teamCarLastLap = TeamCar.LapTime;
    fill.resultsDigits = ResultsDigits;
    fill.showMinutes = ShowMinutes;
    // Only the address is stored, so metrics must outlive the fill call below.
    fill.metrics = &metrics;
    // The post-pit time is set only if the team car is in the display list and its lap list has an
    // entry for its current lap; otherwise the field keeps its default.
    if (m_gridOptions.postPitCar && DisplayCompetitors.isValidIndex(TeamCarIndex)) {
        const TCompetitorInfo &team = DisplayCompetitors[TeamCarIndex];
        if (team.LapList.isValidIndex(team.Laps))
            fill.postPitTime = RunningOrderPostPitTime(PitStopTime, FuelFlowRate, FuelCapacity,
                                                       team.LapList[team.Laps].StintFuel, LiveTicksPerMs());
    }
    // The painting values are set before the grid is filled, so cells repainted by the fill use
    // the same flag and team car as their contents.
    m_paint.teamCarColor = TeamCarColor;
    m_paint.highlightColor = HighlightColor;
    m_paint.rowsToShade = RowsToShade;
    m_paint.sessionType = DisplaySessionInfo.RunType;
    m_paint.flag = DisplaySessionInfo.TrackStatus;
    m_paint.teamCar = TeamCar.Number;
    m_paint.followedCars = FollowedCars;
    FillRunningOrderGrid(grid(), fill);
}
