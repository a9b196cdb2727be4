/*
 * Makes the map windows, connects them to the main window's commands and settings, and finds them
 * again by key. InstallMapWindows registers, for each kind of window, the routines that create,
 * show, load and save it, along with a factory for the main window's hook object. That object
 * keeps no map pointer: each command asks MapWindowsOf for the maps registered at that moment and
 * does nothing to a primary that is not there. EnableTrackMap therefore has to register the
 * primary before the other commands can reach it. Redraws collect the maps in one list, let
 * PlanRedrawAllMaps decide, and carry out its steps by index.
 */
#include "maps/window/MapWindows.h"

#include "common/DataFolder.h"
#include "feed/TrackDefinitionServices.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "maps/analysis/ComparisonMaps.h"
#include "maps/window/MapPanel.h"
#include "maps/window/TfrmCarTracker.h"
#include "maps/window/TfrmPostPitCar.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"
#include "setup/trackdef/TrackDefinitionFile.h"
#include "ui/widgets/MenuChecks.h"
#include "ui/widgets/PanelSplitter.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

using ListKind = WindowRegistration::ListKind;

// MapWindowsOf looks the analysis maps up by these keys, so a map whose key is missing here is
// left out of resizing and redrawing. The strings must match those in AnalysisMapSpecs and those
// registered in InstallMapWindows.
const QString AnalysisMapKeys[] = {QStringLiteral("BestLap"), QStringLiteral("BestSplits"),
                                   QStringLiteral("BestRollingLap")};

// Made for the main window: docked by its manager, floating as the detach switch says.
TfrmCarTracker *makeMapWindow(TfrmMain &main, const QString &key)
{
    // FormCreate is not run here. The primary's maker calls it after registering the window, and
    // the analysis maps' maker after setting the title.
    auto *map = new TfrmCarTracker(main, key);
    main.dockManager().adopt(*map);
    map->applyDetachSwitch(main.CommandLine);
    return map;
}

void layOutAll(const MapWindowSet &maps)
{
    if (maps.primary)
        maps.primary->FormResize();
    // The joined list is a temporary that the loop keeps alive until it ends; analysis maps are
    // laid out before the extra ones.
    for (TfrmCarTracker *map : maps.analysis + maps.extras)
        map->FormResize();
}

// Declared ahead because EnableTrackMap, inside the class below, calls it.
void followSplitsReference(TfrmMain &main);

// The map windows as the main window's commands reach them; one per main window.
class MapWindowHooks : public PrimaryMapHooks
{
public:
    // Fills the program-wide map hooks with closures that hold `this`, and makes this object the
    // current one. A later object overwrites both, which the destructor takes into account.
    explicit MapWindowHooks(TfrmMain &main)
        : m_main(main)
    {
        TrackMapHooks &hooks = MapHooks();
        hooks.setCircleTrack = [this] {
            if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
                primary->setCircleTrack();
        };
        hooks.resizeAllMaps = [this] { layOutAll(MapWindowsOf(m_main)); };
        hooks.injectTrackMessage = [this](const QString &line) {
            // Without an input pass the line is dropped.
            if (InputPass *pass = m_main.inputPass())
                pass->injectTrackMessage(line);
        };
        hooks.saveTrackDefinition = [this] {
            TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
            // The && keeps the save from running without a primary; the caller then gets false.
            return primary && SaveTrackDefinition(primary->definition());
        };
        hooks.loadMap = [this] {
            // Triggers the menu item rather than loading directly, so the command takes the same
            // path as a user's choice.
            if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
                if (QAction *item = primary->menuItem(QStringLiteral("mnuLoadMap")))
                    item->trigger();
        };
        s_current = this;
    }

    ~MapWindowHooks() override
    {
        // When a newer object has taken over, the hooks already point to it and must stay. With A
        // made, then B, destroying A finds s_current == B and clears nothing.
        if (s_current != this)
            return;
        s_current = nullptr;
        // The closures hold `this`, so they have to go before the object does.
        MapHooks() = {};
    }

    static MapWindowHooks *current() { return s_current; }

    void setHideInactive(bool hide) override
    {
        // setChecked sends toggled but not triggered, so only handlers of the toggled signal
        // react.
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            if (QAction *item = primary->menuItem(QStringLiteral("mnuHideInactive")))
                item->setChecked(hide);
    }
    void RedrawBackground() override
    {
        // Only marks the background as stale; DrawMapNow is the call that also draws at once.
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            primary->RebuildBackground = true;
    }
    void setPlaybackSpeed(double speed) override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            primary->TimeFactor = speed;
    }
    std::optional<MapEditorValues> editorValues() const override
    {
        const TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
        if (!primary)
            return std::nullopt;
        const MapSettings &settings = primary->Settings;
        // Filled by position, in the field order of MapEditorValues. Several neighbours are plain
        // numbers, so two swapped entries could compile unnoticed.
        return MapEditorValues{settings.RefreshInterval, settings.CautionSpeed, primary->WindowAlpha,
                               settings.CarAlpha,        settings.MinSpacing,   settings.TrackWidth,
                               settings.SlowThreshold};
    }
    std::optional<MapEditorLook> editorLook() const override
    {
        const TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
        if (!primary)
            return std::nullopt;
        const MapSettings &settings = primary->Settings;
        // The colours come from Settings, but the four fonts come from the window's own members
        // and not from the optional fonts in Settings. The order must follow the fields of
        // MapEditorLook.
        return MapEditorLook{settings.TrackColor,      settings.BGColor,        settings.LabelColor,
                             settings.LeaderColor,     settings.SlowColor,      settings.TeamCarColor,
                             settings.PostPitCarColor, primary->MapFont,        primary->CarFont,
                             primary->CustomLabelFont, primary->TemperatureFont};
    }
    // Takes the editor's values into the running primary only; nothing is written to a settings
    // file here. A redraw is forced only by a new track width.
    void setEditorValues(const MapEditorValues &values) override
    {
        TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
        if (!primary)
            return;
        MapSettings &settings = primary->Settings;
        // Compared before the new width is stored below; afterwards the two would always be equal.
        // Going from 5 to 7 gives true here and leads to DrawMapNow at the end.
        const bool widthChanged = settings.TrackWidth != values.trackWidth;
        settings.CautionSpeed = values.cautionSpeed;
        settings.CarAlpha = values.carAlpha;
        settings.MinSpacing = values.minSpacing;
        settings.TrackWidth = values.trackWidth;
        settings.SlowThreshold = values.slowThreshold;
        // The interval is applied again only when it really changes, so saving the editor with the
        // same value leaves the refresh undisturbed.
        if (settings.RefreshInterval != values.refreshInterval) {
            settings.RefreshInterval = values.refreshInterval;
            primary->applyRefreshInterval();
        }
        primary->setWindowAlpha(values.windowAlpha);
        if (widthChanged)
            DrawMapNow();
    }
    void DrawMapNow() override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary) {
            // Set before DrawMap so that this very draw finds the flag.
            primary->RebuildBackground = true;
            primary->DrawMap();
        }
    }
    std::optional<double> mapRotation() const override
    {
        // No value means there is no primary, which a caller can tell apart from a rotation of 0.
        if (const TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            return primary->Settings.Angle;
        return std::nullopt;
    }
    void setMapRotation(double degrees) override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary) {
            // Stored first, so that the layout that follows runs with the new angle.
            primary->Settings.Angle = degrees;
            primary->FormResize();
        }
    }
    void stopDisplayTimer() override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            primary->DisplayTimer.setEnabled(false);
    }
    void startDisplayTimer() override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            primary->DisplayTimer.setEnabled(true);
    }
    void FormResize() override
    {
        TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
        if (primary)
            primary->FormResize();
        // The two boxes are laid out after the map's own resize, and also when there is no
        // primary; LayOutMapBoxes then receives a null pointer.
        if (m_main.txtAnnouncements && m_main.txtCarsInPit)
            LayOutMapBoxes(*m_main.txtAnnouncements, *m_main.txtCarsInPit, primary);
    }

    // The panel gives its width to the results while the primary floats and takes it back when it returns.
    void fitPanel()
    {
        auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
        TfrmCarTracker *primary = MapWindowsOf(m_main).primary;
        // The panel must sit directly in a PanelSplitter; under any other parent there is no width
        // to hand over and the method leaves everything as it is.
        auto *splitter = panel ? qobject_cast<PanelSplitter *>(panel->parentWidget()) : nullptr;
        if (!primary || !splitter)
            return;
        // Floating is read from the images: the primary floats when the image it draws on is the
        // same one imgWTrack() gives.
        const bool floats = primary->imgTrack() == primary->imgWTrack();
        // Has to be worked out before the panel is shown or hidden below, because it needs the
        // visibility and width from before the change. The panel's own width stands in when the
        // splitter reports no extent.
        const MapPanelWidth fit =
            FitMapPanel(floats, !panel->isHidden(), splitter->paneExtent(panel).value_or(panel->width()),
                        MainForm.MapWidth);
        // A width worth remembering is written to [Layout] at once, without waiting for a full
        // settings save. With no settings file base it is kept only in MainForm for this run.
        if (fit.remembered) {
            MainForm.MapWidth = *fit.remembered;
            if (!SettingsFileBase.isEmpty()) {
                IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
                settings.writeInteger(QStringLiteral("Layout"), QStringLiteral("MapWidth"),
                                      MainForm.MapWidth);
                if (!settings.flush())
                    LogFile().writeError(QStringLiteral("pnlTrackMapResize"), settings.errorString());
            }
        }
        // The minimum is lifted while the map floats and put back when it returns.
        panel->setMinimumWidth(floats ? 0 : MinimumMapPanelWidth);
        panel->setVisible(!floats);
        if (QAction *flip = m_main.menuItem(QStringLiteral("mnuFlipwithTrackMap")))
            flip->setVisible(!floats);
        if (!floats)
            splitter->setPaneExtent(panel, fit.width);
        // Lays out the primary and the boxes again for the width just given.
        FormResize();
    }

    std::optional<QFont> CarFont() const override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            return primary->CarFont;
        return std::nullopt;
    }

    void EnableTrackMap() override
    {
        // A primary that is already registered ends the call, so the panel is not built twice and
        // the signals below are not connected twice.
        if (m_main.programWindow(TfrmCarTracker::PrimaryKey))
            return;
        if (auto *panel = m_main.findChild<QWidget *>(QStringLiteral("pnlTrackMap"));
            panel && m_main.txtCarsInPit && m_main.txtAnnouncements)
            BuildMapPanel(*panel, *m_main.txtCarsInPit, *m_main.txtAnnouncements);
        TfrmCarTracker *primary = makeMapWindow(m_main, TfrmCarTracker::PrimaryKey);
        // Registered and connected before FormCreate: if the target image changes during it,
        // fitPanel runs and can find the primary by its key. The call to fitPanel at the end
        // covers the case where no such signal came.
        m_main.registerProgramWindow(TfrmCarTracker::PrimaryKey, primary);
        QObject::connect(primary, &TfrmCarTracker::targetImageChanged, &m_main, [this] { fitPanel(); });
        followSplitsReference(m_main);
        primary->FormCreate();
        primary->menuItem(QStringLiteral("mnuHideBorders"))->setVisible(false);
        fitPanel();
    }

    void LoadStartupMap() override
    {
        // The :: is needed: without it the name would find this class's own method, which takes no
        // arguments.
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            ::LoadStartupMap(m_main, *primary);
    }

    void CreateTrackMapWindow() override { ::CreateTrackMapWindow(m_main); }

    void RedrawAllMaps()
    {
        // The primary is passed as the window that asks for the redraw; when it is null, the plan
        // gets index -1.
        const MapWindowSet maps = MapWindowsOf(m_main);
        ::RedrawAllMaps(maps, maps.primary);
    }

    // Places the section labels again on the primary and the extra maps. The analysis maps are
    // left out; theirs are placed when they are made.
    void FixMap() override
    {
        const MapWindowSet maps = MapWindowsOf(m_main);
        if (maps.primary)
            maps.primary->PlaceSectionLabels(0, 0);
        for (TfrmCarTracker *map : maps.extras)
            map->PlaceSectionLabels(0, 0);
    }

private:
    // The object made last. The track definition services take no main window, so they reach the
    // maps through this pointer.
    static inline MapWindowHooks *s_current = nullptr;
    TfrmMain &m_main;
};

// How the three analysis maps differ when their command makes and shows them.
struct AnalysisMapSpec
{
    // Also the window's registration key and the settings section its "Visible" is read from.
    const char *key;
    // The team car's number and name are appended, so it ends in "#": car 24 gives "Best Lap Map -
    // Car #24" and then the name.
    const char *title;
    const char *displayType;       // the display item checked
    QList<const char *> unchecked; // the display items cleared
    bool timerOff;
    QList<const char *> hiddenBefore; // items hidden when the window is made
    QList<const char *> hiddenAfter;  // and after its menu is applied
    bool toggleFromItem;              // else the item only shows it
    bool visibleFromSettings;         // without an item: "Visible" of its section, else unchanged
};

// The table behind the three analysis maps, built on the first call and kept for the rest of the
// run. InstallMapWindows picks its rows by index, so their order is fixed: BestLap, BestSplits,
// BestRollingLap.
const QList<AnalysisMapSpec> &AnalysisMapSpecs()
{
    // The items hidden in all three maps; a row adds its own extras to a copy.
    static const QList<const char *> hiddenBest{"mnuDockMap",      "mnuSetCars",      "mnuHidePitCars",
                                                "mnuHideCar",      "mnuHideInactive", "mnuUnstickCars",
                                                "mnuHighlightCar", "mnuTrackStatus",  "mnuRefreshInterval"};
    static const QList<const char *> hiddenAfter{"mnuDisplayType", "mnuCautionSpeed", "mnuRefreshInterval",
                                                 "mnuHideAllCars", "mnuHidePitCars",  "mnuSpacing"};
    // BestLap has no items to hide afterwards; its display type menu is hidden by showAnalysisMap
    // instead.
    static const QList<AnalysisMapSpec> specs{
        {"BestLap",
         "Best Lap Map - Car #",
         "mnuDisplayTypeVsBestLap",
         {"mnuDisplayTypeDefault", "mnuDisplayTypeVsBestSplits"},
         true,
         hiddenBest + QList{"mnuShowOverTake", "mnuHideAllCars"},
         {},
         true,
         true},
        {"BestSplits",
         "Best Splits Map - Car #",
         "mnuDisplayTypeVsBestSplits",
         {"mnuDisplayTypeDefault", "mnuDisplayTypeVsBestLap"},
         true,
         hiddenBest,
         hiddenAfter,
         true,
         true},
        {"BestRollingLap",
         "Best Rolling Lap Map - Car #",
         "mnuDisplayTypeVsBestRollingLap",
         {"mnuDisplayTypeDefault", "mnuDisplayTypeVsBestLap", "mnuDisplayTypeVsBestSplits"},
         false,
         hiddenBest + QList{"mnuShowOverTake"},
         hiddenAfter,
         false,
         false},
    };
    return specs;
}

// Finds the row for a window's key, or null for a window that is no analysis map. The pointer goes
// into the static table and stays valid.
const AnalysisMapSpec *analysisMapSpec(const QString &key)
{
    for (const AnalysisMapSpec &spec : AnalysisMapSpecs())
        if (key == QLatin1String(spec.key))
            return &spec;
    return nullptr;
}

// Sets an item's check, its visibility, or both; an empty optional leaves that side untouched, and
// a name the menu lacks is passed over.
void setItem(TfrmCarTracker &map, const char *name, std::optional<bool> checked, std::optional<bool> visible)
{
    QAction *item = map.menuItem(QString::fromLatin1(name));
    if (!item)
        return;
    if (checked)
        item->setChecked(*checked);
    if (visible)
        item->setVisible(*visible);
}

// The map made for an analysis command: titled with the team car, its display type and menu set.
QWidget *makeAnalysisMap(TfrmMain &main, const AnalysisMapSpec &spec)
{
    TfrmCarTracker *map = makeMapWindow(main, QString::fromLatin1(spec.key));
    map->setWindowTitle(QString::fromLatin1(spec.title) + TeamCar.Number + u' ' + TeamCar.FirstName + u' ' +
                        TeamCar.LastName);
    // The row's checks and hidden items are applied after this, so they override whatever state
    // FormCreate leaves in the menu.
    map->FormCreate();
    if (spec.timerOff)
        map->DisplayTimer.setEnabled(false);
    setItem(*map, spec.displayType, true, std::nullopt);
    for (const char *name : spec.unchecked)
        setItem(*map, name, false, std::nullopt);
    setItem(*map, "mnuHideAllCars", true, std::nullopt);
    for (const char *name : spec.hiddenBefore)
        setItem(*map, name, std::nullopt, false);
    map->PlaceSectionLabels(0, 0);
    for (const char *name : spec.hiddenAfter)
        setItem(*map, name, std::nullopt, false);
    // Starts hidden; showAnalysisMap then decides. Called from the menu item on a floating map, it
    // finds the map not visible and shows it.
    if (QLatin1String(spec.key) == u"BestLap")
        map->hide();
    return map;
}

void showAnalysisMap(TfrmMain &, QWidget &window, bool fromItem)
{
    auto *map = qobject_cast<TfrmCarTracker *>(&window);
    const AnalysisMapSpec *spec = map ? analysisMapSpec(map->key()) : nullptr;
    if (!spec)
        return;
    // A docked map is left to its manager, so neither the toggle rule nor the stored "Visible"
    // applies to it.
    if (map->isDocked()) {
        if (map->manager())
            map->manager()->showOrToggle(map);
    } else if (fromItem) {
        // A map that toggles is hidden if visible and shown if not. BestRollingLap does not
        // toggle, so the first half is true and the item always shows it.
        map->setVisible(!spec->toggleFromItem || !map->isVisible());
    } else if (spec->visibleFromSettings && !SettingsFileBase.isEmpty()) {
        // A missing "Visible" reads as false and hides the map. BestRollingLap does not come here
        // and keeps its state.
        const IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        map->setVisible(settings.readBool(map->key(), QStringLiteral("Visible"), false));
    }
    // Repeated at each show, docked or floating, so this map keeps its display type and the menu
    // to change it stays hidden.
    if (QLatin1String(spec->key) == u"BestLap") {
        setItem(*map, "mnuDisplayTypeVsBestLap", true, std::nullopt);
        setItem(*map, "mnuDisplayType", std::nullopt, false);
    }
}

// "vs P1 Optimal" chosen in the best splits popup: the primary and the Best Splits Map compare with P1 too.
// The rebuilds the program runs itself pass no item and leave the maps alone.
void followSplitsReference(TfrmMain &main)
{
    QAction *vsP1 = main.menuItem(QStringLiteral("mnuvsP1Optimal"));
    // Both items are connected, because choosing either can change the reference. The handler
    // reads the check of "mnuvsP1Optimal" whichever one was triggered, and main as context ends
    // the connections with the window.
    for (const char *name : {"mnuvsOptimal", "mnuvsP1Optimal"})
        if (QAction *item = main.menuItem(QString::fromLatin1(name)); item && vsP1)
            QObject::connect(item, &QAction::triggered, &main, [&main, vsP1] {
                // Looked up at the time of the choice, so a map that has not been made yet is
                // simply skipped.
                for (const QString &key : {TfrmCarTracker::PrimaryKey, QStringLiteral("BestSplits")})
                    if (auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(key)))
                        if (QAction *item = map->menuItem(QStringLiteral("mnuVsP1")))
                            item->setChecked(vsP1->isChecked());
            });
}

} // namespace

// Registers all map windows and hooks. One routines record is reused and changed between the
// installs: load and save stay the same throughout, while create and show are replaced, so the
// order of the assignments matters.
void InstallMapWindows()
{
    WindowRoutines routines;
    // An extra map: named by its list ("Map_" + n) once made.
    routines.create = [](TfrmMain &main) -> QWidget * {
        return makeMapWindow(main, TfrmCarTracker::ProvisionalKey);
    };
    // A template or settings load: the primary's checks from its own section, its values from [TrackMap].
    routines.loadSettings = [](QWidget &window, const IniFile &settings) {
        auto *map = qobject_cast<TfrmCarTracker *>(&window);
        if (!map)
            return;
        LoadMenuChecks(map->popup(), settings, map->key());
        map->ReadMapSettings(map->isPrimary() ? QStringLiteral("TrackMap") : QString(), {}, &settings);
    };
    // The main settings save gathers everything in one file in memory and writes it once.
    routines.saveSettings = [](QWidget &window, IniFile &settings) {
        if (auto *map = qobject_cast<TfrmCarTracker *>(&window))
            map->saveSettings(settings, map->key());
    };
    InstallWindowRoutines(TfrmCarTracker::PrimaryKey, routines);
    // Set only after the primary's install, so the primary is registered without a show routine
    // and the three analysis maps with one.
    routines.show = showAnalysisMap;
    // The row index has to match the key installed on the next line, and likewise for the two
    // pairs below.
    routines.create = [](TfrmMain &main) { return makeAnalysisMap(main, AnalysisMapSpecs()[0]); };
    InstallWindowRoutines(QStringLiteral("BestLap"), routines);
    routines.create = [](TfrmMain &main) { return makeAnalysisMap(main, AnalysisMapSpecs()[1]); };
    InstallWindowRoutines(QStringLiteral("BestSplits"), routines);
    routines.create = [](TfrmMain &main) { return makeAnalysisMap(main, AnalysisMapSpecs()[2]); };
    InstallWindowRoutines(QStringLiteral("BestRollingLap"), routines);
    InstallWindowRoutines(QStringLiteral("frmPostPitCar"),
                          {[](TfrmMain &main) -> QWidget * { return new TfrmPostPitCar(main); }});
    // Both functions read the globals when they are called, so colours, digits or the class filter
    // changed later are picked up without registering again.
    RegisterComparisonMaps(
        [] {
            return SectionDeltaOptions{{DeltaR1Color, DeltaR2Color, DeltaR3Color, DeltaRColor, DeltaGColor},
                                       ReportDigits};
        },
        [] { return ExcludeOtherClasses; });
    InstallPrimaryMapHooks([](TfrmMain &main) -> std::unique_ptr<PrimaryMapHooks> {
        return std::make_unique<MapWindowHooks>(main);
    });
    // The current hook object is looked up at each call and not captured, so a call after the main
    // window's hooks are gone does nothing.
    ProgramTrackDefinitionServices().FixMap = [] {
        if (MapWindowHooks *hooks = MapWindowHooks::current())
            hooks->FixMap();
    };
    ProgramTrackDefinitionServices().RedrawAllMaps = [] {
        if (MapWindowHooks *hooks = MapWindowHooks::current())
            hooks->RedrawAllMaps();
    };
}

// Opens an extra map in the first free place of the list. A place is free when its window was
// destroyed or is hidden: shown, hidden, shown gives n = 1, while three shown maps give n = 3, one
// past the end.
void CreateTrackMapWindow(TfrmMain &main)
{
    const QList<QPointer<QWidget>> &maps = main.windowList(ListKind::ExtraTrackMaps);
    int n = 0;
    // isHidden() and not !isVisible(): a map that is out of sight only because its parent is
    // hidden still counts as in use.
    while (n < maps.size() && maps[n] && !maps[n]->isHidden())
        ++n;
    auto *map = qobject_cast<TfrmCarTracker *>(main.openListWindow(ListKind::ExtraTrackMaps, n));
    if (!map)
        return;
    // Read before show, so that the window first appears with its settings in place.
    map->ReadMapSettings();
    map->show();
}

// Collects the maps that exist right now. The pointers are not owned and can go stale when a
// window closes, so callers ask again for each command instead of keeping the set.
MapWindowSet MapWindowsOf(TfrmMain &main)
{
    MapWindowSet maps;
    maps.primary = qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    for (const QString &key : AnalysisMapKeys)
        if (auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(key)))
            maps.analysis.append(map);
    // Destroyed windows are skipped, so positions in extras can differ from those in the window
    // list: A, null, C gives A, C.
    for (const QPointer<QWidget> &window : std::as_const(main.windowList(ListKind::ExtraTrackMaps)))
        if (auto *map = qobject_cast<TfrmCarTracker *>(window.data()))
            maps.extras.append(map);
    return maps;
}

void RedrawAllMaps(const MapWindowSet &maps, TfrmCarTracker *window)
{
    using Role = MapRedrawEntry::Role;
    QList<TfrmCarTracker *> windows;
    QList<MapRedrawEntry> entries;
    // Fills both lists together, so that an index means the same map in either and in the steps
    // returned by the plan.
    const auto add = [&](TfrmCarTracker *map, Role role) {
        windows.append(map);
        entries.append({role, map->checked(QStringLiteral("mnuDisplayTypeDefault"))});
    };
    if (maps.primary)
        add(maps.primary, Role::Primary);
    for (TfrmCarTracker *map : maps.analysis)
        add(map, Role::Analysis);
    for (TfrmCarTracker *map : maps.extras)
        add(map, Role::Extra);
    // The index of the asking window, or -1 when it is null or not among the maps. With a primary,
    // two analysis maps and one extra, the extra has index 3.
    const QList<MapRedrawStep> steps = PlanRedrawAllMaps(entries, window ? int(windows.indexOf(window)) : -1);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (steps[i].resize)
            windows[i]->FormResize();
        // Set after the resize, so the mark still stands when this map's step is done.
        if (steps[i].rebuildBackground)
            windows[i]->RebuildBackground = true;
    }
}

// Loads the track map for the first show, unless points are already present; in that case nothing
// is laid out again either.
void LoadStartupMap(TfrmMain &main, TfrmCarTracker &primary)
{
    if (!TrackMapPoints.isEmpty())
        return;
    // An existing file named by MapFileName goes first; the name in the settings is consulted only
    // when there is no such file.
    if (!MapFileName.isEmpty() && QFileInfo::exists(MapFileName)) {
        primary.LoadMapFile(MapFileName);
    } else {
        // The stored name is taken relative to the maps folder, with map.csv when the key is
        // missing; filePath leaves an absolute name as it is.
        const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        const QString name =
            QDir(MapsFolder)
                .filePath(settings.readString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                                              QStringLiteral("map.csv")));
        if (primary.LoadMapFile(name) != MapLoadResult::Loaded) {
            // One retry with the same name; the announcement is made only if the second attempt is
            // the one that loads.
            if (primary.LoadMapFile(name) == MapLoadResult::Loaded)
                TfrmMain::InsertAnnouncement(QStringLiteral("Loaded Trackmap on 2nd attempt."));
            else
                // Queued: a box held open here would hold the rest of the first show, the feed's connection
                // among it.
                QTimer::singleShot(0, &main, [] {
                    Dialogs::current().showMessage(
                        QStringLiteral("Error loading trackmap. Please try to reload the trackmap."));
                });
        }
    }
    // Runs whether or not a map was loaded, so the window is laid out in either case.
    primary.FormResize();
    for (TfrmCarTracker *map : MapWindowsOf(main).extras)
        map->PlaceSectionLabels(0, 0);
}
