/*
 * Drives the main window's periodic work from two timer handlers. The display tick stops its
 * timer, selects the view and runs UpdateDisplays, which renews the caption and status line before
 * handing the drawing to m_display and returning what changed. The caption is built from a
 * CaptionState gathered afresh on each pass. The status tick works apart from this and also
 * carries out a map fix the input pass has left pending. The two blend methods pass a live
 * competitor on to the running order window.
 */
#include "common/DateTimeValue.h"
#include "feed/TTimeGear.h"
#include "input/FeedCommands.h"
#include "input/GetSessionClient.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/InputSettings.h"
#include "input/InputThread.h"
#include "input/ReplayPlayer.h"
#include "mainwindow/BlendListTarget.h"
#include "mainwindow/MainCaption.h"
#include "mainwindow/ReplayActions.h"
#include "mainwindow/StatusTick.h"
#include "mainwindow/TfrmMain.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <utility>

void TfrmMain::triggerUpdateDisplays()
{
    // Stopped for the length of the pass and started again at the end, so a full interval follows
    // even a slow pass and ticks cannot pile up.
    tmrDisplay.stop();
    // A tick during an input pass would draw a half-applied message; it waits for the next beat instead.
    const bool inputBusy = m_inputPass && (m_inputPass->isRunning() || m_inputPass->clearingData);
    if (isVisible() && !inputBusy) {
        try {
            SelectDisplayView();
            UpdateDisplays();
        } catch (const std::exception &error) {
            // A pass that throws can leave this flag set, and every later UpdateDisplays would
            // then turn off into its busy branch.
            m_display.DisplayBusy = false;
            LogFile().writeLine(QStringLiteral("*** Error in triggerUpdateDisplays: ") +
                                QString::fromLocal8Bit(error.what()));
        }
    }
    tmrDisplay.start();
}

DisplayChanges TfrmMain::UpdateDisplays()
{
    // At speed 99 nothing is drawn while the replay plays. Once it no longer plays, the pass runs
    // with replayGate set as long as a replay is loaded.
    const bool fullSpeedReplay = PlaybackSpeed == 99;
    if (!isVisible() || (fullSpeedReplay && m_replayPlayer && m_replayPlayer->isPlaying()))
        return {};
    if (m_display.DisplayBusy) {
        m_display.run({}); // skipped once: the other pass or the clearing goes on
        return {};
    }
    setWindowTitle(MainCaption(captionState()));
    if (m_replayActions)
        m_replayActions->refreshCaption();
    // A session download shows how far it has come.
    if (const QString progress = m_getSession ? m_getSession->progressText() : QString(); !progress.isEmpty())
        showAnnouncement(progress);
    m_display.run({.replayGate = fullSpeedReplay && replayLoaded(),
                   .timeCardsWaiting = m_inputPass && !m_inputPass->newLapCars.isEmpty()});
    return m_display.lastPassChanges();
}

CaptionState TfrmMain::captionState() const
{
    CaptionState state;
    state.title = applicationTitle();
    state.version = VersionText;
    state.trackType = Track.Oval ? QStringLiteral("Oval") : QStringLiteral("Road");
    state.runName = DisplaySessionInfo.RunName;
    state.sessionCode = DisplaySessionInfo.SessionCode;
    state.metric = DisplaySessionInfo.Metric;
    state.ticksPerMs = DisplaySessionInfo.TicksPerMs;
    if (m_feedCommands) {
        if (InputThread *input = m_feedCommands->inputThread()) {
            // One copy supplies both fields, so the connected state and the address belong to the
            // same moment. feedSocketExists only needs an input thread, connected or not.
            const FeedConnectionState connection = input->connectionState();
            state.feedSocketExists = true;
            state.feedConnected = connection.connected;
            state.feedAddress = connection.endpoint.address;
        }
    }
    state.defaultFeedAddress = DefaultFeedAddress;
    state.bridge = Bridge;
    if (m_timeGear) {
        state.zekloFeedSeen = m_timeGear->HeartbeatSeen;
        state.trovanFeedSeen = m_timeGear->TrovanHeartbeatSeen;
        state.telemetryFeedSeen = m_timeGear->TelemetrySeen;
    }
    state.sessionFilter = QString::fromLatin1(SessionFilter);
    state.towFilter = TowFilter;
    state.towThreshold = TowThreshold;
    return state;
}

// The pending map flag is cleared before FixMap is called, so one request leads to one call even
// if that call throws.
void TfrmMain::tmrStatusTimer()
{
    try {
        StatusTick(LiveInputBuffer, NowDateTimeValue());
        // A control line the feed changed moves the labels of every map.
        if (m_inputPass && std::exchange(m_inputPass->fixMapPending, false))
            m_neighbours.primaryMap->FixMap();
    } catch (const std::exception &) {
        setWindowTitle(QStringLiteral("error StatusTimer"));
    }
}

void TfrmMain::addToBlendList(int index)
{
    // The cast gives null when the window does not exist or is no BlendListTarget. Then, as with
    // an index outside LiveCompetitors, nothing happens.
    if (auto *target = dynamic_cast<BlendListTarget *>(programWindow(QStringLiteral("frmRunningOrder")));
        target && LiveCompetitors.isValidIndex(index))
        target->AddToBlendList(LiveCompetitors[index]);
}

void TfrmMain::blendCarAtLine(int index)
{
    if (auto *target = dynamic_cast<BlendListTarget *>(programWindow(QStringLiteral("frmRunningOrder")));
        target && LiveCompetitors.isValidIndex(index))
        target->BlendCarAtLine(LiveCompetitors[index]);
}
