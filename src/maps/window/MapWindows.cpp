#include "maps/window/MapWindows.h"

#include "common/DataFolder.h"
#include "feed/TrackDefinitionServices.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

using ListKind = WindowRegistration::ListKind;

const QString AnalysisMapKeys[] = {QStringLiteral("BestLap"), QStringLiteral("BestSplits"),
                                   QStringLiteral("BestRollingLap")};

// Made for the main window: docked by its manager, floating as the detach switch says.
TfrmCarTracker *makeMapWindow(TfrmMain &main, const QString &key)
{
    auto *map = new TfrmCarTracker(main, key);
    main.dockManager().adopt(*map);
    map->applyDetachSwitch(main.CommandLine);
    return map;
}

MapLoadResult loadInto(TfrmCarTracker &primary, const QString &fileName)
{
    MapWindowDefinition &definition = primary.definition();
    definition.autoResize = primary.checked(QStringLiteral("mnuAutoresize"));
    const MapLoadResult result = LoadMapFile(fileName, definition);
    if (result == MapLoadResult::Loaded)
        primary.applyDefinition();
    return result;
}

void layOutAll(const MapWindowSet &maps)
{
    if (maps.primary)
        maps.primary->FormResize();
    for (TfrmCarTracker *map : maps.analysis + maps.extras)
        map->FormResize();
}

// The map windows as the main window's commands reach them; one per main window.
class MapWindowHooks : public PrimaryMapHooks
{
public:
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
            if (InputPass *pass = m_main.inputPass())
                pass->injectTrackMessage(line);
        };
        s_current = this;
    }

    ~MapWindowHooks() override
    {
        if (s_current != this)
            return;
        s_current = nullptr;
        MapHooks() = {};
    }

    static MapWindowHooks *current() { return s_current; }

    void setHideInactive(bool hide) override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            if (QAction *item = primary->menuItem(QStringLiteral("mnuHideInactive")))
                item->setChecked(hide);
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
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            primary->FormResize();
    }

    void EnableTrackMap() override
    {
        if (m_main.programWindow(TfrmCarTracker::PrimaryKey))
            return;
        TfrmCarTracker *primary = makeMapWindow(m_main, TfrmCarTracker::PrimaryKey);
        m_main.registerProgramWindow(TfrmCarTracker::PrimaryKey, primary);
        primary->FormCreate();
    }

    void LoadStartupMap() override
    {
        if (TfrmCarTracker *primary = MapWindowsOf(m_main).primary)
            ::LoadStartupMap(m_main, *primary);
    }

    void CreateTrackMapWindow() override { ::CreateTrackMapWindow(m_main); }

    void FixMap() override
    {
        const MapWindowSet maps = MapWindowsOf(m_main);
        if (maps.primary)
            maps.primary->PlaceSectionLabels(0, 0);
        for (TfrmCarTracker *map : maps.extras)
            map->PlaceSectionLabels(0, 0);
    }

private:
    static inline MapWindowHooks *s_current = nullptr;
    TfrmMain &m_main;
};

} // namespace

void InstallMapWindows()
{
    WindowRoutines routines;
    // An extra map: named by its list ("Map_" + n) once made.
    routines.create = [](TfrmMain &main) -> QWidget * {
        return makeMapWindow(main, TfrmCarTracker::ProvisionalKey);
    };
    routines.loadSettings = [](QWidget &window, const IniFile &settings) {
        if (auto *map = qobject_cast<TfrmCarTracker *>(&window))
            map->LoadSettings(settings, map->key());
    };
    routines.saveSettings = [](QWidget &window, IniFile &settings) {
        if (auto *map = qobject_cast<TfrmCarTracker *>(&window))
            map->SaveSettings(settings, map->key());
    };
    InstallWindowRoutines(TfrmCarTracker::PrimaryKey, routines);
    InstallPrimaryMapHooks([](TfrmMain &main) -> std::unique_ptr<PrimaryMapHooks> {
        return std::make_unique<MapWindowHooks>(main);
    });
    ProgramTrackDefinitionServices().FixMap = [] {
        if (MapWindowHooks *hooks = MapWindowHooks::current())
            hooks->FixMap();
    };
}

void CreateTrackMapWindow(TfrmMain &main)
{
    const QList<QPointer<QWidget>> &maps = main.windowList(ListKind::ExtraTrackMaps);
    int n = 0;
    while (n < maps.size() && maps[n] && !maps[n]->isHidden())
        ++n;
    auto *map = qobject_cast<TfrmCarTracker *>(main.openListWindow(ListKind::ExtraTrackMaps, n));
    if (!map)
        return;
    map->ReadMapSettings();
    map->show();
}

MapWindowSet MapWindowsOf(TfrmMain &main)
{
    MapWindowSet maps;
    maps.primary = qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    for (const QString &key : AnalysisMapKeys)
        if (auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(key)))
            maps.analysis.append(map);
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
    const QList<MapRedrawStep> steps = PlanRedrawAllMaps(entries, window ? int(windows.indexOf(window)) : -1);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (steps[i].resize)
            windows[i]->FormResize();
        if (steps[i].rebuildBackground)
            windows[i]->RebuildBackground = true;
    }
}

void LoadStartupMap(TfrmMain &main, TfrmCarTracker &primary)
{
    if (!TrackMapPoints.isEmpty())
        return;
    if (!MapFileName.isEmpty() && QFileInfo::exists(MapFileName)) {
        loadInto(primary, MapFileName);
    } else {
        const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        const QString name =
            QDir(MapsFolder)
                .filePath(settings.readString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                                              QStringLiteral("map.csv")));
        if (loadInto(primary, name) != MapLoadResult::Loaded) {
            if (loadInto(primary, name) == MapLoadResult::Loaded)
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
    primary.FormResize();
    for (TfrmCarTracker *map : MapWindowsOf(main).extras)
        map->PlaceSectionLabels(0, 0);
}
