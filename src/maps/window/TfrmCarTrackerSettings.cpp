// The map's settings: read from a layout or a file, applied, written, and the values its menu asks for.
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "common/ProgramEnvironment.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LayoutTemplate.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/OutlinePrompts.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/FormLayout.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <memory>

namespace {

// The settings' name for the main window's map panel as a map's dock site.
const QString PanelSiteName = QStringLiteral("pnlTrackMap");

} // namespace

// Reads from the given settings, or else opens fileName or the main settings file; with none of
// these nothing changes. Values and menu checks come first, then the map location, docking, map
// file and picture. applySettings and UpdateMenuItems run near the end because they work on what
// was read before.
void TfrmCarTracker::ReadMapSettings(const QString &section, const QString &fileName, const IniFile *settings)
{
    // Owns a file opened here and keeps it alive to the end of the method, while settings merely
    // points to it or to the caller's.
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
    // Bounds, checks and values may come from another section, while docking and visibility are
    // still read from the window's own.
    const QString from = section.isEmpty() ? own : section;
    loadFloatingRect(*settings, from);
    // The bounds are checked against the whole virtual desktop, not just the primary screen, so a
    // map on a second screen keeps its place.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && floatingRect().isValid())
        setFloatingRect(KeepOnDesktop(floatingRect(), screen->virtualGeometry()));
    LoadMenuChecks(popup(), *settings, from);
    // The former default car colour is kept because RecolorDefaultCars needs both the old and the
    // new one further down.
    const TColor oldDefaultCarColor =
        ReadMapSettingValues(*settings, isPrimary(), from, FontSettingOf(this), Settings);

    const ProgramEnvironment environment = ProgramEnvironment::fromApplication();
    const MapLocation maps =
        TemplateMapLocation(*settings, IniFile(environment.registryFileName(), IniFile::Mode::InMemory),
                            {QString(), MapFileName}, environment.programFolder() + QStringLiteral("Maps"));
    MapsFolder = maps.folder;
    // Without a file name the map is looked for as map.csv in the maps folder.
    const QString mapFile =
        maps.file.isEmpty() ? QDir(MapsFolder).filePath(QStringLiteral("map.csv")) : maps.file;

    // Docking always follows the window's own section.
    const bool docked = settings->readBool(own, QStringLiteral("Docked"), isPrimary());
    // Without saved entries the primary goes to the main window's panel, and an extra map floats
    // because its docked value is then false.
    const QString site =
        settings->readString(own, QStringLiteral("DockSite"), isPrimary() ? PanelSiteName : QString());
    // If the main window has no such image, the panel is passed over and the next branches decide.
    if (docked && site == PanelSiteName && m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap"))) {
        setTargetImage(m_main.findChild<MapCanvas *>(QStringLiteral("imgTrackmap")));
        hide();
    } else if (docked && manager()) {
        // Each branch sets the target image, since an earlier read may have left it on the
        // panel's.
        setTargetImage(m_imgWTrack);
        const DockSite dockSite = DockSiteFromName(site);
        // A docked map cannot be placed as floating or on the right side here; both become Master,
        // and other sites are used as saved.
        manager()->placeFrame(*this, dockSite == DockSite::Floating || dockSite == DockSite::RightSide
                                         ? DockSite::Master
                                         : dockSite);
    } else {
        setTargetImage(m_imgWTrack);
        Undock();
        // A floating map with no saved entry stays hidden.
        setVisible(settings->readBool(own, QStringLiteral("Visible"), false));
    }

    // A layout read again names the map already shown: loading it again would empty the track the feed has
    // defined, and the feed sends its track only now and then.
    const bool mapShown = !TrackMapPoints.isEmpty() && QFileInfo(mapFile) == QFileInfo(MapFileName);
    // Extra maps do not load the file themselves, and a file that does not exist is passed over
    // without a message.
    if (isPrimary() && QFileInfo::exists(mapFile) && !mapShown)
        LoadMapFile(mapFile);
    // The stored setting has the last word over the check that LoadMenuChecks restored.
    if (QAction *item = menuItem(QStringLiteral("mnuHidePitCars")))
        item->setChecked(Settings.HidePitCars);
    const QString background =
        settings->readString(QStringLiteral("TrackMap"), QStringLiteral("BackgroundImage"));
    // Emptied first, so a layout that names no picture removes the previous one. A picture that
    // fails to load is logged and the map goes without.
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

// Carries the values in Settings over to the fonts, image colours, refresh timer and boxes.
// Nothing is read from a file here.
void TfrmCarTracker::applySettings()
{
    // Starts from the window's font and replaces only what the setting holds. A missing or
    // nameless setting gives the window's font unchanged; a size of 0 keeps the window's size but
    // still takes the family and style, as QFont accepts only point sizes above zero.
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
    // The window's own image and the current target differ while the map is in the panel, so both
    // get the colour; otherwise the same image is simply set twice.
    for (MapCanvas *image : {m_imgWTrack, m_imgTrack}) {
        QPalette colors = image->palette();
        colors.setColor(QPalette::Window, ToQColor(Settings.BGColor));
        image->setPalette(colors);
    }
    applyRefreshInterval();
    colourBoxes();
    // The background drawn so far dates from before these colours and fonts.
    RebuildBackground = true;
}

// Fills one section of an open file. Flushing is left to the caller.
void TfrmCarTracker::writeMapSettings(IniFile &settings, const QString &section)
{
    // The timer is put back as it was found, so one that was off stays off.
    const bool running = DisplayTimer.enabled();
    DisplayTimer.setEnabled(false);
    // Erasing first removes entries that are not written again, such as the DockSite of a map that
    // now floats.
    settings.eraseSection(section);
    const bool inPanel = m_imgTrack != m_imgWTrack;
    settings.writeBool(section, QStringLiteral("Docked"), isDocked() || inPanel);
    if (isDocked())
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(dockSite()));
    else if (inPanel)
        settings.writeString(section, QStringLiteral("DockSite"), PanelSiteName);
    settings.writeBool(section, QStringLiteral("Visible"), isVisible());
    // A docked window's geometry is not its floating place, so the remembered rectangle goes first
    // and geometry() serves only when there is none.
    const QRect bounds = floatingRect().isValid() ? floatingRect() : geometry();
    settings.writeInteger(section, QStringLiteral("Top"), bounds.y());
    settings.writeInteger(section, QStringLiteral("Left"), bounds.x());
    settings.writeInteger(section, QStringLiteral("Width"), bounds.width());
    settings.writeInteger(section, QStringLiteral("Height"), bounds.height());
    // These two values mirror menu checks and must be brought up to date before
    // WriteMapSettingValues stores them.
    Settings.Spacing = checked(QStringLiteral("mnuSpacing"));
    Settings.HidePitCars = checked(QStringLiteral("mnuHidePitCars"));
    WriteMapSettingValues(settings, isPrimary(), section, Settings);
    SaveMenuChecks(popup(), settings, section);
    DisplayTimer.setEnabled(running);
}

// Writes under the window's own key. A failed flush is logged and not reported to the caller.
void TfrmCarTracker::WriteMapSettings(IniFile &settings)
{
    writeMapSettings(settings, key());
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".WriteMapSettings"), settings.errorString());
}

// Saves to three places: the track definition for the primary only, the main settings file if one
// is set, and the default car colour.
void TfrmCarTracker::SaveSettings()
{
    if (isPrimary())
        SaveTrackDefinition(m_definition);
    if (!SettingsFileBase.isEmpty()) {
        // The same file that ReadMapSettings opens by default, so the next read finds what is
        // written here.
        IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        WriteMapSettings(settings);
    }
    IniFile colors(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory);
    colors.writeInteger(QStringLiteral("default"), QStringLiteral("CarColor"), DefaultCarColor);
    colors.writeInteger(QStringLiteral("default"), QStringLiteral("PenColor"), 0);
    if (!colors.flush())
        LogFile().writeError(QStringLiteral("CarColors.ini"), colors.errorString());
}

// The empty section makes the chosen file be read under this window's own key. Cancelling changes
// nothing.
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
    // Asked for even when the colour dialog was cancelled.
    RebuildBackground = true;
}

void TfrmCarTracker::setPostPitSize()
{
    // Text that gives no number leaves the size as it was.
    Settings.PostPitSize =
        ReadInt32(Dialogs::current().inputBox(QStringLiteral("set Post Pit Car Size"),
                                              QStringLiteral("Enter pixels wide to draw Post Pit Car"),
                                              QString::number(Settings.PostPitSize)))
            .value_or(Settings.PostPitSize);
}

void TfrmCarTracker::SetEdgeWidth()
{
    // The question is asked only while one of these two displays is checked.
    if (checked(QStringLiteral("mnuTireType")) || checked(QStringLiteral("mnuPassAround")))
        AskOutlineWidth(Settings.EdgeWidth);
}

void TfrmCarTracker::mnuSetCustomCarColorClick()
{
    Dialogs &dialogs = Dialogs::current();
    const QString number = dialogs.inputBox(QStringLiteral("Set Custom Car Color"),
                                            QStringLiteral("Enter Car Number to set Car Color:"), QString());
    // Looked up without adding, so a mistyped number creates no car.
    const qint32 index = FindCompetitor(number.trimmed());
    if (index < 0)
        return;
    // A reference into the live list, so each chosen colour takes effect at once. The two dialogs
    // are independent: cancelling the first still leads to the second.
    TCompetitorInfo &car = LiveCompetitors[index];
    if (const std::optional<qint32> color = dialogs.chooseColor(QStringLiteral("Car Color"), car.CarColor))
        car.CarColor = *color;
    if (const std::optional<qint32> color = dialogs.chooseColor(QStringLiteral("Pen Color"), car.PenColor))
        car.PenColor = *color;
    SaveCarColors(car);
}
