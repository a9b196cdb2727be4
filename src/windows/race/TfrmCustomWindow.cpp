/*
 * Runs one configurable clock window: a menu picks the type, and a timer recomputes the label's
 * text and colours. Each tick settles the map link, the font size and a waiting penalty, then
 * gives the shared session data to ComputeDisplay, applies the result and writes some lap figures
 * back to DisplaySessionInfo. m_state carries the clock's settings and its last text and colours
 * from tick to tick. The timer is stopped during a tick and restarted on the way out, while
 * showEvent and hideEvent start and stop it with the window.
 */
#include "windows/race/TfrmCustomWindow.h"

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/CarEstimates.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <exception>

namespace {

AnalysisTraits clockTraits()
{
    AnalysisTraits traits;
    // The display timer redraws it; display notices add nothing.
    traits.refreshOn = {};
    return traits;
}

constexpr int DesignFontHeight = 200; // pixels
constexpr int RefitMargin = 5;        // pixels the text keeps from the label's edge before it is fitted again

// Types that ask for the session's length: when picked from the menu while the live session has
// none, and again on a shift-click.
bool asksDuration(ClockType type)
{
    return type == ClockType::TimeToGo || type == ClockType::LapsToGo || type == ClockType::TTGatSF;
}

// The types whose items have commands of their own: their click only checks them.
bool hasOwnCommand(ClockType type)
{
    return type == ClockType::SessionTime || type == ClockType::CountdownTo ||
           type == ClockType::CountDownFrom || type == ClockType::PenaltyClock ||
           type == ClockType::GuaranteedGreenTime;
}

} // namespace

TfrmCustomWindow::TfrmCustomWindow(TfrmMain &main)
    : AnalysisWindow(QStringLiteral("frmCustomWindow"), QStringLiteral("Clock"), clockTraits())
    , m_main(main)
    , m_label(new QLabel(QStringLiteral("00:00:00"), this))
    , m_typeMenu(new QMenu(QStringLiteral("Type"), this))
    , m_typeGroup(new QActionGroup(this))
{
    m_label->setObjectName(QStringLiteral("labClock"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label paints its own background only with this on; setLabelColours supplies the colour
    // through the palette's Window role.
    m_label->setAutoFillBackground(true);
    // The font follows the window's size, never the other way round.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(DesignFontHeight);
    m_label->setFont(font);
    setWidget(m_label);
    resize(668, 180);
    setLabelColours(clWhite, clBlack);
    m_state.BackColor = clWhite;

    m_typeMenu->menuAction()->setObjectName(QStringLiteral("mnuType"));
    m_typeGroup->setExclusive(true);
    for (const ClockTypeItem &type : ClockTypeItems()) {
        QAction *action = m_typeMenu->addAction(QString::fromUtf8(type.caption));
        // SetClockType finds the item again by this name, so it has to match the type's table
        // entry.
        action->setObjectName(QString::fromLatin1(type.name));
        action->setStatusTip(QString::fromUtf8(type.hint));
        action->setCheckable(true);
        action->setActionGroup(m_typeGroup);
        // The lambda keeps this copy of the value, not a reference to the loop variable.
        const ClockType clockType = type.type;
        connect(action, &QAction::triggered, this, [this, clockType] { selectType(clockType); });
    }
    // A display of one car's driver sensors, kept for the series that sends them.
    m_typeMenu->findChild<QAction *>(QStringLiteral("mnuBioMetric"))->setVisible(false);
    popup()->addMenu(m_typeMenu);
    addCommand(QStringLiteral("mnuTitle"), QStringLiteral("Title"), {}, [this] { mnuTitleClick(); });
    addCommand(QStringLiteral("mnuFont"), QStringLiteral("Font"), {}, [this] { mnuFontClick(); });
    addCommand(QStringLiteral("mnuColor"), QStringLiteral("Color"), {}, [this] { mnuColorClick(); });
    addCommand(QStringLiteral("mnuTransparency"), QStringLiteral("Transparency"), {},
               [this] { mnuTransparencyClick(); });
    QAction *hide = addCommand(QStringLiteral("mnuHideBorders"), QStringLiteral("Hide Borders"),
                               QKeySequence(Qt::Key_Escape), [this] { HideBorders(); });
    hide->setCheckable(true);
    addCommand(QStringLiteral("mnuSetDefault"), QStringLiteral("Set Default Clock"), {},
               [this] { SetDefaultClock(); });
    addCommand(QStringLiteral("mnuUnDock"), QStringLiteral("UnDock"), {}, [this] {
        UnDockClock();
    })->setVisible(false);
    addCheckItem(QStringLiteral("mnuLinktoTrackMap"), QStringLiteral("Link to TrackMap"), false,
                 [this](bool) { LinkToTrackMap(); });
    // Hidden until SetClockType picks TeamLapsToGo, the one type that shows it.
    addCommand(QStringLiteral("mnuSetAverageLaptime"), QStringLiteral("Set Average Laptime"), {}, [this] {
        m_main.mnuOverRideAverageLaptimeClick(nullptr);
    })->setVisible(false);
    QAction *typeLabel =
        addCheckItem(QStringLiteral("mnuIncludeTypeLabel"), QStringLiteral("Include Type Label"), false);
    auto *location = new QMenu(QStringLiteral("Label Location"), this);
    location->menuAction()->setObjectName(QStringLiteral("mnuLabelLocation"));
    auto *locations = new QActionGroup(this);
    for (const auto &[name, caption] :
         std::initializer_list<std::pair<const char *, const char *>>{{"mnuLabelTopLeft", "Top Left"},
                                                                      {"mnuLabelTopRight", "Top Right"},
                                                                      {"mnuLabelBottomLeft", "Bottom Left"},
                                                                      {"mnuLabelBottomRight", "Bottom Right"},
                                                                      {"mnuLabelLeft", "Left"},
                                                                      {"mnuLabelRight", "Right"},
                                                                      {"mnuLabelAbove", "Above"},
                                                                      {"mnuLabelBelow", "Below"}}) {
        QAction *action = location->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setActionGroup(locations);
    }
    popup()->addMenu(location);
    // The label's place is only kept with the window; it is not drawn.
    location->menuAction()->setEnabled(false);
    // toggled fires only when the check changes, which is why the menu is disabled by hand for the
    // unchecked start.
    connect(typeLabel, &QAction::toggled, location->menuAction(), &QAction::setEnabled);
    auto *stages = new QMenu(QStringLiteral("Color Stages"), this);
    stages->menuAction()->setObjectName(QStringLiteral("mnuColorStages"));
    QAction *setStages = stages->addAction(QStringLiteral("Set # of Stages"));
    setStages->setObjectName(QStringLiteral("mnuSetNumberofStages"));
    connect(setStages, &QAction::triggered, this, [this] { SetNumberofStages(); });
    popup()->addMenu(stages);
    addCommand(QStringLiteral("mnuSetFollowCar"), QStringLiteral("Set Follow Car"), {},
               [this] { SetFollowCar(); });
    addCommand(QStringLiteral("mnuExit"), QStringLiteral("Exit"), {}, [this] { Exit(); });
    m_label->installEventFilter(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Has to come after the menus are built, because SetClockType uses the mnuSetAverageLaptime
    // item without a null test. With fromItem false it neither renames the window nor opens a
    // question.
    SetClockType(ClockType::TimeOfDay, false);

    m_timer.setInterval(DisplayInterval);
    connect(&m_timer, &QTimer::timeout, this, &TfrmCustomWindow::tmrDisplayTimer);
}

// Checks the type's menu item, undoes the centred, wrapped layout a ManufacturerPoints clock
// leaves behind, then applies the type's own colours, title or questions and saves the settings.
// With fromItem the window is also named after the item's caption. The types of hasOwnCommand
// return early, before any colours are set or settings written.
void TfrmCustomWindow::SetClockType(ClockType type, bool fromItem)
{
    m_type = type;
    const ClockTypeItem &entry = ClockTypeOf(type);
    // setChecked emits toggled but not triggered, so this does not come back through selectType.
    if (QAction *action = m_typeMenu->findChild<QAction *>(QString::fromLatin1(entry.name)))
        action->setChecked(true);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setWordWrap(false);
    if (fromItem)
        setWindowTitle(QString::fromUtf8(entry.caption).remove(u'&'));
    item(QStringLiteral("mnuSetAverageLaptime"))->setVisible(type == ClockType::TeamLapsToGo);
    if (hasOwnCommand(type))
        return;
    switch (type) {
    case ClockType::GreenTime:
        setLabelColours(clLime, clBlack);
        break;
    case ClockType::RedTime:
        setLabelColours(clRed, clWhite);
        break;
    case ClockType::YellowTime:
        setLabelColours(clYellow, clBlack);
        break;
    case ClockType::TeamLapsToGo:
    case ClockType::TeamCurrentTotalLaps:
        // Only the background changes; the font colour in use is passed back in.
        setLabelColours(TeamCarColor, m_state.font);
        break;
    case ClockType::ManufacturerPoints:
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        break;
    case ClockType::MostImproved:
        setWindowTitle(QStringLiteral("Most Improved"));
        break;
    case ClockType::Fueling:
        setWindowTitle(QStringLiteral("Fueling"));
        break;
    case ClockType::PitTimer:
    case ClockType::PitLaunchTimer:
        // The fallback to the team car must come before the titles below, which are built from
        // FollowCar.
        if (m_state.FollowCar.isEmpty())
            m_state.FollowCar = TeamCar.Number;
        if (type == ClockType::PitTimer) {
            setWindowTitle(QStringLiteral("Pit Lane Timer for Car #") + m_state.FollowCar);
            break;
        }
        setWindowTitle(QStringLiteral("Leave Pit Box Timer for Car #") + m_state.FollowCar);
        // Picking the item asks for the times each time; other calls ask only while no minimum
        // stop time is set.
        if (fromItem || m_state.MinPitStopTime == 0)
            askPitLaunchTimes();
        break;
    default:
        if (fromItem && asksDuration(type) && LiveSessionInfo.SessionLengthSeconds == 0)
            askSessionDuration();
        break;
    }
    WriteSettings();
}

// Takes menu clicks and shift-clicks. SessionTime has no case here although hasOwnCommand names
// it, so it runs SetClockType only as far as the early return: the item is checked and the title
// set.
void TfrmCustomWindow::selectType(ClockType type)
{
    switch (type) {
    case ClockType::CountdownTo:
        SetCountdownToClock();
        break;
    case ClockType::CountDownFrom:
        SetCountDownFromClock();
        break;
    case ClockType::PenaltyClock:
        SetPenaltyClock();
        break;
    case ClockType::GuaranteedGreenTime:
        setGuaranteedGreenTime();
        break;
    default:
        SetClockType(type);
        break;
    }
}

void TfrmCustomWindow::tmrDisplayTimer()
{
    // Stopped first, so that a slow tick or a nested event loop cannot start another tick inside
    // this one. Each path that is to go on must start the timer again.
    m_timer.stop();
    try {
        // A rate of 0 cannot serve as a divisor, so 1 takes its place, and stays in the shared
        // session info.
        if (DisplaySessionInfo.TicksPerMs == 0)
            DisplaySessionInfo.TicksPerMs = 1;
        // The timer restarts here although the window is not visible, because only a further tick
        // can notice that the map is back. Nothing is computed meanwhile.
        if (followMapVisibility()) {
            m_timer.start();
            return;
        }
        // Fits the font only when the label's height differs from the last fitted one. resizeEvent
        // sets that height to 0, so a change of width alone leads here too. Docked clocks and
        // ManufacturerPoints are left out.
        if (m_type != ClockType::ManufacturerPoints && !isDocked() &&
            m_label->height() != m_fittedLabelHeight) {
            fitFont(FitSample(m_type, m_label->text()), m_label->contentsRect().size(), true);
            m_fittedLabelHeight = m_label->height();
        }

        // A waiting penalty leaves the display as it is until the live flag begins with "G". On
        // that tick startPenalty runs first, and the same tick goes on to show the clock.
        if (m_penaltyWaiting) {
            if (!LiveSessionInfo.TrackStatus.startsWith(u'G')) {
                if (isVisible())
                    m_timer.start();
                return;
            }
            startPenalty();
        }
        // Stays 0 when the team car is not among the displayed competitors.
        double teamCarDistance = 0.0;
        if (DisplayCompetitors.isValidIndex(TeamCarIndex))
            teamCarDistance =
                DisplayCarEstimates().of(TeamCarIndex, DisplayCompetitors[TeamCarIndex]).EstimatedLapDistance;
        const DisplayInputs inputs{DisplaySessionInfo,   LiveSessionInfo, DisplayCompetitors,
                                   DisplayOrder,         BestTimeOrder,   TeamCar,
                                   TeamCarIndex,         FlagPeriods,     Track,
                                   LeaderAverageLapTime, FuelFlowRate,    PitStopTime,
                                   ResultsDigits,        teamCarDistance};
        const DisplayResult result = ComputeDisplay(m_type, inputs, m_state);
        apply(result);
        // Only the figures the current type computed are written back; an unset one leaves the
        // shared value as it was. LapsRemaining goes into LeaderLapsToGo, not into LapsToGo.
        if (result.LapsToGo)
            DisplaySessionInfo.LapsToGo = *result.LapsToGo;
        if (result.LapsRemaining)
            DisplaySessionInfo.LeaderLapsToGo = *result.LapsRemaining;
        if (result.LeaderLap)
            DisplaySessionInfo.LeaderLap = *result.LeaderLap;

        // The new text can be wider than the sample the font was fitted to, so it is measured
        // after apply. In a label 300 pixels wide, a text of 295 stays as it is and one of 296 is
        // fitted again.
        if (m_type != ClockType::ManufacturerPoints) {
            const QSize client = m_label->contentsRect().size();
            const int textWidth = QFontMetrics(m_label->font()).horizontalAdvance(m_label->text());
            if (textWidth + RefitMargin > m_label->width())
                fitFont(m_label->text(), QSize(client.width() - RefitMargin, client.height()), false);
        }
    } catch (const std::exception &error) {
        // The error is logged and control falls through to the restart below, so one failed tick
        // does not stop the clock.
        LogFile().writeError(key() + QStringLiteral(".tmrDisplayTimer"),
                             QString::fromLocal8Bit(error.what()));
    }
    if (isVisible())
        m_timer.start();
    keepOnDesktop();
}

// Hides the window together with the linked map, shows it again later, and returns whether the map
// keeps it hidden now. No map surface, no link or a surface without a parent counts as seen, so
// unchecking the link brings a hidden clock back on the next tick.
bool TfrmCustomWindow::followMapVisibility()
{
    const QWidget *surface = mapSurface();
    const bool linked = surface && checked(QStringLiteral("mnuLinktoTrackMap"));
    const bool seen = !linked || !surface->parentWidget() || surface->parentWidget()->isVisible();
    if (!seen && !m_hiddenByMap) {
        // Set before hide(), because hideEvent reads it to decide whether the timer keeps running.
        m_hiddenByMap = true;
        hide();
    } else if (seen && m_hiddenByMap) {
        m_hiddenByMap = false;
        show();
    }
    return m_hiddenByMap;
}

// Applies only what the result sets; if just one colour is given, the other stays. Text and
// caption are then read back from the widgets, so m_state matches the window even when the result
// changed neither.
void TfrmCustomWindow::apply(const DisplayResult &result)
{
    if (result.label)
        m_label->setText(*result.label);
    if (result.caption)
        setWindowTitle(*result.caption);
    if (result.background || result.font)
        setLabelColours(result.background.value_or(m_state.background), result.font.value_or(m_state.font));
    m_state.text = m_label->text();
    m_state.caption = windowTitle();
}

void TfrmCustomWindow::setLabelColours(TColor background, TColor font)
{
    // Spares the palette update when a tick brings the same colours again.
    if (background == m_state.background && font == m_state.font && m_label->autoFillBackground())
        return;
    m_state.background = background;
    m_state.font = font;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(font));
    m_label->setPalette(palette);
}

// Lets FitFontSize try point sizes against the sample and the space given, then puts the size it
// finds on the label.
void TfrmCustomWindow::fitFont(const QString &sample, QSize client, bool reduceByOne)
{
    const QFont measuring = font();
    const int size = FitFontSize(
        [&measuring](int points) {
            QFont sized = measuring;
            sized.setPointSize(points);
            return std::make_unique<FontTextMetrics>(sized);
        },
        client, sample, reduceByOne);
    // QFont takes only point sizes above 0, so without a usable size the label keeps its font.
    if (size < 1)
        return;
    // Working on a copy of the label's font keeps its family and style; only the size changes.
    QFont labelFont = m_label->font();
    labelFont.setPointSize(size);
    m_label->setFont(labelFont);
}

// Brings a floating window back into the usable area of its screen. The right edge is handled
// before the left and the bottom before the top, so a window larger than the screen ends with its
// top left corner in view. On a desktop from 0 to 1919, a frame 300 wide at 1800 reaches 2099 and
// is moved to 1620.
void TfrmCustomWindow::keepOnDesktop()
{
    if (isDocked() || !isVisible() || !screen())
        return;
    const QRect desktop = screen()->availableGeometry();
    QRect bounds = frameGeometry();
    const QPoint was = bounds.topLeft();
    if (bounds.right() > desktop.right())
        bounds.moveRight(desktop.right());
    if (bounds.left() < desktop.left())
        bounds.moveLeft(desktop.left());
    if (bounds.bottom() > desktop.bottom())
        bounds.moveBottom(desktop.bottom());
    if (bounds.top() < desktop.top())
        bounds.moveTop(desktop.top());
    // The test avoids a move on each tick. frameGeometry and move both count the window's frame,
    // so the corner can be passed on unchanged.
    if (bounds.topLeft() != was)
        move(bounds.topLeft());
}

void TfrmCustomWindow::showEvent(QShowEvent *event)
{
    AnalysisWindow::showEvent(event);
    m_timer.start();
}

void TfrmCustomWindow::hideEvent(QHideEvent *event)
{
    // Hidden with the map, the clock keeps ticking to come back with it.
    if (!m_hiddenByMap)
        m_timer.stop();
    AnalysisWindow::hideEvent(event);
}

void TfrmCustomWindow::windowHidden()
{
    // Hiding the window ends a penalty's wait for green, which starts it now.
    if (m_penaltyWaiting)
        startPenalty();
    AnalysisWindow::windowHidden();
}

void TfrmCustomWindow::resizeEvent(QResizeEvent *event)
{
    AnalysisWindow::resizeEvent(event);
    // No fitting is done here; 0 differs from the height of a visible label, so the next tick does
    // it.
    m_fittedLabelHeight = 0;
}

bool TfrmCustomWindow::isTargetType() const
{
    return m_type == ClockType::CountdownTo || m_type == ClockType::CountDownFrom ||
           m_type == ClockType::PenaltyClock;
}

// Opens the setting the type depends on: the target types and GuaranteedGreenTime go to their own
// commands through selectType, the types of asksDuration to SetDuration. For other types nothing
// happens.
void TfrmCustomWindow::shiftClick()
{
    if (isTargetType() || m_type == ClockType::GuaranteedGreenTime)
        selectType(m_type);
    else if (asksDuration(m_type))
        SetDuration();
}

bool TfrmCustomWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        // Triggers the menu action instead of calling HideBorders directly, so that its check mark
        // flips as well.
        item(QStringLiteral("mnuHideBorders"))->trigger();
        return true;
    }
    // The event type is tested before the cast, which is valid only for mouse events. Any mouse
    // button counts, as only the Shift key is checked.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier)) {
        shiftClick();
        return true;
    }
    return AnalysisWindow::eventFilter(watched, event);
}

// Moves made while the window is not active leave the recorded map offset alone.
void TfrmCustomWindow::moveEvent(QMoveEvent *event)
{
    AnalysisWindow::moveEvent(event);
    // The user dragging the window sets its place beside the map anew.
    if (isActiveWindow() && checked(QStringLiteral("mnuLinktoTrackMap")))
        recordMapOffset();
}
