/*
 * Ties the pit lane model to a grid window: the timer, menu items, double clicks and session
 * changes alter the model, and the grid, title and timer interval then follow it. Columns have to
 * be set up before a fill, because the fill finds them by title, and showCaption comes last,
 * because the model and the fill can both change the caption. The check items hold the options,
 * and optionsFromChecks copies them into the model, so it must run after any change to them. The
 * minimum pit time and the pit box time are kept outside the model.
 */
#include "windows/reports/pitlane/TfrmPitLaneMonitor.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/pitlane/PitLaneCellStyle.h"
#include "windows/reports/pitlane/PitLaneColumns.h"
#include "windows/reports/pitlane/PitLaneFill.h"
#include "windows/reports/pitlane/PitLanePrompts.h"

#include <QAction>
#include <QMenu>

namespace {

AnalysisTraits pitLaneTraits()
{
    AnalysisTraits traits;
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions pitLaneReport()
{
    ReportOptions options;
    options.copyTextCaption = QStringLiteral("Copy To Clipboard");
    options.closeShortcut = QKeySequence(Qt::Key_F9);
    options.fontCaption = QStringLiteral("Font");
    return options;
}

// One option item of the popup. The name has to agree with MenuOrder and with optionsFromChecks,
// which look items up by it.
struct CheckItem
{
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    // The state the item starts in.
    bool checked;
    bool toggle; // runs the option toggle after its change
};

// The popup's order; separators are the "N" names.
const char *const MenuOrder[] = {"mnuUndo",
                                 "mnuPause",
                                 "mnuShowDetails",
                                 "mnuShowDriver",
                                 "mnuShadedRows",
                                 "mnuHideInactive",
                                 "mnuSortbyPitInTime",
                                 "N1",
                                 "mnuExcludeOtherClasses",
                                 "mnuShowAllCars",
                                 "mnuShowLastStop",
                                 "N2",
                                 "mnuFont",
                                 "mnuTimedRefreshes",
                                 "mnuSaveCSV",
                                 "mnuCopyToClipboard",
                                 "mnuCopyImageToClipboard",
                                 "mnuPrint",
                                 "mnuClose",
                                 "mnuRefresh",
                                 "mnuResetColumns",
                                 "N3",
                                 "mnuSetMinimumPitStopTime",
                                 "mnuSetPitBoxtoPitOutTime"};

} // namespace

TfrmPitLaneMonitor::TfrmPitLaneMonitor(TfrmMain &main)
    : ReportFrame(QStringLiteral("frmPitLaneMonitor"), QStringLiteral("Pit Lane Monitor"), pitLaneTraits(),
                  pitLaneReport())
    , m_main(main)
{
    setObjectName(key());
    GridModel &shown = grid();
    shown.setFixedRows(1);
    shown.setFixedColumns(1);
    gridView()->setObjectName(QStringLiteral("sgdResults"));
    // The paint values are fetched for each cell, so a changed option or title colour needs no new
    // styler, only a repaint.
    gridView()->setStyler([this](const GridModel &grid, int column, int row) {
        PitLanePaint paint = CurrentPitLanePaint(m_model, checked("mnuShadedRows"));
        paint.titleColor = m_titleColor;
        return PitLaneCellStyle(grid, column, row, paint);
    });
    // View rows begin below the title row: view row 0 is grid row 1, which is also slot 1 of the
    // lists.
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { hideCarAt(index.column(), index.row() + 1); });
    // Saved at once, because SetupColumns reads the column file again and would otherwise undo the
    // move.
    connect(gridView(), &StringGridView::columnMoved, this,
            [this] { PitLaneColumns::writeFile(grid(), PitLaneColumns::filePath()); });
    m_timer.setInterval(PitLaneMonitorModel::DefaultInterval);
    // The timer keeps running while the window is hidden, but its ticks then do nothing.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            runGuarded(key() + QStringLiteral(".tmrUpdateTimer"), [this] { refresh(); });
    });
    applyReportFont(QFont(QStringLiteral("Tahoma"), 8));
    // The items must exist before optionsFromChecks reads them, and the options must be set before
    // SetupColumns uses them.
    createMenu();
    optionsFromChecks();
    setFloatingRect(QRect(100, 100, 349, 349));
    SetupColumns();
    m_timer.start();
}

TfrmPitLaneMonitor::~TfrmPitLaneMonitor() = default;

void TfrmPitLaneMonitor::createMenu()
{
    addCommand(QStringLiteral("mnuUndo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
               [this] { mnuUndoClick(); });
    addCommand(QStringLiteral("mnuTimedRefreshes"), QStringLiteral("Refresh Rate"), {},
               [this] { mnuTimedRefreshesClick(); });
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {}, [this] {
        SetupColumns(true);
        FillGrid();
    });
    addCommand(QStringLiteral("mnuSetMinimumPitStopTime"), QStringLiteral("Minimum Required Pit Stop Time"),
               {}, [this] { mnuSetMinimumPitStopTimeClick(); });
    addCommand(QStringLiteral("mnuSetPitBoxtoPitOutTime"), QStringLiteral("PitBox to Pit Out Time"), {},
               [this] { SetPitBoxtoPitOutTime(); })
        ->setStatusTip(QStringLiteral("Launch time"));
    // These two items come from the report frame under other names; they are renamed to fit
    // MenuOrder, so this must stay before arrangePopup.
    item(QStringLiteral("mnuSetFont"))->setObjectName(QStringLiteral("mnuFont"));
    item(QStringLiteral("mnuCopytoClipboard"))->setObjectName(QStringLiteral("mnuCopyToClipboard"));

    const CheckItem checks[] = {
        {"mnuPause", "Pause", QKeySequence(Qt::Key_P), false, false},
        {"mnuShowDetails", "Show Details", QKeySequence(Qt::Key_D), false, true},
        {"mnuShowDriver", "Driver Name", QKeySequence(Qt::Key_N), false, true},
        {"mnuShadedRows", "Shaded  Rows", {}, true, true},
        {"mnuHideInactive", "Hide Inactive", {}, false, true},
        {"mnuSortbyPitInTime", "Sort by Pit In Time", {}, false, false},
        {"mnuExcludeOtherClasses", "Exclude Other Classes", QKeySequence(Qt::Key_X), false, true},
        {"mnuShowAllCars", "Show All Cars", {}, true, true},
        {"mnuShowLastStop", "Show Last Stops", {}, true, true},
    };
    for (const CheckItem &check : checks) {
        // The toggle flag is captured by value, since the table it comes from is gone once
        // createMenu returns.
        addCheckItem(QString::fromLatin1(check.name), QString::fromLatin1(check.caption), check.checked,
                     [this, toggle = check.toggle](bool) {
                         optionsFromChecks();
                         // Pause and Sort by Pit In Time do not rebuild at once; their change
                         // shows with the next refresh.
                         if (toggle)
                             toggleMenuItem();
                     })
            ->setShortcut(check.shortcut);
    }
    // Not shown in the popup, yet the item must exist because optionsFromChecks still reads it.
    item(QStringLiteral("mnuExcludeOtherClasses"))->setVisible(false);

    // Last, when every item exists under its final name.
    arrangePopup(MenuOrder);
}

void TfrmPitLaneMonitor::optionsFromChecks()
{
    PitLaneOptions &options = m_model.options;
    options.pause = checked("mnuPause");
    options.showDetails = checked("mnuShowDetails");
    options.showDriver = checked("mnuShowDriver");
    options.shadedRows = checked("mnuShadedRows");
    options.hideInactive = checked("mnuHideInactive");
    options.sortByPitInTime = checked("mnuSortbyPitInTime");
    options.excludeOtherClasses = checked("mnuExcludeOtherClasses");
    options.showAllCars = checked("mnuShowAllCars");
    options.showLastStop = checked("mnuShowLastStop");
}

// The order matters: optionsCaption drops a pause prefix and UpdateCars restores it, and the
// columns must fit the new options before the fill. The grid is filled whatever UpdateCars
// returns.
void TfrmPitLaneMonitor::toggleMenuItem()
{
    m_model.optionsCaption();
    SetupColumns();
    m_model.UpdateCars();
    FillGrid();
    showCaption();
    m_main.neighbours().configurationEditor->tabF9Show();
}

void TfrmPitLaneMonitor::SetupColumns(bool reset)
{
    PitLaneColumns::WidthOptions widths;
    // True as soon as the list has its empty slot 0, so also after a freeze that found no cars;
    // hasFrozenEntries would be false there.
    widths.frozenBuilt = !m_model.FrozenCars.isEmpty();
    widths.showDetails = m_model.options.showDetails;
    widths.showDriver = m_model.options.showDriver;
    widths.minimumRequiredPitTime = MinimumRequiredPitTime;
    const QString message = PitLaneColumns::setup(grid(), PitLaneColumns::filePath(), reset,
                                                  FontTextMetrics(gridView()->font()), widths);
    // A problem with the columns is only logged; the caller goes on with the grid as it is.
    if (!message.isEmpty())
        LogFile().writeError(key() + QStringLiteral(".SetupColumns"), message);
}

// The context is read for each fill, so a new minimum pit time counts from the next one.
void TfrmPitLaneMonitor::FillGrid()
{
    FillPitLaneGrid(grid(), m_model, CurrentPitLaneFillContext());
}

void TfrmPitLaneMonitor::showCaption()
{
    setWindowTitle(m_model.Caption);
    // Set only on a change, because setting the interval of a running QTimer restarts its
    // countdown, and this runs at every refresh.
    if (m_timer.interval() != m_model.IntervalMs) {
        m_timer.setInterval(m_model.IntervalMs);
        // Needed after a freeze has raised the interval from 0: the timer is stopped then, and
        // setInterval alone does not start it.
        if (m_model.IntervalMs > 0)
            m_timer.start();
    }
}

void TfrmPitLaneMonitor::refresh()
{
    // Set before the model refresh, where it decides whether a freeze may rewrite the caption.
    m_model.floating = !isDocked();
    const bool rebuilt = m_model.refresh();
    // Every frozen-list build takes the column file again, so an edited file shows at once.
    if (m_model.FreezeLap >= 0 && m_model.FreezeLine >= 0)
        SetupColumns();
    if (rebuilt || m_model.options.pause)
        FillGrid();
    showCaption();
}

void TfrmPitLaneMonitor::sessionCleared()
{
    // Emptied first, since SetupColumns looks at whether a frozen list exists.
    m_model.clear();
    SetupColumns();
    FillGrid();
    showCaption();
}

// Sets the columns up even without a freeze reference, which refresh alone does not do.
void TfrmPitLaneMonitor::refreshFromItem()
{
    SetupColumns();
    refresh();
    FillGrid();
}

void TfrmPitLaneMonitor::hideCarAt(int column, int row)
{
    // Column 0 and the title row hold no car to hide.
    if (column <= 0 || row <= 0)
        return;
    // The title tells which list was hit, so this still works after columns were moved. Under any
    // other title a double click does nothing.
    const QString title = grid().title(column);
    const TPitLaneArray *list = title == u"Nr-"  ? &m_model.FrozenCars
                                : title == u"Nr" ? &m_model.PitLaneCars
                                                 : nullptr;
    // The two lists share the grid's rows but differ in length: with 10 slots in one and 3 in the
    // other, row 5 is a car in the first only.
    if (!list || row >= list->size())
        return;
    // A copy, so a list rebuilt while the question is open cannot change which car gets hidden.
    const QString car = (*list)[row].Number;
    if (Dialogs::current().message(QStringLiteral("Pit Lane Monitor"),
                                   QStringLiteral("Hide Car ") + car + u'?', Dialogs::Icon::Question,
                                   Dialogs::Button::Yes | Dialogs::Button::Abort) != Dialogs::Button::Yes)
        return;
    m_model.hideCar(car);
    // A frozen entry is gone with this fill; a live one stays until the next UpdateCars.
    FillGrid();
}

// The grid is not filled here; the cars return with the next rebuild of the lists.
void TfrmPitLaneMonitor::mnuUndoClick()
{
    m_model.undo();
}

void TfrmPitLaneMonitor::mnuSetMinimumPitStopTimeClick()
{
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    const QString start = PitLanePrompts::timeStartText(MinimumRequiredPitTime, ticksPerMs);
    // Cancelling gives the start text, which is then parsed like a typed answer.
    const QString answer = Dialogs::current()
                               .input(QStringLiteral("Minimum REQUIRED Pit Stop Time"),
                                      QStringLiteral("Enter Minimum Required Pit Stop Time"), start)
                               .value_or(start);
    // An answer out of range leaves the old time. The columns take a new one into account at the
    // next SetupColumns.
    if (const auto ticks = PitLanePrompts::timeAnswer(answer, ticksPerMs))
        MinimumRequiredPitTime = *ticks;
}

// Works like the minimum pit time prompt, but this value is also kept in the window's own
// settings.
void TfrmPitLaneMonitor::SetPitBoxtoPitOutTime()
{
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    const QString start = PitLanePrompts::timeStartText(PitBoxToPitOutTime, ticksPerMs);
    const QString caption = QStringLiteral("Pit Box To Pit Out Time");
    const QString answer = Dialogs::current().input(caption, caption, start).value_or(start);
    if (const auto ticks = PitLanePrompts::timeAnswer(answer, ticksPerMs))
        PitBoxToPitOutTime = *ticks;
}

void TfrmPitLaneMonitor::mnuTimedRefreshesClick()
{
    const auto answer = Dialogs::current().input(QStringLiteral("Update Interval"),
                                                 QStringLiteral("Update Interval (ms), 0=event driven"),
                                                 QString::number(m_timer.interval()));
    // Cancelling, "abc" and "-5" all end as no interval, and nothing changes.
    const auto interval = answer ? PitLanePrompts::refreshRateAnswer(*answer) : std::nullopt;
    if (!interval)
        return;
    // Model and timer get the same value, so showCaption finds no difference to apply.
    m_model.IntervalMs = *interval;
    m_timer.setInterval(*interval);
    // A QTimer with interval 0 would fire whenever the event loop is idle, so 0 has to stop it.
    if (*interval == 0)
        m_timer.stop();
    else
        m_timer.start();
}

void TfrmPitLaneMonitor::applyReportFont(const QFont &font)
{
    ReportFrame::applyReportFont(font);
    // The widths are measured with the grid's font and must be worked out again when it changes.
    if (grid().columnCount() > 0)
        SetupColumns();
}

void TfrmPitLaneMonitor::loadOwnSettings(const IniFile &settings, const QString &section)
{
    ReportFrame::loadOwnSettings(settings, section);
    // Stored in ticks, like the gap threshold, and not in ms.
    PitBoxToPitOutTime = settings.readInteger(section, QStringLiteral("PitBoxToPitOutTime"), 0);
    m_model.GapThreshold = settings.readInteger(section, QStringLiteral("GapThreshold"), 0);
    PassAroundColor = settings.readInteger(section, QStringLiteral("PassAroundColor"), clRed);
    // After the base class has loaded its part, so that check items changed by it reach the model.
    optionsFromChecks();
}

void TfrmPitLaneMonitor::saveOwnSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::saveOwnSettings(settings, section);
    // The keys must stay the same as those loadOwnSettings reads.
    settings.writeInteger(section, QStringLiteral("GapThreshold"), m_model.GapThreshold);
    settings.writeInteger(section, QStringLiteral("PassAroundColor"), PassAroundColor);
    settings.writeInteger(section, QStringLiteral("PitBoxToPitOutTime"), PitBoxToPitOutTime);
}

void TfrmPitLaneMonitor::windowHidden()
{
    ReportFrame::windowHidden();
    saveToMainSettings();
}

void TfrmPitLaneMonitor::showEvent(QShowEvent *event)
{
    ReportFrame::showEvent(event);
    // A flag left set by a fill that did not finish would make later fills take themselves for a
    // second one; showing the window resets it.
    m_model.fillBusy = false;
    const bool freezing = m_model.FreezeLap > -1 && m_model.FreezeLine > -1;
    // Silver while a freeze reference is held, as in a new monitor; yellow when the reference is
    // gone but the frozen list remains; else the usual colour. Chosen only here, so it holds until
    // the window is shown again.
    m_titleColor = freezing ? clSilver : !m_model.FrozenCars.isEmpty() ? clYellow : TitleColor;
    runGuarded(key() + QStringLiteral(".FormShow"), [this] {
        m_model.floating = !isDocked();
        // The shared times the columns depend on may have been loaded since the window was made.
        SetupColumns();
        // Only the live list is rebuilt on showing; the frozen one waits for the next refresh.
        // While paused the grid keeps its content.
        if (m_model.UpdateCars())
            FillGrid();
        showCaption();
    });
}
