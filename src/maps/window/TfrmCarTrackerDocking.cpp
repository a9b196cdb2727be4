// Where a track map is seen: floating, docked in a site of the main window, or (the primary only) drawn into
// the main window's map panel while its own window is hidden; the boxes and the flag over the picture.
#include "common/DataFolder.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/CarsInPitBox.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapPanel.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int CarsInPitPeriodMs = 1000;
const QPoint DefaultFlagPosition(3, 114);
const QRect FlagHandle(6, 3, 105, 105);

QLabel *makeBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QLabel(caption, parent);
    box->setObjectName(name);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAutoFillBackground(true);
    return box;
}

} // namespace

void TfrmCarTracker::buildBoxes()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_txtCarsInPit = makeBox(QStringLiteral("txtCarsInPit"), QStringLiteral("IN PIT: "), client);
    m_txtAnnouncements =
        makeBox(QStringLiteral("txtAnnouncements"), QStringLiteral("ANNOUNCEMENTS:"), client);
    m_txtAnnouncements->hide();
    m_txtCarsInPit->installEventFilter(this);
    m_txtLappedCars = makeBox(QStringLiteral("txtLappedCars"), QStringLiteral("LAPPED:"), client);
    m_txtLappedCars->hide();
    layout->addWidget(m_txtLappedCars);
    layout->addWidget(m_txtCarsInPit);
    layout->addWidget(m_imgWTrack, 1);
    layout->addWidget(m_txtAnnouncements);
    setWidget(client);
    // A transparent handle at the top left of the map drags the flag wherever the flag was put.
    m_imgFlag2 = new QWidget(m_imgWTrack);
    m_imgFlag2->setObjectName(QStringLiteral("imgFlag2"));
    m_imgFlag2->setGeometry(FlagHandle);
    m_imgFlag2->installEventFilter(this);
    m_imgFlag = new QLabel(m_imgWTrack);
    m_imgFlag->setObjectName(QStringLiteral("imgFlag"));
    m_imgFlag->hide();
    m_imgFlag->installEventFilter(this);
    // The window shows a flag: its place is read and written with the settings from now on.
    Settings.FlagPosition = DefaultFlagPosition;
    m_tmrUpdateCarsInPit = new QTimer(this);
    m_tmrUpdateCarsInPit->setInterval(CarsInPitPeriodMs);
    connect(m_tmrUpdateCarsInPit, &QTimer::timeout, this, [this] {
        runGuarded(key() + QStringLiteral(".UpdateCarsInPit"), [this] { UpdateCarsInPit(); });
    });
    m_tmrUpdateCarsInPit->start();
}

void TfrmCarTracker::UpdateCarsInPit()
{
    if (!isVisible())
        return;
    m_txtCarsInPit->setText(InPitText(PitLaneOrder, *DisplayOrder, *DisplayCompetitors));
    m_txtCarsInPit->raise();
    // The analysis maps, whose display type is fixed, show no announcements.
    const QAction *displayType = menuItem(QStringLiteral("mnuDisplayType"));
    const QString announcement =
        m_main.txtAnnouncements ? m_main.txtAnnouncements->text() : QString();
    const bool shown = displayType && displayType->isVisible() && !announcement.isEmpty();
    if (shown)
        m_txtAnnouncements->setText(announcement);
    m_txtAnnouncements->setVisible(shown);
}

void TfrmCarTracker::UpdateFlagImage()
{
    if (!checked(QStringLiteral("mnuEnableTrackStatusFlag"))) {
        m_imgFlag->hide();
        return;
    }
    QPixmap picture;
    const QString file = FlagFileFor(DataFolder, DisplaySessionInfo.TrackStatus);
    if (!QFileInfo::exists(file) || !picture.load(file)) {
        m_imgFlag->hide();
        return;
    }
    if (FlagAlpha < 255) {
        QPixmap faded(picture.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(FlagAlpha / 255.0);
        painter.drawPixmap(0, 0, picture);
        painter.end();
        picture = faded;
    }
    m_imgFlag->setPixmap(picture);
    m_imgFlag->adjustSize();
    placeFlag();
    m_imgFlag->raise();
    m_imgFlag->show();
}

void TfrmCarTracker::placeFlag()
{
    const QWidget *parent = m_imgFlag->parentWidget();
    if (!parent)
        return;
    if (checked(QStringLiteral("mnuCenterTrackStatusFlag")))
        m_imgFlag->move((parent->width() - m_imgFlag->width()) / 2,
                        (parent->height() - m_imgFlag->height()) / 2);
    else
        m_imgFlag->move(Settings.FlagPosition.value_or(DefaultFlagPosition));
}

void TfrmCarTracker::colourBoxes()
{
    const bool announcementsShown = m_txtAnnouncements->isVisibleTo(this);
    LayOutMapBoxes(*m_txtAnnouncements, *m_txtCarsInPit, this);
    m_txtAnnouncements->setVisible(announcementsShown);
    LayOutLappedCarsBox(*m_txtLappedCars, *this);
    QPalette colors = m_imgFlag->palette();
    colors.setColor(QPalette::Window, ToQColor(Settings.BGColor));
    m_imgFlag->setPalette(colors);
    if (isPrimary() && m_imgTrack != m_imgWTrack && m_main.txtAnnouncements &&
        m_main.txtCarsInPit)
        LayOutMapBoxes(*m_main.txtAnnouncements, *m_main.txtCarsInPit, this);
}

void TfrmCarTracker::showWindowItems(bool shown)
{
    for (const char *name : {"mnuHideBorders", "mnuStayOnTop"})
        if (QAction *item = menuItem(QString::fromLatin1(name)))
            item->setVisible(shown);
    if (isPrimary())
        menuItem(QStringLiteral("mnuDockMap"))
            ->setText(shown ? QStringLiteral("Dock") : QStringLiteral("Undock"));
}

void TfrmCarTracker::DockMap()
{
    if (!isPrimary()) {
        if (isVisible() && isDocked())
            Undock();
        return;
    }
    if (isVisible()) {
        if (!m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap")))
            return;
        if (isDocked())
            Undock();
        // The hide moves the map into the main window's panel.
        hide();
        showWindowItems(false);
    } else {
        setTargetImage(m_imgWTrack);
        show();
        showWindowItems(true);
    }
    m_imgTrack->setFont(MapFont);
    followCustomWindows();
    FormResize();
}

void TfrmCarTracker::toggleBorders()
{
    m_resizedAt.start();
    const bool noBorders = checked(QStringLiteral("mnuHideBorders"));
    setCaptionShown(!noBorders);
    if (isDocked())
        return;
    if (!isWindow() || windowFlags().testFlag(Qt::FramelessWindowHint) == noBorders)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, noBorders);
    if (shown)
        show();
}

void TfrmCarTracker::siteChanged()
{
    // Floated by a command, a drag or "Undock All", the window's own items come back; docked or floating,
    // the border follows "Hide Borders".
    if (!isDocked())
        showWindowItems(true);
    toggleBorders();
}

void TfrmCarTracker::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    // A primary shown draws in its own window, not in the main window's panel.
    if (isPrimary() && m_imgTrack != m_imgWTrack)
        setTargetImage(m_imgWTrack);
    takeLoadedMapFile();
    if (QAction *item = menuItem(QStringLiteral("mnuVsP1")))
        item->setVisible(checked(QStringLiteral("mnuDisplayTypeVsBestSplits")));
    RebuildBackground = true;
    m_shownTrackStatus.reset();
    toggleBorders();
    if (QAction *item = menuItem(QStringLiteral("mnuHideInactive")))
        item->setChecked(HideInactive);
    if (TrackScreenPoints.size() != outline().size())
        FormResize();
    if (isPrimary())
        followCustomWindows();
}

void TfrmCarTracker::windowHidden()
{
    AnalysisWindow::windowHidden();
    // Only a floating primary going hidden moves into the panel.
    if (!isPrimary() || isDocked() || !m_main.isVisible())
        return;
    auto *panelImage = m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap"));
    if (!panelImage)
        return;
    m_imgWTrack->unsetCursor();
    setTargetImage(panelImage);
    showWindowItems(false);
    colourBoxes();
    m_main.activateWindow();
}

void TfrmCarTracker::closeEvent(QCloseEvent *event)
{
    // The next relayout starts the display timer again.
    DisplayTimer.setEnabled(false);
    AnalysisWindow::closeEvent(event);
    if (m_main.isVisible())
        m_main.activateWindow();
}
