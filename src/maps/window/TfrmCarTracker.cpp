/*
 * Sets up a map window and ties its menu, picture and display timer together. The constructor
 * builds the boxes and menu and binds the window to its own picture; FormCreate then needs the
 * final name before it reads the settings. From there the timer drives the refreshes, while
 * resizes and right clicks arrive as signals of whichever picture setTargetImage chose last. The
 * rest are short menu commands that change settings or the shared track, and the call that makes
 * linked custom windows follow a moved map.
 */
#include "maps/window/TfrmCarTracker.h"

#include "mainwindow/TfrmMain.h"
#include "maps/MapRedraw.h"
#include "maps/MapTestReports.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMenuState.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/ControlLines.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/TextMetrics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <algorithm>

namespace {

AnalysisTraits mapTraits()
{
    AnalysisTraits traits;
    // The display timer redraws the map; the display pass's notices do not.
    traits.refreshOn = {};
    return traits;
}

} // namespace

const QString TfrmCarTracker::PrimaryKey = QStringLiteral("frmCarTracker");
const QString TfrmCarTracker::ProvisionalKey = QStringLiteral("frmCarTracker_");

TfrmCarTracker::Role TfrmCarTracker::RoleOfKey(const QString &key)
{
    if (key == PrimaryKey)
        return Role::Primary;
    if (key == u"BestLap" || key == u"BestSplits" || key == u"BestRollingLap")
        return Role::Analysis;
    // Any other key counts as an extra map, the provisional one included, until the window gets
    // its final name.
    return Role::Extra;
}

TfrmCarTracker::TfrmCarTracker(TfrmMain &main, const QString &key)
    : AnalysisWindow(key, QStringLiteral("Track Map"), mapTraits())
    , m_main(main)
    , m_imgWTrack(new MapCanvas(this))
    , m_imgTrack(m_imgWTrack)
    , m_customLabelMenu(new QMenu(this))
{
    hide();
    buildBoxes();
    resize(933, 413);
    m_definition.primary = isPrimary();
    MapFont = font();
    CustomLabelFont = font();
    TemperatureFont = font();
    QPalette colors = m_imgWTrack->palette();
    colors.setColor(QPalette::Window, ToQColor(Settings.BGColor));
    m_imgWTrack->setPalette(colors);
    buildMenu();
    bindItems();
    bindMenuCommands();
    buildCustomLabelMenu();
    setTargetImage(m_imgWTrack);
    // An extra map takes its number and caption from the name its list gives it ("Map_" + n).
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        m_definition.primary = isPrimary();
        if (!name.startsWith(QLatin1String("Map_")))
            return;
        // "Map_3" gives tag 3 and the caption "Track Map 3"; a rest that is not a number leaves
        // both as they were.
        bool number = false;
        const int n = name.mid(4).toInt(&number);
        if (!number)
            return;
        m_tag = n;
        setWindowTitle(QStringLiteral("Track Map %1").arg(n));
    });
    // The window's timers are its children, so the program's shutdown finds and stops them.
    DisplayTimer.setParent(this);
    DisplayTimer.OnTimer = [this] {
        // Analysis maps are not redrawn by the timer, and a tick during a running refresh is
        // dropped. A hidden window still refreshes while it draws into another picture than its
        // own, as when docked in the main window.
        if (role() != Role::Analysis && !Refreshing && (isVisible() || m_imgTrack != m_imgWTrack))
            refreshTick();
    };
}

TfrmCarTracker::~TfrmCarTracker()
{
    // The timer's handler uses this window, so it is stopped before the members it reads are
    // destroyed.
    DisplayTimer.setEnabled(false);
}

void TfrmCarTracker::FormCreate()
{
    // A window still under its provisional name has no settings section of its own yet, so nothing
    // is set up; the call has to come after the naming.
    if (key() == ProvisionalKey)
        return;
    const auto show = [this](const char *name, bool visible, bool enabled = true) {
        if (QAction *action = menuItem(QString::fromLatin1(name))) {
            action->setVisible(visible);
            action->setEnabled(enabled);
        }
    };
    for (const char *name : {"mnuTrackDataPoints", "mnuDisplayWhenTrackCOLD", "mnuBlueFlagEligible"})
        show(name, false);
    for (const char *name : {"mnuTelemetryLapDistance", "mnuTelemetryCarSpeed", "mnuGPS", "mnuGPSCarSize",
                             "mnuGPSAllCars", "mnuGPSSpeedThreshold", "mnuGPSInPit", "mnuGPSShowCorners"})
        show(name, true);
    show("mnuAutoresize", false);
    // The checks set from here on are starting values. They have to precede ReadMapSettings, which
    // reads the saved menu checks and would otherwise be overruled.
    menuItem(QStringLiteral("mnuAutoresize"))->setChecked(true);
    show("mnuUseClassColor", false);
    menuItem(QStringLiteral("mnuUseClassColor"))->setChecked(false);
    show("mnuSlowCarIgnoreClass", false, false);
    show("mnuPassAround", false, false);
    menuItem(QStringLiteral("mnuPassAround"))->setChecked(false);
    Printing = 0;
    ReadMapSettings();
    TimeFactor = 1.0;
    // Assigned after the settings are read, so this value wins over a stored interval.
    Settings.RefreshInterval = DefaultRefreshMs;
    applyRefreshInterval();
}

void TfrmCarTracker::setTargetImage(MapCanvas *image)
{
    // The constructor passes the picture already held, so this is false there: the signals are
    // still connected, but the flag is not moved and no change is announced.
    const bool changed = m_imgTrack != image;
    // Cuts every signal connection from the old picture to this window; otherwise its resizes and
    // clicks would still act on the map.
    if (m_imgTrack && changed)
        m_imgTrack->disconnect(this);
    m_imgTrack = image;
    // Unique connections let the same picture be set again without a slot running twice for one
    // signal.
    connect(image, &MapCanvas::labelMenuRequested, this, &TfrmCarTracker::showLabelMenu,
            Qt::UniqueConnection);
    connect(image, &MapCanvas::resized, this, &TfrmCarTracker::resizeFromImage, Qt::UniqueConnection);
    bindMouse(image);
    // A right click beside the labels opens the option menu wherever the map is drawn.
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this, &TfrmCarTracker::popupFromImage,
            Qt::UniqueConnection);
    if (changed && m_imgFlag) {
        // Qt hides a widget when its parent changes, so the handle has to be shown again; the flag
        // picture itself is left to UpdateFlagImage.
        m_imgFlag2->setParent(image);
        m_imgFlag2->show();
        m_imgFlag->setParent(image);
        UpdateFlagImage();
    }
    if (changed)
        Q_EMIT targetImageChanged();
}

void TfrmCarTracker::resizeFromImage()
{
    // The clock restarts before the layout runs, so a drawing made during FormResize already
    // counts as following a resize.
    m_resizedAt.start();
    runGuarded(key(), [this] { FormResize(); });
}

void TfrmCarTracker::popupFromImage(QPoint position)
{
    if (m_imgTrack)
        popup()->popup(m_imgTrack->mapToGlobal(position));
}

void TfrmCarTracker::applyRefreshInterval()
{
    if (QAction *item = menuItem(QStringLiteral("mnuRefreshInterval")))
        item->setText(QStringLiteral("Refresh (%1 ms)").arg(Settings.RefreshInterval));
    // A negative period stops the timer rather than reaching it.
    DisplayTimer.setInterval(quint32(std::max(Settings.RefreshInterval, 0)));
}

void TfrmCarTracker::askRefreshInterval()
{
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Refresh Rate"), QStringLiteral("Refresh Rate (ms)"),
                                    QString::number(Settings.RefreshInterval));
    // An interval below 1 ms is refused here rather than stored and then refused by the timer.
    if (const std::optional<int> interval = MapRefreshIntervalAnswer(answer))
        Settings.RefreshInterval = *interval;
    else
        Dialogs::current().showMessage(
            QStringLiteral("'%1' is not a refresh interval: enter a whole number of milliseconds, 1 or more.")
                .arg(answer));
    // Also runs after a refused answer, putting the interval still held back on the menu item and
    // the timer.
    applyRefreshInterval();
}

void TfrmCarTracker::mnuValidateTrackmapClick()
{
    Dialogs &dialogs = Dialogs::current();
    const QString line =
        dialogs.inputBox(QStringLiteral("Set New SFT"),
                         QStringLiteral("Enter label for new Track Control Line"), Track.ControlLine);
    const QString pitLine =
        dialogs.inputBox(QStringLiteral("Set New SFP"),
                         QStringLiteral("Enter label for new Pit Control Line"), Track.PitControlLine);
    // Both labels are asked before either is set, so the second question still offers the pit
    // label held until now.
    SetTrackControlLines(Track, line, pitLine);
}

void TfrmCarTracker::mnuTestClick()
{
    Dialogs &dialogs = Dialogs::current();
    dialogs.showMessage(SectionPositionReport(Track));
    // The texts are measured in this window's map font, so the report depends on the font chosen
    // here.
    dialogs.showMessage(
        SectionLabelReport(Track, SectionLabelControls, TrackScreenPoints, FontTextMetrics(MapFont)));
}

void TfrmCarTracker::CopytoClipboard()
{
    QClipboard *clipboard = QApplication::clipboard();
    // Grabbing a visible window takes in its child widgets, such as the boxes over the map. A
    // hidden window gives the drawing buffer alone.
    if (isVisible())
        clipboard->setImage(grab().toImage());
    else
        clipboard->setImage(bmpBuffer);
}

void TfrmCarTracker::textToClipBoard()
{
    QApplication::clipboard()->setText(m_txtCarsInPit->text());
}

void TfrmCarTracker::OpenPostPitSettings()
{
    if (QWidget *dialog = m_main.programWindow(QStringLiteral("frmPostPitCar")))
        dialog->show();
}

void TfrmCarTracker::DiscardBackground()
{
    // The cached picture is emptied before the pass, so the old background cannot be drawn again.
    bmpBackground = QImage();
    DrawMap();
}

void TfrmCarTracker::moveEvent(QMoveEvent *event)
{
    AnalysisWindow::moveEvent(event);
    followCustomWindows();
}

void TfrmCarTracker::followCustomWindows()
{
    // The list is read as const so that looping does not detach a shared copy. Its guarded
    // pointers turn null when a window is deleted, hence the test. FollowTrackMap is called by
    // name, so the windows need no common class, but Qt finds it only as a slot or an invokable
    // method, and renaming it breaks the link without a compile error.
    for (const QPointer<QWidget> &window :
         std::as_const(m_main.windowList(WindowRegistration::ListKind::CustomWindows)))
        if (window)
            QMetaObject::invokeMethod(window, "FollowTrackMap");
}
