// The bridge window's layout: its tabs, their boxes and switches, the command panel and the status bar.
#include "bridge/BridgeCommands.h"
#include "bridge/window/TfrmOdranModule.h"
#include "input/OutputServers.h"
#include "session/ModelGlobals.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/FollowNewestLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Minimum widths in pixels, one for each of the three panels that buildLayout creates; a fourth
// panel needs an entry here and a higher loop limit there.
const int StatusPanelWidths[] = {80, 150, 150};

// The rows offered by cbxRefreshObject, in this order. Ctrl+Delete in that box removes a row from
// the box, not from this list, so a newly built window offers the full set again.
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

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The box has no parent yet; adding it to a layout gives it one. Its state is set before the
// caller can connect anything, so the first value triggers no handler.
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

// A caption and its control side by side in a grid row.
void addLabelled(QGridLayout *grid, int row, int column, const QString &label, QWidget *control)
{
    // Takes two grid cells, column and column + 1, so a second pair in the same row has to start
    // at least two columns further on.
    grid->addWidget(new QLabel(label), row, column);
    grid->addWidget(control, row, column + 1);
}

// Typed text is not inserted by the combo itself (NoInsert); updateOdranServerAddress adds it
// after its own check. Filling the empty combo selects its first row, so the first server in the
// list is the address shown at the start.
QComboBox *serverCombo(const char *name, const QStringList &servers)
{
    auto *combo = named(new QComboBox, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(servers);
    return combo;
}

// The names and first texts of a bridge's rows; the settings file knows the controls by these names.
struct BridgeRowNames
{
    const char *bridge;
    // Text shown to the user, unlike its neighbours, which are mostly object names.
    const char *caption;
    const char *address;
    const char *port;
    // The first text of the bridge port field, kept as a string because it goes straight into a
    // line edit.
    const char *portNumber;
    // Object name of the label that addBridgeRow colours through UpdateOdranStatusColor.
    const char *serverStatus;
    const char *serverAddress;
    const char *serverPort;
    const char *server;
};

// Indexed by int(BridgeId), as m_bridgeRows is, so the entries must stand in the order of that
// enum. Renaming a control here also changes the name under which the settings file looks for it.
constexpr BridgeRowNames RowNames[] = {
    {"ckOdranBridge", "Timing Bridge", "edtBridgeAddress", "edtBridgePort", "23230", "labOdranServer",
     "edtOdranServerAddress", "edtOdranServerPort", "ckOdranServer"},
    {"ckOdranBridge2", "Telemetry Bridge", "edtBridgeAddress2", "edtBridgePort2", "23231", "labOdranServer2",
     "cbxOdranServerAddress2", "edtOdranServerPort2", "ckOdranServer2"},
};

} // namespace

// The private-network servers follow the first; the settings restore adds them when a restored list lacks
// them.
const QStringList &TfrmOdranModule::siteServers(BridgeId bridge)
{
    // Function statics are built on the first call and live until the program ends, so the
    // returned reference stays valid.
    static const QStringList timing = {QStringLiteral("odran.raceservices.net"),
                                       QStringLiteral("10.10.10.10"), QStringLiteral("192.168.1.10")};
    static const QStringList telemetry = {QStringLiteral("odran-telemetry.raceservices.net"),
                                          QStringLiteral("192.168.1.11")};
    // Any bridge other than Timing gets the telemetry list, so a further bridge would need its own
    // case.
    return bridge == BridgeId::Timing ? timing : telemetry;
}

// Has to finish before connectControls runs, which uses pointers that are assigned here and in the
// tab builders. The tabs appear in the order of the three build calls.
void TfrmOdranModule::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    pgOdran = named(new QTabWidget, "pgOdran");
    layout->addWidget(pgOdran);
    buildSettingsTab();
    buildResultsTab();
    buildOutputTab();
    StatusBar = named(new QStatusBar, "StatusBar");
    // Only the last panel gets a stretch factor, so it takes the spare width while the first two
    // keep to their own size.
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel;
        statusPanels[i]->setMinimumWidth(StatusPanelWidths[i]);
        StatusBar->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(StatusBar);
}

void TfrmOdranModule::buildSettingsTab()
{
    tabSettings = named(new QWidget, "tabSettings");
    pgOdran->addTab(tabSettings, QStringLiteral("Settings"));
    auto *columns = new QHBoxLayout(tabSettings);

    auto *grpOdranBridge = named(new QGroupBox(QStringLiteral("Odran Bridge")), "grpOdranBridge");
    auto *grid = new QGridLayout(grpOdranBridge);
    int row = 0;
    // row is passed by reference and each call moves it on by three: the switch, the bridge
    // address and the server address. After two bridges the user name therefore stands in row 6.
    for (const BridgeId bridge : BridgeIds)
        addBridgeRow(bridge, grid, row);

    edtOdranUserName = lineEdit("edtOdranUserName", QString());
    edtOdranUserName->setToolTip(QStringLiteral("Odran Username"));
    addLabelled(grid, row, 0, QStringLiteral("Odran Username"), edtOdranUserName);
    ++row;
    edtOdranPassword = lineEdit("edtOdranPassword", QString());
    edtOdranPassword->setToolTip(QStringLiteral("Odran Password"));
    edtOdranPassword->setEchoMode(QLineEdit::Password);
    addLabelled(grid, row, 0, QStringLiteral("Odran Password"), edtOdranPassword);
    ++row;
    ckAutoSeries = checkBox("ckAutoSeries", QStringLiteral("Auto Select LIVE Series"), true);
    ckLiveRun = checkBox("ckLiveRun", QStringLiteral("LIVE Run"), true);
    ckLogInput = checkBox("ckLogInput", QStringLiteral("Log Input"));
    ckLogTelemetry = checkBox("ckLogTelemetry", QStringLiteral("Log Telemetry"));
    ckAddMissingCompetitor = checkBox("ckAddMissingCompetitor", QStringLiteral("Add Missing Cars"));
    ckProcessTelemetry = checkBox("ckProcessTelemetry", QStringLiteral("Telemetry"), true);
    // The switches stand in pairs, each two columns wide: the left one at column 0, the right one
    // at column 2. Only the right one moves row on, so a new pair must keep that pattern or two
    // boxes share a cell.
    grid->addWidget(ckAutoSeries, row, 0, 1, 2);
    grid->addWidget(ckLiveRun, row++, 2, 1, 2);
    grid->addWidget(ckLogInput, row, 0, 1, 2);
    grid->addWidget(ckLogTelemetry, row++, 2, 1, 2);
    grid->addWidget(ckAddMissingCompetitor, row, 0, 1, 2);
    grid->addWidget(ckProcessTelemetry, row++, 2, 1, 2);
    mnuShowBridge = named(new QPushButton(QStringLiteral("Show")), "mnuShowBridge");
    btnHideBridge = named(new QPushButton(QStringLiteral("Hide")), "btnHideBridge");
    grid->addWidget(mnuShowBridge, row, 0);
    grid->addWidget(btnHideBridge, row++, 1);
    // The empty row below the last buttons takes the spare height and keeps the rows above
    // together at the top.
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
    // Once the limit is reached, the oldest lines are dropped from the top, the heading set below
    // among them. This keeps the memo from growing through a long session.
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

void TfrmOdranModule::addBridgeRow(BridgeId bridge, QGridLayout *grid, int &row)
{
    // The same index picks the texts and the slot for the new controls, so both arrays need an
    // entry for each value in BridgeIds.
    const BridgeRowNames &names = RowNames[int(bridge)];
    BridgeRow &controls = m_bridgeRows[int(bridge)];
    controls.bridge = checkBox(names.bridge, QString::fromLatin1(names.caption));
    // Spans columns 0 to 3, the width of the two label and field pairs below it. The server switch
    // sits outside that span, in column 4.
    grid->addWidget(controls.bridge, row++, 0, 1, 4);
    controls.address = lineEdit(names.address, QStringLiteral("localhost"));
    controls.port = lineEdit(names.port, QString::fromLatin1(names.portNumber));
    addLabelled(grid, row, 0, QStringLiteral("Odran Bridge IP/Hostname"), controls.address);
    addLabelled(grid, row, 2, QStringLiteral("Port"), controls.port);
    ++row;
    controls.serverStatus = named(new QLabel(QStringLiteral("Odran Server IP")), names.serverStatus);
    // A plain label does not paint its own background, so a background colour from its palette
    // would not show without this.
    controls.serverStatus->setAutoFillBackground(true);
    controls.serverAddress = serverCombo(names.serverAddress, siteServers(bridge));
    controls.serverPort = lineEdit(names.serverPort, QStringLiteral("23232"));
    controls.server = checkBox(names.server, QString());
    grid->addWidget(controls.serverStatus, row, 0);
    grid->addWidget(controls.serverAddress, row, 1);
    addLabelled(grid, row, 2, QStringLiteral("Port"), controls.serverPort);
    grid->addWidget(controls.server, row++, 4);
    UpdateOdranStatusColor(controls.serverStatus, QString());
}

// Returns the panel without a parent; the caller must put it into a layout, as buildSettingsTab
// does, which then owns it through its widget.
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
        // The buttons start disabled. Define Track is the exception: it is enabled and connected
        // here, and needs no run grid.
        button->setEnabled(false);
        // name is a plain character pointer, so the texts are compared with qstrcmp; == would
        // compare addresses.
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
    // Index 3 puts Process between SectionTime and Refresh, as the loop added its five buttons at
    // 0 to 4. Adding or moving an entry before that place in the loop means changing this index.
    buttons->insertWidget(3, btnProcessOdran);
    buttons->addWidget(btnFlushBuffer);
    buttons->addWidget(ckDisplayOdranLog);
    buttons->addStretch(1);

    auto *command = new QHBoxLayout;
    edtBridgeCommand = lineEdit("edtBridgeCommand", QStringLiteral("$HEARTBEAT"));
    edtBridgeCommand->setToolTip(QStringLiteral("Odran Bridge Command"));
    btnSendOdranBridgeCommand = named(new QPushButton(QStringLiteral("Send")), "btnSendOdranBridgeCommand");
    cbxRefreshObject = named(new QComboBox, "cbxRefreshObject");
    // Needed before connectControls, which installs a filter on this combo's line edit; a combo
    // that is not editable has none.
    cbxRefreshObject->setEditable(true);
    cbxRefreshObject->setInsertPolicy(QComboBox::NoInsert);
    cbxRefreshObject->addItems(RefreshObjects);
    // Changes the text in the field only: Select does not become a row of the list.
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
    // No member keeps this label, so other code can reach it only through its object name or its
    // parent.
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
        // The key doubles as the object name. It is read as a C string, so the key must end in a
        // zero byte, as a literal does.
        auto *check = checkBox(box.key.data(), box.caption, box.value(values));
        grid->addWidget(check, row++, column, 1, 2);
        // Connected after the starting state was set, so building the tab does not call
        // applyOutputServers for each box.
        connect(check, &QCheckBox::toggled, this, &TfrmOdranModule::applyOutputServers);
    }
    // row now counts the right column only, which may be the shorter one. With eight boxes on the
    // left and five on the right, row is 5 and rowCount() is 8, so the fields start at row 8,
    // below both columns.
    row = std::max(row, grid->rowCount());
    int editRow = row;
    for (const OutputServerEdit &edit : outputServerEdits()) {
        // Keys that begin with edte go to the right half. With row at 8, two left fields take rows
        // 8 and 9; the first right field then finds editRow at 10, which is row + 2, and goes back
        // to 8. This relies on the left fields coming first and on two fields a side, since the
        // refresh interval takes row + 2.
        const int editColumn = edit.key.startsWith(QLatin1StringView("edte")) ? 2 : 0;
        if (editColumn == 2 && editRow >= row + 2)
            editRow = row;
        grid->addWidget(new QLabel(edit.caption), editRow, editColumn);
        auto *line = lineEdit(edit.key.data(), edit.value(values));
        grid->addWidget(line, editRow++, editColumn + 1);
        connect(line, &QLineEdit::editingFinished, this, &TfrmOdranModule::applyOutputServers);
    }
    // Placed below the two field rows. The interval has no member, so its object name is what
    // identifies it.
    auto *interval = lineEdit("edtRefreshInterval", QString::number(defaults.refreshSeconds));
    grid->addWidget(new QLabel(QStringLiteral("Refresh (s)")), row + 2, 0);
    grid->addWidget(interval, row + 2, 1);
    connect(interval, &QLineEdit::editingFinished, this, &TfrmOdranModule::applyOutputServers);
    btnRefreshZeklo = named(new QPushButton(QStringLiteral("Refresh")), "btnRefreshZeklo");
    btnRefreshZekloAll = named(new QPushButton(QStringLiteral("Refresh All")), "btnRefreshZekloAll");
    auto *refresh = new QHBoxLayout;
    refresh->addWidget(btnRefreshZeklo);
    refresh->addWidget(btnRefreshZekloAll);
    refresh->addStretch(1);
    grid->addLayout(refresh, row + 3, 0, 1, 2);
    connect(btnRefreshZeklo, &QPushButton::clicked, this, &TfrmOdranModule::btnRefreshZekloClick);
    connect(btnRefreshZekloAll, &QPushButton::clicked, this, &TfrmOdranModule::btnRefreshZekloAllClick);
    // The stretch goes to the row after the refresh buttons, which stand in row + 3; a control
    // added below them has to move it further down.
    grid->setRowStretch(row + 4, 1);
}
