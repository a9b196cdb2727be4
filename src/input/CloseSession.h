#pragma once

#include "input/FtpUpload.h"

#include <QThreadPool>
#include <functional>

class Announcements;
class InputThread;
class RawLog;
struct TSessionInfo;

// Ends a session: stamps and closes its raw log, saves the snapshot and the default lap file (and the CSV
// export when asked), moves the finished log to its session's name, opens the intersession log, and packs the
// finished log into a zip archive that is uploaded to the configured FTP server. The upload runs on a thread
// of its own so the feed keeps being decoded meanwhile; its result is announced.
class CloseSession
{
public:
    // What other parts of the program save at a session's end; each may be left empty.
    struct Hooks
    {
        std::function<void()> saveSessionSnapshot;
        std::function<void()> saveDefaultLapFile; // SaveDefaultLapFile unless replaced
        std::function<bool()> autoSaveCsv;        // "AutoSave CSV" is checked
        std::function<void()> saveCsv;
        std::function<QString()> csvFileName; // the file the CSV export saved last
    };

    CloseSession(RawLog &rawLog, Announcements &announcements, const QString &settingsFileBase,
                 const QString &dataFolder);
    ~CloseSession();

    Hooks &hooks() { return m_hooks; }

    // `input` is the input thread when one exists; only a connected one has its log moved and uploaded.
    void run(TSessionInfo &session, bool stampRunName, InputThread *input);
    // Waits for the uploads under way (shutdown, tests).
    void waitForUploads();

    // The run name with the time of day of the session's last clock, for a new log file of the same session.
    static QString stampedRunName(const TSessionInfo &session);

private:
    RawLog &m_rawLog;
    Announcements &m_announcements;
    QString m_settingsFileBase;
    QString m_dataFolder;
    Hooks m_hooks;
    QThreadPool m_uploads;
};
