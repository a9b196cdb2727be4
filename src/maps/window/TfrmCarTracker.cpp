#include "maps/window/TfrmCarTracker.h"

#include "common/DataFolder.h"
#include "common/ProgramEnvironment.h"
#include "common/Units.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "maps/CircleTrack.h"
#include "maps/MapRedraw.h"
#include "maps/MapTestReports.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMenuItems.h"
#include "maps/window/MapMenuState.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CarEstimates.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/ControlLines.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <algorithm>
#include <memory>

namespace {

// The settings' name for the main window's map panel as a map's dock site.
const QString PanelSiteName = QStringLiteral("pnlTrackMap");
constexpr int DefaultRefreshMs = 100;
// The strip under the outline that the resize step keeps free of it.
constexpr int ResizeBottomMargin = 20;

AnalysisTraits mapTraits()
{
    AnalysisTraits traits;
    // The display timer redraws the map; the display pass's notices do not.
    traits.refreshOn = {};
    return traits;
}

QColor toColor(TColor color)
{
    const TColor rgb = ColorToRgb(color);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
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
    colors.setColor(QPalette::Window, toColor(Settings.BGColor));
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
        if (role() != Role::Analysis && !Refreshing && (isVisible() || m_imgTrack != m_imgWTrack))
            refreshTick();
    };
}

TfrmCarTracker::~TfrmCarTracker()
{
    DisplayTimer.setEnabled(false);
}

void TfrmCarTracker::buildMenu()
{
    BuildMapMenu(*popup(), *this);
}

void TfrmCarTracker::bindItems()
{
    const auto bind = [this](const char *name, std::function<void()> handler) {
        if (QAction *action = menuItem(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this, name, handler = std::move(handler)] {
                runGuarded(key() + u'.' + QLatin1String(name), handler);
            });
    };
    bind("mnuCopytoClipboard", [this] { CopytoClipboard(); });
    bind("mnuClearCustomLabels", [this] { ClearCustomLabels(); });
    bind("mnuRefreshInterval", [this] { askRefreshInterval(); });
    bind("mnuValidateTrackmap", [this] { mnuValidateTrackmapClick(); });
    bind("mnuTest", [this] { mnuTestClick(); });
    bind("mnuPostPitSettings", [this] { OpenPostPitSettings(); });
    bind("mnuSaveSettings", [this] { SaveSettings(); });
    bind("mnuLoadSettings", [this] { mnuLoadSettingsClick(); });
    bind("mnuSetPPS", [this] { SetPPSColor(); });
    bind("mnuPostPitSize", [this] { setPostPitSize(); });
    bind("mnuTireType", [this] { SetEdgeWidth(); });
    bind("mnuSetCustomCarColor", [this] { mnuSetCustomCarColorClick(); });
    bindCarCommands();
    // The label options change what the layout shows.
    for (const char *name : {"mnuStandardSections", "mnuIntermediateSections", "mnuCustomSections",
                             "mnuSectionLabels", "mnuHideSpeedTraps", "mnuDisplayTypeDefault",
                             "mnuDisplayTypeVsBestLap", "mnuDisplayTypeVsBestSplits",
                             "mnuDisplayTypeVsBestRollingLap", "mnuDisplayTypeTelemetry", "mnuAutoresize"})
        bind(name, [this] { PlaceSectionLabels(0, 0); });
    // Every option shapes the background: a change asks the next pass for a new one.
    for (QAction *action : popup()->findChildren<QAction *>())
        if (action->isCheckable())
            connect(action, &QAction::toggled, this, [this] { RebuildBackground = true; });
}

void TfrmCarTracker::buildCustomLabelMenu()
{
    m_customLabelMenu->setObjectName(QStringLiteral("mnuCustomLabel"));
    // Editing, deleting and locating a label belong to the map's mouse handling.
    for (const auto &[name, caption] : {std::pair{"mnuEditLabel", "Edit"},
                                        {"mnuCustomFont", "Font"},
                                        {"mnuDeleteLabel", "Delete"},
                                        {"mnuGPSLocation", "GPS Location"}})
        m_customLabelMenu->addAction(QString::fromLatin1(caption))->setObjectName(QString::fromLatin1(name));
    const auto bind = [this](const char *name, void (TfrmCarTracker::*handler)()) {
        connect(m_customLabelMenu->findChild<QAction *>(QLatin1String(name)), &QAction::triggered, this,
                [this, name, handler] {
                    runGuarded(key() + u'.' + QLatin1String(name), [this, handler] { (this->*handler)(); });
                });
    };
    bind("mnuCustomFont", &TfrmCarTracker::SetIndividualCustomFont);
    bind("mnuEditLabel", &TfrmCarTracker::EditCustomLabel);
    bind("mnuDeleteLabel", &TfrmCarTracker::DeleteCustomLabel);
    bind("mnuGPSLocation", &TfrmCarTracker::mnuGPSLocationClick);
}

void TfrmCarTracker::showLabelMenu(int index, QPoint globalPoint)
{
    const QList<MapLabelHandle> &labels = m_imgTrack->labels();
    if (index < 0 || index >= labels.size() || labels[index].kind != MapLabelHandle::Kind::Custom) {
        popup()->popup(globalPoint);
        return;
    }
    SelectedCustomLabel = labels[index].tag;
    m_customLabelMenu->popup(globalPoint);
}

QAction *TfrmCarTracker::menuItem(const QString &name) const
{
    return popup()->findChild<QAction *>(name);
}

bool TfrmCarTracker::checked(const QString &name) const
{
    const QAction *action = menuItem(name);
    return action && action->isChecked();
}

std::function<bool(const QString &)> TfrmCarTracker::checkedThisPass() const
{
    // The checks are gathered once, when the pass first asks (a copy-only pass never does), so a pass that
    // asks per car does not search the menu per car.
    auto names = std::make_shared<std::optional<QSet<QString>>>();
    return [this, names](const QString &name) {
        if (!*names) {
            names->emplace();
            for (const QAction *action : popup()->findChildren<QAction *>())
                if (action->isChecked())
                    (*names)->insert(action->objectName());
        }
        return (*names)->contains(name);
    };
}

void TfrmCarTracker::FormCreate()
{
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
    menuItem(QStringLiteral("mnuAutoresize"))->setChecked(true);
    show("mnuUseClassColor", false);
    menuItem(QStringLiteral("mnuUseClassColor"))->setChecked(false);
    show("mnuSlowCarIgnoreClass", false, false);
    show("mnuPassAround", false, false);
    menuItem(QStringLiteral("mnuPassAround"))->setChecked(false);
    Printing = 0;
    ReadMapSettings();
    TimeFactor = 1.0;
    Settings.RefreshInterval = DefaultRefreshMs;
    applyRefreshInterval();
}

void TfrmCarTracker::setTargetImage(MapCanvas *image)
{
    const bool changed = m_imgTrack != image;
    if (m_imgTrack && changed)
        m_imgTrack->disconnect(this);
    m_imgTrack = image;
    connect(image, &MapCanvas::labelMenuRequested, this, &TfrmCarTracker::showLabelMenu,
            Qt::UniqueConnection);
    connect(image, &MapCanvas::resized, this, &TfrmCarTracker::resizeFromImage, Qt::UniqueConnection);
    bindMouse(image);
    // A right click beside the labels opens the option menu wherever the map is drawn.
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this, &TfrmCarTracker::popupFromImage,
            Qt::UniqueConnection);
    // The main window's panel goes before this window when the program ends: draw into its own from then.
    if (changed && image != m_imgWTrack)
        connect(image, &QObject::destroyed, this, [this] { m_imgTrack = m_imgWTrack; });
    if (changed && m_imgFlag) {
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
    m_resizedAt.start();
    runGuarded(key(), [this] { FormResize(); });
}

void TfrmCarTracker::popupFromImage(QPoint position)
{
    if (m_imgTrack)
        popup()->popup(m_imgTrack->mapToGlobal(position));
}

void TfrmCarTracker::ReadMapSettings(const QString &section, const QString &fileName, const IniFile *settings)
{
    std::unique_ptr<IniFile> opened;
    if (!settings) {
        if (fileName.isEmpty() && SettingsFileBase.isEmpty())
            return;
        opened = std::make_unique<IniFile>(fileName.isEmpty() ? MainSettingsFileToRead(SettingsFileBase)
                                                              : fileName,
                                           IniFile::Mode::InMemory);
        settings = opened.get();
    }
    const QString own = key();
    const QString from = section.isEmpty() ? own : section;
    loadFloatingRect(*settings, from);
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && floatingRect().isValid())
        setFloatingRect(KeepOnDesktop(floatingRect(), screen->virtualGeometry()));
    LoadMenuChecks(popup(), *settings, from);
    const TColor oldDefaultCarColor =
        ReadMapSettingValues(*settings, isPrimary(), from, FontSettingOf(this), Settings);

    const ProgramEnvironment environment = ProgramEnvironment::fromApplication();
    const MapLocation maps =
        TemplateMapLocation(*settings, IniFile(environment.registryFileName(), IniFile::Mode::InMemory),
                            {QString(), MapFileName}, environment.programFolder() + QStringLiteral("Maps"));
    MapsFolder = maps.folder;
    const QString mapFile =
        maps.file.isEmpty() ? QDir(MapsFolder).filePath(QStringLiteral("map.csv")) : maps.file;

    // Docking always follows the window's own section.
    const bool docked = settings->readBool(own, QStringLiteral("Docked"), isPrimary());
    const QString site =
        settings->readString(own, QStringLiteral("DockSite"), isPrimary() ? PanelSiteName : QString());
    if (docked && site == PanelSiteName && m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap"))) {
        setTargetImage(m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap")));
        hide();
    } else if (docked && manager()) {
        setTargetImage(m_imgWTrack);
        const DockSite dockSite = DockSiteFromName(site);
        manager()->placeFrame(*this, dockSite == DockSite::Floating || dockSite == DockSite::RightSide
                                         ? DockSite::Master
                                         : dockSite);
    } else {
        setTargetImage(m_imgWTrack);
        Undock();
        setVisible(settings->readBool(own, QStringLiteral("Visible"), false));
    }

    // A layout read again names the map already shown: loading it again would empty the track the feed has
    // defined, and the feed sends its track only now and then.
    const bool mapShown = !TrackMapPoints.isEmpty() && QFileInfo(mapFile) == QFileInfo(MapFileName);
    if (isPrimary() && QFileInfo::exists(mapFile) && !mapShown)
        LoadMapFile(mapFile);
    if (QAction *item = menuItem(QStringLiteral("mnuHidePitCars")))
        item->setChecked(Settings.HidePitCars);
    const QString background =
        settings->readString(QStringLiteral("TrackMap"), QStringLiteral("BackgroundImage"));
    m_backgroundImage = QImage();
    if (!background.isEmpty() && QFileInfo::exists(background) && !m_backgroundImage.load(background))
        LogFile().writeLine(QStringLiteral("The map background picture could not be read: ") + background);
    RecolorDefaultCars(oldDefaultCarColor, DefaultCarColor);
    applySettings();
    // The items follow the checks just read; the primary's own window items only while it has a window.
    UpdateMenuItems(nullptr);
    if (isPrimary())
        showWindowItems(m_imgTrack == m_imgWTrack);
}

void TfrmCarTracker::applySettings()
{
    const auto fontOf = [this](const std::optional<FontSetting> &setting) {
        QFont result = font();
        if (setting && !setting->name.isEmpty()) {
            result.setFamily(setting->name);
            if (setting->size > 0)
                result.setPointSize(setting->size);
            SetFontStyleBits(result, setting->style);
        }
        return result;
    };
    MapFont = fontOf(Settings.MapFont);
    CustomLabelFont = fontOf(Settings.CustomLabelFont);
    TemperatureFont = fontOf(Settings.TemperatureFont);
    CarFont = fontOf(Settings.CarFont);
    for (MapCanvas *image : {m_imgWTrack, m_imgTrack}) {
        QPalette colors = image->palette();
        colors.setColor(QPalette::Window, toColor(Settings.BGColor));
        image->setPalette(colors);
    }
    applyRefreshInterval();
    colourBoxes();
    RebuildBackground = true;
}

void TfrmCarTracker::writeMapSettings(IniFile &settings, const QString &section)
{
    const bool running = DisplayTimer.enabled();
    DisplayTimer.setEnabled(false);
    settings.eraseSection(section);
    const bool inPanel = m_imgTrack != m_imgWTrack;
    settings.writeBool(section, QStringLiteral("Docked"), isDocked() || inPanel);
    if (isDocked())
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(dockSite()));
    else if (inPanel)
        settings.writeString(section, QStringLiteral("DockSite"), PanelSiteName);
    settings.writeBool(section, QStringLiteral("Visible"), isVisible());
    const QRect bounds = floatingRect().isValid() ? floatingRect() : geometry();
    settings.writeInteger(section, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(section, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(section, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(section, QStringLiteral("Height"), bounds.height());
    Settings.Spacing = checked(QStringLiteral("mnuSpacing"));
    Settings.HidePitCars = checked(QStringLiteral("mnuHidePitCars"));
    WriteMapSettingValues(settings, isPrimary(), section, Settings);
    SaveMenuChecks(popup(), settings, section);
    DisplayTimer.setEnabled(running);
}

void TfrmCarTracker::WriteMapSettings(IniFile &settings)
{
    writeMapSettings(settings, key());
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".WriteMapSettings"), settings.errorString());
}

void TfrmCarTracker::SaveSettings()
{
    if (isPrimary())
        SaveTrackDefinition(m_definition);
    if (!SettingsFileBase.isEmpty()) {
        IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        WriteMapSettings(settings);
    }
    IniFile colors(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory);
    colors.writeInteger(QStringLiteral("default"), QStringLiteral("CarColor"), DefaultCarColor);
    colors.writeInteger(QStringLiteral("default"), QStringLiteral("PenColor"), 0);
    if (!colors.flush())
        LogFile().writeError(QStringLiteral("CarColors.ini"), colors.errorString());
}

void TfrmCarTracker::mnuLoadSettingsClick()
{
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Load Settings"), QStringLiteral("Template File|*.ini|All Files|*.*"), DataFolder,
         MainSettingsFileToRead(SettingsFileBase), QStringLiteral("ini")});
    if (chosen)
        ReadMapSettings({}, *chosen);
}

void TfrmCarTracker::SetPPSColor()
{
    if (const std::optional<qint32> color =
            Dialogs::current().chooseColor(QStringLiteral("Post Pit Car"), Settings.PostPitCarColor))
        Settings.PostPitCarColor = *color;
    RebuildBackground = true;
}

void TfrmCarTracker::setPostPitSize()
{
    Settings.PostPitSize =
        TypedInteger(Dialogs::current().inputBox(QStringLiteral("set Post Pit Car Size"),
                                                 QStringLiteral("Enter pixels wide to draw Post Pit Car"),
                                                 QString::number(Settings.PostPitSize)),
                     Settings.PostPitSize);
}

void TfrmCarTracker::SetEdgeWidth()
{
    if (!checked(QStringLiteral("mnuTireType")) && !checked(QStringLiteral("mnuPassAround")))
        return;
    Settings.EdgeWidth =
        TypedInteger(Dialogs::current().inputBox(QStringLiteral("Set Outline Width"),
                                                 QStringLiteral("Enter thickness of outline to highlight"),
                                                 QString::number(Settings.EdgeWidth)),
                     Settings.EdgeWidth);
}

void TfrmCarTracker::mnuSetCustomCarColorClick()
{
    Dialogs &dialogs = Dialogs::current();
    const QString number = dialogs.inputBox(QStringLiteral("Set Custom Car Color"),
                                            QStringLiteral("Enter Car Number to set Car Color:"), QString());
    const qint32 index = FindCompetitor(number.trimmed());
    if (index < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    if (const std::optional<qint32> color = dialogs.chooseColor(QStringLiteral("Car Color"), car.CarColor))
        car.CarColor = *color;
    if (const std::optional<qint32> color = dialogs.chooseColor(QStringLiteral("Pen Color"), car.PenColor))
        car.PenColor = *color;
    SaveCarColors(car);
}

void TfrmCarTracker::FormResize()
{
    if (!m_imgTrack)
        return;
    Drawing = true;
    const QSize size = m_imgTrack->size();
    bmpBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (checked(QStringLiteral("mnuAutoresize")))
        PlaceSectionLabels(size.width(), size.height() - ResizeBottomMargin);
    // A background of the old size is no use at the new one.
    RebuildBackground = true;
    Drawing = false;
    DrawMap();
    if (checked(QStringLiteral("mnuCenterTrackStatusFlag")))
        placeFlag();
    if (Settings.RefreshInterval < 1)
        Settings.RefreshInterval = DefaultRefreshMs;
    applyRefreshInterval();
    DisplayTimer.setEnabled(true);
}

const QList<TTrackArray> &TfrmCarTracker::outline() const
{
    return checked(QStringLiteral("mnuCircleTrack")) ? CircleTrackPoints : TrackMapPoints;
}

const QList<TTrackArray> &TfrmCarTracker::pitOutline() const
{
    return checked(QStringLiteral("mnuCircleTrack")) ? CirclePitPoints : PitMapPoints;
}

void TfrmCarTracker::ScaleMapToWindow(int width, int height)
{
    if (width == 0 || height == 0) {
        width = m_imgTrack->width();
        height = m_imgTrack->height();
    }
    MapFitOptions options;
    options.autoResize = checked(QStringLiteral("mnuAutoresize"));
    options.printing = Printing > 0;
    options.pageTextHeight = FontTextMetrics(font()).height(QStringLiteral("X"));
    // Only the circle turns the other way; a loaded map runs as its file says.
    options.reversed =
        checked(QStringLiteral("mnuCircleTrack")) && checked(QStringLiteral("mnuCounterClockwise"));
    transform.Angle = Settings.Angle;
    MapScreenLists lists = ::ScaleMapToWindow(transform, outline(), pitOutline(), width, height, options);
    TrackScreenPoints = std::move(lists.TrackScreenPoints);
    PitScreenPoints = std::move(lists.PitScreenPoints);
}

QFont TfrmCarTracker::customFont(const CustomMapLabel &label) const
{
    if (label.FontName.isEmpty())
        return CustomLabelFont;
    QFont font(label.FontName);
    if (label.FontSize > 0)
        font.setPointSize(label.FontSize);
    font.setBold(label.FontStyle & 1);
    font.setItalic(label.FontStyle & 2);
    font.setUnderline(label.FontStyle & 4);
    font.setStrikeOut(label.FontStyle & 8);
    return font;
}

void TfrmCarTracker::PlaceSectionLabels(int width, int height)
{
    if (TrackMapPoints.isEmpty() || !m_imgTrack)
        return;
    SectionLabelControls.clear();
    if (width == 0)
        width = m_imgTrack->width();
    if (height == 0)
        height = m_imgTrack->height();
    ScaleMapToWindow(width, height);
    if (isPrimary()) {
        CustomLabelControls = LayoutCustomLabels(
            m_definition.customLabels, transform, objectName(),
            [this](const CustomMapLabel &label) {
                return QFontMetrics(customFont(label)).size(Qt::TextSingleLine, label.Caption);
            },
            Settings.BGColor);
    } else {
        SectionLabelOptions options;
        options.standardSections = checked(QStringLiteral("mnuStandardSections"));
        options.intermediateSections = checked(QStringLiteral("mnuIntermediateSections"));
        options.customSections = checked(QStringLiteral("mnuCustomSections"));
        options.hideSpeedTraps = checked(QStringLiteral("mnuHideSpeedTraps"));
        options.defaultDisplay = checked(QStringLiteral("mnuDisplayTypeDefault"));
        options.sectionLabels = checked(QStringLiteral("mnuSectionLabels"));
        options.useAlternateSectionNames = UseAlternateSectionNames;
        options.labelColor = Settings.LabelColor;
        options.backgroundColor = Settings.BGColor;
        SectionLabelControls =
            LayoutSectionLabels(Track, TrackScreenPoints, transform, FontTextMetrics(MapFont), options);
    }
    if (TrackMapStartIndex >= 0 && TrackMapStartIndex < TrackScreenPoints.size())
        SFScreenPoint = TrackScreenPoints[TrackMapStartIndex];
    RebuildBackground = true;
    showLabels();
}

void TfrmCarTracker::showLabels()
{
    QList<QFont> customFonts;
    for (const CustomMapLabel &label : std::as_const(m_definition.customLabels))
        customFonts.append(customFont(label));
    m_imgTrack->setLabelFont(MapFont);
    m_imgTrack->setCustomLabelFonts(customFonts);
    m_imgTrack->setLabels(SectionLabelControls + CustomLabelControls);
}

MapDrawOwner TfrmCarTracker::drawOwner() const
{
    MapDrawOwner owner;
    owner.TrackScreenPoints = TrackScreenPoints;
    owner.PitScreenPoints = PitScreenPoints;
    owner.TrackMapPoints = outline();
    owner.PitMapPoints = pitOutline();
    owner.transform = transform;
    owner.TrackColor = Settings.TrackColor;
    owner.BGColor = Settings.BGColor;
    owner.LabelColor = Settings.LabelColor;
    owner.CautionColor = Settings.CautionColor;
    owner.PitColor = PitColor;
    owner.LeaderColor = Settings.LeaderColor;
    owner.SmoothFactor = Settings.SmoothFactor;
    owner.TrackWidth = Settings.TrackWidth;
    owner.MapFont = MapFont;
    owner.MapFontColor = Settings.MapFont ? Settings.MapFont->color : clWhite;
    owner.CustomLabelFont = CustomLabelFont;
    owner.TemperatureFont = TemperatureFont;
    owner.TemperatureFontColor = Settings.TemperatureFont ? Settings.TemperatureFont->color : clWhite;
    owner.BackgroundImage = m_backgroundImage;
    if (isPrimary()) {
        owner.CustomLabels = m_definition.customLabels;
        for (const CustomMapLabel &label : std::as_const(m_definition.customLabels))
            owner.CustomLabelFonts.append(customFont(label));
    }
    owner.UseAlternateSectionNames = UseAlternateSectionNames;
    owner.docked = isDocked() || m_imgTrack != m_imgWTrack;
    owner.checked = checkedThisPass();
    owner.measure = &m_textMeasure;
    owner.RegNr1 = Settings.RegNr1;
    owner.RegNr2 = Settings.RegNr2;
    owner.LapCode1 = LapCode1;
    owner.LapCode2 = LapCode2;
    owner.CompareLap1 = CompareLap1;
    owner.CompareLap2 = CompareLap2;
    owner.SectionLabelControls = SectionLabelControls;
    return owner;
}

namespace {

// What a pass asks of the window besides its caption: the handles it labelled (a screen pass only: a page
// is laid out in its own coordinates), its messages and the items it cleared. True when the handles were
// touched.
bool takePassRequests(TfrmCarTracker &map, MapDrawOwner &owner, bool screen)
{
    for (const QString &text : std::as_const(owner.Messages))
        Dialogs::current().showMessage(text);
    map.Settings.TrackWidth = owner.TrackWidth;
    for (const QString &name : std::as_const(owner.Unchecked))
        if (QAction *item = map.menuItem(name))
            item->setChecked(false);
    if (!screen)
        return false;
    if (owner.SectionLabelControls.size() == map.SectionLabelControls.size() &&
        std::equal(owner.SectionLabelControls.cbegin(), owner.SectionLabelControls.cend(),
                   map.SectionLabelControls.cbegin(), [](const MapLabelHandle &a, const MapLabelHandle &b) {
                       return a.caption == b.caption && a.rect() == b.rect() && a.color == b.color &&
                              a.textColor == b.textColor;
                   }))
        return false;
    map.SectionLabelControls = std::move(owner.SectionLabelControls);
    return true;
}

} // namespace

void TfrmCarTracker::DrawMap(QImage *target, int offsetX, int offsetY, int width, int height)
{
    const MapPassOutcome outcome = drawPass(target, offsetX, offsetY, width, height);
    using Result = MapPassOutcome::Result;
    if (!target && m_imgTrack && (outcome.result == Result::Copied || outcome.result == Result::Rebuilt))
        m_imgTrack->setImage(bmpBuffer);
}

MapPassOutcome TfrmCarTracker::drawPass(QImage *target, int offsetX, int offsetY, int width, int height)
{
    MapDrawOwner owner = drawOwner();
    const std::optional<QSize> imageSize = m_imgTrack ? std::optional(m_imgTrack->size()) : std::nullopt;
    const MapPassOutcome outcome =
        ::DrawMap(*this, owner, imageSize, target, offsetX, offsetY, width, height);
    CompareLap1 = owner.CompareLap1;
    CompareLap2 = owner.CompareLap2;
    applyCaption(owner.caption);
    if (takePassRequests(*this, owner, true))
        showLabels();
    return outcome;
}

void TfrmCarTracker::DrawMapOnCanvas(QPainter &painter, int offsetX, int offsetY, int width, int height)
{
    MapDrawOwner owner = drawOwner();
    const FontMapTextMeasure pageMeasure(painter.device());
    owner.measure = &pageMeasure;
    const int pageHeight = pageMeasure.size(MapFont, QStringLiteral("X")).height();
    const int screenHeight = m_textMeasure.size(MapFont, QStringLiteral("X")).height();
    ::DrawMapOnCanvas(*this, owner, painter, offsetX, offsetY, width, height, pageHeight, screenHeight);
    applyCaption(owner.caption);
    takePassRequests(*this, owner, false);
}

void TfrmCarTracker::applyCaption(const std::optional<QString> &caption)
{
    if (!caption)
        return;
    // An extra map keeps its number in the plain caption: the Windows list tells the maps apart by it.
    if (*caption == u"Track Map" && role() == Role::Extra)
        setWindowTitle(QStringLiteral("Track Map %1").arg(m_tag));
    else
        setWindowTitle(*caption);
}

void TfrmCarTracker::refresh()
{
    DrawMap();
}

void TfrmCarTracker::displayChanged(DisplayChanges changes)
{
    AnalysisWindow::displayChanged(changes);
    if (changes & DisplayChange::SessionCleared)
        DisplayCarEstimates().clear();
    const MapLapNotice notice{bool(changes & DisplayChange::BestLapWindows),
                              bool(changes & DisplayChange::SplitWindows),
                              bool(changes & DisplayChange::SessionCleared)};
    if (!notice.bestLap && !notice.sections && !notice.cleared)
        return;
    const bool shown = isVisible() || m_imgTrack != m_imgWTrack;
    const MapNoticeStep step = MapStepOnNotice(
        key(), shown, [this](const QString &name) { return checked(name); }, notice);
    if (step.rebuildBackground)
        RebuildBackground = true;
    if (step.drawNow)
        DrawMap();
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
    SetTrackControlLines(Track, line, pitLine);
}

void TfrmCarTracker::mnuTestClick()
{
    Dialogs &dialogs = Dialogs::current();
    dialogs.showMessage(SectionPositionReport(Track));
    dialogs.showMessage(
        SectionLabelReport(Track, SectionLabelControls, TrackScreenPoints, FontTextMetrics(MapFont)));
}

void TfrmCarTracker::ClearCustomLabels()
{
    Dialogs &dialogs = Dialogs::current();
    QList<CustomMapLabel> &labels = m_definition.customLabels;
    const Dialogs::Button answer = dialogs.message(
        QApplication::applicationName(),
        QStringLiteral(
            "Clear all custom labels? This will delete all custom labels. No to change the number of "
            "custom labels without deleting all existing labels."),
        Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::No);
    qsizetype count = 0;
    if (answer != Dialogs::Button::Yes) {
        const qsizetype current = CustomLabelControls.size();
        bool number = false;
        const int typed =
            dialogs
                .inputBox(QStringLiteral("Set Number of Custom Labels"),
                          QStringLiteral("Enter number of custom labels"), QString::number(current))
                .trimmed()
                .toInt(&number);
        // A number the definition file could not hold keeps the labels as they are.
        count = number && typed >= 0 && typed <= MaxDefinitionCount ? typed : current;
    }
    if (labels.size() > count)
        labels.resize(count);
    while (labels.size() < count) {
        const QString k = QString::number(labels.size() + 1);
        CustomMapLabel label;
        label.Caption = dialogs.inputBox(QStringLiteral("Custom Label ") + k, QStringLiteral("Label"), k);
        labels.append(label);
    }
    SaveTrackDefinition(m_definition);
    FormResize();
}

void TfrmCarTracker::CopytoClipboard()
{
    QClipboard *clipboard = QApplication::clipboard();
    if (isVisible())
        clipboard->setImage(grab().toImage());
    else
        clipboard->setImage(bmpBuffer);
}

void TfrmCarTracker::textToClipBoard()
{
    QApplication::clipboard()->setText(m_txtCarsInPit->text());
}

void TfrmCarTracker::SetIndividualCustomFont()
{
    QList<CustomMapLabel> &labels = m_definition.customLabels;
    if (SelectedCustomLabel < 0 || SelectedCustomLabel >= labels.size())
        return;
    CustomMapLabel &label = labels[SelectedCustomLabel];
    const QFont current = customFont(label);
    const std::optional<Dialogs::Font> chosen = Dialogs::current().chooseFont(
        QStringLiteral("Font"), {current.family(), current.pointSize(), current.bold(), current.italic(),
                                 current.underline(), current.strikeOut()});
    if (!chosen)
        return;
    // A label that had no font of its own was drawn in the white of the custom label font.
    if (label.FontName.isEmpty())
        label.FontColor = clWhite;
    label.FontName = chosen->family;
    label.FontSize = chosen->pointSize;
    label.FontStyle = (chosen->bold ? 1 : 0) | (chosen->italic ? 2 : 0) | (chosen->underline ? 4 : 0) |
                      (chosen->strikeOut ? 8 : 0);
    PlaceSectionLabels(0, 0);
    DrawMap();
}

void TfrmCarTracker::OpenPostPitSettings()
{
    if (QWidget *dialog = m_main.programWindow(QStringLiteral("frmPostPitCar")))
        dialog->show();
}

void TfrmCarTracker::DiscardBackground()
{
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
    for (const QPointer<QWidget> &window :
         std::as_const(m_main.windowList(WindowRegistration::ListKind::CustomWindows)))
        if (window)
            QMetaObject::invokeMethod(window, "FollowTrackMap");
}

MapLoadResult TfrmCarTracker::LoadMapFile(const QString &fileName)
{
    m_definition.autoResize = checked(QStringLiteral("mnuAutoresize"));
    const MapLoadResult result = ::LoadMapFile(fileName, m_definition);
    if (result == MapLoadResult::Loaded) {
        m_mapFile = MapFileName;
        applyDefinition();
    }
    return result;
}

void TfrmCarTracker::takeLoadedMapFile()
{
    if (m_mapFile == MapFileName || !QFileInfo::exists(MapFileName) || !m_main.programWindow(PrimaryKey))
        return;
    // The outline and the track are shared and already hold that file: read again they would drop the
    // sections the feed has defined since, so the window takes only its own part of the definition.
    const TrackDefinition definition =
        ReadTrackDefinition(IniFile(TrackDefinitionFileName(), IniFile::Mode::InMemory));
    if (!definition.error.isEmpty())
        return;
    m_definition.autoResize = checked(QStringLiteral("mnuAutoresize"));
    ApplyWindowDefinition(definition, m_definition);
    m_mapFile = MapFileName;
    applyDefinition();
    FormResize();
}

void TfrmCarTracker::applyDefinition()
{
    if (!checked(QStringLiteral("mnuAutoresize"))) {
        transform.MapScale = m_definition.scale;
        transform.MapOffsetX = m_definition.x;
        transform.MapOffsetY = m_definition.y;
    }
}
