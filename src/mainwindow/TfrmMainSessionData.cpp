#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/InputPass.h"
#include "input/InputThread.h"
#include "input/ReplayPlayer.h"
#include "input/SnapshotCommands.h"
#include "mainwindow/SessionDataCommands.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionRestore.h"

#include <QLabel>

namespace {

// A restore's progress in the alert window's text.
class AlertProgress : public RestoreProgress
{
public:
    explicit AlertProgress(TfrmMain &window)
        : m_window(window)
    {
    }
    void show(const QString &text) override
    {
        if (auto *alert = qobject_cast<TfrmAlert *>(m_window.programWindow(QStringLiteral("frmAlert"))))
            alert->txtAlert->setText(text);
    }

private:
    TfrmMain &m_window;
};

} // namespace

void TfrmMain::createSessionDataCommands()
{
    m_snapshotCommands = std::make_unique<SnapshotCommands>(*m_database, Announcements::program());
    SnapshotCommands::Hooks &snapshot = m_snapshotCommands->hooks();
    snapshot.setCaption = [this](const QString &caption) { setWindowTitle(caption); };
    snapshot.applyTeamCar = [this] { setTeamCar(); };
    snapshot.logTelemetry = [this] { return isChecked(QStringLiteral("mnuLogTelemetry")); };
    snapshot.sessionLoaded = [this] { followLoadedSession(); };
    snapshot.sessionSaved = [this] {
        if (m_inputPass)
            m_inputPass->sessionFlagSeen = false;
    };
    // The session's end and the program's close save the snapshot under its default name.
    m_closeSession->hooks().saveSessionSnapshot = [this] { m_snapshotCommands->saveSession(false); };
    m_closeSession->hooks().autoSaveCsv = [this] { return isChecked(QStringLiteral("mnuAutoSaveCSV")); };
    m_closeSession->hooks().saveCsv = [this] { SaveCSV(false); };

    m_restoreProgress = std::make_unique<AlertProgress>(*this);
    m_sessionDataCommands = std::make_unique<SessionDataCommands>(*m_database, Announcements::program());
    SessionDataCommands::Hooks &data = m_sessionDataCommands->hooks();
    data.setClearing = [this](bool clearing) {
        if (m_inputPass)
            m_inputPass->clearingData = clearing;
    };
    data.suspendInput = [this] {
        if (m_feedCommands && m_feedCommands->inputThread())
            m_feedCommands->inputThread()->suspend();
    };
    data.resumeInput = [this] {
        if (m_feedCommands && m_feedCommands->inputThread())
            m_feedCommands->inputThread()->resume();
    };
    data.showAlert = [this](const QString &text) {
        if (auto *alert = qobject_cast<TfrmAlert *>(programWindow(QStringLiteral("frmAlert"))))
            alert->ShowAlert(text, 0);
    };
    data.hideAlert = [this] {
        if (auto *alert = qobject_cast<TfrmAlert *>(programWindow(QStringLiteral("frmAlert"))))
            alert->HideAlert();
    };
    data.restoreProgress = [this]() -> RestoreProgress & { return *m_restoreProgress; };
    data.setCaption = [this](const QString &caption) { setWindowTitle(caption); };
    data.afterRestore = [this] { followLoadedSession(); };
    data.captionTitle = [] { return applicationTitle(); };
    data.captionSuffix = [this] { return BridgeCaptionSuffix(Bridge); };
}

void TfrmMain::followLoadedSession()
{
    // The windows let go of what they showed of the session before, which the model no longer holds.
    m_display.notifySessionCleared();
    if (m_inputPass)
        m_inputPass->updateTrackDefinition(false);
    // The cars' places on the track and in the pit lane, which live the next crossing would set.
    UpdateTrackStatusLists(isChecked(QStringLiteral("mnuMergePitLane")));
    // The leader's projections from the loaded laps, and the map laid out for the loaded track.
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        RefreshDisplayState(LiveCompetitors[ResultsOrder[1].Index]);
    m_neighbours.primaryMap->FormResize();
    // With "Auto" a session loaded whole takes its run's layout, as the feed's run message would give it.
    if (m_inputPass && isChecked(QStringLiteral("mnuAutoTemplate")))
        m_inputPass->loadAutoLayout();
}
