/*
 * Keeps the session status strip in the results panel up to date. A display notice leads to
 * UpdateSessionInfo, which lets the strip work on a copy of the live or replay session and then
 * stores the result back. Clicks on the strip's columns change its titles or the session duration.
 */
#include "common/DateTimeValue.h"
#include "input/FeedCommands.h"
#include "input/InputThread.h"
#include "mainwindow/AnnouncementHighlight.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/status/SessionStatusDialogs.h"
#include "platform/Announcements.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QListView>
#include <QVBoxLayout>

void TfrmMain::createSessionStatus()
{
    auto *panel = findChild<QWidget *>(QStringLiteral("pnlSessionResults"));
    m_sessionStatus = new SessionStatusStrip(panel);
    // The strip goes to the top of the panel. Without a panel, or with another kind of layout, it
    // is created but not placed.
    if (auto *layout = panel ? qobject_cast<QVBoxLayout *>(panel->layout()) : nullptr)
        layout->insertWidget(0, m_sessionStatus);
    m_sessionStatus->setSessionTimeTitle(isChecked(QStringLiteral("mnuSessionTime")));
    // Notices about other changes are ignored. Passing this window as context ends the connection
    // when the window is destroyed.
    connect(&DisplayNotice::program(), &DisplayNotice::changed, this, [this](DisplayChanges changes) {
        if (!changes.testFlag(DisplayChange::SessionStatus))
            return;
        // A failing update shows in the window title and leaves the strip connected for the next
        // notice.
        if (!runGuarded(QStringLiteral("UpdateSessionInfo"), [this] { UpdateSessionInfo(); }))
            setWindowTitle(QStringLiteral("Error in UpdateSessionInfo"));
    });
    connect(m_sessionStatus, &SessionStatusStrip::columnClicked, this, &TfrmMain::sgdSessionStatusClick);
    connect(m_sessionStatus, &SessionStatusStrip::columnDoubleClicked, this, &TfrmMain::SetSessionDuration);
    connect(m_sessionStatus, &SessionStatusStrip::drawCellFailed, this, [this](const QString &caption) {
        setWindowTitle(caption);
        LogFile().writeLine(caption);
    });
}

void TfrmMain::UpdateSessionInfo()
{
    // A live value below 1, such as 0, is raised to 1 before the copy below is taken.
    if (LiveSessionInfo.TicksPerMs < 1)
        LiveSessionInfo.TicksPerMs = 1;
    // A reference, so the result further down returns to the same session it came from, replay or
    // live.
    TSessionInfo &source = ReplayState.Active ? ReplayState.SessionInfo : LiveSessionInfo;
    TSessionInfo session = source;
    SessionStatusOptions options;
    options.useSystemClock = isChecked(QStringLiteral("mnuUseSystemClock"));
    const QAction *closeFile = menuItem(QStringLiteral("mnuCloseFile"));
    // An enabled Close File item is the sign that a replay file is open.
    options.replayFileOpen = closeFile && closeFile->isEnabled();
    options.replayViewing = ReplayState.Active;
    options.sessionTime = isChecked(QStringLiteral("mnuSessionTime"));
    options.timedRace = isChecked(QStringLiteral("mnuTimedRace"));
    options.timeDistanceRace = isChecked(QStringLiteral("mnuTimeDistanceRace"));
    // Without feed commands or an input thread the feed counts as not connected.
    InputThread *input = m_feedCommands ? m_feedCommands->inputThread() : nullptr;
    options.feedConnected = input && input->connectionState().connected;
    options.bridgeConnected = Bridge.timingConnected;
    options.oval = Track.Oval;
    options.liveSessionStatus = LiveSessionInfo.SessionStatus;
    const SessionStatusOrders orders{ResultsOrder, LiveCompetitors, *DisplayOrder, *DisplayCompetitors,
                                     LeaderAverageLapTime};
    m_sessionStatus->setSessionTimeTitle(options.sessionTime);
    const SessionStatusEffects effects =
        m_sessionStatus->update(session, options, orders, NowDateTimeValue());
    if (effects.switchToTimeDistanceRace) {
        if (QAction *item = menuItem(QStringLiteral("mnuTimeDistanceRace")))
            item->setChecked(true);
    }
    if (effects.recalculatePitWindows)
        RecalculateAllPitWindows();
    // The strip has changed only the copy until now, so an exception in its update leaves both of
    // these sessions unassigned.
    source = session;
    DisplaySessionInfo = session;
    ResetAnnouncementHighlight(*lstAnnouncements, AnnouncementHighlightColor,
                               Announcements::program().lastAnnouncementTime(), QDateTime::currentDateTime());
}

// Column 1 switches between the two session time titles by way of the menu item, so the next
// update finds the same choice. Column 2 changes the to-go title, depending on whether the shown
// run is of type "R". Other columns do nothing.
void TfrmMain::sgdSessionStatusClick(int column)
{
    if (column == 1) {
        if (QAction *item = menuItem(QStringLiteral("mnuSessionTime"))) {
            item->setChecked(!item->isChecked());
            m_sessionStatus->setSessionTimeTitle(item->isChecked());
        }
    } else if (column == 2) {
        m_sessionStatus->setToGoTitle(
            ToGoTitleAfterClick(m_sessionStatus->toGoTitle(), DisplaySessionInfo.RunType == u"R"));
    }
}

// Column 0 sets the time-of-day offset instead of a duration. The leading colons below reach the
// free function; the plain name would find this method again.
void TfrmMain::SetSessionDuration(int column)
{
    if (column == 0) {
        SetTODoffset();
        return;
    }
    ::SetSessionDuration(
        column, m_sessionStatus->grid().title(column), LiveSessionInfo, TodayDateTimeValue(), [] {
            // Each car is guarded separately, so a failure in one does not keep the others from
            // being refreshed.
            for (TCompetitorInfo &car : LiveCompetitors)
                runGuarded(QStringLiteral("RefreshDisplayState"), [&] { RefreshDisplayState(car); });
        });
}
