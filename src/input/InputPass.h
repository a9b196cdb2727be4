#pragma once

#include "input/PassServices.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbStintRows.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class Announcements;
class CloseSession;
class FeedResult;
class InputBuffer;
class InputThread;
class RawLog;
class SessionDatabase;
class TTimeGear;

// The menu checks the pass reads.
struct InputPassOptions
{
    bool combineQSessions = false;         // "Combine Q Sessions"
    bool ignoreNewSessionPrompt = false;   // "Ignore New Session Prompt"
    bool autoTemplate = false;             // "Auto"
    bool mergePitLane = false;             // "Merge Pit Lane"
    bool monitorSteering = false;          // "Monitor Steering"
    bool sortByQRank = false;              // "Sort by QRank"
    bool calculateQRollingAverage = false; // "Calculate Q Rolling Lap Average"
};

// The input processing pass: decodes the buffered feed message by message and turns what each message
// changed into session work: a new session (the finished one is closed, the model cleared, a new raw log
// opened), the end of a session, a new track (the session's own database is opened), the automatic layout,
// announcements, laps and line crossings. One pass is one database transaction. Runs on the main thread.
class InputPass
{
public:
    // Attaches the session database to the decoder and to the stint, section and crossing row stores; all
    // follow it through every reopening, and are detached again when the pass goes.
    InputPass(TTimeGear &gear, InputBuffer &buffer, SessionDatabase &database, Announcements &announcements,
              PassServices &services);
    ~InputPass();
    InputPass(const InputPass &) = delete;
    InputPass &operator=(const InputPass &) = delete;

    // The session close of a finished session and the raw log of a new one; either may be missing.
    void setCloseSession(CloseSession *closeSession) { m_closeSession = closeSession; }
    void setRawLog(RawLog *rawLog, InputThread *input);
    // The database opened between sessions: the program's file name with ".abs".
    void setDefaultDatabase(const QString &fileName) { m_defaultDatabase = fileName; }
    InputPassOptions &options() { return m_options; }

    // The time a tick may spend in its passes: about half the tick's period, so that a burst of tens of
    // megabytes drains in seconds while the display pass and the other timers of the GUI thread keep the
    // other half.
    static constexpr int TickBudgetMs = 60;

    // The 125 ms tick: while more than five characters wait and no clearing runs, passes one after the other
    // until the tick's time is spent; each takes in what waits in the input thread's backlog as it goes.
    void tick();
    // One pass over the buffer, ended by a message it cannot take or the tick's time; refused (false) while
    // a pass runs.
    bool run();
    // Tests give a tick more or less time.
    int tickBudgetMs = TickBudgetMs;
    bool isRunning() const { return m_passRunning; }

    // Decodes a track line typed or built elsewhere (the track editor, the map's track loader) from a buffer
    // of its own, with track messages taken for it; during a pass it waits for the pass to end.
    void injectTrackMessage(const QString &line);

    // Empties the session model and reopens the default database (a new session, the New Session command).
    void clearData();
    // Opens the session's own database after a new track message; false when it could not be opened.
    bool updateTrackDefinition(bool newSession);
    // Loads the layout of the session's run type and track kind unless it is the checked one already.
    void loadAutoLayout();

    // Set while a pass or a clearing runs; no pass starts meanwhile.
    bool clearingData = false;
    // The map fixes its control lines at the next status tick.
    bool fixMapPending = false;
    // A green or yellow flag was seen since the last snapshot save.
    bool sessionFlagSeen = false;
    // Cars whose completed lap has not yet reached their time cards.
    QStringList newLapCars;

private:
    struct PassState;
    // The lines the input thread holds back for want of room, into the buffer; none while it is suspended.
    void takeBacklog();
    void handleNewSession(PassState &state);
    void clearDataKeepingCode();
    // "Auto": a changed run type or track kind asks for the session's layout (and sets the oval series'
    // qualifying laps); the layout is loaded once the pass has read its messages.
    void autoLayout(PassState &state);
    void closeFinishedSession(PassState &state, const QString &logPrefix);
    void handleResult(const FeedResult &result, PassState &state);
    void announce(const QString &text);
    void sortByQRank();
    void recalculateQRollingAverages();
    bool alreadyAnnounced(const QString &text) const;

    TTimeGear &m_gear;
    InputBuffer &m_buffer;
    SessionDatabase &m_database;
    Announcements &m_announcements;
    PassServices &m_services;
    DbStintRows m_stintRows;
    DbSectionLogRows m_sectionRows;
    DbCrossingLogStore m_crossingRows;
    CloseSession *m_closeSession = nullptr;
    RawLog *m_rawLog = nullptr;
    InputThread *m_input = nullptr;
    QString m_defaultDatabase;
    InputPassOptions m_options;
    bool m_passRunning = false;
    QDeadlineTimer m_passDeadline{QDeadlineTimer::Forever};
    qsizetype m_passTook = 0; // bytes the last pass took off the buffer
    bool m_excelNewLapPending = false;
    // A failed track update is tried again at the next message, also of a later pass.
    bool m_trackUpdateFailed = false;
    QString m_trackMessageBeforeFailure;
    QStringList m_queuedTrackMessages;
};
