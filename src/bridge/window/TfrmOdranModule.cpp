#include "bridge/window/TfrmOdranModule.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeHelperInstall.h"
#include "bridge/BridgeSessionRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/BridgeWatchdog.h"
#include "bridge/SetOdranDatabase.h"
#include "bridge/UpdateTelemetry.h"
#include "bridge/window/OdranRunGrids.h"
#include "common/DateTimeValue.h"
#include "input/FeedCommands.h"
#include "input/InputSettings.h"
#include "input/InputThread.h"
#include "input/InputWorker.h"
#include "input/OutputServers.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/AutoSizeDBGridColumns.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FollowNewestLines.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("frmOdranModule");
const QString Caption = QStringLiteral("Odran Bridge");
const QString LoadReplayCaption = QStringLiteral("Load Replay");
constexpr int StatusInterval = 500;
const int StatusPanelWidths[] = {80, 150, 150};

// The site's race information system servers; the private-network ones are added at creation when a
// restored list lacks them.
const QStringList TimingServers = {QStringLiteral("odran.raceservices.net"), QStringLiteral("10.10.10.10"),
                                   QStringLiteral("192.168.1.10")};
const QStringList TelemetryServers = {QStringLiteral("odran-telemetry.raceservices.net"),
                                      QStringLiteral("192.168.1.11")};

const QStringList RefreshObjects = {
    QStringLiteral("Competitor"),    QStringLiteral("Driver"),
    QStringLiteral("EngineMileage"), QStringLiteral("Entrant"),
    QStringLiteral("Event"),         QStringLiteral("Flag"),
    QStringLiteral("Lap"),           QStringLiteral("LineCrossing"),
    QStringLiteral("Message"),       QStringLiteral("PitStop"),
    QStringLiteral("RacePass"),      QStringLiteral("Results"),
    QStringLiteral("Run"),           QStringLiteral("SectionTime"),
    QStringLiteral("Team"),          QStringLiteral("TireTypeStatus"),
    QStringLiteral("HeartBeat"),     QStringLiteral("Loop"),
    QStringLiteral("Section"),       QStringLiteral("Segment"),
    QStringLiteral("Sequence"),      QStringLiteral("Series"),
    QStringLiteral("Track"),         QStringLiteral("TrackIndex"),
    QStringLiteral("TrackSolution"), QStringLiteral("TrackTemperature"),
    QStringLiteral("Weather"),
};

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox *checkBox(const char *name, const QString &caption, bool checked = false)
{
    auto *box = named(new QCheckBox(caption), name);
    box->setChecked(checked);
    return box;
}

QLineEdit *lineEdit(const char *name, const QString &text)
{
    return named(new QLineEdit(text), name);
}

QComboBox *serverCombo(const char *name, const QStringList &servers)
{
    auto *combo = named(new QComboBox, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(servers);
    return combo;
}

QColor statusColor(OdranStatusLevel level)
{
    switch (level) {
    case OdranStatusLevel::Receiving:
        return QColor(0x00, 0xFF, 0x00);
    case OdranStatusLevel::Lost:
        return QColor(0xFF, 0x00, 0x00);
    case OdranStatusLevel::Other:
        break;
    }
    return Qt::white;
}

} // namespace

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
    auto *layout = new QVBoxLayout(this);
    pgOdran = named(new QTabWidget, "pgOdran");
    layout->addWidget(pgOdran);
    buildSettingsTab();
    buildResultsTab();
    buildOutputTab();
    StatusBar = named(new QStatusBar, "StatusBar");
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel;
        statusPanels[i]->setMinimumWidth(StatusPanelWidths[i]);
        StatusBar->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(StatusBar);
    buildPopupMenu();
    tmrStatus = named(new QTimer(this), "tmrStatus");

    // Nothing reconnects a bridge until the watchdog ends the start-up; no bridge starts here, whatever the
    // restored switches say (their handlers do not run while the layout is restored).
    m_client->OdranConnectionsPending = true;
    ckLogTelemetry->setChecked(false);
    ckLogTelemetry->setVisible(true);
    {
        const IniFile settings(MainSettingsFileToRead(m_settingsFileBase), IniFile::Mode::InMemory);
        restoreSettings(settings);
    }
    m_client->openDayLog(LogPath);
    wireBridge();
    connectControls();
    publishOptions();
    applyOutputServers();
    mnuPlayOdran->setEnabled(false);
    mnuPlayOdran->setChecked(false);
    mnuCloseFile->setEnabled(false);
    mnuLoadReplay->setText(LoadReplayCaption);
    pgOdran->setCurrentWidget(tabSettings);
    tmrStatus->setInterval(StatusInterval);
    connect(tmrStatus, &QTimer::timeout, this, [this] {
        updateIndicators();
        tmrStatusTimer();
    });
    tmrStatus->start();
    updateIndicators();
}

TfrmOdranModule::~TfrmOdranModule()
{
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
    if (m_main)
        m_main->RefreshOdranAll = nullptr;
    // Sockets, socket thread and message threads end first (their connections close on their threads),
    // then the day log gets its closing line; the databases close last.
    m_client->shutdown();
    m_client->setThreadDatabases(nullptr, nullptr);
    m_threadDatabases1.reset();
    m_threadDatabases2.reset();
    m_database->close();
}

void TfrmOdranModule::restoreSettings(const IniFile &settings)
{
    RestoreFormLayout(this, settings, true, false, true);
    m_settings = BridgeWindowSettings::read(settings);
    m_client->throttle().setNormalSleepTime(m_settings.NormalSleepTime);
    m_helpers.setSettings(BridgeHelperSettings::read(settings, QCoreApplication::applicationDirPath()));
    // A password an older settings file kept in the clear moves to its own file at the next save.
    const QString password = readOdranPassword(odranCredentialsFileName(m_settingsFileBase));
    if (!password.isEmpty())
        edtOdranPassword->setText(password);
    for (const QString &address : {TimingServers[1], TimingServers[2]})
        if (edtOdranServerAddress->findText(address, Qt::MatchFixedString) < 0)
            edtOdranServerAddress->addItem(address);
    if (cbxOdranServerAddress2->findText(TelemetryServers[1], Qt::MatchFixedString) < 0)
        cbxOdranServerAddress2->addItem(TelemetryServers[1]);
    pgOdran->setTabVisible(pgOdran->indexOf(tabOutput), false);
}

void TfrmOdranModule::wireBridge()
{
    BridgeClient &client = *m_client;
    client.enableConnectDialogue();
    m_database =
        std::make_unique<BridgeDatabase>(DatabasePath, QDate::currentDate(),
                                         [&client](const QString &line) { client.Logfile.writeEvent(line); });
    m_database->CreateBridgeTables();
    const auto log = [&client](const QString &line) { client.Logfile.writeEvent(line); };
    const SessionDatabase *session = m_main ? m_main->sessionDatabase() : nullptr;
    m_threadDatabases1 = std::make_unique<BridgeThreadDatabases>(1, *m_database, session, log);
    m_threadDatabases2 = std::make_unique<BridgeThreadDatabases>(2, *m_database, session, log);
    client.setThreadDatabases(m_threadDatabases1.get(), m_threadDatabases2.get());
    m_telemetry.install(
        client.dispatcher(), [this](const QString &number, const BridgeTelemetrySample &sample) {
            const qint32 car =
                UpdateTelemetry(number, sample, m_client->options().addMissingCars, NowDateTimeValue());
            if (car >= 0 && m_main && m_main->outputServers())
                m_main->outputServers()->onTelemetry(LiveCompetitors[car]);
        });
    m_sessionRecords = std::make_unique<BridgeSessionRecords>(
        client, m_main ? m_main->sessionDatabase() : nullptr,
        BridgeSessionRecords::Hooks{[this](const TCompetitorInfo &car) {
                                        if (m_main && m_main->outputServers())
                                            m_main->outputServers()->onResultsRecord(car);
                                    },
                                    [this](const QString &text) { PostAnnouncement(text); },
                                    [this](const TCrossingInfo &crossing) {
                                        if (m_main && m_main->outputServers())
                                            m_main->outputServers()->onLineCrossing(crossing);
                                    }});

    m_runGrids = new OdranRunGrids(*this);
    m_trackRecords.install(client.dispatcher(), [this] { DefineTrack(); });
    connect(&client, &BridgeClient::trackInfoComplete, this, &TfrmOdranModule::UpdateTrack);
    m_weatherRecords.install(client.dispatcher(), [this] {
        return m_main && m_main->sessionDatabase() ? m_main->sessionDatabase()->table(u"Weather") : DbTable();
    });
    if (m_main)
        m_main->RefreshOdranAll = [this] { m_runGrids->RefreshAll(); };

    connect(&client, &BridgeClient::serverStatusChanged, this,
            [this](BridgeId server, const QString &status) {
                UpdateOdranStatusColor(server == BridgeId::Timing ? labOdranServer : labOdranServer2, status);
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
        client.LineChartRunningOrder = [main = QPointer<TfrmMain>(m_main)] {
            if (main && main->RebuildLineChartOrder)
                main->RebuildLineChartOrder();
        };
    // From the main window's first activation on, its handler applies the line crossings.
    if (m_main)
        connect(m_main, &TfrmMain::activated, this, [this] {
            m_client->FOnLineCrossing = [main = m_main](const TCrossingInfo &crossing) {
                main->NewLineCrossing(crossing);
            };
        });
    if (m_main)
        connect(m_main, &TfrmMain::closing, this, [this] {
            if (!m_client->isConnected(BridgeId::Timing))
                return;
            setSwitch(ckOdranBridge, false);
            setSwitch(ckOdranBridge2, false);
            toggleOdranBridge();
            toggleOdranBridge2();
        });
    connect(m_install.get(), &BridgeHelperInstall::finished, this,
            [this](const BridgeHelperInstall::Result &result) { helperInstalled(result.ok, result.error); });
    connect(&client, &BridgeClient::settingsSaveRequested, this, qOverload<>(&TfrmOdranModule::SaveSettings));
}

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

void TfrmOdranModule::buildSettingsTab()
{
    tabSettings = named(new QWidget, "tabSettings");
    pgOdran->addTab(tabSettings, QStringLiteral("Settings"));
    auto *columns = new QHBoxLayout(tabSettings);

    auto *grpOdranBridge = named(new QGroupBox(QStringLiteral("Odran Bridge")), "grpOdranBridge");
    auto *grid = new QGridLayout(grpOdranBridge);
    int row = 0;
    const auto labelled = [&](const QString &label, QWidget *control, int column = 0) {
        grid->addWidget(new QLabel(label), row, column);
        grid->addWidget(control, row, column + 1);
    };
    ckOdranBridge = checkBox("ckOdranBridge", QStringLiteral("Timing Bridge"));
    grid->addWidget(ckOdranBridge, row++, 0, 1, 4);
    edtBridgeAddress = lineEdit("edtBridgeAddress", QStringLiteral("localhost"));
    edtBridgePort = lineEdit("edtBridgePort", QStringLiteral("23230"));
    labelled(QStringLiteral("Odran Bridge IP/Hostname"), edtBridgeAddress);
    labelled(QStringLiteral("Port"), edtBridgePort, 2);
    ++row;
    labOdranServer = named(new QLabel(QStringLiteral("Odran Server IP")), "labOdranServer");
    labOdranServer->setAutoFillBackground(true);
    edtOdranServerAddress = serverCombo("edtOdranServerAddress", TimingServers);
    edtOdranServerPort = lineEdit("edtOdranServerPort", QStringLiteral("23232"));
    ckOdranServer = checkBox("ckOdranServer", QString());
    grid->addWidget(labOdranServer, row, 0);
    grid->addWidget(edtOdranServerAddress, row, 1);
    labelled(QStringLiteral("Port"), edtOdranServerPort, 2);
    grid->addWidget(ckOdranServer, row++, 4);

    ckOdranBridge2 = checkBox("ckOdranBridge2", QStringLiteral("Telemetry Bridge"));
    grid->addWidget(ckOdranBridge2, row++, 0, 1, 4);
    edtBridgeAddress2 = lineEdit("edtBridgeAddress2", QStringLiteral("localhost"));
    edtBridgePort2 = lineEdit("edtBridgePort2", QStringLiteral("23231"));
    labelled(QStringLiteral("Odran Bridge IP/Hostname"), edtBridgeAddress2);
    labelled(QStringLiteral("Port"), edtBridgePort2, 2);
    ++row;
    labOdranServer2 = named(new QLabel(QStringLiteral("Odran Server IP")), "labOdranServer2");
    labOdranServer2->setAutoFillBackground(true);
    cbxOdranServerAddress2 = serverCombo("cbxOdranServerAddress2", TelemetryServers);
    edtOdranServerPort2 = lineEdit("edtOdranServerPort2", QStringLiteral("23232"));
    ckOdranServer2 = checkBox("ckOdranServer2", QString());
    grid->addWidget(labOdranServer2, row, 0);
    grid->addWidget(cbxOdranServerAddress2, row, 1);
    labelled(QStringLiteral("Port"), edtOdranServerPort2, 2);
    grid->addWidget(ckOdranServer2, row++, 4);
    for (QLabel *label : {labOdranServer, labOdranServer2})
        UpdateOdranStatusColor(label, QString());

    edtOdranUserName = lineEdit("edtOdranUserName", QString());
    edtOdranUserName->setToolTip(QStringLiteral("Odran Username"));
    labelled(QStringLiteral("Odran Username"), edtOdranUserName);
    ++row;
    edtOdranPassword = lineEdit("edtOdranPassword", QString());
    edtOdranPassword->setToolTip(QStringLiteral("Odran Password"));
    edtOdranPassword->setEchoMode(QLineEdit::Password);
    labelled(QStringLiteral("Odran Password"), edtOdranPassword);
    ++row;
    ckAutoSeries = checkBox("ckAutoSeries", QStringLiteral("Auto Select LIVE Series"), true);
    ckLiveRun = checkBox("ckLiveRun", QStringLiteral("LIVE Run"), true);
    ckLogInput = checkBox("ckLogInput", QStringLiteral("Log Input"));
    ckLogTelemetry = checkBox("ckLogTelemetry", QStringLiteral("Log Telemetry"));
    ckAddMissingCompetitor = checkBox("ckAddMissingCompetitor", QStringLiteral("Add Missing Cars"));
    grid->addWidget(ckAutoSeries, row, 0, 1, 2);
    grid->addWidget(ckLiveRun, row++, 2, 1, 2);
    grid->addWidget(ckLogInput, row, 0, 1, 2);
    grid->addWidget(ckLogTelemetry, row++, 2, 1, 2);
    grid->addWidget(ckAddMissingCompetitor, row++, 0, 1, 2);
    mnuShowBridge = named(new QPushButton(QStringLiteral("Show")), "mnuShowBridge");
    btnHideBridge = named(new QPushButton(QStringLiteral("Hide")), "btnHideBridge");
    grid->addWidget(mnuShowBridge, row, 0);
    grid->addWidget(btnHideBridge, row++, 1);
    grid->setRowStretch(row, 1);

    auto *right = new QVBoxLayout;
    grpDatasets = named(new QGroupBox(QStringLiteral("Datasets")), "grpDatasets");
    lstDataSets = named(new QListWidget, "lstDataSets");
    (new QVBoxLayout(grpDatasets))->addWidget(lstDataSets);
    auto *grpRuns = named(new QGroupBox(QStringLiteral("Runs")), "grpRuns");
    auto *runs = new QVBoxLayout(grpRuns);
    dbgEvents = named(new DataGridView, "dbgEvents");
    dbgRuns = named(new DataGridView, "dbgRuns");
    runs->addWidget(dbgEvents);
    runs->addWidget(dbgRuns, 1);
    mmoOdranBridgeMessage = named(new QPlainTextEdit, "mmoOdranBridgeMessage");
    mmoOdranBridgeMessage->setReadOnly(true);
    mmoOdranBridgeMessage->setMaximumBlockCount(MemoLines);
    mmoOdranBridgeMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoOdranBridgeMessage->setPlainText(QStringLiteral("Odran Bridge Messages\n"));
    FollowNewestLines(*mmoOdranBridgeMessage);
    auto *top = new QHBoxLayout;
    top->addWidget(grpDatasets);
    top->addWidget(grpRuns, 2);
    right->addLayout(top, 1);
    right->addWidget(mmoOdranBridgeMessage, 1);
    right->addWidget(buildCommandPanel());
    columns->addWidget(grpOdranBridge);
    columns->addLayout(right, 1);
}

QWidget *TfrmOdranModule::buildCommandPanel()
{
    auto *pnlOdranCommands = named(new QWidget, "pnlOdranCommands");
    auto *rows = new QVBoxLayout(pnlOdranCommands);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // The run grids enable the refresh buttons when they take them over.
    for (const auto &[name, caption] :
         {std::pair{"btnDefineTrack", "Define Track"}, std::pair{"btnGetLineCrossings", "LineCrossing"},
          std::pair{"btnGetSectionTimes", "SectionTime"}, std::pair{"btnRefresh", "Refresh"},
          std::pair{"btnRefreshAll", "All"}}) {
        auto *button = named(new QPushButton(QString::fromLatin1(caption)), name);
        button->setEnabled(false);
        if (qstrcmp(name, "btnDefineTrack") == 0) {
            button->setEnabled(true);
            connect(button, &QPushButton::clicked, this, [this] { DefineTrack(true); });
        }
        buttons->addWidget(button);
    }
    btnResetOdranBridge = named(new QPushButton(QStringLiteral("Reset")), "btnResetOdranBridge");
    buttons->addWidget(btnResetOdranBridge);
    btnProcessOdran = named(new QPushButton(QStringLiteral("Process")), "btnProcessOdran");
    btnFlushBuffer = named(new QPushButton(QStringLiteral("Flush Input")), "btnFlushBuffer");
    ckDisplayOdranLog = checkBox("ckDisplayOdranLog", QStringLiteral("Display Log"));
    buttons->insertWidget(3, btnProcessOdran);
    buttons->addWidget(btnFlushBuffer);
    buttons->addWidget(ckDisplayOdranLog);
    buttons->addStretch(1);

    auto *command = new QHBoxLayout;
    edtBridgeCommand = lineEdit("edtBridgeCommand", QStringLiteral("$HEARTBEAT"));
    edtBridgeCommand->setToolTip(QStringLiteral("Odran Bridge Command"));
    btnSendOdranBridgeCommand = named(new QPushButton(QStringLiteral("Send")), "btnSendOdranBridgeCommand");
    cbxRefreshObject = named(new QComboBox, "cbxRefreshObject");
    cbxRefreshObject->setEditable(true);
    cbxRefreshObject->setInsertPolicy(QComboBox::NoInsert);
    cbxRefreshObject->addItems(RefreshObjects);
    cbxRefreshObject->setEditText(QStringLiteral("Select"));
    command->addWidget(new QLabel(QStringLiteral("Odran Bridge Command")));
    command->addWidget(edtBridgeCommand, 1);
    command->addWidget(btnSendOdranBridgeCommand);
    command->addWidget(cbxRefreshObject);
    rows->addLayout(buttons);
    rows->addLayout(command);
    return pnlOdranCommands;
}

void TfrmOdranModule::buildResultsTab()
{
    tabResults = named(new QWidget, "tabResults");
    pgOdran->addTab(tabResults, QStringLiteral("Results"));
    auto *layout = new QVBoxLayout(tabResults);
    auto *pnlOdranResults = named(new QWidget, "pnlOdranResults");
    auto *row = new QHBoxLayout(pnlOdranResults);
    row->addWidget(named(new QLabel, "dbtFlag"));
    ckAutoRefresh = checkBox("ckAutoRefresh", QStringLiteral("Auto Refresh"));
    ckUseQuery = checkBox("ckUseQuery", QStringLiteral("Use Query"));
    row->addWidget(ckAutoRefresh);
    row->addWidget(ckUseQuery);
    row->addStretch(1);
    layout->addWidget(pnlOdranResults);
    dbgResults = named(new DataGridView, "dbgResults");
    layout->addWidget(dbgResults, 1);
}

void TfrmOdranModule::buildOutputTab()
{
    tabOutput = named(new QWidget, "tabOutput");
    pgOdran->addTab(tabOutput, QStringLiteral("Output"));
    auto *grid = new QGridLayout(tabOutput);
    const OutputServerSettings defaults;
    OutputServerSettings values = defaults;
    int column = 0;
    int row = 0;
    for (const OutputServerBox &box : outputServerBoxes()) {
        // Each server's switch heads a column of its boxes.
        if (box.key == QLatin1StringView("ckeRMONServer")) {
            column = 2;
            row = 0;
        }
        auto *check = checkBox(box.key.data(), box.caption, box.value(values));
        grid->addWidget(check, row++, column, 1, 2);
        connect(check, &QCheckBox::toggled, this, &TfrmOdranModule::applyOutputServers);
    }
    row = std::max(row, grid->rowCount());
    int editRow = row;
    for (const OutputServerEdit &edit : outputServerEdits()) {
        const int editColumn = edit.key.startsWith(QLatin1StringView("edte")) ? 2 : 0;
        if (editColumn == 2 && editRow >= row + 2)
            editRow = row;
        grid->addWidget(new QLabel(edit.caption), editRow, editColumn);
        auto *line = lineEdit(edit.key.data(), edit.value(values));
        grid->addWidget(line, editRow++, editColumn + 1);
        connect(line, &QLineEdit::editingFinished, this, &TfrmOdranModule::applyOutputServers);
    }
    auto *interval = lineEdit("edtRefreshInterval", QString::number(defaults.refreshSeconds));
    grid->addWidget(new QLabel(QStringLiteral("Refresh (s)")), row + 2, 0);
    grid->addWidget(interval, row + 2, 1);
    connect(interval, &QLineEdit::editingFinished, this, &TfrmOdranModule::applyOutputServers);
    grid->setRowStretch(row + 3, 1);
}

void TfrmOdranModule::buildPopupMenu()
{
    PopupMenu = named(new QMenu(this), "PopupMenu");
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
    PopupMenu->setToolTipsVisible(true);
    // The shortcuts work while the window has the focus, the menu closed.
    addActions(PopupMenu->actions());
}

void TfrmOdranModule::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu->popup(event->globalPos());
}

void TfrmOdranModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (hooks.RefreshDataSets)
        hooks.RefreshDataSets();
}

void TfrmOdranModule::publishOptions()
{
    BridgeOptions options = m_client->options();
    options.logInput = ckLogInput->isChecked();
    options.logTelemetry = ckLogTelemetry->isChecked();
    options.verboseLogging = mnuVerboseLogging->isChecked();
    options.showComment = mnuShowComment->isChecked();
    options.telemThread = mnuTelemThread->isChecked();
    options.MessageFilters = m_settings.MessageFilters;
    options.addMissingCars = ckAddMissingCompetitor->isChecked();
    options.timingBridgeOn = ckOdranBridge->isChecked();
    options.telemetryBridgeOn = ckOdranBridge2->isChecked();
    options.bridgeAddress = edtBridgeAddress->text();
    options.bridgePort = edtBridgePort->text();
    options.bridgeAddress2 = edtBridgeAddress2->text();
    options.bridgePort2 = edtBridgePort2->text();
    options.odranUserName = edtOdranUserName->text();
    options.odranPassword = edtOdranPassword->text();
    options.odranServerAddress = edtOdranServerAddress->currentText();
    options.odranServerPort = edtOdranServerPort->text();
    options.odranServerAddress2 = cbxOdranServerAddress2->currentText();
    options.odranServerPort2 = edtOdranServerPort2->text();
    options.autoSeries = ckAutoSeries->isChecked();
    m_client->setOptions(options);
    updateIndicators();
}

void TfrmOdranModule::applyOutputServers()
{
    if (!m_main || !m_main->outputServers())
        return;
    OutputServerSettings settings;
    for (const OutputServerBox &box : outputServerBoxes())
        if (auto *check = findChild<QCheckBox *>(box.key))
            box.value(settings) = check->isChecked();
    for (const OutputServerEdit &edit : outputServerEdits())
        if (auto *line = findChild<QLineEdit *>(edit.key))
            edit.value(settings) = line->text();
    if (auto *interval = findChild<QLineEdit *>(QStringLiteral("edtRefreshInterval")))
        settings.refreshSeconds = std::max(0, BridgeWatchdog::refreshIntervalSeconds(interval->text()));
    m_main->outputServers()->refreshBridge = [this] { tmrRefreshTimer(); };
    m_main->outputServers()->zeklo().trackTemperatures = [this] {
        return LoopTrackTemperatures(m_database->displayOdranDB());
    };
    m_main->outputServers()->apply(settings);
}

BridgeIndicators TfrmOdranModule::indicators() const
{
    BridgeIndicators bridge;
    bridge.exists = true;
    bridge.active = m_client->reception().Active;
    bridge.liveRun = ckLiveRun->isChecked();
    bridge.timingConnected = m_client->isConnected(BridgeId::Timing);
    bridge.timingServerConnected = m_client->reception().TSOdranConnected;
    bridge.telemetryConnected = m_client->reception().TelemetryOdranConnected;
    bridge.serverAddress = edtOdranServerAddress->currentText();
    bridge.telemetryServerAddress = cbxOdranServerAddress2->currentText();
    return bridge;
}

void TfrmOdranModule::updateIndicators()
{
    if (!m_main)
        return;
    const BridgeIndicators now = indicators();
    const BridgeIndicators &shown = m_main->Bridge;
    if (now.exists != shown.exists || now.active != shown.active || now.liveRun != shown.liveRun ||
        now.timingConnected != shown.timingConnected ||
        now.timingServerConnected != shown.timingServerConnected ||
        now.telemetryConnected != shown.telemetryConnected || now.serverAddress != shown.serverAddress ||
        now.telemetryServerAddress != shown.telemetryServerAddress)
        m_main->Bridge = now;
    // The direct feed gives way while the timing bridge is connected.
    if (m_main->feedCommands() && m_main->feedCommands()->inputThread())
        m_main->feedCommands()->inputThread()->worker().setBridgeConnected(now.timingConnected);
}

void TfrmOdranModule::setStatusPanel(int panel, const QString &text)
{
    if (panel >= 0 && panel < 3)
        statusPanels[panel]->setText(text);
}

void TfrmOdranModule::AddOdranMemoLine(const QString &line)
{
    // The memo keeps its newest lines (maximumBlockCount); one append is one change of the view.
    mmoOdranBridgeMessage->appendPlainText(line);
}

QStringList TfrmOdranModule::memoLines() const
{
    return mmoOdranBridgeMessage->toPlainText().split(u'\n');
}

void TfrmOdranModule::UpdateOdranStatusColor(QLabel *label, const QString &statusValue)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, statusColor(odranStatusLevel(statusValue)));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

void TfrmOdranModule::SaveSettings()
{
    IniFile settings(MainSettingsFileToRead(m_settingsFileBase), IniFile::Mode::InMemory);
    SaveSettings(settings);
    settings.flush();
}

void TfrmOdranModule::SaveSettings(IniFile &settings)
{
    WriteFormLayout(this, settings, true, false);
    // The password never goes into the main settings file.
    settings.deleteKey(Section, edtOdranPassword->objectName());
    BridgeWindowSettings::write(settings, m_database->fileName(), m_settings.NormalSleepTime);
    const QString credentials = odranCredentialsFileName(m_settingsFileBase);
    if (!edtOdranPassword->text().isEmpty() || QFile::exists(credentials))
        writeOdranPassword(credentials, edtOdranPassword->text());
}

void TfrmOdranModule::mnuFiltersClick()
{
    Dialogs::current().showMessage(OdranFilterReport(m_settings.MessageFilters));
}

void TfrmOdranModule::mnuAutosizeColumnsClick()
{
    AutoSizeDBGridColumns(dbgResults, 5, true, -1);
    AutoSizeDBGridColumns(dbgRuns, 5, true, -1);
}

void TfrmOdranModule::mnuSetThrottleBaseSleepTimeClick()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Base $SLEEPTIME"),
        QStringLiteral(
            "Enter baseline/minimum $SLEEPTIME (ms) sent to ZembritOdranBridge when not throttled"),
        QString::number(m_settings.NormalSleepTime));
    if (!answer)
        return;
    bool number = false;
    const int value = std::max(0, answer->trimmed().toInt(&number));
    if (!number)
        return;
    m_settings.NormalSleepTime = value;
    m_client->throttle().setNormalSleepTime(value);
    if (BridgeThrottleLevel == 0)
        SendOdranMessage(BridgeCommands::sleepTime(value), BridgeId::Timing);
    if (BridgeThrottleLevel2 == 0)
        SendOdranMessage(BridgeCommands::sleepTime(value), BridgeId::Telemetry);
    m_client->Logfile.writeEvent(QStringLiteral("*** Base $SLEEPTIME set to %1 (manual)").arg(value));
    SaveSettings();
}

void TfrmOdranModule::mnuSetOdranDatabaseClick()
{
    if (setSetOdranDatabasefilename(*m_database, *m_client, true, m_settingsFileBase))
        SaveSettings();
}
