/*
 * Wires the bridge window's controls to their handlers and turns what the user does there into
 * command lines for the bridge client. Signals bound in connectControls and an event filter for
 * focus, mouse and keys lead to small handlers that read the controls; the OdranServerCommands and
 * BridgeCommands helpers build the lines, and SendOdranMessage hands them to m_client. The text a
 * server field held at focus-in is compared at focus-out, so leaving it unchanged sends no port or
 * credential command. A telemetry connect may be held back by a timer until the timing server is
 * reported connected.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/window/TfrmOdranModule.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The telemetry connect sequence waits for the timing server at most this many rounds of 100 ms.
constexpr int TelemetryWaitRounds = 100;
constexpr int TelemetryWaitMs = 100;

} // namespace

// Must run once, after the layout is built: a second run would double the connections, and one
// click would then act twice. The combo boxes must already be editable, because lineEdit() returns
// null for one that is not.
void TfrmOdranModule::connectControls()
{
    // toggled also fires when code gives a box a new state, so a change made by the program is
    // published like a click.
    for (QCheckBox *box : {ckLogInput, ckLogTelemetry, ckAddMissingCompetitor, ckProcessTelemetry})
        connect(box, &QCheckBox::toggled, this, &TfrmOdranModule::publishOptions);
    for (QAction *item : {mnuVerboseLogging, mnuTelemThread, mnuShowComment})
        connect(item, &QAction::toggled, this, &TfrmOdranModule::publishOptions);
    // editingFinished fires on Enter or when focus leaves, so a half-typed bridge address or port
    // is not published.
    for (QLineEdit *edit : {edtBridgeAddress, edtBridgePort, edtBridgeAddress2, edtBridgePort2})
        connect(edit, &QLineEdit::editingFinished, this, &TfrmOdranModule::publishOptions);
    // Any change of a switch is published; only a click runs the switch operation, which changes the
    // boxes itself.
    for (QCheckBox *box : {ckOdranBridge, ckOdranBridge2, ckAutoSeries})
        connect(box, &QCheckBox::toggled, this, &TfrmOdranModule::publishOptions);
    connect(ckOdranBridge, &QCheckBox::clicked, this, &TfrmOdranModule::toggleOdranBridge);
    connect(ckOdranBridge2, &QCheckBox::clicked, this, &TfrmOdranModule::toggleOdranBridge2);
    // textChanged fires on each keystroke and also for text set from code, such as the answers
    // stored by mnuConfigureOdranBridgeClick.
    for (QLineEdit *edit : {edtOdranServerPort, edtOdranServerPort2, edtOdranUserName, edtOdranPassword})
        connect(edit, &QLineEdit::textChanged, this, &TfrmOdranModule::publishOptions);
    for (QComboBox *combo : {edtOdranServerAddress, cbxOdranServerAddress2})
        connect(combo, &QComboBox::currentTextChanged, this, &TfrmOdranModule::publishOptions);
    // The lambda drops the signal's bool and calls ResetOdranBridge without naming a bridge, while
    // serverSettingLeft names the timing bridge alone.
    connect(btnResetOdranBridge, &QPushButton::clicked, this, [this] { ResetOdranBridge(); });
    connect(mnuShowBridge, &QPushButton::clicked, this, &TfrmOdranModule::ShowBridge);
    connect(btnHideBridge, &QPushButton::clicked, this, &TfrmOdranModule::HideBridge);
    connect(mnuInstallZembritOdranBridge, &QAction::triggered, this,
            &TfrmOdranModule::InstallZembritOdranBridge);
    // Bound to clicked and not toggled, so a state set from code sends no connect or disconnect
    // commands. The filter is needed as well, because a right press raises no clicked signal.
    for (QCheckBox *box : {ckOdranServer, ckOdranServer2}) {
        connect(box, &QCheckBox::clicked, this, &TfrmOdranModule::ckOdranServerClick);
        box->installEventFilter(this);
    }
    // The filter feeds serverSettingEntered and serverSettingLeft, which tell the controls apart
    // by pointer. A new server field needs an entry here and a branch in both.
    for (QWidget *control :
         std::initializer_list<QWidget *>{edtOdranServerAddress, cbxOdranServerAddress2, edtOdranServerPort,
                                          edtOdranServerPort2, edtOdranUserName, edtOdranPassword})
        control->installEventFilter(this);
    for (QComboBox *combo : {edtOdranServerAddress, cbxOdranServerAddress2}) {
        combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::activated, this,
                [this] { updateOdranServerAddress(edtOdranServerAddress); });
    }
    cbxRefreshObject->lineEdit()->installEventFilter(this);
    connect(edtOdranServerAddress, &QComboBox::currentTextChanged, this, &TfrmOdranModule::updateIndicators);
    connect(cbxOdranServerAddress2, &QComboBox::currentTextChanged, this, &TfrmOdranModule::updateIndicators);
    connect(ckAutoSeries, &QCheckBox::clicked, this, &TfrmOdranModule::UpdateAutoSettings);
    connect(ckLiveRun, &QCheckBox::clicked, this, &TfrmOdranModule::ckLiveRunClick);
    connect(btnSendOdranBridgeCommand, &QPushButton::clicked, this, &TfrmOdranModule::SendOdranBridgeCommand);
    connect(edtBridgeCommand, &QLineEdit::returnPressed, this, &TfrmOdranModule::SendOdranBridgeCommand);
    connect(btnFlushBuffer, &QPushButton::clicked, this, [this] { m_client->flushInput(); });
    connect(btnProcessOdran, &QPushButton::clicked, this, &TfrmOdranModule::btnProcessOdranClick);
    connectSwitchWaits();
    // One start of the timer gives one refreshBridgeStep; a further step needs a new start.
    m_refreshPace.setSingleShot(true);
    connect(&m_refreshPace, &QTimer::timeout, this, &TfrmOdranModule::refreshBridgeStep);
    m_telemetryWait.setInterval(TelemetryWaitMs);
    // One tick is one round. The || skips the counter once the server is connected: a connection
    // seen on tick 7 sends after about 700 ms, and without one the 100th tick sends anyway. The
    // timer repeats, so it is stopped before sending or the sequence would go out again 100 ms
    // later.
    connect(&m_telemetryWait, &QTimer::timeout, this, [this] {
        if (m_client->reception().TSOdranConnected || ++m_telemetryWaitRounds >= TelemetryWaitRounds) {
            m_telemetryWait.stop();
            sendTelemetrySequence();
        }
    });
    // overrideRun is the inverse of the LIVE Run box. ckLiveRunClick keeps it so after a click;
    // this line sets the value that holds until then.
    m_client->state().overrideRun = !ckLiveRun->isChecked();
}

// Returning true swallows an event; the other paths end in the base class, so the control still
// handles its own focus, mouse and key events. The casts to QWidget hold because connectControls
// installs this filter on widgets only.
bool TfrmOdranModule::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        serverSettingEntered(static_cast<QWidget *>(watched));
        break;
    case QEvent::FocusOut:
        serverSettingLeft(static_cast<QWidget *>(watched));
        break;
    case QEvent::MouseButtonPress:
        if (watched == ckOdranServer || watched == ckOdranServer2)
            ckOdranServerMouseDown(static_cast<QMouseEvent *>(event)->button());
        break;
    case QEvent::KeyPress: {
        // The modifier test is exact: Ctrl+Up matches, while Ctrl+Shift+Up does not and goes on to
        // the control.
        const auto *key = static_cast<QKeyEvent *>(event);
        for (QComboBox *combo : {edtOdranServerAddress, cbxOdranServerAddress2})
            if (watched == combo->lineEdit() && key->modifiers() == Qt::ControlModifier &&
                (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Delete)) {
                // The key is consumed even if the list stays as it was, for example for Ctrl+Up on
                // the first row.
                editComboBoxItems(combo, key->key(), key->modifiers());
                return true;
            }
        if (watched == cbxRefreshObject->lineEdit() && key->modifiers() == Qt::ControlModifier &&
            key->key() == Qt::Key_Delete)
            return true; // handled when the key is released, as the list's own key
        break;
    }
    case QEvent::KeyRelease:
        if (watched == cbxRefreshObject->lineEdit()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            refreshObjectKeyUp(key->key(), key->modifiers());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// send, SendOdranMessage2 and SendOdranBridgeCommand all end here. The target is passed on as it
// is, so a missing one is left for the client to interpret.
void TfrmOdranModule::SendOdranMessage(const QString &line, std::optional<BridgeId> target)
{
    m_client->SendOdranMessage(line, target);
}

// Takes the plain line: the relay wrapping is added here and the timing bridge is named as the
// target.
void TfrmOdranModule::SendOdranMessage2(const QString &line)
{
    SendOdranMessage(BridgeCommands::relay(line), BridgeId::Timing);
}

// Keeps the order of the list and gives each command its own target, so one list can address both
// bridges. An empty list sends nothing.
void TfrmOdranModule::send(const QList<OdranCommand> &commands)
{
    for (const OdranCommand &command : commands)
        SendOdranMessage(command.line, command.target);
}

void TfrmOdranModule::SendOdranBridgeCommand()
{
    SendOdranMessage(BridgeCommands::commandArgument(edtBridgeCommand->text()));
}

// Runs on a user's click only, while publishOptions, bound to toggled on the same box, also sees
// changes made from code.
void TfrmOdranModule::UpdateAutoSettings()
{
    send(OdranServerCommands::autoSeries(ckAutoSeries->isChecked()));
}

void TfrmOdranModule::ckLiveRunClick()
{
    // The state is written before updateIndicators runs, so whatever that reads from it is
    // current.
    m_client->state().overrideRun = !ckLiveRun->isChecked();
    updateIndicators();
}

// The braces fill the struct by position and all six values are QStrings, so two swapped lines
// would still compile. The controls are read at each call, so a telemetry sequence delayed by the
// timer uses the texts shown when it is sent.
OdranServerSettings TfrmOdranModule::serverSettings() const
{
    return {edtOdranServerAddress->currentText(),
            edtOdranServerPort->text(),
            cbxOdranServerAddress2->currentText(),
            edtOdranServerPort2->text(),
            edtOdranUserName->text(),
            edtOdranPassword->text()};
}

void TfrmOdranModule::ConnectOdranTimingServer()
{
    // Cleared before sending, so that a telemetry connect that follows waits for this connection
    // and does not take an earlier one as its go-ahead.
    m_client->reception().TSOdranConnected = false;
    send(OdranServerCommands::connectTimingServer(serverSettings()));
}

void TfrmOdranModule::ConnectOdranTelemetryServer()
{
    // The telemetry server goes through the timing helper too: it waits (on a timer, the window staying
    // live) until the timing server is up, at most about 10 s, and goes on either way.
    m_telemetryWait.stop();
    // With the timing bridge box unchecked there is no wait and the sequence goes out at once.
    // Stopping the timer above drops an earlier wait, and resetting the count gives the new
    // request its full number of rounds.
    if (ckOdranBridge->isChecked() && !m_client->reception().TSOdranConnected) {
        m_telemetryWaitRounds = 0;
        m_telemetryWait.start();
        return;
    }
    sendTelemetrySequence();
}

void TfrmOdranModule::sendTelemetrySequence()
{
    send(OdranServerCommands::connectTelemetryServer(serverSettings()));
}

// Timing comes first because ConnectOdranTimingServer clears the TSOdranConnected flag that
// ConnectOdranTelemetryServer tests next. In the reverse order the telemetry connect could go by
// the state of the old connection.
void TfrmOdranModule::SetOdranServerConnections(bool connectTiming, bool connectTelemetry)
{
    if (connectTiming)
        ConnectOdranTimingServer();
    else
        send(OdranServerCommands::disconnectTimingServer());
    if (connectTelemetry) {
        ConnectOdranTelemetryServer();
    } else {
        // A wait still running would connect the telemetry server again after this disconnect, so
        // it is cancelled first.
        m_telemetryWait.stop();
        send(OdranServerCommands::disconnectTelemetryServer());
    }
}

// Passes the state of both boxes whichever was clicked: checking the telemetry box while the
// timing box is checked sends the timing connect commands again too.
void TfrmOdranModule::ckOdranServerClick()
{
    SetOdranServerConnections(ckOdranServer->isChecked(), ckOdranServer2->isChecked());
}

void TfrmOdranModule::ckOdranServerMouseDown(Qt::MouseButton button)
{
    // A right press asks for both servers whatever the boxes show, and does not change the boxes
    // itself.
    if (button == Qt::RightButton)
        SetOdranServerConnections(true, true);
}

void TfrmOdranModule::serverSettingEntered(QWidget *control)
{
    if (control == edtOdranServerAddress)
        FOdranServerAddressOnEnter = edtOdranServerAddress->currentText();
    else if (control == edtOdranServerPort)
        FOdranServerPortOnEnter = edtOdranServerPort->text();
    else if (control == edtOdranServerPort2)
        FOdranServerPort2OnEnter = edtOdranServerPort2->text();
    else if (control == edtOdranUserName)
        FOdranUserNameOnEnter = edtOdranUserName->text();
    else if (control == edtOdranPassword)
        FOdranPasswordOnEnter = edtOdranPassword->text();
}

void TfrmOdranModule::serverSettingLeft(QWidget *control)
{
    // The switch states are read when focus leaves, not when it arrived, and go to the command
    // builders with the new text.
    const bool timingOn = ckOdranServer->isChecked();
    const bool telemetryOn = ckOdranServer2->isChecked();
    if (control == edtOdranServerAddress) {
        // The address joins the drop-down list first; only a text that differs from the one at
        // focus-in then resets the timing bridge.
        updateOdranServerAddress(edtOdranServerAddress);
        if (edtOdranServerAddress->currentText() != FOdranServerAddressOnEnter)
            ResetOdranBridge(BridgeId::Timing);
    } else if (control == cbxOdranServerAddress2) {
        updateOdranServerAddress(cbxOdranServerAddress2);
    } else if (control == edtOdranServerPort) {
        if (edtOdranServerPort->text() != FOdranServerPortOnEnter)
            send(OdranServerCommands::timingPortChanged(edtOdranServerPort->text(), timingOn));
    } else if (control == edtOdranServerPort2) {
        if (edtOdranServerPort2->text() != FOdranServerPort2OnEnter)
            send(OdranServerCommands::telemetryPortChanged(edtOdranServerPort2->text(), telemetryOn));
    } else if (control == edtOdranUserName) {
        // Published on each leave, changed or not, and before a credential command goes out.
        publishOptions();
        if (edtOdranUserName->text() != FOdranUserNameOnEnter)
            send(OdranServerCommands::credentialChanged(BridgeCommands::serverUser(edtOdranUserName->text()),
                                                        timingOn, telemetryOn));
    } else if (control == edtOdranPassword) {
        publishOptions();
        if (edtOdranPassword->text() != FOdranPasswordOnEnter)
            send(OdranServerCommands::credentialChanged(
                BridgeCommands::serverPassword(edtOdranPassword->text()), timingOn, telemetryOn));
    }
}

void TfrmOdranModule::updateOdranServerAddress(QComboBox *combo)
{
    // MatchFixedString ignores case, so typing LOCALHOST when localhost is listed adds no second
    // row. Blank text is never added.
    const QString address = combo->currentText();
    if (!address.trimmed().isEmpty() && combo->findText(address, Qt::MatchFixedString) < 0)
        combo->addItem(address);
}

void TfrmOdranModule::editComboBoxItems(QComboBox *combo, int key, Qt::KeyboardModifiers modifiers)
{
    // Acts only when the field shows exactly the current row's text. Half-typed text, or no
    // current row (index -1), leaves the list untouched.
    const int i = combo->currentIndex();
    if (modifiers != Qt::ControlModifier || i < 0 || combo->itemText(i) != combo->currentText())
        return;
    const auto swap = [combo, i](int other) {
        // The row's text is copied first, because the next line overwrites it.
        const QString text = combo->itemText(i);
        combo->setItemText(i, combo->itemText(other));
        combo->setItemText(other, text);
        combo->setCurrentIndex(i);
    };
    // The bounds keep the neighbour inside the list: with three rows, Up does nothing on row 0 and
    // Down nothing on row 2.
    if (key == Qt::Key_Up && i > 0) {
        swap(i - 1);
    } else if (key == Qt::Key_Down && i < combo->count() - 1) {
        swap(i + 1);
    } else if (key == Qt::Key_Delete) {
        combo->removeItem(i);
        SaveSettings();
    }
}

void TfrmOdranModule::refreshObjectKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter hands over the field's text as typed, whether or not it is a listed object, and does
    // nothing while no hook is set.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (hooks.RefreshSelection)
            hooks.RefreshSelection(cbxRefreshObject->currentText());
    } else if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        // The row is matched without regard to case. The field is cleared even when no row
        // matched.
        const int index = cbxRefreshObject->findText(cbxRefreshObject->currentText(), Qt::MatchFixedString);
        if (index >= 0)
            cbxRefreshObject->removeItem(index);
        cbxRefreshObject->setEditText(QString());
    }
}

// Asks its questions one after another. A missing answer keeps that field and the next question
// still comes, while an answer that is an empty text clears the field. Publishing and saving
// happen once at the end, even if nothing was answered.
void TfrmOdranModule::mnuConfigureOdranBridgeClick()
{
    const QString title = QStringLiteral("Configure Odran Server Settings");
    const auto ask = [&title](const QString &prompt, const QString &value, bool hidden,
                              const std::function<void(const QString &)> &store) {
        if (const std::optional<QString> answer = Dialogs::current().input(title, prompt, value, hidden))
            store(*answer);
    };
    ask(QStringLiteral("Odran Main IP Address"), edtOdranServerAddress->currentText(), false,
        [this](const QString &text) { edtOdranServerAddress->setEditText(text); });
    ask(QStringLiteral("Odran Port Number"), edtOdranServerPort->text(), false,
        [this](const QString &text) { edtOdranServerPort->setText(text); });
    ask(QStringLiteral("Odran Telemetry Server IP Address"), cbxOdranServerAddress2->currentText(), false,
        [this](const QString &text) { cbxOdranServerAddress2->setEditText(text); });
    ask(QStringLiteral("Odran User Name"), edtOdranUserName->text(), false,
        [this](const QString &text) { edtOdranUserName->setText(text); });
    ask(QStringLiteral("Odran Password"), edtOdranPassword->text(), true,
        [this](const QString &text) { edtOdranPassword->setText(text); });
    publishOptions();
    SaveSettings();
}
