#pragma once

#include "platform/Clock.h"

#include <QString>
#include <functional>

class Announcements;
class RestoreProgress;
class SessionDatabase;

// The session and telemetry snapshot commands of the main window: save and load the whole session as a
// compressed ".bin" file (any other file loads the session from the open session database instead), and
// save and load the cars' telemetry logs. Results are announced with their duration and the time of day.
class SnapshotCommands
{
public:
    // What the commands need of the main window; each may be left empty.
    struct Hooks
    {
        std::function<void(const QString &)> setCaption;
        std::function<void()> applyTeamCar;  // the stored team car, again, after a load
        std::function<void()> sessionLoaded; // the windows take up a session loaded whole
        std::function<bool()> logTelemetry;  // "Log Telemetry" is checked
        std::function<void()> sessionSaved;  // clears the main window's "flag seen since the last save"
        std::function<RestoreProgress &()> restoreProgress; // where a database restore shows its progress
    };

    SnapshotCommands(SessionDatabase &database, Announcements &announcements,
                     const Clock &clock = Clock::system());

    Hooks &hooks() { return m_hooks; }

    // The session's snapshot file in the session database's folder: "<event>_<track type>_<run>.bin",
    // each part left out when empty, the run name falling back to the session code.
    QString defaultSessionFileName() const;

    // From the menu the user chooses the file (cancel saves nothing); otherwise the default name is used.
    bool saveSession(bool fromMenu);
    // Asks for the file; a ".bin" file is a snapshot, any other restores from the open session database.
    bool loadSession();
    bool loadSessionFile(const QString &fileName);
    bool saveTelemetry();
    bool loadTelemetry();

private:
    QString finished(const QString &what, const QString &fileName) const; // "<what> <file> (D s) @ W"
    void announce(const QString &text) const;
    void applyTeamCar() const;

    SessionDatabase &m_database;
    Announcements &m_announcements;
    const Clock &m_clock;
    Hooks m_hooks;
    QDateTime m_started;
};
