/*
 * Builds the replay player, its menu actions and its remote window, and keeps the rest of the
 * program in step with them. The player works on the live input buffer, so live input is suspended
 * when the player asks for it. Its speed is mirrored into the global PlaybackSpeed and passed to
 * the map.
 */
#include "feed/TTimeGear.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/InputThread.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/ReplayActions.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/replay/TfrmReplayRemote.h"

#include <QAction>

// The replay player on the live path, the Replay menu following it, and the replay remote.
void TfrmMain::createReplay()
{
    // Time gear, input pass and database are dereferenced here, so they must exist before
    // createReplay is called.
    m_replayPlayer = std::make_unique<ReplayPlayer>(*m_timeGear, LiveInputBuffer, *m_inputPass, *m_database);
    m_replayPlayer->setApplicationTitle(applicationTitle());
    m_replayPlayer->setSpeed(PlaybackSpeed);
    m_replayActions = new ReplayActions([this](const QString &name) { return menuItem(name); },
                                        menu(QStringLiteral("mnuReplay")), *m_replayPlayer, this);
    connect(m_replayPlayer.get(), &ReplayPlayer::captionChanged, this, &TfrmMain::setCaption);
    auto followSpeed = [this] { PlaybackSpeed = m_replayPlayer->speed(); };
    connect(m_replayPlayer.get(), &ReplayPlayer::stateChanged, this, followSpeed);
    connect(m_replayPlayer.get(), &ReplayPlayer::mapReplaySpeedChanged, this,
            [this, followSpeed](double speed) {
                // The global is brought up to date before the map gets the new speed.
                followSpeed();
                m_neighbours.primaryMap->setPlaybackSpeed(speed);
            });
    m_replayRemote = new TfrmReplayRemote(this);
    registerProgramWindow(QStringLiteral("frmReplayRemote"), m_replayRemote);
    m_replayRemote->refreshWindows = [this] {
        m_display.RefreshEventDrivenWindows();
        m_display.RefreshSplitWindows();
        m_display.RefreshBestLapWindows();
        m_display.RefreshChartWindows();
    };
    // A restore gives up a loaded replay file first, as Close File does, so it is not played on under the
    // restored session.
    if (m_sessionDataCommands)
        m_sessionDataCommands->hooks().closeReplayFile = [this] {
            // Triggering the menu action takes the same path as a click. The hook is set only if
            // the session data commands already exist.
            if (QAction *close = menuItem(QStringLiteral("mnuCloseFile")); close && close->isEnabled())
                close->trigger();
        };
    connect(m_replayPlayer.get(), &ReplayPlayer::inputSuspendRequested, this, [this] {
        // The thread is looked up when the signal arrives, since there may be none.
        if (InputThread *input = m_feedCommands->inputThread())
            input->suspend();
    });
}

TfrmReplayRemote *TfrmMain::frmReplayRemote() const
{
    return m_replayRemote;
}

void TfrmMain::mnuRemoteControlClick()
{
    if (m_replayRemote)
        m_replayRemote->show();
}

bool TfrmMain::replayLoaded() const
{
    // A visible remote counts as a loaded replay even without a file.
    return (m_replayPlayer && m_replayPlayer->isLoaded()) || (m_replayRemote && m_replayRemote->isVisible());
}

bool TfrmMain::replayGate() const
{
    // replayLoaded may be true through the remote alone; the player can still be dereferenced,
    // because createReplay makes it before the remote.
    return replayLoaded() && m_replayPlayer->speed() == 99;
}

void TfrmMain::togglePlay()
{
    if (m_replayPlayer)
        m_replayPlayer->togglePlay();
}
