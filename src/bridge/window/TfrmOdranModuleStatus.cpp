// The bridge window's status: the indicators the main window shows, the status panels, the memo and the
// server colours.
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/window/TfrmOdranModule.h"
#include "input/FeedCommands.h"
#include "input/InputThread.h"
#include "mainwindow/TfrmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Maps the level to the label's background: green while receiving, red when lost, white for the
// rest.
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

// Takes a fresh snapshot from the client, the reception flags and the widgets; nothing is cached
// here.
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

// Passes the snapshot to the main window only if a field differs, so an unchanged state causes no
// assignment. A field added to BridgeIndicators must join this comparison, or a change to it alone
// would not get through. The input thread is told the timing connection on each call, changed or
// not.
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
    // Valid panels are 0 to 2; another index is ignored instead of reading past the array.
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

// Works on a copy of the label's palette, so its other colours stay. The text is set to black so
// that it can be read on all three backgrounds.
void TfrmOdranModule::UpdateOdranStatusColor(QLabel *label, const QString &statusValue)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, statusColor(odranStatusLevel(statusValue)));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}
