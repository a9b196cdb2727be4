// The track map's option menu: the menu state, the appearance commands and the files it reads and writes.
#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "input/InputSettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMenuState.h"
#include "maps/window/OutlinePrompts.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/InactiveCars.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/TrackDefinitionFile.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <cmath>

namespace {

// SetBackgroundImage writes the picture's path under this section and key and ClearBackgroundImage
// deletes it there, so both have to use the same pair.
const QString PrimaryMapSection = QStringLiteral("TrackMap");
const QString BackgroundKey = QStringLiteral("BackgroundImage");

// QFont::pointSize() is -1 for a font sized in pixels, so the size given to the dialog is not
// always positive.
Dialogs::Font dialogFont(const QFont &font)
{
    return {font.family(), font.pointSize(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

// The chosen font into the window's font and its setting; the setting keeps its colour.
void takeFont(const Dialogs::Font &chosen, QFont &font, std::optional<FontSetting> &setting)
{
    font.setFamily(chosen.family);
    // QFont accepts only sizes above zero; with any other answer the font keeps the size it has.
    if (chosen.pointSize > 0)
        font.setPointSize(chosen.pointSize);
    font.setBold(chosen.bold);
    font.setItalic(chosen.italic);
    font.setUnderline(chosen.underline);
    font.setStrikeOut(chosen.strikeOut);
    // A setting that does not exist yet starts with white as its colour.
    FontSetting taken = setting.value_or(FontSetting{QString(), 0, 0, clWhite});
    taken.name = chosen.family;
    taken.size = chosen.pointSize;
    // The style bits are read back from the font, so this has to come after the four style setters
    // above.
    taken.style = FontStyleBits(font);
    setting = taken;
}

// color is both the dialog's starting value and the place for the answer. A cancelled dialog
// leaves it untouched and gives false, which lets callers skip their redraw.
bool chooseInto(const QString &title, TColor &color)
{
    const std::optional<qint32> chosen = Dialogs::current().chooseColor(title, color);
    if (chosen)
        color = *chosen;
    return chosen.has_value();
}

// Asks for a whole number, read by `read`; an answer that is not one is told and gives none.
std::optional<int> askWholeNumber(const QString &title, const QString &prompt, int shown,
                                  std::optional<int> (*read)(const QString &) = ReadInt32)
{
    const QString answer = Dialogs::current().inputBox(title, prompt, QString::number(shown));
    // The reader may convert as well as check: setCarTransparency passes CarAlphaAnswer, so what
    // comes back is an alpha value and not the percentage typed.
    const std::optional<int> value = read(answer);
    if (!value)
        Dialogs::current().showMessage(QStringLiteral("'%1' is not a valid integer value").arg(answer));
    return value;
}

} // namespace

// The menu has to be filled before this runs, because the loop at the end finds only the actions
// that exist by then. Items without a command of their own need no line here as long as they are
// checkable.
void TfrmCarTracker::bindMenuCommands()
{
    bindItem("mnuDockMap", [this] { DockMap(); });
    bindItem("mnuShowLegend", [this] { ShowLegend(); });
    bindItem("mnuSaveBitmap", [this] { mnuSaveBitmapClick(); });
    bindItem("mnuLoadLabels", [this] { LoadLabelsClick(); });
    bindItem("mnuSetDefaultCar", [this] { setDefaultCarColor(false); });
    bindItem("mnuResetCarColors", [this] { setDefaultCarColor(true); });
    bindItem("mnuSetTeam", [this] { setTeamColor(); });
    bindItem("mnuSetSlowCar", [this] { SetSlowColor(); });
    bindItem("mnuSetLeader", [this] { setLeaderColor(); });
    bindItem("mnuCarTransparency", [this] { setCarTransparency(); });
    bindItem("mnuSetCarFont", [this] { SetCarFont(); });
    bindItem("mnuGPSCarSize", [this] { mnuGPSCarSizeClick(); });
    bindItem("mnuGPSSpeedThreshold", [this] { setGPSSpeedThreshold(); });
    bindItem("mnuTrackWidth", [this] { mnuTrackWidthClick(); });
    bindItem("mnuMapFont", [this] { SetMapFont(); });
    bindItem("mnuCustomLabelFont", [this] { SetCustomFont(); });
    bindItem("mnuTrackTemperatureFont", [this] { setTrackTemperatureFont(); });
    bindItem("mnuSetBackgroundColor", [this] { SetBackgroundColor(); });
    bindItem("mnuBackgroundImage", [this] { SetBackgroundImage(); });
    bindItem("mnuClearBackgroundImage", [this] { ClearBackgroundImage(); });
    bindItem("mnuSetTrackColor", [this] { setTrackColor(); });
    bindItem("mnuPitColor", [this] { SetPitColor(); });
    bindItem("mnuCautionColor", [this] { setCautionColor(); });
    bindItem("mnuSetLabelColor", [this] { setLabelColor(); });
    // These items share one handler that tells them apart by name. Capturing the bare pointer is
    // enough, since string literals live as long as the program.
    for (const char *name : {"mnuSetAllDeltaColors", "mnuDeltaR1", "mnuDeltaR2", "mnuDeltaR3", "mnuDeltaR",
                             "mnuDeltaG", "mnuAlternateTireColor", "mnusetOthersColor", "mnuSetTop6Color",
                             "mnusetBumpColor", "mnuProjP1Color"})
        bindItem(name, [this, name] { setItemColor(QString::fromLatin1(name)); });
    bindItem("mnuFlagTransparency", [this] { setFlagTransparency(); });
    bindItem("mnuTransparency", [this] { mnuTransparencyClick(); });
    bindItem("mnuHideBorders", [this] { toggleBorders(); });
    bindItem("mnuCircleTrack", [this] { setCircleTrack(); });
    bindItem("mnuCounterClockwise", [this] { setCircleTrack(); });
    bindItem("mnuLoadMap", [this] { LoadMap(); });
    bindItem("mnuPrint", [this] { PrintMapPage(); });
    bindItem("mnuAddCustom", [this] { addCustomLabel(); });
    bindItem("mnuSetSF", [this] { SetSF(); });
    bindItem("mnuHighlightCar", [this] { setTeamCar(); });
    bindItem("mnuHideCar", [this] { HideCar(); });
    bindItem("mnuCompare2Cars", [this] { mnuCompare2CarsClick(); });
    bindItem("mnuCompare2Laps", [this] { Compare2Laps(); });
    bindItem("mnuPassAround", [this] { mnuPassAroundClick(); });
    // The check items that have no command of their own run the menu state.
    const QSet<QString> ownCommand{QStringLiteral("mnuCircleTrack"),  QStringLiteral("mnuCounterClockwise"),
                                   QStringLiteral("mnuHideBorders"),  QStringLiteral("mnuCompare2Laps"),
                                   QStringLiteral("mnuCompare2Cars"), QStringLiteral("mnuGPSShowCorners")};
    // findChildren also goes through nested children, so items of submenus owned by the popup are
    // reached. A check item that has its own command and is not listed above runs both. The
    // triggered signal comes from the user's choice and not from setChecked, so ticking an item in
    // code does not lead here.
    for (QAction *action : popup()->findChildren<QAction *>())
        if (action->isCheckable() && !ownCommand.contains(action->objectName()))
            connect(action, &QAction::triggered, this, [this, action] {
                runGuarded(key() + QStringLiteral(".UpdateMenuItems"),
                           [this, action] { UpdateMenuItems(action); });
            });
}

// Applies the whole check state whichever item was clicked; the steps that compare name run only
// for their own item. A null sender gives an empty name, so the state is applied without any of
// those steps.
void TfrmCarTracker::UpdateMenuItems(QAction *sender)
{
    const QString name = sender ? sender->objectName() : QString();
    const MapMenuVisibility shown = MenuVisibility([this](const QString &item) { return checked(item); });
    m_imgFlag->setVisible(shown.flag);
    if (QAction *item = menuItem(QStringLiteral("mnuVsP1")))
        item->setVisible(shown.vsP1);
    for (const char *item : {"mnuHidePercent", "mnuShowSpeed", "mnuCompare2Cars"})
        if (QAction *action = menuItem(QString::fromLatin1(item)))
            action->setVisible(shown.analysisOptions);
    // The flag is drawn anew only when its own item has just turned it on; for other items the
    // visibility set above is enough.
    if (name == u"mnuEnableTrackStatusFlag" && shown.flag)
        UpdateFlagImage();
    if (name == u"mnuCenterTrackStatusFlag")
        placeFlag();
    applyStayOnTop();

    HideInactive = checked(QStringLiteral("mnuHideInactive"));
    // The cars are marked only at the moment the item is switched on, not each time another item
    // brings the code through here.
    if (name == u"mnuHideInactive" && HideInactive)
        MarkInactiveCars();
    if (name == u"mnuVsP1") {
        // The main window's own rebuild passes no item, so the maps are not set back from there.
        const bool vsP1 = checked(QStringLiteral("mnuVsP1"));
        // setChecked emits no triggered signal, so ticking the main window's item does not run a
        // click command there. That is why the columns are rebuilt by a call of their own, after
        // the tick.
        if (QAction *item =
                m_main.menuItem(vsP1 ? QStringLiteral("mnuvsP1Optimal") : QStringLiteral("mnuvsOptimal")))
            item->setChecked(true);
        m_main.SetupFastestSplitsColumns();
    }
    // Written on each run, whichever item was clicked, so the main window's item follows this one.
    if (QAction *item = m_main.menuItem(QStringLiteral("mnuHideInactive")))
        item->setChecked(HideInactive);
    for (const char *item : {"mnuTelemetryDivider", "mnuTelemetryCar", "mnuTelemetrySpeed",
                             "mnuTelemetryGear", "mnuTelemetryThrottle", "mnuTelemetryBrake"})
        if (QAction *action = menuItem(QString::fromLatin1(item)))
            action->setVisible(shown.telemetry);
    RebuildBackground = true;
    // A hidden window only keeps the rebuild mark. The second test covers the map being drawn into
    // a picture other than the window's own, which has to be updated even while this window is
    // hidden.
    if (isVisible() || m_imgTrack != m_imgWTrack)
        runGuarded(key() + QStringLiteral(".DrawMap"), [this] { DrawMap(); });
}

void TfrmCarTracker::applyStayOnTop()
{
    const bool onTop = checked(QStringLiteral("mnuStayOnTop"));
    // Only a window of its own can stay on top; setting the flag re-creates it, so only on a change.
    if (!isWindow() || bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag hides the window in Qt, so its visibility is read beforehand and
    // restored afterwards; a map that was hidden stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        show();
    // The map would now lie above the custom windows, so the visible ones are raised again.
    if (onTop)
        bringCustomWindowsToFront();
}

void TfrmCarTracker::bringCustomWindowsToFront()
{
    // std::as_const keeps the range loop from detaching, and so copying, the shared list. A
    // QPointer turns null when its window is destroyed, so each one is tested before use.
    for (const QPointer<QWidget> &window :
         std::as_const(m_main.windowList(WindowRegistration::ListKind::CustomWindows)))
        if (window && window->isVisible())
            window->raise();
}

// For commands whose result is part of the background picture. The mark comes first so that this
// very draw takes the change in. Commands that alter only the cars leave this out.
void TfrmCarTracker::redraw()
{
    RebuildBackground = true;
    DrawMap();
}

void TfrmCarTracker::SetBackgroundColor()
{
    if (!chooseInto(QStringLiteral("Background Color"), Settings.BGColor))
        return;
    applySettings();
    colourBoxes();
    redraw();
}

void TfrmCarTracker::setTrackColor()
{
    if (chooseInto(QStringLiteral("Track Color"), Settings.TrackColor))
        redraw();
}

void TfrmCarTracker::SetPitColor()
{
    if (!chooseInto(QStringLiteral("Pit Color"), PitColor))
        return;
    colourBoxes();
    redraw();
}

void TfrmCarTracker::setLeaderColor()
{
    // No redraw is needed: refreshmap copies the car colours out of the settings on each pass, so
    // the next tick shows the choice. The same holds for the slow and team colours.
    chooseInto(QStringLiteral("Leader Color"), Settings.LeaderColor);
}

void TfrmCarTracker::setTeamColor()
{
    // Kept before the dialog overwrites it, as the comparison below needs the former colour. With
    // team and post-pit both red, choosing blue turns both blue; a green post-pit colour stays
    // green.
    const TColor old = Settings.TeamCarColor;
    if (!chooseInto(QStringLiteral("Team Color"), Settings.TeamCarColor))
        return;
    // A post-pit colour the user set apart from the team colour stays.
    if (Settings.PostPitCarColor == old)
        Settings.PostPitCarColor = Settings.TeamCarColor;
}

void TfrmCarTracker::SetSlowColor()
{
    chooseInto(QStringLiteral("Slow Color"), Settings.SlowColor);
}

void TfrmCarTracker::setLabelColor()
{
    if (chooseInto(QStringLiteral("Label Color"), Settings.LabelColor))
        redraw();
}

void TfrmCarTracker::setCautionColor()
{
    if (chooseInto(QStringLiteral("Caution Color"), Settings.CautionColor))
        redraw();
}

// Each car carries its own colour, so a new default has to be copied into the cars. With a white
// default, one white car and one red car, choosing yellow changes only the white one; with
// resetAll both turn yellow. A car given the old default colour by hand counts as a default car.
void TfrmCarTracker::setDefaultCarColor(bool resetAll)
{
    const TColor old = DefaultCarColor;
    if (!chooseInto(QStringLiteral("Default Car Color"), DefaultCarColor))
        return;
    for (TCompetitorInfo &car : DisplayCompetitors)
        if (resetAll || car.CarColor == old)
            car.CarColor = DefaultCarColor;
}

void TfrmCarTracker::setItemColor(const QString &item)
{
    // Each row points at the live field, some in the window and some in Settings, so chooseInto
    // writes the answer straight into it. A new colour item needs a row here and its name in the
    // loop of bindMenuCommands.
    const struct
    {
        const char *item;
        const char *title;
        TColor *color;
    } colours[] = {{"mnuDeltaR1", "Delta R1", &DeltaR1Color},
                   {"mnuDeltaR2", "Delta R2", &DeltaR2Color},
                   {"mnuDeltaR3", "Delta R3", &DeltaR3Color},
                   {"mnuDeltaR", "Delta R", &DeltaRColor},
                   {"mnuDeltaG", "Delta G", &DeltaGColor},
                   {"mnuAlternateTireColor", "Alternate Tire Color", &AlternateTireColor},
                   {"mnusetOthersColor", "Others Color", &Settings.NonTop6Color},
                   {"mnuSetTop6Color", "Top 6 Color", &Settings.Top6Color},
                   {"mnusetBumpColor", "Bump Color", &Settings.BumpColor},
                   {"mnuProjP1Color", "Projected P1 Color", &Settings.ProjP1Color}};
    // "Set All Delta Colors" asks for the five delta colours in turn; a cancelled one keeps its colour.
    const bool allDeltas = item == u"mnuSetAllDeltaColors";
    // A single item is matched by its full name, so "mnuDeltaR" does not also ask for
    // "mnuDeltaR1". The prefix counts only for the set of all deltas, and a new row whose name
    // starts with "mnuDelta" joins that set by itself.
    for (const auto &[name, title, color] : colours)
        if (item == QLatin1String(name) ||
            (allDeltas && QLatin1String(name).startsWith(QLatin1String("mnuDelta"))))
            chooseInto(QString::fromLatin1(title), *color);
}

void TfrmCarTracker::mnuPassAroundClick()
{
    // A click has already toggled the item when its command runs, so the looks are asked for only
    // when it is being switched on.
    if (checked(QStringLiteral("mnuPassAround")))
        AskPassAroundLooks(Settings.EdgeWidth);
}

void TfrmCarTracker::SetCarFont()
{
    if (const std::optional<Dialogs::Font> chosen =
            Dialogs::current().chooseFont(QStringLiteral("Car Font"), dialogFont(CarFont))) {
        takeFont(*chosen, CarFont, Settings.CarFont);
        // Only the mark is set; the new font shows with a later draw and not at once.
        RebuildBackground = true;
    }
    // Chosen or not, the boxes take the car font and its height.
    colourBoxes();
    // Measured after takeFont so that a new font counts: a line height of 16 pixels gives boxes 21
    // pixels high.
    const int height = QFontMetrics(CarFont).height() + 5;
    for (QLabel *box : {m_txtCarsInPit, m_txtAnnouncements, m_txtLappedCars})
        box->setFixedHeight(height);
}

void TfrmCarTracker::SetMapFont()
{
    if (const std::optional<Dialogs::Font> chosen =
            Dialogs::current().chooseFont(QStringLiteral("Map Font"), dialogFont(MapFont))) {
        takeFont(*chosen, MapFont, Settings.MapFont);
        FormResize();
    }
}

void TfrmCarTracker::SetCustomFont()
{
    const std::optional<Dialogs::Font> chosen =
        Dialogs::current().chooseFont(QStringLiteral("Custom Label Font"), dialogFont(CustomLabelFont));
    if (!chosen)
        return;
    takeFont(*chosen, CustomLabelFont, Settings.CustomLabelFont);
    // Every label takes the chosen font, so a font that differed on a single label is replaced
    // too.
    for (CustomMapLabel &label : m_definition.customLabels) {
        label.FontName = CustomLabelFont.family();
        label.FontSize = CustomLabelFont.pointSize();
        label.FontStyle = FontStyleBits(CustomLabelFont);
        // The optional can be read without a test because takeFont has just filled it.
        label.FontColor = Settings.CustomLabelFont->color;
    }
    // Only the primary map writes the definition to its file; other maps keep the fonts in memory.
    // A failed write is logged, and the labels still change on screen.
    if (isPrimary() && !SaveTrackDefinition(m_definition))
        LogFile().writeLine(
            QStringLiteral("The custom label fonts could not be written to the track definition."));
    PlaceSectionLabels(0, 0);
    redraw();
}

void TfrmCarTracker::setTrackTemperatureFont()
{
    if (const std::optional<Dialogs::Font> chosen = Dialogs::current().chooseFont(
            QStringLiteral("Track Temperature Font"), dialogFont(TemperatureFont))) {
        takeFont(*chosen, TemperatureFont, Settings.TemperatureFont);
        redraw();
    }
}

void TfrmCarTracker::mnuTrackWidthClick()
{
    // An answer that is not a whole number keeps the present width without a message; the map is
    // redrawn either way.
    Settings.TrackWidth =
        ReadInt32(Dialogs::current().inputBox(QStringLiteral("Track Width"), QStringLiteral("Track Width"),
                                              QString::number(Settings.TrackWidth)))
            .value_or(Settings.TrackWidth);
    redraw();
}

void TfrmCarTracker::setCarTransparency()
{
    // The alpha is stored as 0..255 but shown as a percentage. Rounding matters here: 127 gives
    // 49.8 and is shown as 50, where cutting off would show 49. CarAlphaAnswer turns the answer
    // back into an alpha value.
    if (const std::optional<int> alpha =
            askWholeNumber(QStringLiteral("Car Transparency"), QStringLiteral("Car Transparency (%)"),
                           int(std::lround(Settings.CarAlpha / 255.0 * 100)), CarAlphaAnswer))
        Settings.CarAlpha = *alpha;
}

// WindowAlpha is kept beside the opacity because mnuTransparencyClick shows it as the present
// value; set through here, the two stay in step.
void TfrmCarTracker::setWindowAlpha(int alpha)
{
    WindowAlpha = alpha;
    setWindowOpacity(WindowOpacityOf(alpha));
}

void TfrmCarTracker::mnuTransparencyClick()
{
    const std::optional<QString> answer =
        Dialogs::current().input(QStringLiteral("Set Transparency"), QStringLiteral("Transparency (0..100%)"),
                                 QString::number(AlphaPercent(WindowAlpha)));
    // A cancelled dialog and an answer that WindowAlphaAnswer refuses both end as nullopt and
    // leave the window as it is.
    if (const std::optional<int> alpha = answer ? WindowAlphaAnswer(*answer) : std::nullopt)
        setWindowAlpha(*alpha);
}

void TfrmCarTracker::mnuGPSCarSizeClick()
{
    if (const std::optional<int> size =
            askWholeNumber(QStringLiteral("GPS Car Size"), QStringLiteral("Enter size of GPS cars in pixels"),
                           Settings.GPSSize))
        Settings.GPSSize = *size;
}

void TfrmCarTracker::setGPSSpeedThreshold()
{
    bool number = false;
    // The number is shown and read in the user's locale, so where the comma is the decimal sign
    // 12.5 appears as "12,5" and is read back the same way. Both directions have to use the same
    // locale.
    const double threshold =
        QLocale().toDouble(Dialogs::current()
                               .inputBox(QStringLiteral("GPS Speed Threshold"),
                                         QStringLiteral("Enter speed below which will render GPS position"),
                                         QLocale().toString(Settings.GPSSpeedThreshold))
                               .trimmed(),
                           &number);
    if (number)
        Settings.GPSSpeedThreshold = threshold;
}

void TfrmCarTracker::setFlagTransparency()
{
    // The flag picture takes the answer as its opacity, as the cars take theirs.
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Set Transparency"), QStringLiteral("Transparency (0..100%)"), QString());
    const std::optional<int> alpha = answer ? WindowAlphaAnswer(*answer) : std::nullopt;
    if (!alpha)
        return;
    // Stored before UpdateFlagImage, which takes no argument and so has to find the new value in
    // the field.
    FlagAlpha = *alpha;
    UpdateFlagImage();
}

void TfrmCarTracker::SetBackgroundImage()
{
    const QString settingsFile = MainSettingsFileToRead(SettingsFileBase);
    // Changes stay in memory until flush, so the early returns below leave the settings file
    // untouched.
    IniFile settings(settingsFile, IniFile::Mode::InMemory);
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Open"), QStringLiteral("Image Files|*.bmp;*.jpg;*.gif|All Files|*.*"), DataFolder,
         settings.readString(PrimaryMapSection, BackgroundKey), QString()});
    // A cancelled dialog and a file that does not exist both end quietly; only a file that is
    // there but cannot be read as a picture gets a message.
    if (!chosen || !QFileInfo::exists(*chosen))
        return;
    // Loaded into a local first, so that an unreadable file leaves the present background in
    // place.
    QImage picture;
    if (!picture.load(*chosen)) {
        Dialogs::current().showMessage(QStringLiteral("The picture could not be read: ") + *chosen);
        return;
    }
    m_backgroundImage = picture;
    // The path is stored as absolute so that finding the picture again does not depend on the
    // working directory. If the write fails, the picture is still used in this window.
    settings.writeString(PrimaryMapSection, BackgroundKey, QFileInfo(*chosen).absoluteFilePath());
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".SetBackgroundImage"), settings.errorString());
    redraw();
}

void TfrmCarTracker::ClearBackgroundImage()
{
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.deleteKey(PrimaryMapSection, BackgroundKey);
    // A null image stands for no background picture. The map is redrawn before the file is
    // written, so the picture goes from the screen even when the write fails.
    m_backgroundImage = QImage();
    redraw();
    if (!settings.flush())
        LogFile().writeError(key() + QStringLiteral(".ClearBackgroundImage"), settings.errorString());
}

void TfrmCarTracker::mnuSaveBitmapClick()
{
    const std::optional<QString> chosen = Dialogs::current().saveFile(
        {QStringLiteral("Save"), QStringLiteral("Bitmap|*.bmp;*.png|All Files|*.*"), DataFolder, QString(),
         QStringLiteral("bmp")});
    if (!chosen)
        return;
    // What the user sees: the window's picture, or the main window's while the map draws there.
    const QImage picture = m_imgTrack ? m_imgTrack->image() : bmpBuffer;
    // The format is passed to save explicitly, so a name that SavesAsPng does not accept is
    // written as BMP whatever its extension. For BMP the picture is first converted to RGB32,
    // which has no alpha channel; PNG gets it unchanged.
    const bool png = SavesAsPng(*chosen);
    const QImage saved = png ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (!saved.save(*chosen, png ? "PNG" : "BMP"))
        Dialogs::current().showMessage(QStringLiteral("The picture could not be saved: ") + *chosen);
}

// Reads the whole track definition again, not just its labels. If that fails, the failure is
// logged and the layout still runs with what m_definition then holds.
void TfrmCarTracker::LoadLabelsClick()
{
    if (!LoadTrackDefinition(m_definition))
        LogFile().writeLine(QStringLiteral("The track definition could not be read again."));
    FormResize();
}

void TfrmCarTracker::ShowLegend()
{
    if (QWidget *legend = m_main.programWindow(QStringLiteral("frmLegend"))) {
        // show alone would leave a legend that is already open behind other windows, so it is
        // raised as well.
        legend->show();
        legend->raise();
    }
}
