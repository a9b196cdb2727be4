#include "windows/race/TfrmRunningOrder.h"

#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackStatusLists.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/MenuChecks.h"
#include "ui/widgets/StringGridView.h"

#include <QMenu>
#include <QScopeGuard>

namespace {

AnalysisTraits runningOrderTraits()
{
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

TCompetitorInfo *findDisplayedCar(const QString &number)
{
    for (TCompetitorInfo &car : *DisplayCompetitors) {
        if (car.Number == number)
            return &car;
    }
    return nullptr;
}

qint64 sessionClockTicks()
{
    return qint64(std::nearbyint(DisplaySessionInfo.ElapsedSeconds * 1000.0 *
                                 std::max(DisplaySessionInfo.TicksPerMs, 1)));
}

int ticksPerMs()
{
    return std::max(DisplaySessionInfo.TicksPerMs, 1);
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
    m_paint.lapsDownOf = [](const QString &number) -> std::optional<qint32> {
        const TCompetitorInfo *car = findDisplayedCar(number);
        return car ? std::optional<qint32>(car->LapsBLeader) : std::nullopt;
    };
    gridView()->setStyler(RunningOrderStyler(m_order, m_paint));
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { hideCarAt(index.column(), index.row() + 1); });
    connect(gridView(), &StringGridView::cellPressed, this, [this](const GridClick &click) {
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
            freezeAgain();
            RebuildOrder();
        });
    });
    m_paint.titleColor = TitleColor;
    createMenu();
    optionsFromChecks();
    setFloatingRect(QRect(100, 100, 520, 640));
    UpdateTitles();
}

TfrmRunningOrder::~TfrmRunningOrder() = default;

void TfrmRunningOrder::setChecked(const char *name, bool on)
{
    if (QAction *action = item(QString::fromLatin1(name)))
        action->setChecked(on);
}

void TfrmRunningOrder::optionsFromChecks()
{
    m_rowOptions.hideInactive = checked("mnuHideInactive");
    m_rowOptions.excludeEmergencyCars = checked("mnuExcludeEmergencyCars");
    m_rowOptions.lastNameOnly = checked("mnuShowLastName");
    m_rowOptions.showSpeed = checked("mnuShowSpeed");
    m_rowOptions.liveRank = checked("mnuLiveRank");
    m_gridOptions.showDetails = checked("mnuShowDetails");
    m_gridOptions.showDriver = checked("mnuShowDriver");
    m_gridOptions.gap2Us = checked("mnuGap2Us");
    m_gridOptions.postPitCar = checked("mnuPostPitCar");
    m_gridOptions.showSpeed = checked("mnuShowSpeed");
    m_gridOptions.startGrid = checked("mnuStartGrid");
    m_gridOptions.restart = checked("mnuRestart");
    m_paint.highlightTeamCars = checked("mnuHighlightTeamCars");
    m_paint.highlightLeadLap = checked("mnuHighlightLeadLap");
    m_paint.shadedRows = checked("mnuShadedRows");
    paused = checked("mnuPause");
    showLastCarOnLap = checked("mnuShowLastCaronLap");
    // Checking "BlendLine" starts the list (entry 0 alone); unchecking it empties the list.
    if (!checked("mnuBlendLine"))
        m_blendList.clear();
    else if (!m_blendList.isStarted())
        m_blendList.start();
}

void TfrmRunningOrder::toggleMenuItem(QAction *sender)
{
    QAction *startGrid = item(QStringLiteral("mnuStartGrid"));
    QAction *restart = item(QStringLiteral("mnuRestart"));
    QAction *blendLine = item(QStringLiteral("mnuBlendLine"));
    if (sender == startGrid) {
        blendLine->setChecked(false);
        restart->setChecked(false);
    } else if (sender == restart) {
        blendLine->setChecked(false);
        startGrid->setChecked(false);
    } else if (sender && sender->objectName() == u"mnuAllClasses") {
        if (auto *classes = qobject_cast<QMenu *>(sender->parent()))
            for (QAction *action : classes->actions())
                action->setChecked(true);
        sender->setChecked(false);
    }
    // One caution order at a time: the start grid before the restart before the blend list.
    if (startGrid->isChecked()) {
        blendLine->setChecked(false);
        restart->setChecked(false);
    } else if (restart->isChecked()) {
        blendLine->setChecked(false);
    }
    item(QStringLiteral("mnuHighlightLL"))->setVisible(false);
    item(QStringLiteral("mnuIncludeClassLeaders"))->setVisible(false);
    optionsFromChecks();

    const RunningOrderMode mode{checked("mnuLiveRank"), startGrid->isChecked(), restart->isChecked(),
                                blendLine->isChecked(), checked("mnuExcludeOtherClasses")};
    const ModeCaption shown = RunningOrderModeCaption(mode, m_frozenOrder, ticksPerMs());
    setWindowTitle(shown.caption);
    if (shown.windowColor)
        m_paint.windowColor = *shown.windowColor;
    if (mode.startGrid) {
        m_frozenOrder.clear();
        m_orderFreezeLap = m_orderFreezeLine = -1;
        ApplyStartGrid();
    } else if (mode.restart) {
        m_orderFreezeLap = m_orderFreezeLine = -1;
        ApplyRestart();
    }
    UpdateTitles();
    RebuildOrder();
    FillGrid();
    m_main.neighbours().configurationEditor->tabF9Show();
}

void TfrmRunningOrder::DocktoMain(QAction *sender)
{
    QAction *toMain = item(QStringLiteral("mnuDocktoMain"));
    QAction *toResults = item(QStringLiteral("mnuDocktoResults"));
    if (sender == toMain)
        toResults->setChecked(false);
    else if (sender == toResults)
        toMain->setChecked(false);
    if (!manager())
        return;
    if (toResults->isChecked())
        manager()->placeFrame(*this, DockSite::ResultsEdge);
    else if (toMain->isChecked())
        manager()->placeFrame(*this, DockSite::MainEdge);
    else if (dockSite() == DockSite::MainEdge || dockSite() == DockSite::ResultsEdge)
        manager()->floatFrame(*this);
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
    m_updateTimer.setInterval(std::max(milliseconds, 0));
    if (milliseconds > 0)
        m_updateTimer.start();
    else
        m_updateTimer.stop();
}

void TfrmRunningOrder::startTimerIfIdle()
{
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
    if (TrackAndPitOrder.size() <= 1)
        return;
    if (!paused) {
        ApplyStartGrid();
        ApplyRestart();
        if (checked("mnuForceSort"))
            UpdateTrackStatusLists(false);
        if (m_orderFreezeLap < 0) {
            const RunningOrderInputs inputs{
                TrackAndPitOrder, *DisplayCompetitors, DisplaySessionInfo, LiveSessionInfo.TicksPerMs,
                m_rowOptions,     m_hiddenCars,        reference(),        isVisible()};
            if (auto rows = BuildRunningOrderRows(inputs))
                m_order = std::move(*rows);
        }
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
    UpdateRunningOrderTitles(grid(), metrics, m_gridOptions, !reference().isEmpty(),
                             !TeamCar.Number.isEmpty(), RunningOrderFieldsFile(DataFolder), reset);
    // Until the window is laid out only the window's and the grid's own frames and its row handles are
    // known.
    const QWidget *cells = gridView()->viewport();
    const int frame =
        isVisible() && cells->width() > 0
            ? width() - cells->width()
            : chromeSize().width() + 2 * gridView()->frameWidth() + gridView()->rowHandleWidth();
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
    const bool blend = blendShown();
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
    fill.metrics = &metrics;
    if (m_gridOptions.postPitCar && DisplayCompetitors.isValidIndex(TeamCarIndex)) {
        const TCompetitorInfo &team = DisplayCompetitors[TeamCarIndex];
        if (team.LapList.isValidIndex(team.Laps))
            fill.postPitTime = RunningOrderPostPitTime(PitStopTime, FuelFlowRate, FuelCapacity,
                                                       team.LapList[team.Laps].StintFuel,
                                                       std::max(LiveSessionInfo.TicksPerMs, 1));
    }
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

CarFilter TfrmRunningOrder::carFilter(bool gridOrRestart) const
{
    CarFilter filter;
    filter.hiddenCars = m_hiddenCars;
    filter.requireCaution = gridOrRestart;
    filter.flag = DisplaySessionInfo.TrackStatus;
    filter.hideInactive = checked("mnuHideInactive");
    filter.statusOf = [](const QString &number) -> std::optional<QString> {
        const qint32 index = FindCompetitor(number);
        if (index < 0)
            return std::nullopt;
        return DisplayCompetitors.isValidIndex(index) ? std::optional(DisplayCompetitors[index].Status)
                                                      : std::optional(QString());
    };
    return filter;
}

void TfrmRunningOrder::FreezeAtCrossing(const TLineCrossings &crossings, qint64 time, int lap, int line)
{
    setChecked("mnuRestart", false);
    setChecked("mnuStartGrid", false);
    setChecked("mnuBlendLine", false);
    optionsFromChecks();
    const TLineCrossings *list = &crossings;
    if (crossings.Crossings.isEmpty()) {
        if (const TLineCrossings *recorded = CrossingsAt(LapDetails, lap, line))
            list = recorded;
    }
    m_freezeLap = lap;
    m_freezeLine = line;
    m_orderFreezeLap = m_orderFreezeLine = -1;
    m_frozenOrder = OrderFromCrossings(*list, CrossingOrder::Freeze, carFilter(false), {});
    m_paint.titleColor = clSilver;
    UpdateTitles();
    setCaptionWhenFloating(FreezeCaption(m_frozenOrder, list->TimeLine, time, ticksPerMs()));
    startTimerIfIdle();
}

void TfrmRunningOrder::freezeAgain()
{
    if (m_freezeLap < 0 || m_freezeLine < 0)
        return;
    if (const TLineCrossings *list = CrossingsAt(LapDetails, m_freezeLap, m_freezeLine))
        FreezeAtCrossing(*list, sessionClockTicks(), m_freezeLap, m_freezeLine);
    else
        m_freezeLap = m_freezeLine = -1;
}

void TfrmRunningOrder::PrepareFreeze()
{
    m_freezeLap = m_freezeLine = m_orderFreezeLap = m_orderFreezeLine = -1;
    m_frozenOrder.clear();
    UpdateTitles();
    startTimerIfIdle();
}

void TfrmRunningOrder::ClearFreeze()
{
    UpdateTitles();
    m_freezeLap = m_freezeLine = m_orderFreezeLap = m_orderFreezeLine = -1;
    setRefreshInterval(0);
    setWindowTitle(QStringLiteral("Running Order"));
    m_paint.titleColor = TitleColor;
    FillGrid();
}

void TfrmRunningOrder::Undo()
{
    m_hiddenCars.clear();
    m_frozenOrder.clear();
}

bool TfrmRunningOrder::cautionOrderDue(const char *item)
{
    if (!checked(item))
        return false;
    startTimerIfIdle();
    if (DisplaySessionInfo.ElapsedSeconds <= 0) {
        m_orderFreezeLap = -1;
        return false;
    }
    return true;
}

void TfrmRunningOrder::ApplyStartGrid()
{
    if (!cautionOrderDue("mnuStartGrid"))
        return;
    if (m_orderFreezeLap < 0 || m_orderFreezeLine < 0) {
        // The lap chain starts at the control line when the track names no start line of its own.
        m_orderFreezeLine = FindTimeLine(Track.StartLine.isEmpty() ? Track.ControlLine : Track.StartLine);
        m_orderFreezeLap = FindStartGridLap(LapDetails, m_orderFreezeLine);
    }
    if (const TLineCrossings *list = CrossingsAt(LapDetails, m_orderFreezeLap, m_orderFreezeLine)) {
        setCaptionWhenFloating(StartGridCaption(*list, ticksPerMs()));
        m_order = OrderFromCrossings(*list, CrossingOrder::StartGrid, carFilter(true), m_frozenOrder);
    }
    UpdateTitles();
}

void TfrmRunningOrder::ApplyRestart()
{
    if (!cautionOrderDue("mnuRestart"))
        return;
    m_orderFreezeLine = Track.ControlLineIndex;
    if (m_orderFreezeLap < 0)
        m_orderFreezeLap = FindRestartLap(LapDetails, m_orderFreezeLine);
    const TLineCrossings *list = CrossingsAt(LapDetails, m_orderFreezeLap, m_orderFreezeLine);
    if (!list) {
        setCaptionWhenFloating(QStringLiteral("Restart not found"));
        return;
    }
    m_order = OrderFromCrossings(*list, CrossingOrder::Restart, carFilter(true), m_frozenOrder);
    setCaptionWhenFloating(RestartCaption(m_order, *list, ticksPerMs()));
}

void TfrmRunningOrder::AddToBlendList(const TCompetitorInfo &car)
{
    m_blendList.addAtPitIn(car, !m_order.isEmpty(),
                           [] { return LeaderOnTrack(TrackOrder, *DisplayCompetitors); });
}

void TfrmRunningOrder::BlendCarAtLine(const TCompetitorInfo &car)
{
    if (!m_blendList.isStarted())
        return;
    if (!m_blendList.blendAtLine(car, PriorCarOnTrack(car, TrackAndPitOrder, *DisplayCompetitors))) {
        setWindowTitle(QStringLiteral("Could not find prior Car"));
        return;
    }
    FillGrid();
    if (checked("mnuBlendLine"))
        setWindowTitle(QStringLiteral("BlendedFreeze at: ") +
                       SecondsToTimeText(double(car.LastLineTime) / 1000.0 / ticksPerMs(), true, 4));
}

void TfrmRunningOrder::SetLeader()
{
    QString preselected;
    const QString title = grid().title(m_mouseCol);
    if (m_mouseCol > 0 && m_mouseRow > 0 && title.startsWith(u"Nr") && title != u"Nr-") {
        const TRunningOrderArray &list = checked("mnuBlendLine") ? m_blendList.rows : m_frozenOrder;
        if (m_mouseRow < list.size())
            preselected = list[m_mouseRow].Number;
    }
    const auto answer = Dialogs::current().input(QStringLiteral("Select Leader"),
                                                 QStringLiteral("Enter Car Number of Leader"), preselected);
    if (const QString leader = answer.value_or(preselected).trimmed(); !leader.isEmpty())
        RotateTo(m_blendList.rows, leader);
    FillGrid();
}

void TfrmRunningOrder::SetHighlightGap()
{
    const int decimals = DisplaySessionInfo.Decimals;
    const QString current = GapThresholdText(m_gridOptions.gapThreshold, ticksPerMs(), decimals);
    const auto answer = Dialogs::current().input(QStringLiteral("Gap Threshold"),
                                                 QStringLiteral("Gap to highlight, 0 to disable."), current);
    bool changed = false;
    if (answer) {
        // A text that is no number, or a gap beyond 32 bits of ticks, is refused and the threshold kept.
        if (const auto ticks = GapThresholdFromText(*answer, ticksPerMs())) {
            m_gridOptions.gapThreshold = *ticks;
            changed = true;
        } else {
            Dialogs::current().message(QStringLiteral("Gap Threshold"),
                                       u'"' + *answer + QStringLiteral("\" is not a gap in seconds."),
                                       Dialogs::Icon::Error, Dialogs::Button::Ok);
        }
    }
    showHighlightGap();
    if (changed)
        m_main.neighbours().configurationEditor->tabF9Show();
}

void TfrmRunningOrder::showHighlightGap()
{
    QAction *gap = item(QStringLiteral("mnuHighlightGap"));
    gap->setText(QStringLiteral("Highlight Gap (") +
                 GapThresholdText(m_gridOptions.gapThreshold, ticksPerMs(), DisplaySessionInfo.Decimals) +
                 u')');
    gap->setChecked(m_gridOptions.gapThreshold > 0 || m_gridOptions.cautionGapThreshold > 0);
}

void TfrmRunningOrder::askRefreshRate()
{
    const auto answer = Dialogs::current().input(QStringLiteral("Update Interval"),
                                                 QStringLiteral("Update Interval (ms), 0=event driven"),
                                                 QString::number(m_updateTimer.interval()));
    if (const auto interval = answer ? ReadInt32(*answer) : std::nullopt; interval && *interval >= 0)
        setRefreshInterval(*interval);
}

void TfrmRunningOrder::askGapPrecision()
{
    const auto answer = Dialogs::current().input(QStringLiteral("Gap Precision"),
                                                 QStringLiteral("Enter number of digits to display"),
                                                 QString::number(m_gridOptions.displayPrecision));
    // A negative count of digits has no text form: it is ignored like any other answer that is no count.
    if (const auto digits = answer ? ReadInt32(*answer) : std::nullopt; digits && *digits >= 0)
        m_gridOptions.displayPrecision = *digits;
}

void TfrmRunningOrder::hideColumn()
{
    if (m_mouseCol >= 0 && m_mouseCol < grid().columnCount())
        grid().setColumnWidth(m_mouseCol, 0);
}

void TfrmRunningOrder::choosePassAroundColor()
{
    // The colour is the one the maps draw pass-around cars with.
    if (const auto colour = Dialogs::current().chooseColor(windowTitle(), PassAroundColor))
        PassAroundColor = *colour;
}

void TfrmRunningOrder::saveLayout()
{
    const auto file = Dialogs::current().saveFile({QStringLiteral("Save Layout"),
                                                   QStringLiteral("Configuration Files|*.ini|All Files|*.*"),
                                                   {},
                                                   {},
                                                   QStringLiteral(".ini")});
    if (!file)
        return;
    IniFile layout(*file, IniFile::Mode::InMemory);
    SaveGridColumns(gridView(), layout);
    if (!layout.flush())
        LogFile().writeError(key() + QStringLiteral(".SaveLayout"), layout.errorString());
}

void TfrmRunningOrder::loadOwnSettings(const IniFile &settings, const QString &section)
{
    ReportFrame::loadOwnSettings(settings, section);
    m_gridOptions.gapThreshold = settings.readInteger(section, QStringLiteral("GapThreshold"), 0);
    m_gridOptions.cautionGapThreshold =
        settings.readInteger(section, QStringLiteral("CautionGapThreshold"), 0);
    PassAroundColor = settings.readInteger(section, QStringLiteral("PassAroundColor"), clRed);
    m_gridOptions.displayPrecision =
        settings.readInteger(section, QStringLiteral("DisplayPrecision"), m_gridOptions.displayPrecision);
    LoadGridColumns(gridView(), settings);
    // The dock items follow the place the load gave the window.
    setChecked("mnuDocktoMain", dockSite() == DockSite::MainEdge);
    setChecked("mnuDocktoResults", dockSite() == DockSite::ResultsEdge);
    optionsFromChecks();
    showHighlightGap();
    UpdateTitles();
}

void TfrmRunningOrder::saveOwnSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::saveOwnSettings(settings, section);
    settings.writeInteger(section, QStringLiteral("GapThreshold"), m_gridOptions.gapThreshold);
    settings.writeInteger(section, QStringLiteral("CautionGapThreshold"), m_gridOptions.cautionGapThreshold);
    settings.writeInteger(section, QStringLiteral("PassAroundColor"), PassAroundColor);
    settings.writeInteger(section, QStringLiteral("DisplayPrecision"), m_gridOptions.displayPrecision);
    SaveGridColumns(gridView(), settings);
    QString error;
    if (m_titleRowTaken &&
        !WriteFieldsFile(RunningOrderTitleRowFile(DataFolder), gridView()->grid().titles(), &error))
        LogFile().writeError(QStringLiteral("RunningOrder.ini"), error);
}
