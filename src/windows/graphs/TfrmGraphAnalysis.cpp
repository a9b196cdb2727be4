/*
 * Hosts one graph window: it joins the chart view, the popup menus and the graph state, and leaves
 * the building of charts to RefreshChart. The constructor gives the state callbacks for
 * visibility, drawing, releasing points and the database, through which the chart code reaches the
 * window. Two paths change the picture: runRefresh rebuilds the chart from the session's data,
 * while interact lets a handler change the chart or the state and then only redraws. The caption
 * is kept in the state, so syncCaption has to follow whatever may change it.
 */
#include "windows/graphs/TfrmGraphAnalysis.h"

#include "common/DataFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/chart/ChartCommands.h"
#include "ui/widgets/MenuChecks.h"
#include "ui/widgets/PrintService.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/ChartEditorDialog.h"
#include "windows/graphs/ChartInteraction.h"
#include "windows/graphs/GapCommands.h"
#include "windows/graphs/GraphStyleCommands.h"
#include "windows/graphs/GraphTemplateFile.h"
#include "windows/graphs/RefreshChart.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMarginsF>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The chart's print margins in per cent of the page: left, top, right, bottom.
const QMarginsF ChartPrintMargins(24, 15, 24, 15);

AnalysisTraits graphTraits()
{
    AnalysisTraits traits;
    // The notices are sorted by displayChanged(): each one refreshes with its own sender.
    traits.refreshOn = {};
    traits.restoreVisible = AnalysisTraits::RestoreVisible::Always;
    traits.close = AnalysisTraits::Close::HideAndFocusMain;
    traits.focusMainOnHide = true;
    return traits;
}

} // namespace

TfrmGraphAnalysis::TfrmGraphAnalysis(TfrmMain &main, const QString &name)
    : AnalysisWindow(name, QStringLiteral("Graphing Analysis"), graphTraits())
    , dbcLapTimes(new QtChartView(this))
    , m_ppmEditCar(new QMenu(this))
{
    resize(547, 521);
    dbcLapTimes->setObjectName(QStringLiteral("dbcLapTimes"));
    // With this policy the view emits a signal for a right click instead of passing on the event.
    // Clicks on the chart therefore go to openPopupAt, those elsewhere in the window to
    // contextMenuEvent.
    dbcLapTimes->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(dbcLapTimes);
    connect(dbcLapTimes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { openPopupAt(position); });

    // While this returns false RefreshChart does nothing at all, not even for a refresh with a
    // sender.
    m_state.shown = [this] { return isShownToUser(); };
    m_state.draw = [this](const ChartDoc &chart) {
        dbcLapTimes->setDoc(chart);
        syncCaption();
    };
    // The counterpart of the draw callback: RefreshChart calls this before the builders change the
    // series, and the setDoc at its end gives the view a document again.
    m_state.releasePoints = [this] { dbcLapTimes->releasePoints(); };
    // The database is looked up at each call, as there may be none at the moment; the caller then
    // gets null. The lambda holds main by reference, so main must outlive its use.
    m_state.sessionDatabase = [&main]() -> DbConnection * {
        SessionDatabase *database = main.sessionDatabase();
        return database ? &database->connection() : nullptr;
    };
    m_state.tmrUpdate.setParent(this);
    // The timer has a sender of its own, so its refreshes are not held back by a checked Pause.
    m_state.tmrUpdate.OnTimer = [this] { runRefresh(RefreshSender::Timer); };
    // Every menu command may change the caption ("(PAUSED)", the chart's name).
    connect(m_state.menu.popup(), &QMenu::triggered, this, [this] { syncCaption(); });
    // One handler serves both items because applyWindowStyle reads the two checks itself and does
    // not need to know which one was clicked.
    for (const char *item : {"mnuStayOnTop", "mnuHideBorders"})
        m_state.setCommand(QLatin1String(item), [this](QAction *) { applyWindowStyle(); });
    m_state.setCommand(QStringLiteral("mnuChartEditor"), [this](QAction *) { showChartEditor(); });
    const std::pair<const char *, void (TfrmGraphAnalysis::*)()> exports[] = {
        {"mnuPrint", &TfrmGraphAnalysis::printWindow},
        {"mnuSaveChartSettings", &TfrmGraphAnalysis::SaveChartSettings},
        {"mnuLoadChartSettings", &TfrmGraphAnalysis::LoadChartSettings},
        {"mnuCopyDatatoClipboard", &TfrmGraphAnalysis::copyText},
        {"CopyImageToClipboard1", &TfrmGraphAnalysis::copyImage},
        {"mnuSaveCSV", &TfrmGraphAnalysis::saveCsv},
    };
    // The member pointer is copied into the lambda, since the table is local to the constructor
    // and the command runs long after it has returned.
    for (const auto &[item, command] : exports)
        m_state.setCommand(QLatin1String(item), [this, command = command](QAction *) { (this->*command)(); });
    // Runs before each opening of the popup, so its items can be brought in line with the current
    // state before the user sees them.
    connect(m_state.menu.popup(), &QMenu::aboutToShow, this,
            [this] { runGuarded(key(), [this] { PreparePopup(m_state); }); });
    connectChart();
    // The window's popup shortcuts ("Pause" on Esc) work while the window has the focus, and only there:
    // several graph windows docked into the main window would otherwise claim the same keys.
    for (QAction *action : m_state.menu.popup()->actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The popup belongs to no menu bar, so its shortcuts work only once the actions are added to a
    // widget. This covers the popup's top level; actions inside submenus are not in this list.
    addActions(m_state.menu.popup()->actions());

    m_ppmEditCar->setObjectName(QStringLiteral("ppmEditCar"));
    const struct
    {
        const char *name;
        const char *caption;
        CarStyleField field;
    } carItems[] = {
        {"mnuEditCarColor", "Color", CarStyleField::Color},
        {"mnuEditCarLineWidth", "Line Width", CarStyleField::LineWidth},
        {"mnuEditCarShape", "Shape", CarStyleField::Shape},
        {"mnuEditCarShapeSize", "Shape Size", CarStyleField::ShapeSize},
    };
    for (const auto &carItem : carItems) {
        QAction *action = m_ppmEditCar->addAction(QLatin1String(carItem.caption));
        action->setObjectName(QLatin1String(carItem.name));
        // The action and the field are captured by value, because the loop variable is gone by the
        // time the item is picked.
        connect(action, &QAction::triggered, this, [this, action, field = carItem.field] {
            runGuarded(key() + QStringLiteral(".ppmEditCar"), [&] { EditCarStyle(m_state, field, action); });
            syncCaption();
        });
    }
}

TfrmGraphAnalysis::~TfrmGraphAnalysis() = default;

// A refresh requested through the base window carries the Shown sender, so it is drawn even while
// Pause is checked.
void TfrmGraphAnalysis::refresh()
{
    runRefresh(RefreshSender::Shown);
}

// Remembered data is dropped before any refresh is started, so no refresh below draws from it. The
// branches are ordered by what gets past Pause: CheckMarks together with ChartWindows gives one
// ResultsGrid refresh, which is drawn, while LapEdits alone refreshes without a sender. If Pause
// holds that one back, the laps stay forgotten until a later refresh reads them.
// EventDrivenWindows counts only while mnuCompareCurrentLap is checked, and then only the primary
// window gets past Pause.
void TfrmGraphAnalysis::displayChanged(DisplayChanges changes)
{
    if (changes & DisplayChange::SessionCleared)
        sessionCleared();
    // Edited laps are read again from the model and the logs; the next refresh draws every lap once.
    if (changes & DisplayChange::LapEdits)
        m_state.forgetLaps();
    // One refresh per notice, with the sender that Pause does not hold back when there is one.
    if (changes & DisplayChange::CheckMarks)
        runRefresh(RefreshSender::ResultsGrid);
    else if ((changes & DisplayChange::EventDrivenWindows) &&
             m_state.checked(QStringLiteral("mnuCompareCurrentLap")))
        runRefresh(isPrimary() ? RefreshSender::MainWindow : RefreshSender::None);
    else if (changes & (DisplayChange::ChartWindows | DisplayChange::LapEdits))
        runRefresh(RefreshSender::None);
}

void TfrmGraphAnalysis::sessionCleared()
{
    m_state.weatherRows.clear();
    m_state.forgetLaps();
    // The primary window's car choice is left alone here and can carry over into the next session.
    if (!isPrimary())
        ClearAllCars(m_state);
    // No lap of the next session may come for a while: the chart lets go of the last one's now.
    requestRefresh();
}

// Must run after the menu checks are loaded, as both steps read them.
void TfrmGraphAnalysis::applyRestoredMenu()
{
    ToggleChartMenuItem(m_state, nullptr);
    // With the scale locked the axes keep the ranges they have at this point. Otherwise all three
    // go back to automatic, whatever range was set on them before.
    if (!m_state.checked(QStringLiteral("mnuLockScale"))) {
        for (AxisId axis : {AxisId::Bottom, AxisId::Left, AxisId::Right})
            m_state.chart.axis(axis).setAutomatic(true);
    }
    syncCaption();
}

// The order matters: the template and the numbers come first, then the menu checks, and last the
// steps that act on them. MaxLapsToGraph falls back to the value the state already holds, the
// other numbers to constants.
void TfrmGraphAnalysis::loadOwnSettings(const IniFile &settings, const QString &section)
{
    LoadGraphTemplate(DataFolder, m_state.chart);
    m_state.GraphLineWidth = settings.readInteger(section, QStringLiteral("GraphLineWidth"), 1);
    m_state.GraphPointSize = settings.readInteger(section, QStringLiteral("GraphPointSize"), 3);
    m_state.MaxLapsToGraph =
        settings.readInteger(section, QStringLiteral("MaxLapsToGraph"), m_state.MaxLapsToGraph);
    // The telemetry values and the base lap color are read from fixed sections, not from this
    // window's own. Graph windows using the same settings file therefore share them, and the last
    // one to save decides.
    m_state.DisplayDuration =
        settings.readFloat(QStringLiteral("Telemetry"), QStringLiteral("DisplayDuration"), 300000);
    m_state.TelemLaps = settings.readInteger(QStringLiteral("Telemetry"), QStringLiteral("TelemLaps"), 2);
    // Has to come before setVisible, since showing the window runs showEvent, whose refresh picks
    // the chart type from these checks.
    LoadMenuChecks(m_state.menu.popup(), settings, section);
    m_state.BaseLapColor = settings.readInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"), 8421504);
    // A docked window whose Visible is off stays in its site as a hidden tab.
    if (isDocked())
        setVisible(settings.readBool(section, QStringLiteral("Visible"), false));
    // The chart follows the checks just read (its type, axis and timer), not those it had before.
    applyRestoredMenu();
}

// Writes under the same sections and keys that loadOwnSettings reads, so a key renamed in one has
// to be renamed in the other. The template goes to the data folder and is saved without the
// window's name.
void TfrmGraphAnalysis::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeInteger(section, QStringLiteral("GraphLineWidth"), m_state.GraphLineWidth);
    settings.writeInteger(section, QStringLiteral("GraphPointSize"), m_state.GraphPointSize);
    settings.writeInteger(section, QStringLiteral("MaxLapsToGraph"), m_state.MaxLapsToGraph);
    settings.writeFloat(QStringLiteral("Telemetry"), QStringLiteral("DisplayDuration"),
                        m_state.DisplayDuration);
    settings.writeInteger(QStringLiteral("Telemetry"), QStringLiteral("TelemLaps"), m_state.TelemLaps);
    settings.writeInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"), m_state.BaseLapColor);
    SaveMenuChecks(m_state.menu.popup(), settings, section);
    SaveGraphTemplate(DataFolder, m_state.chart);
}

void TfrmGraphAnalysis::showEvent(QShowEvent *event)
{
    // Every show refreshes once, so the frame's catch-up refresh is not wanted as well.
    WindowFrame::showEvent(event);
    // The check follows the number, not the settings: with ExtrapolateLaps at 0 the item is
    // unchecked even if it was restored as checked.
    m_state.menu.setChecked(QStringLiteral("mnuExtrapolateLaps"), m_state.ExtrapolateLaps > 0);
    // Done before the refresh, which builds its series from the car list.
    runGuarded(key(), [this] { SynchronizeCarList(m_state, nullptr); });
    refreshNow();
}

// Outside the chart the chart popup opens whatever carPopupNext says. Accepting the event keeps it
// from travelling on to a parent, such as the main window around a docked graph.
void TfrmGraphAnalysis::contextMenuEvent(QContextMenuEvent *event)
{
    m_state.menu.popup()->popup(event->globalPos());
    event->accept();
}

// Only observes the press and returns the base class's answer, so the view still handles the
// click. What the view then reports may set carPopupNext again, which is why it has to be cleared
// this early.
bool TfrmGraphAnalysis::eventFilter(QObject *watched, QEvent *event)
{
    // Any left click on the chart brings the chart popup back, before the view reports what it hit.
    if (watched == dbcLapTimes->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        m_state.carPopupNext = false;
    return AnalysisWindow::eventFilter(watched, event);
}

// The flag is read but not reset, so further right clicks keep opening the car popup until
// something clears it, as the next left press on the chart does.
void TfrmGraphAnalysis::openPopupAt(const QPoint &position)
{
    QMenu *popup = m_state.carPopupNext ? m_ppmEditCar : m_state.menu.popup();
    popup->popup(dbcLapTimes->mapToGlobal(position));
}

void TfrmGraphAnalysis::connectChart()
{
    // Installed on the viewport because that is the widget that receives the mouse events of a
    // scrolling view.
    dbcLapTimes->viewport()->installEventFilter(this);
    connect(dbcLapTimes, &QtChartView::seriesClicked, this,
            [this](int series, int point, Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
                interact([&] { ClickSeries(m_state, series, point, modifiers & Qt::ShiftModifier); });
            });
    connect(dbcLapTimes, &QtChartView::legendClicked, this,
            [this](int series, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                // The answer is carried out of the handler so that the editor opens after the
                // click has been redrawn. Opened inside, the dialog would hold up that redraw
                // until it was closed.
                bool editor = false;
                interact([&] { editor = ClickLegend(m_state, series, button, modifiers); });
                if (editor)
                    showChartEditor();
            });
    connect(dbcLapTimes, &QtChartView::axisClicked, this,
            [this](AxisId axis, Qt::MouseButton button, Qt::KeyboardModifiers) {
                if (button != Qt::LeftButton)
                    return;
                if (axis == AxisId::Left) {
                    // Set Min/Max refreshes the chart itself.
                    runGuarded(key(), [this] { SetMinMax(m_state, nullptr); });
                    syncCaption();
                } else if (axis == AxisId::Bottom) {
                    interact([this] { BottomAxisPrompts(m_state); });
                }
            });
    connect(dbcLapTimes, &QtChartView::titleClicked, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) {
        runGuarded(key(), [this] { ClickGapTitle(m_state); });
        syncCaption();
    });
    connect(dbcLapTimes, &QtChartView::chartDoubleClicked, this, &TfrmGraphAnalysis::showChartEditor);
    connect(dbcLapTimes, &QtChartView::zoomed, this, [this](AxisId axis, double minimum, double maximum) {
        interact([&] { ApplyZoom(m_state, axis, minimum, maximum); });
    });
    connect(dbcLapTimes, &QtChartView::zoomReset, this, [this] {
        // Does not ask mnuLockScale: all three axes become automatic even while the scale is
        // locked.
        interact([this] {
            for (AxisId axis : {AxisId::Left, AxisId::Right, AxisId::Bottom})
                m_state.chart.axis(axis).setAutomatic(true);
        });
    });
    dbcLapTimes->setWheelHandler([this](QWheelEvent *event) { return wheelZoom(event); });
}

// Zooms the left axis around the pointer while Shift is held. False means the wheel turn was not
// used here.
bool TfrmGraphAnalysis::wheelZoom(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ShiftModifier))
        return false;
    // Some platforms turn a wheel turned with Shift into a sideways one.
    const QPoint turn = event->angleDelta();
    // The vertical part wins when it is not zero: a turn of (0, 120) and one of (120, 0) both give
    // 120.
    const int delta = turn.y() != 0 ? turn.y() : turn.x();
    interact([&] {
        // With a start of 400 and a length of -300 the axis covers the pixels 100 to 400, so the
        // zoom gets 100 as its top and 300 as its height.
        const AxisScale left = dbcLapTimes->axisPixels(AxisId::Left);
        // A vertical axis starts at its minimum's pixel and runs upward (negative length).
        const AxisRange zoomed =
            ShiftWheelZoom(left.range, left.start + left.length, -left.length, event->position().y(), delta);
        m_state.chart.leftAxis.setMinMax(zoomed.minimum, zoomed.maximum);
    });
    return true;
}

// The chart is replaced only when the dialog is accepted. exec runs its own event loop, so timer
// refreshes can still come while it is open; accepting then puts the editor's chart in place of
// the whole document.
void TfrmGraphAnalysis::showChartEditor()
{
    ChartEditorDialog editor(m_state.chart, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    interact([&] { m_state.chart = editor.chart(); });
}

void TfrmGraphAnalysis::printWindow()
{
    // The request is passed as a function, so the title and the key are read when the print
    // service asks for them.
    const auto request = [this] {
        return PrintRequest{windowTitle(), LogPath, {}, key() + QStringLiteral(".Print")};
    };
    PrintService::current().print(request,
                                  [this](PrintJob &job) { dbcLapTimes->printPage(job, ChartPrintMargins); });
}

void TfrmGraphAnalysis::saveCsv()
{
    SaveChartCsvCommand(m_state.chart, LiveSessionInfo.Decimals, LogPath);
}

void TfrmGraphAnalysis::copyText()
{
    // Takes the same number of decimals as saveCsv, so copied and saved values are given the same
    // precision.
    dbcLapTimes->copyData(LiveSessionInfo.Decimals);
}

void TfrmGraphAnalysis::copyImage()
{
    dbcLapTimes->copyImage();
}

void TfrmGraphAnalysis::SaveChartSettings()
{
    SaveChartSettingsCommand(m_state.chart, DataFolder);
}

void TfrmGraphAnalysis::LoadChartSettings()
{
    // A false result means that nothing was loaded, and the picture is left as it is.
    if (LoadChartSettingsCommand(m_state.chart, DataFolder))
        m_state.redraw();
}

// Handler and redraw are guarded separately, so a handler that fails halfway still has its changes
// drawn. A handler that refreshes the chart itself, like SetMinMax, should be run through
// runGuarded alone, or the chart is drawn twice.
void TfrmGraphAnalysis::interact(const std::function<void()> &handler)
{
    runGuarded(key(), handler);
    runGuarded(key(), [this] { m_state.redraw(); });
}

// The caption setting applies to docked windows too, while the two window flags make sense only
// for a window of its own.
void TfrmGraphAnalysis::applyWindowStyle()
{
    const bool onTop = m_state.checked(QStringLiteral("mnuStayOnTop"));
    const bool noBorders = m_state.checked(QStringLiteral("mnuHideBorders"));
    setCaptionShown(!noBorders);
    if (isDocked())
        return;
    // Read before the flags are set, because setWindowFlag hides the window. Without the show()
    // below, a click on the menu item would make it vanish; a window that was hidden stays hidden.
    // Showing it also runs showEvent, which refreshes the chart once more.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setWindowFlag(Qt::FramelessWindowHint, noBorders);
    if (shown)
        show();
}

void TfrmGraphAnalysis::syncCaption()
{
    setWindowTitle(m_state.caption);
}

// RefreshChart catches the failures of its builders itself and notes them in the caption; the
// guard is for the rest, such as choosing the cars or drawing. The caption is copied here as well
// because a paused refresh changes it without ever reaching the draw callback.
void TfrmGraphAnalysis::runRefresh(RefreshSender sender)
{
    runGuarded(key(), [&] { RefreshChart(m_state, sender); });
    syncCaption();
}
