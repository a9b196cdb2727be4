/*
 * Takes buffered feed text through the decoder and reacts to what each message changed in the live
 * session. tick() repeats run() within a time budget. run() hands the buffer to ProcessMessage()
 * message by message and compares session code, run type, track message and flag with the values
 * kept in PassState, to start or close sessions, open the session's database and refresh windows.
 * Layouts, sorting and chart updates wait for the end of the pass. clearingData and m_passRunning
 * together keep a second pass from starting inside a running one.
 */
#include "input/InputPass.h"

#include "common/FileNames.h"
#include "common/Tokens.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/BestTimeOrders.h"
#include "session/ClassLeaderOrder.h"
#include "session/CrossingRows.h"
#include "session/GapOnTrack.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"
#include "session/TrackSettings.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionDatabase.h"
#include "storage/TrackSessionStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Sessions the timing system uses for its own tests; leaving them starts no new session.
bool isTestSessionCode(const QString &code)
{
    return code == u"XT01" || code == u"XT00";
}

// The flag went to "COLD" or "C" since `previous`: the session has finished.
bool sessionEnded(const QString &previous, const QString &current)
{
    // From "G" to "COLD" is an end, from "COLD" to "COLD" is not, and from "COLD" to "C" counts
    // again. An empty previous flag means that no flag was known, so nothing can have ended.
    return !previous.isEmpty() &&
           ((previous != u"COLD" && current == u"COLD") || (previous != u"C" && current == u"C"));
}

QString clockNow()
{
    return QTime::currentTime().toString(QStringLiteral("h:mm:ss.zzz"));
}

// " - Session Finished - event - run (code) @date flag to COLD ***"
QString sessionFinishedTail(const QString &flag)
{
    const TSessionInfo &s = LiveSessionInfo;
    return QStringLiteral(" - Session Finished - %1 - %2 (%3) @%4 %5 to COLD ***")
        .arg(s.EventName, s.RunName, s.SessionCode,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), flag);
}

// The text of a notice after its "->" arrow (and the character after it).
QString noticeTail(const QString &text)
{
    // "Lap->Best" gives "Best". Without an arrow the first two characters are dropped all the
    // same, so a text of one or two characters counts as empty.
    const qsizetype arrow = text.indexOf(QStringLiteral("->"));
    return text.mid((arrow < 0 ? 0 : arrow) + 2);
}

// "<event>_<code><suffix>", safe as a file name and at most 200 characters before the suffix.
QString sessionDatabaseName(const QString &suffix)
{
    const TSessionInfo &s = LiveSessionInfo;
    // The cut comes before the suffix is added, so the file extension survives however long the
    // event name is.
    return SanitizeFileName(s.EventName + u'_' + s.SessionCode).left(200) + suffix;
}

} // namespace

// What one pass compares its messages with. The values start from the live model; the session
// code, run type and messages move on as messages are handled, while the flag moves on only when a
// session is closed.
struct InputPass::PassState
{
    QString previousCode = LiveSessionInfo.SessionCode;
    QString previousRunType = LiveSessionInfo.RunType;
    // Stays at its value from the start of the pass, unlike the run type, so a change of the
    // track's kind still shows at later messages.
    bool ovalAtStart = Track.Oval;
    QString previousTrackMessage;
    QString previousTimelineMessage;
    QString previousFlag = LiveSessionInfo.TrackStatus;
    // The session as it stood before the message being handled: a message that ends a session may already
    // have changed or cleared its names.
    RawLogSession previousSession = RawLogSession::of(LiveSessionInfo);
    bool newSession = false;
    bool layoutWanted = false;
    bool changed = false;
    bool endPass = false;
};

// Hooks this object's database and row writers into the decoder and the global table pointers,
// which therefore must not outlive it; the destructor takes them out again.
InputPass::InputPass(TTimeGear &gear, InputBuffer &buffer, SessionDatabase &database,
                     Announcements &announcements, PassServices &services)
    : m_gear(gear)
    , m_buffer(buffer)
    , m_database(database)
    , m_announcements(announcements)
    , m_services(services)
    , m_stintRows(database.connection())
    , m_sectionRows(database.connection())
    , m_crossingRows(database.connection())
{
    m_gear.Database = &database.connection();
    StintsTable = &m_stintRows;
    SectionLogTable = &m_sectionRows;
    LineCrossingLogTable = &m_crossingRows;
}

InputPass::~InputPass()
{
    // Each pointer is cleared only while it still points here: another InputPass may have put its
    // own in place since.
    if (m_gear.Database == &m_database.connection())
        m_gear.Database = nullptr;
    if (StintsTable == &m_stintRows)
        StintsTable = nullptr;
    if (SectionLogTable == &m_sectionRows)
        SectionLogTable = nullptr;
    if (LineCrossingLogTable == &m_crossingRows)
        LineCrossingLogTable = nullptr;
}

// Both may be null. Without an input thread there is no backlog to take, and session ends and new
// sessions are not written to the raw log.
void InputPass::setRawLog(RawLog *rawLog, InputThread *input)
{
    m_rawLog = rawLog;
    m_input = input;
}

void InputPass::tick()
{
    if (clearingData || m_passRunning)
        return;
    takeBacklog();
    // Five bytes or fewer are left for a later tick.
    if (m_buffer.size() <= 5)
        return;
    // One budget covers all passes of this tick; run() checks the same deadline between messages.
    m_passDeadline.setRemainingTime(tickBudgetMs);
    // A pass ends at a message it cannot take (a broken line among the feed's); the next one goes on with
    // the rest while the tick's time lasts, so that a burst of them drains at the decoder's pace.
    runGuarded(QStringLiteral("ProcessingInString"), [this] {
        // Goes on only if the last pass took bytes. Otherwise text the decoder leaves in place
        // would be tried again and again until the time is up.
        while (run() && m_passTook > 0 && !m_passDeadline.hasExpired() && !clearingData) {
            takeBacklog();
            if (m_buffer.size() <= 5)
                break;
        }
    });
    // A run() called from outside tick() has no time limit.
    m_passDeadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

void InputPass::takeBacklog()
{
    if (m_input && !m_input->isSuspended())
        m_input->worker().refillBuffer();
}

// False means only that the pass was barred. A pass that stopped at an error still returns true,
// and tick() judges progress by m_passTook.
bool InputPass::run()
{
    if (m_passRunning || clearingData)
        return false;
    m_passRunning = true;
    clearingData = true;
    DbPass dbPass(m_database.connection());
    PassState state;
    // After a failed update the pass starts from the message before the failure, so the same track
    // message counts as new and the update is tried again.
    state.previousTrackMessage = m_trackUpdateFailed ? m_trackMessageBeforeFailure : Track.LastTrackMessage;
    state.previousTimelineMessage = Track.LastTimelineMessage;
    m_excelNewLapPending = false;
    m_passTook = 0;

    // The buffer is bounded: once decoded it takes in what waits behind it.
    const auto waiting = [this] {
        if (m_buffer.size() <= 4)
            takeBacklog();
        return m_buffer.size() > 4;
    };
    while (!state.endPass && waiting()) {
        // The time is checked only after something was taken, so a late pass still moves the feed
        // forward by one message.
        if (m_passTook > 0 && m_passDeadline.hasExpired())
            break;
        FeedResult result;
        {
            // Held for the decoding alone. The input thread can append while the message's effects
            // are handled, and handleNewSession() may clear the buffer, which takes the same
            // non-recursive lock.
            InputBuffer::Lock lock(m_buffer);
            const qsizetype before = lock.bytes().size();
            result = m_gear.ProcessMessage(lock.bytes());
            m_passTook += std::max<qsizetype>(before - lock.bytes().size(), 0);
        }
        // Leaves the loop only: the marks are still cleared and the work at the end of the pass is
        // still done.
        if (result.errorReachesCaller()) {
            m_services.setCaption(QStringLiteral("Error in ProcessInput"));
            LogFile().writeLine(QStringLiteral("*** Error in ProcessInput"));
            break;
        }
        // Has to come before previousCode moves on below, and before the track update, which needs
        // to know whether a session has just started.
        handleNewSession(state);
        Track.Oval = Track.Oval || Track.Venue == u"I" || Track.Venue == u"O";
        autoLayout(state);
        state.previousCode = LiveSessionInfo.SessionCode;
        state.previousRunType = LiveSessionInfo.RunType;

        // The database is named after the event. While the event name is empty
        // previousTrackMessage stays behind, so the update follows at a later message of the same
        // pass that brings the name.
        if (Track.LastTrackMessage != state.previousTrackMessage && !LiveSessionInfo.EventName.isEmpty()) {
            m_trackUpdateFailed = !updateTrackDefinition(state.newSession);
            m_trackMessageBeforeFailure = state.previousTrackMessage;
            if (!m_trackUpdateFailed) {
                state.previousTrackMessage = Track.LastTrackMessage;
                m_services.redrawMapBackground();
            } else {
                // Replaces the message's own result, so handleResult() does nothing but end the
                // pass.
                result = FeedResult(FeedResult::Kind::EndPass);
                m_services.setCaption(QStringLiteral("Error in UpdateTrackDefintion"));
                LogFile().writeLine(QStringLiteral("*** Error in UpdateTrackDefinition"));
            }
            m_services.rebuildTables();
        } else if (Track.LastTimelineMessage != state.previousTimelineMessage &&
                   !Track.LastTrackMessage.isEmpty() && m_database.isOpen()) {
            // The timeline message places the track's lines: the stored track keeps their places for a
            // restore.
            SaveTrackToSession(m_database.connection());
        }
        state.previousTimelineMessage = Track.LastTimelineMessage;
        const QString &flag = LiveSessionInfo.TrackStatus;
        if (flag.startsWith(u'G') || flag.startsWith(u'Y'))
            sessionFlagSeen = true;
        if (sessionEnded(state.previousFlag, flag))
            closeFinishedSession(state, QStringLiteral("CloseSession - Session COLD @ "));
        handleResult(result, state);
        state.previousSession = RawLogSession::of(LiveSessionInfo);
    }
    // Cleared before the layouts and windows below are served; m_passRunning still bars a nested
    // pass until they are done.
    clearingData = false;
    // The input thread's lines of its own (a silent feed's close, the status lines) name the session as the
    // feed has made it by now.
    if (m_rawLog)
        m_rawLog->setSession(RawLogSession::of(LiveSessionInfo));
    if (state.layoutWanted)
        loadAutoLayout();

    // Writes the qualifying order into BestTimeOrder only while that table does not follow the
    // best laps, which would need the same slots.
    if (state.changed && m_options.sortByQRank && !BestTimeOrderFollowsBestLaps() &&
        (m_gear.OptionBoxes.isChecked(FeedOption::Overall) ||
         m_gear.OptionBoxes.isChecked(FeedOption::Qualifying)))
        sortByQRank();
    if (NewLapData) {
        // Leaves rolling averages alone in runs of type "Q" and "R" and on tracks that are not
        // oval.
        if (m_options.calculateQRollingAverage && LiveSessionInfo.RunType != u"Q" &&
            LiveSessionInfo.RunType != u"R" && Track.Oval)
            recalculateQRollingAverages();
        m_services.refreshChartWindows();
    }
    if (NewFastLap && !m_services.replayGate())
        m_services.refreshBestLapWindows();
    if (m_excelNewLapPending) {
        m_excelNewLapPending = false;
        m_services.notifyExcelNewLaps();
    }
    // Has to be cleared before the queued lines go out, since injectTrackMessage() would queue
    // them again. The exchange empties the list first, so a line queued meanwhile is not lost.
    m_passRunning = false;
    for (const QString &line : std::exchange(m_queuedTrackMessages, {}))
        injectTrackMessage(line);
    return true;
}

// Gives the decoder a track line of the program's own, past the input buffer. During a pass the
// line is queued, and run() sends it at its end.
void InputPass::injectTrackMessage(const QString &line)
{
    if (m_passRunning) {
        m_queuedTrackMessages.append(line);
        return;
    }
    const bool taken = m_gear.OptionBoxes.isChecked(FeedOption::Track);
    // Switched on for this one line, so that it is taken even when the user has turned the feed's
    // track messages off; the user's choice is put back below.
    m_gear.OptionBoxes.setChecked(FeedOption::Track, true);
    QByteArray own = line.toLatin1() + "\r\n"; // the feed's 8-bit text
    {
        DbPass dbPass(m_database.connection());
        m_gear.ProcessMessage(own);
    }
    m_gear.OptionBoxes.setChecked(FeedOption::Track, taken);
}

// Acts when the code changes from a known one that is not a test session's. Combined qualifying
// keeps the laps, a replay asks before it clears, and a live feed closes the old session, starts a
// new log and clears.
void InputPass::handleNewSession(PassState &state)
{
    const QString code = LiveSessionInfo.SessionCode;
    if (code == state.previousCode || state.previousCode.isEmpty() || isTestSessionCode(state.previousCode))
        return;
    if (m_options.combineQSessions && LiveSessionInfo.RunType == u"Q") {
        // The qualifying sessions add up: the laps stay, only the standings start again.
        for (TCompetitorInfo &c : LiveCompetitors) {
            c.Rank = 0;
            c.LastLineTime = -1;
            c.LapStartTime = -1;
            c.Telemetry.LastLine.clear();
            c.Telemetry.LastTimeLineIndex = -1;
        }
        ResultsOrder.setLength(0);
        UpdateClassLeaders();
        return;
    }
    if (m_services.replayLoaded()) {
        // Play is toggled before the question and again after the clearing. When the user declines
        // it is not toggled back.
        m_services.togglePlay();
        const bool clear =
            m_options.ignoreNewSessionPrompt ||
            Dialogs::current().confirm(
                QStringLiteral("New Session Starting (%1), okay to clear previous session (%2)?")
                    .arg(code, state.previousCode));
        if (!clear) {
            // The old session stays: the text already waiting is dropped and its code restored, so
            // the comparison in later messages starts from that code again.
            m_buffer.clear();
            LiveSessionInfo.SessionCode = state.previousCode;
            return;
        }
        state.newSession = true;
        announce(QStringLiteral("Clear Data - New Session found. ") + clockNow());
        clearDataKeepingCode();
        m_services.togglePlay();
        return;
    }
    state.newSession = true;
    // The same message may bring both the new code and the final flag. Closing here moves
    // previousFlag on, so run() does not close the session a second time.
    if (sessionEnded(state.previousFlag, LiveSessionInfo.TrackStatus)) {
        closeFinishedSession(state, QStringLiteral("CloseSession @ "));
    } else {
        LogFile().writeLine(QStringLiteral("*** new session without calling CloseSession @ ") + clockNow() +
                            sessionFinishedTail(state.previousFlag));
    }
    if (m_rawLog && m_input) {
        // Closing has written its last line under the old session's names; the log has to know the
        // new ones before it starts the new session.
        m_rawLog->setSession(RawLogSession::of(LiveSessionInfo));
        m_rawLog->newSession();
    }
    announce(QStringLiteral("Clear Data - New Session found. ") + clockNow());
    clearDataKeepingCode();
}

void InputPass::clearDataKeepingCode()
{
    // The message that started the new session brought its code: the session's database is named after
    // it, and the next message with the same code must not start the session again.
    const QString code = LiveSessionInfo.SessionCode;
    clearData();
    LiveSessionInfo.SessionCode = code;
}

void InputPass::closeFinishedSession(PassState &state, const QString &logPrefix)
{
    if (m_rawLog && m_input) {
        // The finishing comment belongs to the session that was running before this message.
        m_rawLog->setSession(state.previousSession);
        m_rawLog->writeLine(m_rawLog->sessionFinishedComment(state.previousFlag));
    }
    // With "COLD" now on both sides sessionEnded() is false, so one flag change closes the session
    // once.
    state.previousFlag = LiveSessionInfo.TrackStatus;
    LogFile().writeLine(logPrefix + clockNow() + sessionFinishedTail(LiveSessionInfo.TrackStatus));
    if (m_closeSession)
        m_closeSession->run(LiveSessionInfo, false, m_input);
}

void InputPass::autoLayout(PassState &state)
{
    // Asks for a layout when a run type other than an empty one replaces the previous message's,
    // or when the track's kind differs from that at the start of the pass.
    const QString &runType = LiveSessionInfo.RunType;
    if (!m_options.autoTemplate ||
        !((!runType.isEmpty() && runType != state.previousRunType) || bool(Track.Oval) != state.ovalAtStart))
        return;
    if (Track.Oval) {
        if (LiveSessionInfo.Series == u"PRO")
            LiveSessionInfo.QLaps = 2;
        else if (LiveSessionInfo.Series == u"Brambo")
            LiveSessionInfo.QLaps = 4;
    }
    // The track's kind comes with the track message, which may follow the run's: choosing at the run's
    // message loaded the road layout and then the oval one.
    state.layoutWanted = true;
}

void InputPass::loadAutoLayout()
{
    // A run type "P1" on an oval gives "Practice Oval", "R" elsewhere "Race Road". Types with
    // another first letter load nothing, and a layout already checked is not loaded again.
    const QString &runType = LiveSessionInfo.RunType;
    const QString kind = Track.Oval ? QStringLiteral(" Oval") : QStringLiteral(" Road");
    QString layout;
    if (runType.startsWith(u'P'))
        layout = QStringLiteral("Practice") + kind;
    else if (runType.startsWith(u'Q'))
        layout = QStringLiteral("Qualifying") + kind;
    else if (runType.startsWith(u'R'))
        layout = QStringLiteral("Race") + kind;
    if (!layout.isEmpty() && !m_services.layoutChecked(layout))
        m_services.loadLayout(layout);
}

void InputPass::handleResult(const FeedResult &result, PassState &state)
{
    // While the replay's gate is on, completed laps and line crossings have no effect here; the
    // other results are handled as usual.
    const bool gate = m_services.replayGate();
    const int index = result.competitorIndex();
    switch (result.kind()) {
    case FeedResult::Kind::EndPass:
        state.endPass = true;
        break;
    case FeedResult::Kind::ControlLines:
        if (LiveSessionInfo.TrackStatus != u"COLD" && !MapFileName.contains(QStringLiteral("_PQ"))) {
            // The tokens are taken off a copy holding the two labels as "line,pit line". Both have
            // to be there before the control lines are set.
            QString labels = CrossingStatusText;
            const QString line = GetNextToken(QStringLiteral(","), labels).trimmed();
            const QString pitLine = GetNextToken(QStringLiteral(","), labels).trimmed();
            if (!line.isEmpty() && !pitLine.isEmpty()) {
                m_services.setTrackControlLines(line, pitLine);
                fixMapPending = true;
            }
        }
        break;
    case FeedResult::Kind::OrderChanged:
        BiggestMoverIndex = FindBiggestMover();
        state.changed = true;
        UpdateTrackStatusLists(m_options.mergePitLane);
        m_services.refreshEventDrivenWindows();
        break;
    case FeedResult::Kind::Announcement: {
        const QString tail = noticeTail(CrossingStatusText);
        // Notices posted before, temperature texts and those starting with "*" are not shown. The
        // pit status is changed only by a notice that is shown.
        if (!tail.isEmpty() && !alreadyAnnounced(CrossingStatusText) &&
            !tail.contains(QStringLiteral("TEMP:")) && !tail.startsWith(u'*')) {
            const QString upper = CrossingStatusText.toUpper();
            if (upper.contains(QStringLiteral("PITS ARE OPEN")))
                LiveSessionInfo.PitStatus = u'O';
            else if (upper.contains(QStringLiteral("PITS ARE CLOSED")))
                LiveSessionInfo.PitStatus = u'C';
            announce(CrossingStatusText);
        }
        // Line crossings read the same text, so it is emptied once handled, lest a later message
        // take it for its own.
        CrossingStatusText.clear();
        break;
    }
    case FeedResult::Kind::WeatherChanged:
        m_services.redrawMapBackground();
        break;
    case FeedResult::Kind::LapCompleted:
        if (gate)
            break;
        if (LiveCompetitors.isValidIndex(index)) {
            const QString &number = LiveCompetitors[index].Number;
            // A car that completes several laps before the list is emptied appears in it once.
            if (!newLapCars.contains(number))
                newLapCars.append(number);
            // Once set the mark is not asked for again, so Excel is told once at the end of the
            // pass, however many laps were completed.
            if (!m_excelNewLapPending && m_services.excelWantsLap(index))
                m_excelNewLapPending = true;
        }
        BiggestMoverIndex = FindBiggestMover();
        state.changed = true;
        if (NewSectionData)
            m_services.refreshSplitWindows();
        break;
    case FeedResult::Kind::LineCrossed: {
        if (gate || !LiveCompetitors.isValidIndex(index))
            break;
        // A car seen at the pit entry goes on the blend list; reaching the blend line is handed to
        // blendCarAtLine().
        const QString &lastLine = LiveCompetitors[index].Telemetry.LastLine;
        if (lastLine == PitInTimeline)
            m_services.addToBlendList(index);
        else if (lastLine == BlendLine)
            m_services.blendCarAtLine(index);
        m_services.refreshEventDrivenWindows();
        if (NewSectionData)
            m_services.refreshSplitWindows();
        if (m_options.monitorSteering && !noticeTail(CrossingStatusText).isEmpty() &&
            !alreadyAnnounced(CrossingStatusText))
            announce(CrossingStatusText);
        CrossingStatusText.clear();
        break;
    }
    default:
        break;
    }
}

bool InputPass::alreadyAnnounced(const QString &text) const
{
    return m_announcements.texts().contains(text);
}

void InputPass::announce(const QString &text)
{
    m_announcements.post(text);
    m_services.showAnnouncement(text);
}

// Uses the qualifying position as the slot in BestTimeOrder, so slot 0 is not written here. Cars
// without a position are skipped, and of two cars with the same one the later in ResultsOrder
// holds the slot.
void InputPass::sortByQRank()
{
    for (const TScoreboard &slot : ResultsOrder) {
        if (!LiveCompetitors.isValidIndex(slot.Index))
            continue;
        TCompetitorInfo &c = LiveCompetitors[slot.Index];
        const int rank = c.QualifyingPosition;
        if (rank <= 0)
            continue;
        c.OverallRank = rank;
        // Position 5 needs slots 0 to 5, so a shorter table grows to 6.
        if (BestTimeOrder.size() < rank + 1)
            BestTimeOrder.setLength(rank + 1);
        BestTimeOrder[rank].Index = slot.Index;
        BestTimeOrder[rank].Value = c.Laps;
    }
}

void InputPass::recalculateQRollingAverages()
{
    // The minimum of two laps is stored in the session itself, not just used for this calculation.
    if (LiveSessionInfo.QLaps < 2)
        LiveSessionInfo.QLaps = 2;
    for (TCompetitorInfo &c : LiveCompetitors)
        CalcRollingLapAverage(c, 0);
    SortByRollingAverage();
}

void InputPass::clearData()
{
    // Keeps tick() and run() from working on a half-cleared model. Within a pass the reset below
    // also ends that pass's own mark, and m_passRunning goes on barring a nested one.
    clearingData = true;
    ClearSessionModel();
    // Going back to the default database lets updateTrackDefinition() see that the next session
    // has none of its own yet.
    if (!m_defaultDatabase.isEmpty())
        m_database.OpenSessionDatabase(m_defaultDatabase, true);
    // The next track and timeline messages of the feed build the track again; its name, type, length and
    // control lines stay.
    Track.SectionList = {};
    Track.SpeedTraps = {};
    Track.SpareSectionList195 = {};
    Track.SpareSectionList203 = {};
    Track.SSectionList = {};
    Track.LastTrackMessage.clear();
    Track.LastTimelineMessage.clear();
    Track.Sections = 0;
    Track.LSections = 0;
    Track.SPSections = 0;
    m_announcements.clear();
    clearingData = false;
    m_services.sessionCleared();
}

// Returns false only when a database could not be opened, which makes run() end the pass and try
// again in the next one. A custom track is left as it is and counts as done.
bool InputPass::updateTrackDefinition(bool newSession)
{
    if (Track.CustomDefined)
        return true;
    TSessionInfo &s = LiveSessionInfo;
    // Without a code one is made from series and run: "ABC" and "Race 1" give "ABC_Race 1". A
    // series still called "Series" is not used for this.
    if (s.SessionCode.isEmpty() && s.Series != u"Series")
        s.SessionCode = s.Series + u'_' + s.RunName;
    if (!s.SessionCode.isEmpty() && s.SessionCode != u"new") {
        if (Track.LSections + Track.SPSections > 0)
            m_services.fitLiveSectionsToTrack();
        QString caption = QStringLiteral("- Pellumo %1 %2 (%3)").arg(Track.Venue, s.RunName, s.SessionCode);
        if (m_services.replayLoaded())
            caption.prepend(QStringLiteral("[Replay] "));
        m_services.setCaption(caption);
    }
    QString name = sessionDatabaseName(QStringLiteral(".abs"));
    // Still on the default database means that this session's own has not been opened.
    const bool onDefault = QFileInfo(m_database.fileName()).fileName() == m_defaultDatabase;
    bool opened = true;
    if (m_services.replayLoaded() && QFile::exists(m_database.databasePath() + name)) {
        // A replay must not write into the database already stored for this session, so it gets a
        // name of its own.
        name = sessionDatabaseName(QStringLiteral("_replay.abs"));
        if (onDefault)
            opened = m_database.OpenSessionDatabase(name, true);
    } else if (onDefault || !m_database.isOpen()) {
        // A session database already open is kept, so later track messages do not open it again.
        opened = m_database.OpenSessionDatabase(name, newSession);
    }
    if (!opened)
        return false;
    // Written after the opening, so that the session row and the track go into the session's own
    // database.
    m_gear.WriteSessionRow();
    SaveTrackToSession(m_database.connection());
    fixMapPending = true;
    return true;
}
