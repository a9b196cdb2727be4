/*
 * Builds the bridge window, joins its parts together and takes them apart again. The constructor
 * lays out the controls, restores the settings, opens the day log and the database, wires the
 * client and then starts a half-second status timer. Bridge messages reach the record handlers
 * through the client's dispatcher, and these pass their results to the output servers and the main
 * window through callbacks. The main window may be null, so its presence is tested before it is
 * used. The destructor ends the client's threads before it releases the databases they work on.
 */
#include "bridge/window/TfrmOdranModule.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeHelperInstall.h"
#include "bridge/BridgeSessionRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/UpdateTelemetry.h"
#include "bridge/window/OdranRunGrids.h"
#include "common/DateTimeValue.h"
#include "input/InputSettings.h"
#include "input/OutputServers.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/AutoSizeDBGridColumns.h"
#include "ui/widgets/DataGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

const QString Section = QStringLiteral("frmOdranModule");
const QString Caption = QStringLiteral("Odran Bridge");
// In milliseconds: the indicators and the watchdog run twice a second.
constexpr int StatusInterval = 500;

} // namespace

// The order of the body matters: the controls and menu actions must exist before settings are
// restored into them or their state is set, and the status timer starts last, when everything its
// tick touches has been made. With a null main, StartupComplete answers false until another
// function is assigned to it.
TfrmOdranModule::TfrmOdranModule(TfrmMain *main, const QString &settingsFileBase, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_client(std::make_unique<BridgeClient>())
    , BridgeThrottleLevel(m_client->throttle().BridgeThrottleLevel)
    , BridgeThrottleLevel2(m_client->throttle().BridgeThrottleLevel2)
    , StartupComplete([main] { return main && main->startupComplete(); })
    , m_main(main)
    , m_settingsFileBase(settingsFileBase)
    , m_install(std::make_unique<BridgeHelperInstall>())
{
    setObjectName(Section);
    setWindowTitle(Caption);
    resize(900, 620);
    buildLayout();
    buildPopupMenu();
    tmrStatus = new QTimer(this);
    tmrStatus->setObjectName(QStringLiteral("tmrStatus"));

    // Nothing reconnects a bridge until the watchdog ends the start-up; no bridge starts here, whatever the
    // restored switches say (their handlers do not run while the layout is restored).
    m_client->OdranConnectionsPending = true;
    ckLogTelemetry->setChecked(false);
    ckLogTelemetry->setVisible(true);
    {
        // The block ends the life of the settings object as soon as the values have been taken
        // over, before the log and the database are opened.
        const IniFile settings(MainSettingsFileToRead(m_settingsFileBase), IniFile::Mode::InMemory);
        restoreSettings(settings);
    }
    // Opened before wireBridge, because the bridge database made there writes its messages to this
    // log.
    m_client->openDayLog(LogPath);
    wireBridge();
    connectControls();
    publishOptions();
    applyOutputServers();
    // A new window has no replay loaded, so Play and Close File have nothing to act on yet.
    mnuPlayOdran->setEnabled(false);
    mnuPlayOdran->setChecked(false);
    mnuCloseFile->setEnabled(false);
    mnuLoadReplay->setText(LoadReplayCaption);
    // Chosen after the restore, so the window starts on the Settings page whatever the restored
    // layout selected.
    pgOdran->setCurrentWidget(tabSettings);
    tmrStatus->setInterval(StatusInterval);
    // The indicators are drawn before the watchdog runs, so a change the watchdog makes is shown
    // at the latest by the next tick, 500 ms later.
    connect(tmrStatus, &QTimer::timeout, this, [this] {
        updateIndicators();
        tmrStatusTimer();
    });
    tmrStatus->start();
    // The first tick comes only after 500 ms; this call fills the indicators at once.
    updateIndicators();
}

TfrmOdranModule::~TfrmOdranModule()
{
    // A timer can fire whenever events are processed. With all of them stopped first, no tick or
    // switch wait calls into the client or the grids while they are being taken down.
    tmrStatus->stop();
    m_replayTimer.stop();
    m_telemetryWait.stop();
    m_refreshPace.stop();
    for (SwitchWait &wait : m_switchWait)
        wait.timer.stop();
    if (m_main && m_main->outputServers()) {
        m_main->outputServers()->refreshBridge = nullptr;
        m_main->outputServers()->zeklo().trackTemperatures = nullptr;
    }
    // This function captures the window, so it must not stay callable in the main window once the
    // window is gone.
    if (m_main)
        m_main->RefreshOdranAll = nullptr;
    // Sockets, socket thread and message threads end first (their connections close on their threads),
    // then the day log gets its closing line; the databases close last.
    m_client->shutdown();
    // The run grids read this window's boxes and the bridge database, and watch the data-set group's
    // events: they go while both are whole, not among the children the widget frees after this body.
    hooks = {};
    // The member becomes null before the object is destroyed. Deleting a child also takes it out
    // of its parent's list, so the widget does not free it a second time.
    delete std::exchange(m_runGrids, nullptr);
    // The client drops its plain pointers before their owners free the objects. The shared
    // database is closed last because both thread databases were built on it, the reverse of the
    // order in wireBridge.
    m_client->setThreadDatabases(nullptr, nullptr);
    m_threadDatabases1.reset();
    m_threadDatabases2.reset();
    m_database->close();
}

// Runs once, from the constructor, after the controls exist. The database comes first, then the
// objects that read it, then the dispatcher's record handlers and last the client's signals.
// Whatever is connected here can run only while the members it uses are alive, which is why the
// destructor shuts the client down before freeing them.
void TfrmOdranModule::wireBridge()
{
    BridgeClient &client = *m_client;
    client.enableConnectDialogue();
    m_database =
        std::make_unique<BridgeDatabase>(DatabasePath, QDate::currentDate(),
                                         [&client](const QString &line) { client.Logfile.writeEvent(line); });
    // The tables are created before the thread databases are built on this database and handed to
    // the client.
    m_database->CreateBridgeTables();
    const auto log = [&client](const QString &line) { client.Logfile.writeEvent(line); };
    // May be null; both thread databases and the session records are then built without a session
    // database.
    const SessionDatabase *session = m_main ? m_main->sessionDatabase() : nullptr;
    m_threadDatabases1 = std::make_unique<BridgeThreadDatabases>(1, *m_database, session, log);
    m_threadDatabases2 = std::make_unique<BridgeThreadDatabases>(2, *m_database, session, log);
    // The client gets plain pointers only; the window keeps ownership.
    client.setThreadDatabases(m_threadDatabases1.get(), m_threadDatabases2.get());
    m_telemetry.install(
        client.dispatcher(), [this](const QString &number, const BridgeTelemetrySample &sample) {
            // The option is read for each sample, so a change to it applies from the next one on.
            // The result is an index into LiveCompetitors: 4 reports LiveCompetitors[4] to the
            // output servers, while a negative result reports nothing.
            const qint32 car =
                UpdateTelemetry(number, sample, m_client->options().addMissingCars, NowDateTimeValue());
            if (car >= 0 && m_main && m_main->outputServers())
                m_main->outputServers()->onTelemetry(LiveCompetitors[car]);
        });
    // Looks the servers up at each call instead of keeping a pointer, so a hook does nothing while
    // there is no main window or it has no output servers. The hooks below hold their own copies
    // of this function, so it may go out of scope.
    const auto outputServers = [this] { return m_main ? m_main->outputServers() : nullptr; };
    BridgeSessionRecords::Hooks recordHooks;
    recordHooks.competitorApplied = [outputServers](const TCompetitorInfo &) {
        if (OutputServers *servers = outputServers())
            servers->onEntriesChanged();
    };
    recordHooks.resultsApplied = [outputServers](const TCompetitorInfo &car) {
        if (OutputServers *servers = outputServers())
            servers->onResultsRecord(car);
    };
    recordHooks.announce = [this](const QString &text) { PostAnnouncement(text); };
    recordHooks.crossingSent = [outputServers](const TCrossingInfo &crossing) {
        if (OutputServers *servers = outputServers())
            servers->onLineCrossing(crossing);
    };
    m_sessionRecords = std::make_unique<BridgeSessionRecords>(
        client, m_main ? m_main->sessionDatabase() : nullptr, recordHooks);

    // Made after the layout and the database, since the grids use both.
    m_runGrids = new OdranRunGrids(*this);
    m_trackRecords.install(client.dispatcher(), [this] { DefineTrack(); });
    connect(&client, &BridgeClient::trackInfoComplete, this, &TfrmOdranModule::UpdateTrack);
    // The table is looked up when the handler asks for it; without a session database it gets a
    // default-constructed DbTable.
    m_weatherRecords.install(client.dispatcher(), [this] {
        return m_main && m_main->sessionDatabase() ? m_main->sessionDatabase()->table(u"Weather") : DbTable();
    });
    if (m_main)
        m_main->RefreshOdranAll = [this] { m_runGrids->RefreshAll(); };

    connect(&client, &BridgeClient::serverStatusChanged, this,
            [this](BridgeId server, const QString &status) {
                UpdateOdranStatusColor(bridgeRow(server).serverStatus, status);
                updateIndicators();
            });
    connect(&client, &BridgeClient::socketStateChanged, this, [this](const QString &text) {
        setStatusPanel(0, text);
        updateIndicators();
    });
    connect(&client, &BridgeClient::statusPanelChanged, this, &TfrmOdranModule::setStatusPanel);
    connect(&client, &BridgeClient::captionChanged, this, &QWidget::setWindowTitle);
    connect(&client, &BridgeClient::memoLine, this, &TfrmOdranModule::AddOdranMemoLine);
    connect(&client, &BridgeClient::reconnectRequested, this, [this](BridgeId bridge) {
        // A switch operation under way connects the bridge itself.
        if (switchWaiting(bridge))
            return;
        if (bridge == BridgeId::Timing)
            toggleOdranBridge();
        else
            toggleOdranBridge2();
    });
    // After each applied crossing the line chart's running order follows, when the line chart made one.
    if (m_main)
        client.LineChartRunningOrder = [main = m_main] {
            if (main->RebuildLineChartOrder)
                main->RebuildLineChartOrder();
        };
    // From the main window's first activation on, its handler applies the line crossings.
    if (m_main)
        connect(m_main, &TfrmMain::activated, this, [this] {
            // Set again at every activation, each time to a function that does the same. Until the
            // first one, this code leaves FOnLineCrossing unset.
            m_client->FOnLineCrossing = [main = m_main](const TCrossingInfo &crossing) {
                main->NewLineCrossing(crossing);
            };
        });
    if (m_main)
        connect(m_main, &TfrmMain::closing, this, [this] {
            if (!m_client->isConnected(BridgeId::Timing))
                return;
            // Both boxes are switched off first, then the click handlers are called by hand, the
            // same order as when a user clicks: the box changes, then its handler runs.
            setSwitch(ckOdranBridge, false);
            setSwitch(ckOdranBridge2, false);
            toggleOdranBridge();
            toggleOdranBridge2();
        });
    connect(m_install.get(), &BridgeHelperInstall::finished, this,
            [this](const BridgeHelperInstall::Result &result) { helperInstalled(result.ok, result.error); });
    // SaveSettings has two forms; the empty qOverload picks the one without arguments, as the
    // signal supplies no settings file.
    connect(&client, &BridgeClient::settingsSaveRequested, this, qOverload<>(&TfrmOdranModule::SaveSettings));
}

// Without a main window the text is dropped. Without the label it still goes into the
// announcements.
void TfrmOdranModule::PostAnnouncement(const QString &text)
{
    if (!m_main)
        return;
    if (m_main->txtAnnouncements) {
        m_main->txtAnnouncements->setVisible(true);
        m_main->txtAnnouncements->setText(text);
    }
    TfrmMain::InsertAnnouncement(text);
}

void TfrmOdranModule::buildPopupMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Adds one entry and returns it, so that the caller can connect it, keep it in a member or set
    // its further properties. Entries are not checkable unless asked for.
    const auto item = [this](const char *name, const QString &caption, bool checkable = false) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        return action;
    };
    connect(item("mnuSetOdranDatabase", QStringLiteral("Set Odran Database")), &QAction::triggered, this,
            &TfrmOdranModule::mnuSetOdranDatabaseClick);
    mnuLoadReplay = item("mnuLoadReplay", LoadReplayCaption);
    mnuLoadReplay->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(mnuLoadReplay, &QAction::triggered, this, &TfrmOdranModule::LoadReplay);
    mnuPlayOdran = item("mnuPlayOdran", QStringLiteral("Play"), true);
    mnuPlayOdran->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(mnuPlayOdran, &QAction::triggered, this, &TfrmOdranModule::mnuPlayOdranClick);
    mnuCloseFile = item("mnuCloseFile", QStringLiteral("Close File"));
    connect(mnuCloseFile, &QAction::triggered, this, &TfrmOdranModule::mnuCloseFileClick);
    connect(item("mnuSortTrack", QStringLiteral("Sort Track")), &QAction::triggered, this,
            &TfrmOdranModule::mnuSortTrackClick);
    mnuVerboseLogging = item("mnuVerboseLogging", QStringLiteral("Verbose Logging"), true);
    connect(item("mnuResetOdranMessageThread", QStringLiteral("Reset OdranMessage Thread")),
            &QAction::triggered, this, [this] { m_client->resetMessageThreads(); });
    // Starts disabled and is kept in no member; its object name is what identifies it among the
    // menu's actions.
    item("mnuRefreshDataSets", QStringLiteral("Refresh Datasets"))->setEnabled(false);
    QAction *pitCounter = item("mnuPitCounterSFP", QStringLiteral("PitCounter=SFP (ignore PO)"), true);
    pitCounter->setToolTip(QStringLiteral("Ignore PO as PitLapCounter"));
    pitCounter->setChecked(true);
    connect(item("mnuAutosizeColumns", QStringLiteral("Autosize Columns")), &QAction::triggered, this,
            &TfrmOdranModule::mnuAutosizeColumnsClick);
    connect(item("mnuFilters", QStringLiteral("Filters")), &QAction::triggered, this,
            &TfrmOdranModule::mnuFiltersClick);
    mnuTelemThread = item("mnuTelemThread", QStringLiteral("TelemThread"), true);
    mnuInstallZembritOdranBridge =
        item("mnuInstallZembritOdranBridge", QStringLiteral("Install ZembritOdranBridge"));
    connect(item("mnuConfigureOdranBridge", QStringLiteral("Configure Odran Bridge")), &QAction::triggered,
            this, &TfrmOdranModule::mnuConfigureOdranBridgeClick);
    mnuBridgeShowUI =
        item("mnuBridgeShowUI", QStringLiteral("Launch ZembritOdranBridge UI Visible (Centered)"), true);
    mnuBridgeShowUI->setToolTip(
        QStringLiteral("Launch ZembritOdranBridge with its window shown and centered on the main "
                       "screen, to help diagnose/fix Odran connection issues"));
    mnuShowComment = item("mnuShowComment", QStringLiteral("Show #Comment"), true);
    QAction *sleep = item("mnuSetThrottleBaseSleepTime", QStringLiteral("Set Base $SLEEPTIME..."));
    sleep->setToolTip(
        QStringLiteral("Baseline/minimum $SLEEPTIME (ms) sent to ZembritOdranBridge - the rate used "
                       "when no backlog throttling is active"));
    connect(sleep, &QAction::triggered, this, &TfrmOdranModule::mnuSetThrottleBaseSleepTimeClick);
    // QMenu does not show its actions' tool tips by default; without this the explanations set
    // above would not appear in the menu.
    PopupMenu->setToolTipsVisible(true);
    // The shortcuts work while the window has the focus, the menu closed.
    addActions(PopupMenu->actions());
}

// popup() returns at once, unlike exec(), so the event handler does not wait for the menu to
// close.
void TfrmOdranModule::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu->popup(event->globalPos());
}

// Runs at every show, not just the first, so reopening the hidden window also asks for the data
// sets again.
void TfrmOdranModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmOdranModule::FormShow()
{
    if (hooks.RefreshDataSets)
        hooks.RefreshDataSets();
}

// Sizes the results and runs grids alike and leaves the events grid as it is.
void TfrmOdranModule::mnuAutosizeColumnsClick()
{
    AutoSizeDBGridColumns(dbgResults, 5, true, -1);
    AutoSizeDBGridColumns(dbgRuns, 5, true, -1);
}
