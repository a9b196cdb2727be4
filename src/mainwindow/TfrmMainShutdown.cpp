#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputPass.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "storage/DefaultLapFile.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshot.h"

#include <QCloseEvent>
#include <QElapsedTimer>

namespace {

const QString Closing = QStringLiteral("Pellumo closing... ");

QString seconds(const QElapsedTimer &clock)
{
    return QString::number(clock.nsecsElapsed() / 1e9, 'f', 3);
}

// A close step whose failure must not keep the program from ending.
template <typename Step> void tolerant(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}

} // namespace

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    // A playing replay waits while the user is asked; a loaded one is closed unless it resumes.
    const bool playing = m_replayPlayer && m_replayPlayer->isPlaying();
    if (playing)
        togglePlay();
    bool close = false;
    // Closed from a docked window's tab, the user may mean that window only.
    auto *shown = qobject_cast<WindowFrame *>(dockManager().currentPage(DockSite::Master));
    if (!shown) {
        close = Dialogs::current().confirm(QStringLiteral("Close Pellumo?"));
    } else {
        const Dialogs::Button answer = Dialogs::current().message(
            QString(),
            QStringLiteral("Close Tab ") + shown->windowTitle() +
                QStringLiteral(" (Yes)? or Close Application (All)?"),
            Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::Cancel | Dialogs::Button::All);
        if (answer == Dialogs::Button::Yes) {
            shown->Undock();
            shown->close();
        }
        close = answer == Dialogs::Button::All;
    }
    if (playing && !close)
        togglePlay();
    else if (m_replayPlayer && m_replayPlayer->isLoaded())
        m_replayPlayer->closeFile();
    return close;
}

void TfrmMain::FormClose()
{
    QElapsedTimer clock;
    clock.start();
    setWindowTitle(Closing + QStringLiteral("Saving settings..."));
    tmrDisplay.stop();
    tmrProcessInput.setEnabled(false);
    tmrStatus.stop();
    // From here on no window reads the session: their timers stop and the display notices no longer reach
    // them. The gauges go at once; they keep no settings.
    stopProgramWindows();
    freeListWindows(WindowRegistration::ListKind::TelemDisplays, FreeWhen::Now);

    setWindowTitle(Closing + QStringLiteral("Saving settings... Closing Input - ") + seconds(clock));
    if (m_feedCommands && m_feedCommands->inputThread())
        tolerant([this] { m_feedCommands->ConnectToTimingScoring(false, false); });
    setWindowTitle(Closing + QStringLiteral("Input Thread Terminated. ") + seconds(clock));

    if (Dialogs::current().confirm(QStringLiteral("Save Settings"))) {
        clock.restart();
        setWindowTitle(Closing + QStringLiteral("Saving settings... Saving Program Settings - ") +
                       seconds(clock));
        tolerant([this] { SaveTemplate(nullptr); });
    }
    // Saved as they were, the bridges are switched off only now: the next start connects them again.
    Q_EMIT closing();

    setWindowTitle(Closing + QStringLiteral("Saving settings... Saving Track Map - ") + seconds(clock));
    if (!LiveCompetitors.isEmpty() && m_inputPass && m_inputPass->sessionFlagSeen) {
        setWindowTitle(Closing + QStringLiteral("Saving settings... Saving Session - ") + seconds(clock));
        tolerant([this] {
            if (m_closeSession && m_closeSession->hooks().saveSessionSnapshot)
                m_closeSession->hooks().saveSessionSnapshot();
            SaveDefaultLapFile();
        });
    }

    // The session data go; the program's database is opened once more with its session tables emptied, so
    // the next start keeps an empty "lastdatabase.abs" after a clean end.
    if (m_inputPass)
        m_inputPass->clearData();
    else if (m_database)
        m_database->OpenSessionDatabase(programDatabaseName(), true);
    // Everything the windows show has been saved or cleared: they go before the machinery they read.
    freeProgramWindows();
    if (m_closeSession)
        m_closeSession->waitForUploads();
    if (m_database)
        m_database->close();
    if (m_timeGear)
        m_timeGear->FreeOptionBoxes();
    setWindowTitle(Closing + QStringLiteral("Settings Saved. - ") + seconds(clock));
}

void TfrmMain::FormDestroy()
{
    m_neighbours.remoteSupport->Stop();
    setSnapshotCaptionHook({});
    if (DriversIni) {
        DriversIni->flush();
        DriversIni.reset();
    }
}
