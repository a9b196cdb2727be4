#include "windows/race/TfrmCustomWindow.h"

#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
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

int liveTicksPerMs()
{
    return LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
}

const QString DefaultSection = QStringLiteral("Clock");
constexpr int LeastAlpha = 10;
constexpr int MostStages = 100;

// The live time of day as a fraction of a day; none when the heartbeat's text cannot be read.
std::optional<double> liveTimeOfDay()
{
    QString text = LiveSessionInfo.TimeOfDayText;
    const qsizetype star = text.indexOf(u'*');
    if (star >= 0)
        text.remove(star, 1);
    const std::optional<double> seconds = ReadTimeTextSeconds(text);
    if (!seconds)
        return std::nullopt;
    return *seconds / 86400;
}

QString liveTimeOfDayText()
{
    QString text = LiveSessionInfo.TimeOfDayText;
    const qsizetype star = text.indexOf(u'*');
    if (star >= 0)
        text.remove(star, 1);
    return text;
}

// A time of day typed with AM or PM ("3:15 PM") as a fraction of a day.
std::optional<double> readClockTime(const QString &text)
{
    const QString trimmed = text.trimmed().toUpper();
    for (const char *format : {"h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "h AP"}) {
        const QTime time = QTime::fromString(trimmed, QString::fromLatin1(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

void showError(const QString &text)
{
    Dialogs::current().message(QStringLiteral("Clock"), text, Dialogs::Icon::Error, Dialogs::Button::Ok);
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
        action->setObjectName(QString::fromLatin1(type.name));
        action->setStatusTip(QString::fromUtf8(type.hint));
        action->setCheckable(true);
        action->setActionGroup(m_typeGroup);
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
    SetClockType(ClockType::TimeOfDay, false);

    m_timer.setInterval(DisplayInterval);
    connect(&m_timer, &QTimer::timeout, this, &TfrmCustomWindow::tmrDisplayTimer);
}

void TfrmCustomWindow::SetClockType(ClockType type, bool fromItem)
{
    m_type = type;
    const ClockTypeItem &entry = ClockTypeOf(type);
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
        if (m_state.FollowCar.isEmpty())
            m_state.FollowCar = TeamCar.Number;
        if (type == ClockType::PitTimer) {
            setWindowTitle(QStringLiteral("Pit Lane Timer for Car #") + m_state.FollowCar);
            break;
        }
        setWindowTitle(QStringLiteral("Leave Pit Box Timer for Car #") + m_state.FollowCar);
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

void TfrmCustomWindow::askSessionDuration()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Session Duration"), QStringLiteral("Enter Session Duration (h:mm:ss)"),
        SecondsToTimeText(LiveSessionInfo.SessionLengthSeconds, true, 3));
    LiveSessionInfo.SessionLengthSeconds = TimeTextToSeconds(answer);
}

void TfrmCustomWindow::askPitLaunchTimes()
{
    const int u = liveTicksPerMs();
    // A value whose ticks do not fit 32 bits is refused; the value already held stays.
    const auto ask = [&](const QString &title, const QString &prompt, qint64 &value) {
        const QString answer =
            Dialogs::current().inputBox(title, prompt, SecondsToTimeText(value / 1000.0 / u, true, 3));
        const qint64 ticks = qint64(TimeTextToMs(answer)) * u;
        if (ticks > INT32_MAX) {
            Dialogs::current().message(title, answer + QStringLiteral(" is too long a time."),
                                       Dialogs::Icon::Error, Dialogs::Button::Ok);
            return false;
        }
        value = ticks;
        return true;
    };
    if (ask(QStringLiteral("Minimum REQUIRED Pit Stop Time"),
            QStringLiteral("Enter Minimum Required Pit Stop Time"), m_state.MinPitStopTime))
        ask(QStringLiteral("Pit Box To Pit Out Time"), QStringLiteral("Pit Box To Pit Out Time"),
            m_state.BoxToOutTime);
    setWindowTitle(PitLaunchCaption(m_state.FollowCar, m_state.MinPitStopTime, m_state.BoxToOutTime, u));
}

void TfrmCustomWindow::tmrDisplayTimer()
{
    m_timer.stop();
    try {
        if (DisplaySessionInfo.TicksPerMs == 0)
            DisplaySessionInfo.TicksPerMs = 1;
        if (followMapVisibility()) {
            m_timer.start();
            return;
        }
        if (m_type != ClockType::ManufacturerPoints && !isDocked() &&
            m_label->height() != m_fittedLabelHeight) {
            fitFont(FitSample(m_type, m_label->text()), m_label->contentsRect().size(), true);
            m_fittedLabelHeight = m_label->height();
        }

        if (m_penaltyWaiting) {
            if (!LiveSessionInfo.TrackStatus.startsWith(u'G')) {
                if (isVisible())
                    m_timer.start();
                return;
            }
            startPenalty();
        }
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
        if (result.LapsToGo)
            DisplaySessionInfo.LapsToGo = *result.LapsToGo;
        if (result.LapsRemaining)
            DisplaySessionInfo.LeaderLapsToGo = *result.LapsRemaining;
        if (result.LeaderLap)
            DisplaySessionInfo.LeaderLap = *result.LeaderLap;

        if (m_type != ClockType::ManufacturerPoints) {
            const QSize client = m_label->contentsRect().size();
            const int textWidth = QFontMetrics(m_label->font()).horizontalAdvance(m_label->text());
            if (textWidth + RefitMargin > m_label->width())
                fitFont(m_label->text(), QSize(client.width() - RefitMargin, client.height()), false);
        }
    } catch (const std::exception &error) {
        LogFile().writeError(key() + QStringLiteral(".tmrDisplayTimer"),
                             QString::fromLocal8Bit(error.what()));
    }
    if (isVisible())
        m_timer.start();
    keepOnDesktop();
}

bool TfrmCustomWindow::followMapVisibility()
{
    const QWidget *surface = mapSurface();
    const bool linked = surface && checked(QStringLiteral("mnuLinktoTrackMap"));
    const bool seen = !linked || !surface->parentWidget() || surface->parentWidget()->isVisible();
    if (!seen && !m_hiddenByMap) {
        m_hiddenByMap = true;
        hide();
    } else if (seen && m_hiddenByMap) {
        m_hiddenByMap = false;
        show();
    }
    return m_hiddenByMap;
}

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
    if (background == m_state.background && font == m_state.font && m_label->autoFillBackground())
        return;
    m_state.background = background;
    m_state.font = font;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(font));
    m_label->setPalette(palette);
}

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
    if (size < 1)
        return;
    QFont labelFont = m_label->font();
    labelFont.setPointSize(size);
    m_label->setFont(labelFont);
}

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
    // Hiding the window ends a penalty's wait for green, which starts it now.
    if (m_penaltyWaiting)
        startPenalty();
    AnalysisWindow::hideEvent(event);
}

void TfrmCustomWindow::resizeEvent(QResizeEvent *event)
{
    AnalysisWindow::resizeEvent(event);
    m_fittedLabelHeight = 0;
}

QString TfrmCustomWindow::section() const
{
    return QStringLiteral("Clock_%1").arg(property("slot").toInt());
}

bool TfrmCustomWindow::isTargetType() const
{
    return m_type == ClockType::CountdownTo || m_type == ClockType::CountDownFrom ||
           m_type == ClockType::PenaltyClock;
}

void TfrmCustomWindow::WriteSettings()
{
    // A window not yet in the main window's list has no number and so no section.
    if (SettingsFileBase.isEmpty() || !property("slot").isValid())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    SaveSettings(settings, section());
    if (!settings.flush())
        LogFile().writeError(section() + QStringLiteral(".WriteSettings"), settings.errorString());
}

void TfrmCustomWindow::SetDefaultClock()
{
    if (SettingsFileBase.isEmpty())
        return;
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    const QRect bounds = geometry();
    settings.writeInteger(DefaultSection, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(DefaultSection, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(DefaultSection, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(DefaultSection, QStringLiteral("Height"), bounds.height());
    writeLook(settings, DefaultSection);
    SaveMenuChecks(popup(), settings, DefaultSection);
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Clock.SetDefaultClock"), settings.errorString());
}

void TfrmCustomWindow::writeLook(IniFile &settings, const QString &section) const
{
    settings.writeString(section, QStringLiteral("Font"), m_label->font().family());
    settings.writeInteger(section, QStringLiteral("Color"), m_state.BackColor);
    settings.writeInteger(section, QStringLiteral("FontColor"), m_state.font);
    settings.writeInteger(section, QStringLiteral("AlphaValue"), m_alpha);
    settings.writeString(section, QStringLiteral("Title"), windowTitle());
    settings.writeBool(section, QStringLiteral("HideBorder"), checked(QStringLiteral("mnuHideBorders")));
}

void TfrmCustomWindow::readLook(const IniFile &settings, const QString &section)
{
    QFont font = m_label->font();
    font.setFamily(settings.readString(section, QStringLiteral("Font"), font.family()));
    m_label->setFont(font);
    m_state.BackColor = settings.readInteger(section, QStringLiteral("Color"), m_state.background);
    setLabelColours(m_state.BackColor,
                    settings.readInteger(section, QStringLiteral("FontColor"), m_state.font));
    // A value from outside a byte would make the window invisible or fail: it is kept within one.
    setAlpha(std::clamp(settings.readInteger(section, QStringLiteral("AlphaValue"), m_alpha), 0, 255));
    setWindowTitle(settings.readString(section, QStringLiteral("Title"), windowTitle()));
}

void TfrmCustomWindow::loadOwnSettings(const IniFile &settings, const QString &section)
{
    // The frame also reads the section named after the class at creation; a clock's is "Clock_n".
    if (section == key())
        return;
    const bool own = settings.sectionExists(section);
    if (own) {
        m_relative = QPoint(settings.readInteger(section, QStringLiteral("RelativeX"), x()),
                            settings.readInteger(section, QStringLiteral("RelativeY"), y()));
        readLook(settings, section);
        adjustBackColor();
    } else {
        loadFloatingRect(settings, DefaultSection);
        if (!isDocked() && floatingRect().isValid())
            setGeometry(floatingRect());
        readLook(settings, DefaultSection);
        if (m_state.background == m_state.font) {
            m_state.BackColor = clWhite;
            setLabelColours(clWhite, clBlack);
        }
        LoadMenuChecks(popup(), settings, DefaultSection);
    }
    item(QStringLiteral("mnuHideBorders"))
        ->setChecked(settings.readBool(own ? section : DefaultSection, QStringLiteral("HideBorder"), false));
    m_state.Stages.resize(settings.readInteger(section, QStringLiteral("Stages"), 0));
    for (qsizetype i = 0; i < m_state.Stages.size(); ++i) {
        TStages &stage = m_state.Stages[i];
        const QString prefix = QStringLiteral("Stage_%1_").arg(i);
        stage.Time = settings.readFloat(section, prefix + QStringLiteral("Time"), stage.Time);
        stage.Color = settings.readInteger(section, prefix + QStringLiteral("Color"), stage.Color);
    }
    const QList<ClockTypeItem> &types = ClockTypeItems();
    for (const ClockTypeItem &type : types)
        if (const QAction *action = m_typeMenu->findChild<QAction *>(QString::fromLatin1(type.name));
            action && action->isChecked())
            m_type = type.type;
    applyBorders();
    // A clock counting to a target asks for it now: its target is never kept.
    if (isTargetType())
        selectType(m_type);
    else
        SetClockType(m_type, false);
}

void TfrmCustomWindow::saveOwnSettings(IniFile &settings, const QString &section) const
{
    if (isTargetType()) {
        // A countdown's target and look are not kept: only what it counts, to ask for its target when it
        // comes back, and its stages.
        settings.eraseSection(section);
        settings.writeBool(section, QString::fromLatin1(ClockTypeOf(m_type).name), true);
    } else {
        writeLook(settings, section);
        settings.writeInteger(section, QStringLiteral("RelativeX"), m_relative.x());
        settings.writeInteger(section, QStringLiteral("RelativeY"), m_relative.y());
        for (const char *name : {"WFNTB", "CFNTB"})
            settings.deleteKey(section, QString::fromLatin1(name));
    }
    if (m_state.Stages.isEmpty()) {
        settings.deleteKey(section, QStringLiteral("Stages"));
        return;
    }
    settings.writeInteger(section, QStringLiteral("Stages"), m_state.Stages.size());
    for (qsizetype i = 0; i < m_state.Stages.size(); ++i) {
        const QString prefix = QStringLiteral("Stage_%1_").arg(i);
        settings.writeFloat(section, prefix + QStringLiteral("Time"), m_state.Stages[i].Time);
        settings.writeInteger(section, prefix + QStringLiteral("Color"), m_state.Stages[i].Color);
    }
}

void TfrmCustomWindow::adjustBackColor()
{
    // The background, not the text, moves away from a text colour too close in brightness.
    m_state.BackColor = ReadableTextColor(m_state.font, m_state.background);
    setLabelColours(m_state.BackColor, m_state.font);
}

void TfrmCustomWindow::setAlpha(int alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TfrmCustomWindow::mnuTitleClick(const QString &preset)
{
    const QString title = preset.isEmpty() ? windowTitle() : preset;
    setWindowTitle(Dialogs::current().inputBox(QStringLiteral("Title"), QStringLiteral("Title"), title));
    WriteSettings();
}

void TfrmCustomWindow::mnuFontClick()
{
    const QFont current = m_label->font();
    const Dialogs::Font initial{current.family(), current.pointSize(), current.bold(),
                                current.italic(), current.underline(), current.strikeOut()};
    if (const std::optional<Dialogs::Font> chosen =
            Dialogs::current().chooseFont(QStringLiteral("Font"), initial)) {
        QFont font(chosen->family, chosen->pointSize);
        font.setBold(chosen->bold);
        font.setItalic(chosen->italic);
        m_label->setFont(font);
        setFont(font);
        adjustBackColor();
        const QFontMetrics metrics(font);
        const QSize frame = size() - m_label->size();
        resize(frame +
               QSize(metrics.horizontalAdvance(FitSample(m_type, m_label->text())) + 5, metrics.height()));
    }
    WriteSettings();
}

void TfrmCustomWindow::mnuColorClick()
{
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Color"), m_state.BackColor)) {
        setLabelColours(*colour, ReadableTextColor(*colour, m_state.font));
        m_state.BackColor = *colour;
    }
    WriteSettings();
}

void TfrmCustomWindow::mnuTransparencyClick()
{
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Transparency"), QStringLiteral("Transparency (0-100%)"),
                                    QString::number(std::lround(m_alpha * 100 / 255.0)));
    const std::optional<qint32> percent = ReadInt32(answer);
    if (!percent || *percent < 0 || *percent > 100) {
        showError(u'"' + answer + QStringLiteral("\" is not a transparency from 0 to 100."));
        return;
    }
    setAlpha(std::max(LeastAlpha, int(std::lround(*percent * 255 / 100.0))));
    WriteSettings();
}

void TfrmCustomWindow::HideBorders()
{
    if (isDocked()) {
        applyBorders();
        return;
    }
    // The label stays where it is on the screen, with its size.
    const QPoint labelAt = m_label->mapToGlobal(QPoint());
    const QSize client = m_label->size();
    const QPoint windowAt = pos();
    applyBorders();
    show();
    const QSize frame = size() - m_label->size();
    resize(client + frame);
    move(windowAt + labelAt - m_label->mapToGlobal(QPoint()));
}

void TfrmCustomWindow::applyBorders()
{
    const bool hidden = checked(QStringLiteral("mnuHideBorders"));
    setCaptionShown(!hidden);
    if (!isDocked())
        setWindowFlag(Qt::FramelessWindowHint, hidden);
}

void TfrmCustomWindow::UnDockClock()
{
    Undock();
    item(QStringLiteral("mnuHideBorders"))->setChecked(false);
    applyBorders();
    show();
}

void TfrmCustomWindow::siteChanged()
{
    item(QStringLiteral("mnuUnDock"))->setVisible(isDocked());
    // A clock that goes into a window shows only its value there.
    if (isDocked())
        item(QStringLiteral("mnuHideBorders"))->setChecked(true);
    setCaptionShown(!checked(QStringLiteral("mnuHideBorders")));
}

QWidget *TfrmCustomWindow::dockSurface(const std::optional<QPoint> &globalPos) const
{
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("frmCarTracker")));
    QWidget *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
    QWidget *surface = map && map->isVisible() ? map->imgWTrack() : panel;
    if (globalPos) {
        const auto under = [&globalPos](const QWidget *widget) {
            return widget && widget->isVisible() &&
                   widget->rect().contains(widget->mapFromGlobal(*globalPos));
        };
        surface = map && under(map->imgWTrack()) ? map->imgWTrack() : under(panel) ? panel : nullptr;
    }
    return surface;
}

bool TfrmCustomWindow::dropAt(const QPoint &globalPos)
{
    QWidget *surface = manager() && !manager()->locked() ? dockSurface(globalPos) : nullptr;
    if (!surface)
        return AnalysisWindow::dropAt(globalPos);
    // The value stays where the user let it go, at its size.
    manager()->placeOver(*this, *surface,
                         QRect(surface->mapFromGlobal(m_label->mapToGlobal(QPoint())), m_label->size()));
    return true;
}

void TfrmCustomWindow::restorePlace(const IniFile &settings, const QString &section)
{
    QWidget *surface = section != key() && settings.readBool(section, QStringLiteral("Docked"), false)
                           ? dockSurface(std::nullopt)
                           : nullptr;
    if (!surface || !manager()) {
        AnalysisWindow::restorePlace(settings, section);
        return;
    }
    // A docked clock sits where it was in the map's drawing, at its saved size.
    const QRect current = geometry();
    manager()->placeOver(*this, *surface,
                         QRect(settings.readInteger(section, QStringLiteral("Left"), current.x()),
                               settings.readInteger(section, QStringLiteral("Top"), current.y()),
                               settings.readInteger(section, QStringLiteral("Width"), current.width()),
                               settings.readInteger(section, QStringLiteral("Height"), current.height())));
}

QWidget *TfrmCustomWindow::mapSurface() const
{
    const auto *map = qobject_cast<TfrmCarTracker *>(m_main.programWindow(QStringLiteral("frmCarTracker")));
    return map ? map->imgTrack() : nullptr;
}

void TfrmCustomWindow::recordMapOffset()
{
    if (const QWidget *surface = mapSurface())
        m_relative = surface->mapToGlobal(QPoint()) - m_label->mapToGlobal(QPoint());
}

void TfrmCustomWindow::LinkToTrackMap()
{
    recordMapOffset();
}

void TfrmCustomWindow::FollowTrackMap()
{
    const QWidget *surface = mapSurface();
    if (!surface || !checked(QStringLiteral("mnuLinktoTrackMap")) || isDocked())
        return;
    const QPoint wanted = surface->mapToGlobal(QPoint()) - m_relative;
    const QPoint shift = wanted - m_label->mapToGlobal(QPoint());
    if (!shift.isNull())
        move(pos() + shift);
}

void TfrmCustomWindow::SetNumberofStages()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Number of Color Stages"),
        QStringLiteral("Enter number of color stages to define."), QString::number(m_state.Stages.size()));
    const std::optional<qint32> count = ReadInt32(answer);
    // A typo must not ask for stages without end.
    if (!count || *count < 0 || *count > MostStages) {
        showError(u'"' + answer + QStringLiteral("\" is not a valid number of stages. Please try again."));
        return;
    }
    QList<TStages> stages = m_state.Stages;
    stages.resize(*count);
    for (qsizetype i = 0; i < stages.size(); ++i) {
        const QString typed =
            Dialogs::current()
                .inputBox(QStringLiteral("Stage %1").arg(i + 1),
                          QStringLiteral("Enter time to change background color. Enter from "
                                         "lowest to hightest value."),
                          QString::number(stages[i].Time))
                .trimmed();
        bool ok = false;
        const double time = QLocale().toDouble(typed, &ok);
        if (!ok) {
            showError(u'"' + typed + QStringLiteral("\" is not a number."));
            return;
        }
        stages[i].Time = time;
        if (const std::optional<qint32> colour =
                Dialogs::current().chooseColor(QStringLiteral("Stage %1").arg(i + 1), stages[i].Color))
            stages[i].Color = *colour;
    }
    m_state.Stages = stages;
    WriteSettings();
}

void TfrmCustomWindow::SetFollowCar()
{
    if (m_state.FollowCar.isEmpty())
        m_state.FollowCar = TeamCar.Number;
    const QString answer =
        Dialogs::current()
            .inputBox(QStringLiteral("Set Follow Car"),
                      QStringLiteral("Enter Car Nr to follow, blank to reset to TeamCar"), m_state.FollowCar)
            .trimmed();
    if (answer.isEmpty() || answer == TeamCar.Number) {
        m_state.FollowCar = TeamCar.Number;
        return;
    }
    // A car not seen yet is added, so the timer can wait for it.
    if (FindCompetitor(answer, -1, true) >= 0)
        m_state.FollowCar = answer;
}

void TfrmCustomWindow::Exit()
{
    m_hiddenByMap = false;
    m_timer.stop();
    m_penaltyWaiting = false;
    hide();
}

void TfrmCustomWindow::SetCountdownToClock()
{
    SetClockType(ClockType::CountdownTo);
    if (m_state.TargetTime == 0)
        m_state.TargetTime = liveTimeOfDay().value_or(0);
    const QTime shown = QTime::fromMSecsSinceStartOfDay(
        int(std::llround((m_state.TargetTime - std::floor(m_state.TargetTime)) * 86400000) % 86400000));
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Countdown to.."),
        QStringLiteral("Set Target time. Include AM/PM for TOD versus ElapsedTime."),
        shown.toString(QLocale().timeFormat(QLocale::LongFormat)));
    setWindowTitle(QStringLiteral("Countdown to ") + answer);
    if (answer.contains(u'A') || answer.contains(u'P') || answer.contains(u'M')) {
        m_state.ReferenceTime = -1;
        const std::optional<double> target = readClockTime(answer);
        if (!target) {
            showError(QStringLiteral("Error setting Target Time, please re-enter"));
            return;
        }
        m_state.TargetTime = *target;
    } else {
        m_state.TargetTime = 0;
        m_state.ReferenceTime = TimeTextToMs(answer);
    }
    mnuTitleClick(windowTitle());
}

void TfrmCustomWindow::SetCountDownFromClock()
{
    SetClockType(ClockType::CountDownFrom);
    const std::optional<double> now = liveTimeOfDay();
    if (m_state.TargetTime == 0)
        m_state.TargetTime = now.value_or(0);
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Countdown from.."), QStringLiteral("h:mm:ss"),
        SecondsToTimeText((m_state.TargetTime - now.value_or(0)) * 86400, false, 3));
    const qint64 ms = TimeTextToMs(answer);
    if (!now || ms >= 86400000) {
        showError(QStringLiteral("Error setting Countdown Clock, please re-enter"));
        return;
    }
    m_state.TargetTime = *now + ms / 86400000.0;
    mnuTitleClick();
}

void TfrmCustomWindow::SetPenaltyClock()
{
    SetClockType(ClockType::PenaltyClock);
    const std::optional<double> now = liveTimeOfDay();
    QString preset;
    if (m_state.TargetTime != 0)
        preset = SecondsToTimeText((m_state.TargetTime - now.value_or(0)) * 86400, false, 3);
    else
        preset = LiveSessionInfo.SessionCode.size() >= 2 && LiveSessionInfo.SessionCode.startsWith(u'A')
                     ? QStringLiteral("4:00")
                     : QStringLiteral("8:00");
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Penalty Clock"), QStringLiteral("h:mm:ss"), preset);
    const qint64 ms = TimeTextToMs(answer);
    if (!now || ms >= 86400000) {
        showError(QStringLiteral("Error setting Countdown Clock, please re-enter"));
        return;
    }
    // The clock waits for green without holding the program: each tick looks at the flag.
    setWindowTitle(QStringLiteral("Penalty Clock - WAITING FOR GREEN"));
    m_label->setText(answer);
    m_penaltyDuration = ms / 86400000.0;
    m_penaltyWaiting = true;
}

void TfrmCustomWindow::startPenalty()
{
    m_penaltyWaiting = false;
    m_state.TargetTime = liveTimeOfDay().value_or(0) + m_penaltyDuration;
    setWindowTitle(QStringLiteral("Penalty Clock - started at: ") + liveTimeOfDayText());
}

void TfrmCustomWindow::setGuaranteedGreenTime()
{
    SetClockType(ClockType::GuaranteedGreenTime);
    const int u = liveTicksPerMs();
    const TSessionInfo &live = LiveSessionInfo;
    m_state.ReferenceTime = 0;
    if (live.GreenSeconds != 0) {
        const double green = live.TrackStatus.startsWith(u'G')
                                 ? live.GreenSeconds + live.ElapsedSeconds - live.FlagStartSeconds
                                 : live.GreenSeconds;
        const QString answer =
            Dialogs::current().inputBox(QStringLiteral("Reset Green Time Start Point"),
                                        QStringLiteral("Enter the Current Green Time to calculate from."),
                                        SecondsToTimeText(green, false, 3));
        const double ticks = std::trunc(TimeTextToSeconds(answer) * 1000 * u);
        m_state.ReferenceTime =
            std::fabs(ticks) <= INT32_MAX ? qint64(ticks) : qint64(live.GreenSeconds * 1000 * u);
    }
    const QString amount = Dialogs::current().inputBox(
        QStringLiteral("Guaranteed Green Time"), QStringLiteral("Enter amount of Guaranteed Green Time"),
        SecondsToTimeText(m_state.GuaranteedGreenAmount / double(u) / 1000, false, 3));
    m_state.GuaranteedGreenAmount = qint64(TimeTextToMs(amount)) * u;
    const auto text = [u](qint64 ticks) { return SecondsToTimeText(ticks / 1000.0 / u, true, 0); };
    const QString initial = QStringLiteral(" (initial Green Time: ") + text(m_state.ReferenceTime) + u')';
    const bool fromStart = m_state.ReferenceTime < 1;
    if (m_state.GuaranteedGreenAmount == 0)
        setWindowTitle(fromStart ? QStringLiteral("Guaranteed Green Time")
                                 : QStringLiteral("Guaranteed Green Time") + initial);
    else
        setWindowTitle(QStringLiteral("Guaranteed Green Time ") + text(m_state.GuaranteedGreenAmount) +
                       (fromStart ? QString() : initial));
    if (isVisible())
        m_timer.start();
}

void TfrmCustomWindow::SetDuration()
{
    askSessionDuration();
}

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
        item(QStringLiteral("mnuHideBorders"))->trigger();
        return true;
    }
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier)) {
        shiftClick();
        return true;
    }
    return AnalysisWindow::eventFilter(watched, event);
}

void TfrmCustomWindow::moveEvent(QMoveEvent *event)
{
    AnalysisWindow::moveEvent(event);
    // The user dragging the window sets its place beside the map anew.
    if (isActiveWindow() && checked(QStringLiteral("mnuLinktoTrackMap")))
        recordMapOffset();
}
