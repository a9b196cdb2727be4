#pragma once

#include "platform/Clock.h"

#include <QString>
#include <functional>

class Announcements;
class RestoreProgress;
class SessionDatabase;
class SlicedRun;

// The main window's commands on the session data as a whole: a new database file, a copy of it, a session
// restored from a chosen database file, passes counted again from the crossing log, and the track status
// set by hand. Window-free: what they need of the windows comes through the hooks.
class SessionDataCommands
{
public:
    struct Hooks
    {
        std::function<void(bool)> setClearing; // holds the input pass off while the database changes
        std::function<void()> suspendInput;    // the input thread, while a restore runs
        std::function<void()> resumeInput;
        std::function<void()> closeReplayFile;          // a loaded replay file is closed before a restore
        std::function<void(const QString &)> showAlert; // the restore's progress window, with its first text
        std::function<void()> hideAlert;
        std::function<RestoreProgress &()> restoreProgress; // shows in the alert window
        std::function<void(const QString &)> setCaption;
        std::function<void()> afterRestore;     // track update, leader refresh, map layout
        std::function<QString()> captionTitle;  // the application title
        std::function<QString()> captionSuffix; // the bridges' part of the caption
    };

    SessionDataCommands(SessionDatabase &database, Announcements &announcements,
                        const Clock &clock = Clock::system());
    Hooks &hooks() { return m_hooks; }

    // The session database's file under a stamped name, "<name>_yyyy-mm-dd_hhnnss.abs", so the previous
    // session's data stay beside the new one.
    static QString stampedDatabaseName(const QString &fileName, const QDateTime &now);
    // Moves the open database file to its stamped name and starts an empty database under the old name; when
    // the file cannot be moved (another program holds it), the new database takes the stamped name.
    bool newDatabase();

    // "<file>.abs_yyyy_mm_dd_hh-nn-ss.abs": the database's own name, a stamp and the extension again.
    static QString copyDatabaseProposal(const QString &fileName, const QDateTime &now);
    // Asks where, copies every table there and announces it.
    bool copyDatabase();

    // "Loading Session \r\n" and the file's name without folder and extension, "_" shown as " ".
    static QString restoreAlertText(const QString &fileName);
    // The caption after a restore: title, program, track type, run and session code, "[GASKORN]" when the
    // feed runs in tenths of a millisecond.
    static QString restoredCaption(const QString &title, const QString &suffix);
    // Asks for a database file, opens it (without clearing) and restores its newest session; the input
    // thread is resumed on every path.
    bool restoreSession();

    // The same restore a step at a time under `run`, for a window that stays open meanwhile: the chosen file
    // opened (not cleared) and its newest session restored, or (no file) the session of the open database
    // that started at startDateTime. The runner holds the input pass off while it runs; `done` hears the
    // end after the track update. False, nothing started, when a job already runs or the file is not a
    // session database (the database held stays open then).
    bool startRestore(const QString &file, double startDateTime, RestoreProgress &progress, SlicedRun &run,
                      std::function<void(bool aborted)> done);

    // Passes counted again for every car from its laps' crossings; the number of recounts, also shown.
    int recalculatePasses();

private:
    QString now(const QString &pattern) const;

    SessionDatabase &m_database;
    Announcements &m_announcements;
    const Clock &m_clock;
    Hooks m_hooks;
};

// The track status set by hand; the next flag of the feed replaces it.
void SetFlagYELLOW();
void SetFlagGREEN();
