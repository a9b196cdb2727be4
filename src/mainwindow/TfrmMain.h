#pragma once

#include "input/PassServices.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainCaption.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/SettingsParticipants.h"
#include "platform/TPulTimer.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

struct TCrossingInfo;
class CloseSession;
class DiagnosticUploads;
class DockManager;
class EntryListCommands;
class GridModel;
class QComboBox;
class QLabel;
class ResultsColumnEditor;
class ResultsGrid;
class SessionStatusStrip;
class StringGridView;
struct GridClick;
class FeedCommands;
class GetSessionClient;
class IniFile;
class InputPass;
class LiveSectionsPage;
struct LiveSectionsOptions;
class MainMenu;
class OutputServers;
class QAction;
class QListView;
class QMenu;
class QTableView;
class ProgramTextLog;
class RawLog;
class SingleInstance;
struct ProgramEnvironment;
class RelayServer;
class ReplayActions;
class ReplayPlayer;
class TfrmReplayRemote;
class RestoreProgress;
class SessionDatabase;
class SessionDataCommands;
class SnapshotCommands;
class TTimeGear;
struct TCompetitorInfo;

// The program's main window: the results grid, the menus and the host of the docked analysis windows.
class TfrmMain : public QMainWindow, public PassServices
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    static QString applicationTitle();

    // Posts an announcement from any thread; it becomes the top line of lstAnnouncements.
    static void InsertAnnouncement(const QString &text);
    // Lets the user choose the announcement list's font.
    void SetAnnouncementFont();
    // "Save Announcements": the list's lines, newest first, into a text file the user names (in the log
    // folder at first).
    void SaveAnnouncements();

    // The window's create step, before any other window exists: the single-instance rule after an install
    // or update, the data folder and version registry, the drivers file, the settings file's version stamp,
    // the log and database folders, the theme, a clean session record and a fresh session database (the
    // previous one kept as "lastdatabase.abs"). False when start-up must not go on.
    bool registerVersion(const ProgramEnvironment &environment);
    bool StartupAllowed = false;

    // The first show completes start-up: the day-log folder, the session database "lastdatabase.abs", the
    // raw log and the feed commands, the decoder and the input pass with its 125 ms timer, and the feed
    // connection when automatic connection is on. Runs once; later shows change nothing.
    void FormShow();
    bool startupComplete() const { return m_startupComplete; }
    // Every activation: reconnects the feed when it should be connected and keeps the status tick running;
    // then tells the bridge (activated), which hands its line crossings to NewLineCrossing from now on.
    void FormActivate();
    // A line crossing of the bridge applied to the live session (StoreAndApplyCrossing); the windows that
    // follow crossings refresh when the car moved on.
    void NewLineCrossing(const TCrossingInfo &crossing);

    // The close step: the question, then the machinery stopped in order, the settings saved when the user
    // wants them, the snapshot when the session saw racing, and the databases and decoder released.
    bool FormCloseQuery();
    void FormClose();
    // At the very end: writes Drivers.txt.
    void FormDestroy();

    // The database the program keeps between sessions: the program file's name with ".abs".
    QString programDatabaseName() const;

    RawLog *rawLog() const { return m_rawLog.get(); }
    SessionDatabase *sessionDatabase() const { return m_database.get(); }
    FeedCommands *feedCommands() const { return m_feedCommands.get(); }
    RelayServer *relayServer() const { return m_relayServer; }
    GetSessionClient *getSessionClient() const { return m_getSession; }
    InputPass *inputPass() const { return m_inputPass.get(); }
    // The bridge hands its decoded crossings and results records to the output servers here.
    OutputServers *outputServers() const { return m_outputServers; }
    CloseSession *closeSession() const { return m_closeSession.get(); }
    // File, Options, Telemetry and Help commands on the session data and its snapshots.
    SnapshotCommands *snapshotCommands() const { return m_snapshotCommands.get(); }
    SessionDataCommands *sessionDataCommands() const { return m_sessionDataCommands.get(); }

    // File > Get Entry List and Save Entry List; made on first use.
    EntryListCommands &entryListCommands();
    // File > Upload Logfile and Help > Package and Send, with the folders and settings of the moment.
    void mnuUploadLogfileClick();
    void PackageAndSendFiles();
    DiagnosticUploads &diagnosticUploads();

    // The program's windows made at start-up, by instance name ("frmAlert"); itself as "frmMain".
    QWidget *programWindow(const QString &key) const;
    // A window frame registered here is placed by the dock manager from then on.
    void registerProgramWindow(const QString &key, QWidget *window);
    // Every program window that exists, this one included, in the registration table's order, then the
    // windows of the lists.
    QList<QWidget *> programWindows() const;
    // The windows of a list kind (scoreboards, graphs, extra maps, custom windows, gauges, time cards); a
    // freed window leaves a null slot.
    QList<QPointer<QWidget>> &windowList(WindowRegistration::ListKind kind);
    // Makes a window of a list kind into slot `slot` (the list grows as needed) through the factory of its
    // kind; null while that kind of window is not built yet.
    QWidget *openListWindow(WindowRegistration::ListKind kind, int slot);
    // A window unit or a test supplies the factory of a list kind; without one the table's factory is used.
    void setListWindowFactory(WindowRegistration::ListKind kind,
                              std::function<QWidget *(TfrmMain &)> factory);
    // Closes and frees every window of the list and empties it: after the pass that runs the command, or
    // at once (shutdown), the last opened first.
    enum class FreeWhen { AfterPass, Now };
    void freeListWindows(WindowRegistration::ListKind kind, FreeWhen when = FreeWhen::AfterPass);
    // Every window the program makes belongs to this window: the windows of the registration table, the
    // further windows of the lists, and the windows they make for themselves. Shutdown first stops them
    // (their timers, and the display notices they refresh on), so that none reads the session any more,
    // and after the settings and the snapshot are saved frees them, the further windows first and then the
    // table's in reverse order, before any of this window's own parts go. The destructor does the same
    // when no close ran.
    void stopProgramWindows();
    void freeProgramWindows();

    // Scoreboard: the first hidden scoreboard comes back, else a new one opens; it reads its section of the
    // active layout file.
    void OpenTimingWindow();
    // Add Custom Popup: a new custom window reading its settings from the main settings file.
    void AddCustom();
    // The time cards follow the cars that completed a lap (the display pass), or "Time Card" (F6) and
    // "Compare 2 Laps" (Shift+F6) run: see PlanTimeCards. A failure shows in the caption and the log.
    void DisplayTimeCard(TimeCardSender sender);
    // A double-click on the results: the card of the car pressed last, or its status edited on the Status
    // column.
    void LaunchTimeCardFromResults();
    // Add Graph: the first closed further graph window comes back as it was, else a new one opens; either
    // reads its slot's file "Graph_<slot>.ini" in the data folder (never written: a missing file gives the
    // defaults) and is shown.
    void OpenGraphWindow();
    // Open all popups: clicks every PopUps item in turn, 10 ms apart, the list items only while their list
    // is empty.
    void OpenAllPopups();
    // File > Track Editor: the configuration editor on its Track Editor page.
    void ShowTrackEditor();
    // Help > Test Options > Reset Window Locations: while the display runs and the primary map draws inside
    // this window, every visible custom window goes back to its place beside the map (its FollowTrackMap
    // slot).
    void updateWindowLocations();

    // Layout templates. LoadTemplate's sender chooses the file and the mode: this window loads the main
    // settings file with its fonts, colours and thresholds; a layout item loads its template (and sets the
    // run type when the item is checked); anything else asks for a file. A missing file falls back to the
    // main settings file.
    void LoadTemplate(QObject *sender);
    // No sender: the save at close (program settings first, then the active template with fonts); "Save"
    // asks for a file; any other sender writes the active template without fonts.
    void SaveTemplate(QObject *sender);
    // Re-reads the live sections columns and digits from the active layout (the track type follows the
    // checked layout item).
    void LoadLiveSectionsLayout();
    // The live sections grid of the "Live Sections" page; the templates keep its titles and widths.
    GridModel &liveSectionsModel() const;
    // The main settings file: the settings base's ".ini".
    QString mainSettingsFile() const;
    // The layout file in use: the checked layout item's template, else the main settings file.
    QString activeLayoutFile() const;
    // The dock sites of the main window and the dock host, made on first use; locked while "Docking Locked"
    // is checked.
    DockManager &dockManager();
    void mnuDisableDockingClick(QAction &item);
    // The Windows menu: one item per visible floating program window, rebuilt each time the menu opens.
    void updateWindowsList();
    // Restores, raises, brings wholly onto the desktop and focuses the window.
    void SelectWindow(QWidget *window);

    // The menus and items, found by object name ("mnuConnecttoTimingScoring", "ppmLiveSections").
    const MainMenu &menus() const { return *m_menu; }
    QAction *menuItem(const QString &name) const;
    QMenu *menu(const QString &name) const;
    bool isChecked(const QString &itemName) const;

    // Menu commands.
    // The shared handler of the option items (TfrmMainOptions.cpp): keeps exclusive items apart, copies the
    // checks into the option globals, stores the class choices and refreshes what depends on them. No item:
    // every option is applied anew (start-up, after the checks were restored).
    void toggleMenuItem(QAction *item);
    // The three "Gap2Us" items into their globals; "Laps" keeps its check when clicked.
    void SetGap2UsType(QAction *item);
    // The light or dark look by "Dark Theme"; the colours go into the settings file at once.
    void toggleDarkTheme(QAction *item);
    // One font for every grid and window of the program, chosen by the user.
    void ResetFonts();
    void SetLiveSectionsFont();
    // Colour choosers the configuration editor calls.
    void SetAnnouncementHightlightColor();
    void SetSessionBestColor();
    void SetBackgroundColor();
    void setHighlightColor();
    void setShadeColor();
    void SetLapFactor();
    void AutoSizeResultsColumns1();
    // Session values (TfrmMainSessionValues.cpp).
    void mnuNewTrackClick();
    void mnuNewWeatherClick();
    // Asks only when clicked from its item; another sender only refreshes the caption and the car.
    void mnuOverRideAverageLaptimeClick(QAction *sender);
    void SetFuelEconomy();
    void mnuCalculateQRollingLapAverageClick();
    // Asks only when clicked from its item; start-up passes none.
    void setSortByQRankPlus(QAction *sender);
    void SetTODoffset();
    void mnuResetClick();
    void CleanRegistry();
    void mnuClearAnnouncementsClick();
    void mnuSetCurrentSectionClick();
    void mnuSetFastLapClick();
    // Small commands (TfrmMainCommands.cpp).
    void pnlSessionResultsResize();
    void FreezeColumns();
    // The live sections popup's column commands and the best splits popup's items (TfrmMainLiveSections.cpp).
    void ResetLiveSectionColumns();
    void ResetSectionColumns();
    void ShowColumnAsSpeed();
    // "vs Session Optimal", "vs P1 Optimal" and "% Loss": the best splits columns anew.
    void SetupFastestSplitsColumns();
    // "Hide Fastest Splits", "Hide Team Car", "Hide Delta Rank", "Hide Team Live": the best splits rows anew.
    void pnlSplitsResize();
    void PrintSetup();
    void Import();
    void PopulateLapData();
    void DisplayAbout();
    void ConfigurationDialog();
    void mnuValidateSectionsClick();
    void mnuValidateTimelinesClick();
    void mnuTestProjLapTimeClick();
    // The windows other parts of the program build, as far as these commands need them.
    MainWindowNeighbours &neighbours() { return m_neighbours; }
    // "Refresh" and "Refresh All": the model's orders and statistics anew, then the grids.
    void refreshGrids(bool all);
    void mnuHideTrackmapClick();
    void mnuHideColumnClick();
    void toggleOdranBridge();
    // "Relay Server": starts or stops the relay by the item's check; from the menu it asks for the listen
    // address and port first. The feed connection calls it too.
    void toggleRelayServer(bool fromMenu);
    // "Get Session".
    void mnuGetSessionClick();
    // The light or dark look, by "Dark Theme", with its grid and chart colours.
    void applyTheme();

    // The display cycle: tmrDisplay fires once, 500 ms after the end of the last tick, and is re-armed.
    void triggerUpdateDisplays();
    // The render pass: the caption and one display pass; skipped while hidden or while a replay plays at
    // full speed with Play checked. What the pass's notice named; none when no pass ran.
    DisplayChanges UpdateDisplays();
    // The one-second status tick (running from the first activation).
    void tmrStatusTimer();
    DisplayPass &displayPass() { return m_display; }
    // What the caption is composed of now.
    CaptionState captionState() const;

    // The bridge module's state the caption and the activation read; the bridge fills it.
    BridgeIndicators Bridge;
    // The bridge window's full refresh, set while the window exists; "Refresh" offers it first.
    std::function<void()> RefreshOdranAll;
    // The line chart's own running order rebuilt after each crossing the bridge applies; the line chart
    // sets it.
    std::function<void()> RebuildLineChartOrder;

    // The grid and cell of the last mouse-down in a grid; the popup commands act on them.
    QTableView *PopupGrid = nullptr;
    int SelectedColumn = -1;
    int SelectedRow = -1;

    // The results grid: one row per car, one column per column code (row 0). It refreshes at every display
    // pass whose notice names the scoreboard.
    StringGridView *sgdSessionResults = nullptr;
    GridModel &resultsModel() const { return *m_resultsModel; }
    ResultsGrid &results() const { return *m_results; }
    QLabel *txtCarsInPit = nullptr;
    QLabel *txtAnnouncements = nullptr;
    QComboBox *cbxFieldList = nullptr; // the column editor, shown over a title cell while editing

    // The "Live Sections" page: the live sections grid over the best splits grid. It refreshes at every
    // display pass whose notice names it, while it is the page shown.
    LiveSectionsPage *liveSectionsPage() const { return m_liveSections; }
    bool liveSectionsShown() const;
    // The live sections and best splits options as the items and settings hold them now.
    LiveSectionsOptions liveSectionsOptions() const;

    void UpdateScoreboard();
    // The session type's default columns when the source is the program itself; a repaint in any case.
    void ApplyDefaultResultsColumns(bool fromProgram);
    // Row height and the common codes' widths from the results font; resetWidths first gives every column
    // the width of a time.
    void SetResultsColumnWidths(bool resetWidths);
    void setResultsFont();
    void EditColumn();
    void InsertColumn();
    void DeleteColumn();
    void changeResultsField();
    void SaveResultsColumns(IniFile &settings);
    // A mouse-down in a grid: records the cell and runs the colour and followed-car clicks.
    void setPopUpSource(StringGridView *grid, const GridClick &click);

    // The followed cars (FollowedCars, the team car first). With askUser ("Set Team Car(s)") the whole list
    // is asked for; in any case the list is normalised and applied, the item shows it, and the windows that
    // compare with the team car follow (DisplayChange::TeamCar, then best lap, split and chart windows).
    // Other windows call it after they changed the list.
    void setTeamCar(bool askUser = false);
    // "Find Car": one car to the front of the list, one removed ("x" + number), or the list emptied ("x").
    void FindCar();
    // A click on an item of a "Classes" submenu: a class, "All" or "My Class".
    void classFilterClicked(QAction &item);
    // A left click on a "CK" cell toggles the car's check mark; the grid is refreshed after any click.
    void setCompetitorCheckmark(const GridClick &click);
    // "Select All" and "Clear All" of the results popup.
    void SelectAllResults();
    void DeselectAllResults();
    // "Hide Competitor" of the live sections popup, on its selected row.
    void HideCompetitor();
    // The lap CSV in the log folder: "Save CSV" asks where to write the whole session when asked, else
    // writes the proposed name; the live file takes each completed lap while "AutoSave CSV" is checked (the
    // decoder calls it). A file error shows in the caption and the log; the lap handling goes on.
    void SaveCSV(bool ask);
    void SaveLiveCSV(TCompetitorInfo &car, int lap);
    // Clipboard and print commands of the grid popups; the grid is the one the item's popup belongs to.
    void CopyToClipboard(bool csv);
    void CopyStringGridToClipboard(const QAction &item);
    void CopyGraphicToClipboard(const QAction &item);
    // "Print": the print dialog, then the results grid under a heading and a footer.
    void PrintResults();
    // "Column Title Color": the titles are repainted whether a colour was chosen or not.
    void setTitleColor();
    // "Main": the Main page with its Live Sections page in front, the window restored when minimised.
    void mnuMainClick();

    // The session status strip above the results grid, updated at every display pass: the clock, the
    // session or elapsed time, time or laps to go, the flag totals and the track-state image. The session
    // copy it completes goes back to the record it came from.
    void UpdateSessionInfo();
    // A click on the strip: column 1 switches "Session Time", column 2 its to-go title.
    void sgdSessionStatusClick(int column);
    // A double click on the strip: the correction of the column's values (column 0 the time-of-day offsets).
    void SetSessionDuration(int column);
    SessionStatusStrip *sessionStatus() const { return m_sessionStatus; }

    ReplayPlayer *replayPlayer() const { return m_replayPlayer.get(); }
    ReplayActions *replayActions() const { return m_replayActions; }
    TfrmReplayRemote *frmReplayRemote() const;
    // Replay > Remote Control (βeta): shows the replay remote.
    void mnuRemoteControlClick();
    // The replay player answers the input pass: a loaded file (or the replay remote shown, so a new session's
    // database takes the replay name too), the flat-out gate, and Play.
    bool replayLoaded() const override;
    bool replayGate() const override;
    void togglePlay() override;

    // Layout > Export Settings and Import Settings, File > Exit.
    void mnuExportSettingsClick();
    void mnuImportSettingsClick();
    void mnuExitClick();

    // The main settings file. InitForm reads it into the program: the settings, this window's layout and
    // menu checks, and the items' captions; the sender is this window at the first show, the Load Settings
    // item after that.
    void InitForm(QObject *sender);
    // "Save Settings": the decoder's and the car colours' own files, then every program setting, this
    // window's layout and the sections of the registered windows, gathered in one copy of the file in memory
    // and written once. The progress shows in the caption.
    void saveProgramSettings();
    // "Load Settings": asks for a settings file (the main one, without asking, when the sender is this
    // window) and applies it.
    void LoadSettings(QObject *sender);
    // Applies a settings file to the whole program: InitForm (unless the sender is this window), then the
    // registered windows' loaders. DataFolder and SettingsFileBase are the file's own meanwhile and come
    // back afterwards however the load ends. False when a loader failed; the user is told, unless `error`
    // is given to take the reason.
    bool LoadSettingsFile(const QString &fileName, QObject *sender, QString *error = nullptr);
    // Grids and window groups with sections of their own in the main settings file; the windows of the
    // registration table take part through their own settings routines.
    SettingsParticipants &settingsParticipants() { return m_settingsParticipants; }

    // The announcements, newest first; a new one scrolls it to the top and colours it.
    QListView *lstAnnouncements;
    QColor AnnouncementHighlightColor = QColor(255, 255, 160);
    QString VersionText;
    // The command line start-up and activation read; tests set their own.
    QStringList CommandLine;
    // Drivers.txt, open for the whole run and written at the end.
    std::unique_ptr<IniFile> DriversIni;
    // Replay speed factor; at exactly 99 with Play checked nothing is redrawn.
    double PlaybackSpeed = 1.0;

    QTimer tmrDisplay;
    QTimer tmrStatus;

    // What the input pass asks of the window.
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    void showAnnouncement(const QString &text) override;
    // The automatic layouts by caption ("Practice Oval"): the item of that caption.
    bool layoutChecked(const QString &caption) const override;
    void loadLayout(const QString &caption) override;
    // A new track's sections: unless the grid already fits them, "Reset on NewSession" rebuilds the live
    // sections header, else the active layout's columns are read again; the speed forms follow.
    void fitLiveSectionsToTrack() override;
    // Control lines the feed named: the decoder's track-definition services set them and refill the track
    // editor.
    void setTrackControlLines(const QString &line, const QString &pitLine) override;
    void refreshEventDrivenWindows() override { m_display.RefreshEventDrivenWindows(); }
    // A car crossed the pit-in line or the blend line: the running order's blend list hears it.
    void addToBlendList(int index) override;
    void blendCarAtLine(int index) override;
    void refreshSplitWindows() override { m_display.RefreshSplitWindows(); }
    void refreshChartWindows() override { m_display.RefreshChartWindowsForNewLaps(); }
    void refreshBestLapWindows() override { m_display.RefreshBestLapWindows(); }
    void redrawMapBackground() override { m_neighbours.primaryMap->RedrawBackground(); }
    bool excelWantsLap(int index) const override
    {
        return m_neighbours.excelInterfaces->excelWantsLap(index);
    }
    void notifyExcelNewLaps() override { m_display.noteExcelNewLaps(); }
    // The session model was emptied: the windows hear it in a notice of its own.
    void sessionCleared() override { m_display.notifySessionCleared(); }

    // The input timer (125 ms) that runs the input passes.
    const TPulTimer &inputTimer() const { return tmrProcessInput; }

Q_SIGNALS:
    // The program is closing, its settings saved: the bridge lets go of its helpers.
    void closing();
    // The main window became active.
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Clocks linked to the map in the map panel move with the main window.
    void moveEvent(QMoveEvent *event) override;

private:
    // The announcement list, docked at the bottom, with its popup (TfrmMainAnnouncements.cpp).
    void createAnnouncementList();
    // Who saves and loads sections of their own: the registered windows that exist, then the participants.
    QList<SettingsParticipant> settingsParts() const;
    void createResultsGrid();
    // The Live Sections page, which fills the live sections hooks of the neighbours.
    void createLiveSectionsPage();
    // "Delta vs Car BestSplits" and "Delta vs Car Best Lap" ask which car to compare with.
    void askCompareCar();
    // Runs a live sections step in the error guard and refreshes the page when it is shown.
    void runLiveSectionsStep(const std::function<void()> &step);
    // The class submenus filled at each popup opening, the check mark clicks and the followed cars' item.
    void createResultsCommands();
    void createSessionStatus();
    void readResultsOptions();
    void showResultsCaptions();
    void openSessionDatabase();
    // What the model and storage below the windows hand up: car pictures decoded as images, and the
    // snapshot progress shown in the caption.
    void installModelHooks();
    void createFeedCommands();
    void startInputPass();
    void createSessionTransfer(const IniFile &settings);
    void createSessionDataCommands();
    // A session restored or loaded whole (a snapshot, Get Session) is taken up as a new track message of
    // the feed is: the track definition step fits the live sections and the map to it; the cars are placed
    // on the track and in the pit lane, and the leader's projections come from the loaded laps.
    void followLoadedSession();
    // The menu checks the input pass reads, copied before each pass.
    void updatePassOptions();
    void createReplay();
    // The template's fonts onto the grids (main settings mode only) and its panel sizes onto the panels.
    void applyTemplateFonts();
    // The top panel (pnlTop): the track map panel (pnlTrackMap, empty until a map window fills it) and the
    // results panel side by side in a splitter (splSessionResults).
    QWidget *createTopPanel(QWidget *results);
    // The top panel's height the layout gave it, once it sits in the Main page's splitter.
    void applyTopPanelHeight();
    void applyPanelSizes(const IniFile &layout);
    // The layout values both saves write (fonts, panel sizes, the Main page's tab), taken from the widgets.
    void captureLayoutSettings();
    // Asks the update server, when one is set, whether a newer version exists; a newer one is noted under
    // the splash text, at the end of the announcements and in the caption.
    void startUpdateCheck();
    // Every option applied anew from the restored checks: the shared handler, the Gap2Us items and the
    // QRank lap.
    void applyOptions();

    // First, so it goes last: what the other members log while they end still reaches the file.
    std::unique_ptr<ProgramTextLog> m_textLog;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<MainMenu> m_menu;
    std::unique_ptr<GridModel> m_resultsModel;
    QHash<WindowRegistration::ListKind, std::function<QWidget *(TfrmMain &)>> m_listFactories;
    std::unique_ptr<ResultsGrid> m_results;
    std::unique_ptr<ResultsColumnEditor> m_columnEditor;
    DisplayPass m_display;
    SettingsParticipants m_settingsParticipants;
    MainWindowNeighbours m_neighbours;
    // Declared in the order they are made, so the feed commands (and the input thread with them) end before
    // the raw log they write.
    std::unique_ptr<SessionDatabase> m_database;
    std::unique_ptr<RawLog> m_rawLog;
    std::unique_ptr<CloseSession> m_closeSession;
    std::unique_ptr<FeedCommands> m_feedCommands;
    std::unique_ptr<TTimeGear> m_timeGear;
    std::unique_ptr<InputPass> m_inputPass;
    std::unique_ptr<ReplayPlayer> m_replayPlayer;
    std::unique_ptr<SnapshotCommands> m_snapshotCommands;
    std::unique_ptr<RestoreProgress> m_restoreProgress;
    std::unique_ptr<SessionDataCommands> m_sessionDataCommands;
    ReplayActions *m_replayActions = nullptr;
    QPointer<TfrmReplayRemote> m_replayRemote;
    TPulTimer tmrProcessInput;
    QString m_programFile;
    QHash<QString, QPointer<QWidget>> m_programWindows;
    DockManager *m_dockManager = nullptr;
    EntryListCommands *m_entryLists = nullptr;
    DiagnosticUploads *m_diagnostics = nullptr;
    LiveSectionsPage *m_liveSections = nullptr;
    // The names of the track sections the live sections grid was last fitted to.
    QStringList m_liveSectionsTrack;
    RelayServer *m_relayServer = nullptr;
    GetSessionClient *m_getSession = nullptr;
    OutputServers *m_outputServers = nullptr;
    bool m_startupComplete = false;
    SessionStatusStrip *m_sessionStatus = nullptr;
};
