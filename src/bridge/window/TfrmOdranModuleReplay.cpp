/*
 * Plays a recorded bridge log back through the input buffer and message thread 1 that the timing
 * bridge also uses. One menu item both loads and closes the file, and the play item switches
 * between playing and pausing. A single-shot timer drives the replay: a tick reads a batch when
 * none is pending, tries to append it to the buffer, wakes the message threads and starts the
 * timer again. The play item's check mark, the pending batch and the timer are the state these
 * methods share, and closing the file resets them.
 */
#include "bridge/BridgeClient.h"
#include "bridge/window/TfrmOdranModule.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

const QString PlayCaption = QStringLiteral("Play");
// While the bridge feeds the session, its clock runs in tenths of a millisecond.
constexpr int BridgeTicksPerMs = 10;

} // namespace

bool TfrmOdranModule::replayPlaying() const
{
    return mnuPlayOdran->isChecked();
}

void TfrmOdranModule::LoadReplay()
{
    // The caption tells which role the item has: a text other than the load caption means a file
    // is open, so the click closes it. Ampersands are stripped first because Qt uses them to mark
    // shortcut letters.
    if (QString(mnuLoadReplay->text()).remove(u'&') != LoadReplayCaption) {
        if (mnuCloseFile->isEnabled())
            mnuCloseFileClick();
        return;
    }
    const std::optional<QString> chosen =
        Dialogs::current().openFile({QStringLiteral("Load Odran Replay File"),
                                     QStringLiteral("Replay File|*.log;*.txt|All Files|*.*"),
                                     LogPath,
                                     {},
                                     {}});
    if (!chosen || chosen->isEmpty())
        return;
    // Live data and the replay would mix in one buffer: the timing bridge goes off first.
    ckOdranBridge->setChecked(false);
    toggleOdranBridge();
    mnuPlayOdran->setChecked(false);
    m_replayTimer.stop();
    if (!ReplayFile.open(*chosen))
        return;
    m_pendingBatch = {};
    mnuLoadReplay->setText(QStringLiteral("Close File: ") + QFileInfo(*chosen).fileName());
    mnuCloseFile->setEnabled(true);
    mnuPlayOdran->setEnabled(true);
    mnuPlayOdran->setText(PlayCaption);
    m_client->Logfile.reopenForReplay();
    setWindowTitle(QStringLiteral("Odran Bridge"));
}

void TfrmOdranModule::mnuCloseFileClick()
{
    m_replayTimer.stop();
    m_pendingBatch = {};
    ReplayFile.close();
    mnuCloseFile->setEnabled(false);
    mnuPlayOdran->setChecked(false);
    mnuPlayOdran->setEnabled(false);
    mnuPlayOdran->setText(PlayCaption);
    mnuLoadReplay->setText(LoadReplayCaption);
}

void TfrmOdranModule::mnuPlayOdranClick()
{
    // The item's check mark has already toggled: a click while playing pauses after the batch in hand.
    if (const QString caption = mnuPlayOdran->text(); caption != PlayCaption && caption != u"&Play") {
        // Pausing leaves m_pendingBatch and the file position alone, so the next Play goes on
        // where this one stopped.
        mnuPlayOdran->setText(PlayCaption);
        mnuPlayOdran->setChecked(false);
        m_replayTimer.stop();
        return;
    }
    mnuPlayOdran->setText(QStringLiteral("Pause"));
    mnuPlayOdran->setChecked(true);
    // Cancelling the dialog keeps the earlier pause and still starts playing. Text that is not a
    // whole number, such as "5x", gives the default pause.
    if (const std::optional<QString> answer = Dialogs::current().input(
            QStringLiteral("Replay pause interval"), QStringLiteral("Enter ms between Odran packets"),
            QString::number(m_settings.replaypause))) {
        bool number = false;
        const int pause = answer->trimmed().toInt(&number);
        m_settings.replaypause = number ? pause : BridgeWindowSettings::DefaultReplayPause;
    }
    LiveSessionInfo.TicksPerMs = BridgeTicksPerMs;
    m_replayTimer.setSingleShot(true);
    // Play can be clicked many times in a session; without dropping the earlier connection, one
    // timeout would run replayStep once per click.
    disconnect(&m_replayTimer, nullptr, this, nullptr);
    connect(&m_replayTimer, &QTimer::timeout, this, &TfrmOdranModule::replayStep);
    m_replayTimer.start(0);
}

void TfrmOdranModule::replayStep()
{
    if (!mnuPlayOdran->isChecked())
        return;
    // Zero lines means no batch is pending. A batch the buffer refused keeps its line count, so
    // the next tick skips the read and offers the same text again.
    if (m_pendingBatch.lines == 0) {
        m_pendingBatch = ReplayFile.readBatch();
        if (m_pendingBatch.lines == 0) {
            // An empty batch from the reader ends the replay: the file is closed and the return
            // leaves the timer stopped.
            mnuCloseFileClick();
            return;
        }
        if (ckDisplayOdranLog->isChecked())
            mmoOdranBridgeMessage->setPlainText(m_pendingBatch.lastLine);
    }
    // The buffer is only tried: while the socket thread or a message thread holds it, the batch waits for
    // the next tick instead of being dropped.
    if (m_client->instream.tryAppend(m_pendingBatch.text)) {
        m_pendingBatch = {};
        setStatusPanel(0, QString::number(m_client->instream.length()));
        m_client->wakeMessageThreads();
    }
    setStatusPanel(1, BridgeReplay::progressText(ReplayFile.position(), ReplayFile.size()));
    if (!m_client->messageThread(1).isActive()) {
        m_client->messageThread(1).startThread();
        setWindowTitle(QStringLiteral("Odran Bridge - Thread Started."));
    }
    // A negative pause counts as none.
    m_replayTimer.start(std::max(0, m_settings.replaypause));
}

void TfrmOdranModule::btnProcessOdranClick()
{
    const BridgeMessageThread &thread = m_client->messageThread(1);
    QString report = QStringLiteral("OdranBridgeMessageThread Status:\r\n");
    report += thread.isActive() ? QStringLiteral("Active\r\n") : QStringLiteral("InActive\r\n");
    if (!thread.isRunning())
        report += QStringLiteral("Stopped\r\n");
    else if (!thread.isActive())
        report += QStringLiteral("Terminated\r\n");
    Dialogs &dialogs = Dialogs::current();
    dialogs.showMessage(report);
    // The second question appears only when the first is declined; a yes to either one starts the
    // thread.
    if (dialogs.confirm(QStringLiteral("Set Active?")) || dialogs.confirm(QStringLiteral("Start?")))
        m_client->messageThread(1).startThread();
}
