#pragma once

#include "mainwindow/TimeCardPass.h"
#include "mainwindow/livesections/LiveSectionsLayout.h"

#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

// What the main window's commands ask of windows that other parts of the program build: the configuration
// editor, the CSV report importer, the primary track map, the live sections layout and the primary graph
// window. Each base does nothing; the window derives from it and takes its place in MainWindowNeighbours.

class ConfigurationEditorHooks
{
public:
    virtual ~ConfigurationEditorHooks() = default;
    virtual bool isShown() const { return false; }
    // Re-reads every option from the menu items.
    virtual void RefreshSettings() {}
    // The folder fields (edtLogPath, edtDatabasePath) and the connection fields (edtAddress, edtPort).
    virtual void setFolders(const QString &, const QString &) {}
    virtual void setConnection(const QString &, const QString &) {}
    // Shows the editor, brings it forward and selects the named page when one is given ("tabPitStops").
    virtual void showEditor(const QString & = {}) {}
    // Page syncs: a window whose options the editor mirrors calls its page's after an option change.
    virtual void tabF1Show() {}
    virtual void tabF2Show() {}
    virtual void tabF3Show() {}
    virtual void tabF4Show() {}
    virtual void tabF6Show() {}
    virtual void tabF8Show() {}
    virtual void tabF9Show() {}
    virtual void tabSF2Show() {}
    virtual void tabDriverPerformanceShow() {}
    // The Pit Stops page's fuel values and pre-race calculator refilled.
    virtual void tabPitStopsShow() {}
    // The fuel capacity shown on the Pit Stops page.
    virtual void setFuelCapacityText(const QString &) {}
};

class CsvImporterHooks
{
public:
    virtual ~CsvImporterHooks() = default;
    // Shows the importer modally, its open dialog starting in the folder.
    virtual void ShowModal(const QString &) {}
};

// The numbers of the primary map that the configuration editor shows and edits.
struct MapEditorValues
{
    int refreshInterval = 100; // ms
    double cautionSpeed = 50;  // mph
    int windowAlpha = 255;     // 0..255; 0 and 255 draw the window opaque
    int carAlpha = 191;        // 0..255
    double minSpacing = 0;
    int trackWidth = 5; // pixels
    double slowThreshold = 1.5;
};

// Colours and fonts of the primary map as the editor's labels show them.
struct MapEditorLook
{
    qint32 trackColor = 0;
    qint32 bgColor = 0;
    qint32 labelColor = 0;
    qint32 leaderColor = 0;
    qint32 slowColor = 0;
    qint32 teamCarColor = 0;
    qint32 postPitCarColor = 0;
    QFont mapFont;
    QFont carFont;
    QFont customLabelFont;
    QFont temperatureFont;
};

class PrimaryMapHooks
{
public:
    virtual ~PrimaryMapHooks() = default;
    // The map's own "Hide Inactive" item.
    virtual void setHideInactive(bool) {}
    virtual void stopDisplayTimer() {}
    virtual void startDisplayTimer() {}
    virtual void FormResize() {}
    // The font of the car labels; none while there is no map window.
    virtual std::optional<QFont> CarFont() const { return std::nullopt; }
    // Makes the primary map window when there is none (initialisation, every settings load).
    virtual void EnableTrackMap() {}
    // The first show: the map file of the settings into the primary map, then every extra map laid out.
    virtual void LoadStartupMap() {}
    // "Add Map".
    virtual void CreateTrackMapWindow() {}
    // "Fix Map" and a changed control line: every map lays its labels out again at its size.
    virtual void FixMap() {}
    // The track or the weather changed: the primary map draws its background anew at its next refresh.
    virtual void RedrawBackground() {}
    // The replay's speed for the primary map's car estimate and refresh period.
    virtual void setPlaybackSpeed(double) {}
    // The configuration editor's view of the primary map; none while there is no map window.
    virtual std::optional<MapEditorValues> editorValues() const { return std::nullopt; }
    virtual std::optional<MapEditorLook> editorLook() const { return std::nullopt; }
    // The numbers into the map: the refresh interval reaches its item and timer, the window alpha its
    // opacity, and a new track width redraws the map with a new background at once.
    virtual void setEditorValues(const MapEditorValues &) {}
    // The background rebuilt and the map drawn at once (its label options changed).
    virtual void DrawMapNow() {}
    // The primary map's rotation in degrees ("Angle"); none while there is no map window.
    virtual std::optional<double> mapRotation() const { return std::nullopt; }
    // Turns the primary map to that rotation and draws it anew.
    virtual void setMapRotation(double) {}
};

class LiveSectionsHooks
{
public:
    virtual ~LiveSectionsHooks() = default;
    // The header anew: rebuilt for the program's own steps and "Reset Columns", else only the speed forms;
    // the best splits columns follow.
    virtual void SetupLiveSectionsColumns(LiveLayoutSender) {}
    // Column widths anew; groups switched off get width 0.
    virtual void SizeLiveSectionsColumns(LiveLayoutSender) {}
    // The best splits columns rebuilt for its reference and "% Loss".
    virtual void SetupFastestSplitsColumns() {}
    // The best splits grid laid out anew.
    virtual void pnlSplitsResize() {}
};

// The numbers of the primary graph that the configuration editor shows.
struct GraphEditorNumbers
{
    int lineWidth = 1;
    int pointSize = 3;
    int maxLaps = 0;
};

// The primary graph window as the configuration editor and the line chart reach it. The editor's calls come
// without a sender: no prompt is shown, and a refresh they run is held back while "Pause" is checked.
class GraphAnalysisHooks
{
public:
    virtual ~GraphAnalysisHooks() = default;
    // The chart popup's item or submenu of that name; null while there is no graph window.
    virtual QAction *chartItem(const QString &) const { return nullptr; }
    virtual QMenu *chartSubmenu(const QString &) const { return nullptr; }
    virtual std::optional<GraphEditorNumbers> editorNumbers() const { return std::nullopt; }
    // The laps "Max Laps" charts, then the chart menu handler.
    virtual void setMaxLapsToGraph(int) {}
    // The line width or point size of every series.
    virtual void setLineWidth(int) {}
    virtual void setPointSize(int) {}
    // Clicks the chart popup's item of that name (a chart type: "mnuLapTimeAnalysis").
    virtual void checkChartType(const QString &) {}
    // Shows the window and brings it forward.
    virtual void showWindow() {}
    // Adds a car number to the window's car list; it stays charted while "Custom Car List" keeps the list.
    virtual void AddCarToGraph(const QString &) {}
};

// Remote support, which lives above the main window: set up once while the window is first shown, stopped
// first when it is destroyed.
class RemoteSupportHooks
{
public:
    virtual ~RemoteSupportHooks() = default;
    virtual void InitRemoteSupport() {}
    virtual void Stop() {}
};

// The time cards as the main window and the other windows reach them; the card unit fills it. A card is one
// widget of the main window's time card list.
class TimeCardHooks
{
public:
    virtual ~TimeCardHooks() = default;
    // Opens the card of a car number or a comma list of them (the card opened for exactly that text comes
    // forward); false when no card could be made.
    virtual bool ShowTimeCard(const QString &) { return false; }
    // Adds a car to the last card of the list; nothing without one.
    virtual void AddCar(const QString &) {}
    // What the main window reads of a card; none for a widget that is not one.
    virtual std::optional<TimeCardFacts> facts(const QWidget &) const { return std::nullopt; }
    // The card writes the laps of every car ("Show All Cars").
    virtual void refreshAllCars(QWidget &) {}
    // The card writes its cars' laps again: every lap, or for the display pass the laps new since the last.
    virtual void rewriteCars(QWidget &, bool) {}
    // "Live Update" unchecked, then the two-lap comparison.
    virtual void compareTwoLaps(QWidget &) {}
};

// The Excel interface windows as the main window's feed pass and Close All reach them.
class ExcelInterfaceHooks
{
public:
    virtual ~ExcelInterfaceHooks() = default;
    // Whether a completed lap of the car at that index is news for the Excel windows: the team car's, or
    // any car's while the main Excel window's "Gap Ahead" is checked; never while there is no such window.
    virtual bool excelWantsLap(int) const { return false; }
    // Close All: every further Excel window that is visible closes, saving its settings.
    virtual void closeFurtherWindows() {}
};

class TfrmMain;
using RemoteSupportHooksFactory = std::unique_ptr<RemoteSupportHooks> (*)(TfrmMain &);
// The remote family puts its factory here before the main window is made (InstallRemoteWindows()); every
// main window made afterwards fills its hooks from it. Gives the factory installed before.
RemoteSupportHooksFactory InstallRemoteSupportHooks(RemoteSupportHooksFactory factory);
RemoteSupportHooksFactory RemoteSupportHooksInstalled();

// The map windows put theirs here likewise (InstallMapWindows()).
using PrimaryMapHooksFactory = std::unique_ptr<PrimaryMapHooks> (*)(TfrmMain &);
PrimaryMapHooksFactory InstallPrimaryMapHooks(PrimaryMapHooksFactory factory);
PrimaryMapHooksFactory PrimaryMapHooksInstalled();

// The lap windows put theirs here likewise (InstallLapWindows()).
using TimeCardHooksFactory = std::unique_ptr<TimeCardHooks> (*)(TfrmMain &);
TimeCardHooksFactory InstallTimeCardHooks(TimeCardHooksFactory factory);
TimeCardHooksFactory TimeCardHooksInstalled();

// The Excel interface windows put theirs here likewise (InstallInterchangeWindows()).
using ExcelInterfaceHooksFactory = std::unique_ptr<ExcelInterfaceHooks> (*)(TfrmMain &);
ExcelInterfaceHooksFactory InstallExcelInterfaceHooks(ExcelInterfaceHooksFactory factory);
ExcelInterfaceHooksFactory ExcelInterfaceHooksInstalled();

struct MainWindowNeighbours
{
    std::unique_ptr<ConfigurationEditorHooks> configurationEditor =
        std::make_unique<ConfigurationEditorHooks>();
    std::unique_ptr<CsvImporterHooks> csvImporter = std::make_unique<CsvImporterHooks>();
    std::unique_ptr<PrimaryMapHooks> primaryMap = std::make_unique<PrimaryMapHooks>();
    std::unique_ptr<LiveSectionsHooks> liveSections = std::make_unique<LiveSectionsHooks>();
    std::unique_ptr<GraphAnalysisHooks> graphAnalysis = std::make_unique<GraphAnalysisHooks>();
    std::unique_ptr<RemoteSupportHooks> remoteSupport = std::make_unique<RemoteSupportHooks>();
    std::unique_ptr<TimeCardHooks> timeCards = std::make_unique<TimeCardHooks>();
    std::unique_ptr<ExcelInterfaceHooks> excelInterfaces = std::make_unique<ExcelInterfaceHooks>();
};
