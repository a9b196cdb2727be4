#include "windows/race/TfrmRunningOrder.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FieldsFile.h"
#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"

#include <QScopeGuard>

namespace {

AnalysisTraits runningOrderTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::EventDrivenWindows | DisplayChange::Options | DisplayChange::TeamCar;
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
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

TCompetitorInfo *findDisplayedCar(const QString &number)
{
    for (TCompetitorInfo &car : *DisplayCompetitors) {
        if (car.Number == number)
            return &car;
    }
    return nullptr;
}

} // namespace

TfrmRunningOrder::TfrmRunningOrder(TfrmMain &main)
    : ReportFrame(QStringLiteral("frmRunningOrder"), QStringLiteral("Running Order"), runningOrderTraits(),
                  runningOrderReport())
    , m_main(main)
{
    setObjectName(QStringLiteral("frmRunningOrder"));
    GridModel &shown = grid();
    shown.setFixedRows(1);
    shown.setDefaultRowHeight(20);
    applyReportFont(QFont(QStringLiteral("Tahoma"), 8));
    m_paint.lapsDownOf = [](const QString &number) -> std::optional<qint32> {
        const TCompetitorInfo *car = findDisplayedCar(number);
        return car ? std::optional<qint32>(car->LapsBLeader) : std::nullopt;
    };
    gridView()->setStyler(RunningOrderStyler(m_order, m_paint));
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { hideCarAt(index.column(), index.row() + 1); });
    connect(gridView(), &StringGridView::cellPressed, this, [this](const GridClick &click) {
        if (click.button == Qt::LeftButton)
            chooseClassColorAt(click.column, click.row);
    });
    // The column order a drag leaves is the one the next start shows.
    connect(gridView(), &StringGridView::columnMoved, this,
            [this] { WriteFieldsFile(RunningOrderFieldsFile(DataFolder), grid().titles()); });
    connect(&m_updateTimer, &QTimer::timeout, this,
            [this] { runGuarded(QStringLiteral("RunningOrder update timer"), [this] { RebuildOrder(); }); });
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { UpdateTitles(true); });
    setFloatingRect(QRect(100, 100, 520, 640));
    UpdateTitles();
}

TfrmRunningOrder::~TfrmRunningOrder() = default;

void TfrmRunningOrder::refresh()
{
    try {
        RebuildOrder();
    } catch (const std::exception &error) {
        LogFile().writeError(QStringLiteral("RebuildOrder"), QString::fromLocal8Bit(error.what()));
        m_main.setCaption(QStringLiteral("Error updating field"));
    }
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
    grid().setRowCount(1);
    ReportFrame::sessionCleared();
}

void TfrmRunningOrder::setRefreshInterval(int milliseconds)
{
    m_updateTimer.setInterval(std::max(milliseconds, 0));
    if (milliseconds > 0)
        m_updateTimer.start();
    else
        m_updateTimer.stop();
}

void TfrmRunningOrder::RebuildOrder()
{
    if (TrackAndPitOrder.size() <= 1)
        return;
    if (!paused) {
        const RunningOrderInputs inputs{
            TrackAndPitOrder, *DisplayCompetitors, DisplaySessionInfo, LiveSessionInfo.TicksPerMs,
            m_rowOptions,     m_hiddenCars,        m_frozenOrder,      isVisible()};
        if (auto rows = BuildRunningOrderRows(inputs))
            m_order = std::move(*rows);
        FillGrid();
    }
    std::optional<QString> lastCar;
    if (LiveCompetitors.isValidIndex(LiveSessionInfo.LastCarOnLeadLap) &&
        LiveSessionInfo.LastCarOnLeadLap >= 0)
        lastCar = LiveCompetitors[LiveSessionInfo.LastCarOnLeadLap].Number;
    setWindowTitle(RunningOrderCaption(windowTitle(), paused, showLastCarOnLap, lastCar));
}

void TfrmRunningOrder::UpdateTitles(bool reset)
{
    const FontTextMetrics metrics(gridView()->font());
    UpdateRunningOrderTitles(grid(), metrics, m_gridOptions, !m_frozenOrder.isEmpty(),
                             !TeamCar.Number.isEmpty(), RunningOrderFieldsFile(DataFolder), reset);
    // Until the window is laid out only the grid's own frame is known.
    const QWidget *cells = gridView()->viewport();
    const int frame =
        isVisible() && cells->width() > 0 ? width() - cells->width() : 2 * gridView()->frameWidth();
    QRect rect = floatingRect();
    rect.setWidth(RunningOrderWindowWidth(grid(), gridView()->showGrid() ? 1 : 0, frame));
    setFloatingRect(rect);
}

void TfrmRunningOrder::chooseClassColorAt(int column, int row)
{
    if (row <= 0 || grid().title(column) != u"CLS")
        return;
    const QString className = grid().cell(column, row).trimmed();
    if (className.isEmpty())
        return;
    if (const auto colour = Dialogs::current().chooseColor(windowTitle(), GetClassColor(className)))
        SetClassColor(className, *colour);
}

void TfrmRunningOrder::FillGrid()
{
    if (m_filling) {
        if (!isDocked())
            setWindowTitle(QStringLiteral("?"));
        return;
    }
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    if (RunningOrderTitlesStale(grid(), !m_frozenOrder.isEmpty()))
        UpdateTitles();

    const FontTextMetrics metrics(gridView()->font());
    RunningOrderFill fill{m_order, m_frozenOrder, m_gridOptions};
    fill.flag = DisplaySessionInfo.TrackStatus;
    fill.sessionClock = DisplaySessionInfo.ElapsedSeconds;
    fill.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    fill.referenceLapTime = ReferenceLap.LapTime;
    fill.teamCar = TeamCar.Number;
    fill.teamCarLastLap = TeamCar.LapTime;
    fill.resultsDigits = ResultsDigits;
    fill.showMinutes = ShowMinutes;
    fill.metrics = &metrics;
    if (m_gridOptions.postPitCar && DisplayCompetitors.isValidIndex(TeamCarIndex)) {
        const TCompetitorInfo &team = DisplayCompetitors[TeamCarIndex];
        if (team.LapList.isValidIndex(team.Laps))
            fill.postPitTime = RunningOrderPostPitTime(PitStopTime, FuelFlowRate, FuelCapacity,
                                                       team.LapList[team.Laps].StintFuel,
                                                       std::max(LiveSessionInfo.TicksPerMs, 1));
    }
    m_paint.titleColor = TitleColor;
    m_paint.teamCarColor = TeamCarColor;
    m_paint.highlightColor = HighlightColor;
    m_paint.rowsToShade = RowsToShade;
    m_paint.sessionType = DisplaySessionInfo.RunType;
    m_paint.flag = DisplaySessionInfo.TrackStatus;
    m_paint.teamCar = TeamCar.Number;
    m_paint.followedCars = FollowedCars;
    FillRunningOrderGrid(grid(), fill);
}

void TfrmRunningOrder::hideCarAt(int column, int row)
{
    const QString title = grid().title(column);
    if (row <= 0 || !title.startsWith(u"Nr"))
        return;
    const TRunningOrderArray &list = title == u"Nr-" ? m_frozenOrder : m_order;
    if (row >= list.size())
        return;
    const QString number = list[row].Number;
    const auto answer =
        Dialogs::current().message(windowTitle(), QStringLiteral("Hide Car ") + number + u'?',
                                   Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::Abort);
    if (answer != Dialogs::Button::Yes)
        return;
    if (!m_hiddenCars.contains(number, Qt::CaseInsensitive))
        m_hiddenCars.append(number);
    if (const qsizetype k = IndexOfCar(number, m_frozenOrder); k >= 0)
        m_frozenOrder.removeAt(k);
    if (TCompetitorInfo *car = findDisplayedCar(number); car && car->Status == u"Active")
        car->Status = QStringLiteral("(Active)");
    FillGrid();
}
