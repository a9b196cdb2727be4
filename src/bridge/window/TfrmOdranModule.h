#pragma once

#include "bridge/BridgeHelpers.h"
#include "bridge/BridgeId.h"
#include "bridge/BridgeReplay.h"
#include "bridge/BridgeTelemetryRecords.h"
#include "bridge/BridgeTrackRecords.h"
#include "bridge/BridgeWeatherRecords.h"
#include "bridge/BridgeWindowSettings.h"
#include "bridge/OdranServerCommands.h"
#include "mainwindow/MainCaption.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BridgeClient;
class BridgeHelperInstall;
class BridgeSessionRecords;
class BridgeDatabase;
class BridgeThreadDatabases;
class DataGridView;
class IniFile;
class OdranRunGrids;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TfrmMain;

// What later parts of the bridge give the window; an empty hook leaves its control disabled or does
// nothing.
struct BridgeWindowHooks
{
    std::function<void()> RefreshDataSets;                 // the events and runs grids filled
    std::function<void(const QString &)> RefreshSelection; // one kind of object asked for again
};

// The bridge module window ("frmOdranModule"): home of the bridge feed client. It owns the bridge client
// (sockets, message threads, day log), the day's bridge database with the message threads' connections and
// the telemetry records; it shows the helpers' messages and status, holds the server settings and sends
// the helpers their commands, replays recorded bridge logs and holds the output servers' settings. Made
// hidden at start-up, stays on top, and closing only hides it.
class TfrmOdranModule : public QWidget
{
    Q_OBJECT

public:
    // The controls of one bridge's rows on the Settings page: its switch and its helper's address and port,
    // the race information server's status, address, port and switch.
    struct BridgeRow
    {
        QCheckBox *bridge = nullptr;
        QLineEdit *address = nullptr;
        QLineEdit *port = nullptr;
        QLabel *serverStatus = nullptr;
        QComboBox *serverAddress = nullptr;
        QLineEdit *serverPort = nullptr;
        QCheckBox *server = nullptr;
    };

private:
    // Made first: the public throttle levels refer into it.
    std::unique_ptr<BridgeClient> m_client;
    // Made before the controls' names below refer into it.
    BridgeRow m_bridgeRows[2];

public:
    static constexpr int MemoLines = 1000;
    // The replay item's caption while no replay plays.
    static inline const QString LoadReplayCaption = QStringLiteral("Load Replay");

    // `main` may be null (tests): no output servers, indicators or session database then.
    TfrmOdranModule(TfrmMain *main, const QString &settingsFileBase, QWidget *parent = nullptr);
    ~TfrmOdranModule() override;

    BridgeClient &client() { return *m_client; }
    BridgeDatabase &database() { return *m_database; }
    // Null in tests.
    TfrmMain *mainWindow() const { return m_main; }
    // The events, runs and results grids, the run choice and the refresh commands.
    OdranRunGrids &runGrids() { return *m_runGrids; }
    // The track model built again from the bridge's track records of the active run; "Define Track" asks the
    // helper for them first.
    void DefineTrack(bool fromButton = false);
    // At "TrackInfo Complete." and from DefineTrack: the track model built again and installed when it
    // changed.
    void UpdateTrack();
    // "Sort Track": the track model's derived parts rebuilt in place.
    void mnuSortTrackClick();
    BridgeWindowHooks hooks;

    // The window's settings into the main settings file: its layout, "DatabaseFilename" and
    // "OdranThrottleBaseSleepTime"; the password into its own file.
    void SaveSettings();
    void SaveSettings(IniFile &settings);

    void AddOdranMemoLine(const QString &line);
    // Main thread: a race-control message on the main window's label and at the top of its announcements.
    void PostAnnouncement(const QString &text);
    QStringList memoLines() const;
    void UpdateOdranStatusColor(QLabel *label, const QString &statusValue);
    const TOdranMessageTypes &MessageFilters() const { return m_settings.MessageFilters; }
    int NormalSleepTime() const { return m_settings.NormalSleepTime; }
    int replaypause() const { return m_settings.replaypause; }
    // The throttle levels of both bridges (the backlog throttle's); the base $SLEEPTIME goes only to a
    // bridge at level 0.
    std::atomic<int> &BridgeThrottleLevel;
    std::atomic<int> &BridgeThrottleLevel2;
    BridgeIndicators indicators() const;

    // The bridge switches, the click handlers of ckOdranBridge and ckOdranBridge2, also run by the watchdog
    // and by a command that finds its bridge closed. A local helper is started when none runs; the waits
    // for its process and for the connection run on timers, the window staying live.
    void toggleOdranBridge();
    void toggleOdranBridge2();
    // A switch operation is waiting (for a helper's process, the timing server or a connection).
    bool switchWaiting(BridgeId bridge) const;
    // "$QUIT" to the bridge's helper (both when none is given); then the helper processes this program
    // started for a switched-on bridge that still run after the grace are ended.
    void ResetOdranBridge(std::optional<BridgeId> bridge = {});
    int helperQuitGraceMs = 2000;
    // "Install ZembritOdranBridge": only from the configured archive (see BridgeHelperInstall).
    void InstallZembritOdranBridge();
    void ShowBridge();
    void HideBridge();
    BridgeHelpers &helpers() { return m_helpers; }
    BridgeHelperInstall &helperInstall() { return *m_install; }
    // The watchdog (tmrStatus) and the output servers' refresh of the bridge's data.
    void tmrStatusTimer();
    void tmrRefreshTimer();
    // True once the main window has finished starting (tests set their own).
    std::function<bool()> StartupComplete;

    // Menu and button handlers.
    void mnuFiltersClick();
    void mnuAutosizeColumnsClick();
    void mnuSetThrottleBaseSleepTimeClick();
    void mnuSetOdranDatabaseClick();
    // The `$`-line server's "Refresh" (the full state) and "Refresh All" (the full history), to every
    // client.
    void btnRefreshZekloClick();
    void btnRefreshZekloAllClick();
    // The window's show: the data sets asked for again, the grids sized, the runs of the chosen event shown;
    // also a double click on the events grid.
    void FormShow();

    // Commands to the helpers; any thread.
    void SendOdranMessage(const QString &line, std::optional<BridgeId> target = {});
    void SendOdranMessage2(const QString &line);
    void send(const QList<OdranCommand> &commands);
    void SendOdranBridgeCommand();
    void UpdateAutoSettings();
    void ckLiveRunClick();
    void ConnectOdranTimingServer();
    void ConnectOdranTelemetryServer();
    void SetOdranServerConnections(bool connectTiming, bool connectTelemetry);
    void ckOdranServerClick();
    void ckOdranServerMouseDown(Qt::MouseButton button);
    void serverSettingEntered(QWidget *control);
    void serverSettingLeft(QWidget *control);
    void updateOdranServerAddress(QComboBox *combo);
    void editComboBoxItems(QComboBox *combo, int key, Qt::KeyboardModifiers modifiers);
    void refreshObjectKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void mnuConfigureOdranBridgeClick();
    OdranServerSettings serverSettings() const;

    // The log replay: Load Replay (or close the loaded file), Play or Pause, Close File, Process.
    void LoadReplay();
    void mnuPlayOdranClick();
    void mnuCloseFileClick();
    void btnProcessOdranClick();
    bool replayPlaying() const;

    // Controls, by the names the settings file knows them by.
    QTabWidget *pgOdran = nullptr;
    QWidget *tabSettings = nullptr;
    QWidget *tabResults = nullptr;
    QWidget *tabOutput = nullptr;
    // The two bridges' rows, each control also by its own name.
    const BridgeRow &bridgeRow(BridgeId bridge) const { return m_bridgeRows[int(bridge)]; }
    QCheckBox *&ckOdranBridge = m_bridgeRows[0].bridge;
    QLineEdit *&edtBridgeAddress = m_bridgeRows[0].address;
    QLineEdit *&edtBridgePort = m_bridgeRows[0].port;
    QLabel *&labOdranServer = m_bridgeRows[0].serverStatus;
    QComboBox *&edtOdranServerAddress = m_bridgeRows[0].serverAddress;
    QLineEdit *&edtOdranServerPort = m_bridgeRows[0].serverPort;
    QCheckBox *&ckOdranServer = m_bridgeRows[0].server;
    QCheckBox *&ckOdranBridge2 = m_bridgeRows[1].bridge;
    QLineEdit *&edtBridgeAddress2 = m_bridgeRows[1].address;
    QLineEdit *&edtBridgePort2 = m_bridgeRows[1].port;
    QComboBox *&cbxOdranServerAddress2 = m_bridgeRows[1].serverAddress;
    QLineEdit *&edtOdranServerPort2 = m_bridgeRows[1].serverPort;
    QCheckBox *&ckOdranServer2 = m_bridgeRows[1].server;
    QLineEdit *edtOdranUserName = nullptr;
    QLineEdit *edtOdranPassword = nullptr;
    QCheckBox *ckAutoSeries = nullptr;
    QCheckBox *ckLiveRun = nullptr;
    QCheckBox *ckLogInput = nullptr;
    QCheckBox *ckLogTelemetry = nullptr;
    QCheckBox *ckAddMissingCompetitor = nullptr;
    QCheckBox *ckProcessTelemetry = nullptr;
    QPushButton *mnuShowBridge = nullptr;
    QPushButton *btnHideBridge = nullptr;
    QListWidget *lstDataSets = nullptr;
    DataGridView *dbgEvents = nullptr;
    DataGridView *dbgRuns = nullptr;
    QPlainTextEdit *mmoOdranBridgeMessage = nullptr;
    QPushButton *btnProcessOdran = nullptr;
    QPushButton *btnFlushBuffer = nullptr;
    QPushButton *btnResetOdranBridge = nullptr;
    QGroupBox *grpDatasets = nullptr;
    QAction *mnuInstallZembritOdranBridge = nullptr;
    QAction *mnuBridgeShowUI = nullptr;
    QCheckBox *ckDisplayOdranLog = nullptr;
    QLineEdit *edtBridgeCommand = nullptr;
    QComboBox *cbxRefreshObject = nullptr;
    QPushButton *btnSendOdranBridgeCommand = nullptr;
    DataGridView *dbgResults = nullptr;
    QCheckBox *ckAutoRefresh = nullptr;
    QCheckBox *ckUseQuery = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *statusPanels[3] = {};
    QMenu *PopupMenu = nullptr;
    QAction *mnuLoadReplay = nullptr;
    QAction *mnuPlayOdran = nullptr;
    QAction *mnuCloseFile = nullptr;
    QAction *mnuVerboseLogging = nullptr;
    QAction *mnuTelemThread = nullptr;
    QAction *mnuShowComment = nullptr;
    QTimer *tmrStatus = nullptr;
    QPushButton *btnRefreshZeklo = nullptr;
    QPushButton *btnRefreshZekloAll = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The site's race information system servers a bridge's address box offers.
    static const QStringList &siteServers(BridgeId bridge);

    void buildLayout();
    void buildSettingsTab();
    void addBridgeRow(BridgeId bridge, QGridLayout *grid, int &row);
    void buildResultsTab();
    void buildOutputTab();
    QWidget *buildCommandPanel();
    void buildPopupMenu();
    void connectControls();
    void wireBridge();
    void restoreSettings(const IniFile &settings);
    void publishOptions();
    void applyOutputServers();
    void updateIndicators();
    void setStatusPanel(int panel, const QString &text);
    void sendTelemetrySequence();
    void replayStep();

    // One switch operation's wait: `done` asked every 100 ms, at most `rounds` times, then `then` runs with
    // the answer. A new operation on the same bridge ends the wait of the one before.
    struct SwitchWait
    {
        QTimer timer;
        int round = 0;
        int rounds = 0;
        std::function<bool(int round)> done;
        std::function<void(bool)> then;
    };
    void waitFor(BridgeId bridge, int rounds, std::function<bool(int round)> done,
                 std::function<void(bool)> then);
    void connectSwitchWaits();
    void setSwitch(QCheckBox *box, bool on);
    void setBridgeEditsEnabled(BridgeId bridge, bool enabled);
    // The switch operation of either bridge; the telemetry bridge first waits for the timing server.
    void toggleBridge(BridgeId bridge);
    bool startHelper(BridgeId bridge);
    // A local helper that does not run is started and waited for; then the socket connects.
    void startHelperAndConnect(BridgeId bridge);
    // The telemetry helper is a copy of the timing helper's program; once it exists, an empty telemetry
    // server address is asked for.
    void prepareTelemetryHelper();
    void connectBridgeSocket(BridgeId bridge);
    void finishSwitch(BridgeId bridge);
    void helperInstalled(bool ok, const QString &error);
    void refreshBridgeStep();
    void updateStatusPanels();

    TfrmMain *m_main;
    QString m_settingsFileBase;
    BridgeWindowSettings m_settings;
    std::unique_ptr<BridgeDatabase> m_database;
    std::unique_ptr<BridgeThreadDatabases> m_threadDatabases1;
    std::unique_ptr<BridgeThreadDatabases> m_threadDatabases2;
    BridgeTelemetryRecords m_telemetry;
    OdranRunGrids *m_runGrids = nullptr; // a child of the window
    BridgeTrackRecords m_trackRecords;
    BridgeWeatherRecords m_weatherRecords;
    std::unique_ptr<BridgeSessionRecords> m_sessionRecords;
    BridgeHelpers m_helpers;
    std::unique_ptr<BridgeHelperInstall> m_install;
    SwitchWait m_switchWait[2];
    qint64 m_reconnectCounter[2] = {};
    qint64 m_lastReconnectAttempt[2] = {};
    qint64 LastDataSetsRequest = 0;
    // The refresh tick's commands, one every 100 ms.
    QTimer m_refreshPace;
    int m_refreshStep = 0;

    // The text of each server setting when it last got the focus.
    QString FOdranServerAddressOnEnter;
    QString FOdranServerPortOnEnter;
    QString FOdranUserNameOnEnter;
    QString FOdranPasswordOnEnter;
    QString FOdranServerPort2OnEnter;
    // The telemetry sequence waits for the timing server (at most 100 rounds of 100 ms).
    QTimer m_telemetryWait;
    int m_telemetryWaitRounds = 0;

    BridgeReplay ReplayFile;
    QTimer m_replayTimer;
    BridgeReplay::Batch m_pendingBatch; // read while the buffer was busy: goes in at the next tick
};
