/*
 * Carries out the user's commands on the timing feed: connecting and disconnecting, starting a new
 * raw log, filtering sessions and adding comments. m_input exists from a connect until the next
 * disconnect, and the commands that need it check for null. The raw log and the buffer are shared
 * with the input thread, so the order of steps matters: the log learns its session before the feed
 * resumes, and the buffer is cleared only after the thread is gone. Results also go into
 * program-wide settings such as SessionFilter and LogPath.
 */
#include "input/FeedCommands.h"

#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedLineTap.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QCoreApplication>
#include <QPointer>

void ReportRawLogError(const QString &message)
{
    // Queued to the application object, so the dialog opens in the main thread whichever thread
    // reports the error, and the caller is not held up by it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { Dialogs::current().showError(message); },
        Qt::QueuedConnection);
}

FeedCommands::FeedCommands(RawLog &rawLog, InputBuffer &buffer, CloseSession &closing,
                           const QString &settingsFileBase)
    : m_rawLog(rawLog)
    , m_buffer(buffer)
    , m_closing(closing)
    , m_settingsFileBase(settingsFileBase)
{
}

FeedCommands::~FeedCommands() = default;

void FeedCommands::ConnectToTimingScoring(bool checked, bool fromMenu)
{
    // Made anew on the first call and after each disconnect, so the code below can use m_input
    // without a check. The signals are connected here, before resume() lets the feed run.
    if (!m_input) {
        m_input = std::make_unique<InputThread>(InputSettings::read(m_settingsFileBase), m_rawLog, m_buffer,
                                                inputCycleMs);
        QObject::connect(&m_input->worker(), &InputWorker::logFileError, QCoreApplication::instance(),
                         &ReportRawLogError);
        // A queued call may arrive after a disconnect has destroyed the worker; the guarded
        // pointer is null by then and the call does nothing.
        QPointer<InputWorker> worker(&m_input->worker());
        QObject::connect(worker, &InputWorker::linesReceived, QCoreApplication::instance(), [worker] {
            if (worker)
                for (const QByteArray &line : worker->takeReceivedLines())
                    feedLineTaken(line);
        });
        // Later day logs (the weather log) follow the raw log where a failed create moved it.
        QObject::connect(&m_input->worker(), &InputWorker::logFolderSettled, QCoreApplication::instance(),
                         [](const QString &folder) { LogPath = folder; });
    }
    if (!checked) {
        // Noted before closing, because the state changes with the close and m_input no longer
        // exists when the buffer is cleared.
        const bool connected = m_input->connectionState().connected;
        if (connected)
            m_input->closeConnection();
        // The buffer is emptied once the thread has ended: until then its watchdog may connect again and
        // add what the new connection brings.
        m_input.reset();
        if (connected)
            m_buffer.clear();
        return;
    }
    if (m_input->connectionState().connected)
        return;
    FeedEndpoint endpoint = m_input->connectionState().endpoint;
    // toUShort() gives 0 for text that is no number and for values above 65535. A stored port of
    // 70000 therefore brings up the questions, while 5000 with an address connects without asking
    // unless the command came from the menu.
    if (fromMenu || endpoint.address.isEmpty() || endpoint.port.toUShort() == 0) {
        const QString title = QStringLiteral("Timing and Scoring Server");
        Dialogs &dialogs = Dialogs::current();
        endpoint.address = dialogs.inputBox(
            title, QStringLiteral("Please enter the Timing and Scoring IP Address."), endpoint.address);
        endpoint.port = dialogs.inputBox(
            title, QStringLiteral("Please enter the Timing and Scoring Port Number"), endpoint.port);
        m_input->worker().setEndpoint(endpoint);
    }
    // Stored under the same base name that InputSettings::read uses above, so the next input
    // thread starts from this endpoint.
    m_input->worker().saveServerSettings(m_settingsFileBase);
    if (toggleRelayServer)
        toggleRelayServer();
    m_rawLog.setSession(RawLogSession::of(LiveSessionInfo));
    m_input->resume();
}

void FeedCommands::NewLogfile(TSessionInfo &session)
{
    if (!m_input)
        return;
    m_rawLog.setSession(RawLogSession::of(session));
    if (m_rawLog.isOpen()) {
        m_rawLog.writeLine(m_rawLog.newLogFileComment());
        m_closing.run(session, true, m_input.get());
        // With a connected input, run() has left the intersession log open; it is closed here so
        // that newSession() can begin a file of its own.
        m_rawLog.close();
    }
    // Handed over again because run() has put the time stamp into session.RunName.
    m_rawLog.setSession(RawLogSession::of(session));
    const QString error = m_rawLog.newSession();
    if (!error.isEmpty())
        ReportRawLogError(error);
    // Read after newSession(), which may have settled on another folder.
    LogPath = m_rawLog.logFolder();
}

QString FeedCommands::SetSessionCode(bool ask)
{
    if (ask)
        SessionFilter = toFeedText(Dialogs::current()
                                       .inputBox(QStringLiteral("Session Filter"),
                                                 QStringLiteral("Only process data for session (clear to "
                                                                "disable filter):"),
                                                 fromFeedText(SessionFilter))
                                       .toUpper());
    // Also done without asking: the present filter is then stored or removed, and its caption
    // returned.
    return StoreSessionFilter(m_settingsFileBase);
}

void FeedCommands::InsertMessage()
{
    const QString text = Dialogs::current().inputBox(QStringLiteral("Add Comment"),
                                                     QStringLiteral("Insert Message in Logfile"), {});
    if (m_input)
        m_rawLog.writeLine(RawLog::userComment(text));
}

void FeedCommands::DisableDB(bool checked)
{
    // The menu item says disable, so a checked item means no writing.
    WriteToDatabase = !checked;
}

void FeedCommands::HideAllCars(ArrayOfCompetitors &competitors)
{
    // The comparison is exact: Active becomes (Active), and any other status, an empty one
    // included, becomes (Pit).
    for (TCompetitorInfo &competitor : competitors)
        competitor.Status =
            competitor.Status == u"Active" ? QStringLiteral("(Active)") : QStringLiteral("(Pit)");
}

QString StoreSessionFilter(const QString &settingsFileBase)
{
    const QString filter = fromFeedText(SessionFilter);
    IniFile settings(settingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    const QString section = QStringLiteral("TimeGear");
    const QString key = QStringLiteral("SessionFilter");
    // Without an asterisk there is no question. R* may be kept for the next start, whereas R1
    // stays in force for now but has its key deleted, so that an older saved filter does not come
    // back.
    if (filter.contains(u'*') &&
        Dialogs::current().confirm(QStringLiteral("Save SessionFilter (restore filter between sessions)?")))
        settings.writeString(section, key, filter);
    else
        settings.deleteKey(section, key);
    // The changes above were made in memory; this writes them out.
    settings.flush();
    return filter.isEmpty() ? QStringLiteral("Filter Session (disabled)")
                            : QStringLiteral("Filter Session (") + filter + u')';
}
