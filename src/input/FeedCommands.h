#pragma once

#include "session/CompetitorInfo.h"

#include <QString>
#include <functional>
#include <memory>

class CloseSession;
class InputBuffer;
class InputThread;
class RawLog;
struct TSessionInfo;

// The main window's commands on the feed connection, the raw log and the session boundary. They run on the
// GUI thread and ask the user through Dialogs.
class FeedCommands
{
public:
    FeedCommands(RawLog &rawLog, InputBuffer &buffer, CloseSession &closing, const QString &settingsFileBase);
    ~FeedCommands();
    FeedCommands(const FeedCommands &) = delete;
    FeedCommands &operator=(const FeedCommands &) = delete;

    // The input thread while one exists.
    InputThread *inputThread() const { return m_input.get(); }

    // Starts the relay server when its item is checked; filled by the relay.
    std::function<void()> toggleRelayServer;
    // The watchdog's period; tests shorten it.
    int inputCycleMs = 1000;

    // "Connect T&S": checked connects (asking for the server when the user chose the item or none is
    // known), unchecked disconnects, ends the input thread and then empties the input buffer.
    void ConnectToTimingScoring(bool checked, bool fromMenu);
    // "Logfile": ends the session's log with the run name stamped and opens a new one.
    void NewLogfile(TSessionInfo &session);
    // "Filter Session": asks for the filter when `ask`; stores or removes it in the settings; the item's
    // caption.
    QString SetSessionCode(bool ask);
    // "Insert Message": a comment line in the raw log.
    void InsertMessage();

    // "Disable DB": database rows are written only while unchecked.
    static void DisableDB(bool checked);
    // "Hide All Cars": active cars become "(Active)", every other car "(Pit)".
    static void HideAllCars(ArrayOfCompetitors &competitors);

private:
    RawLog &m_rawLog;
    InputBuffer &m_buffer;
    CloseSession &m_closing;
    QString m_settingsFileBase;
    std::unique_ptr<InputThread> m_input;
};

// The session filter as it now stands, stored or forgotten: with a "*" in it the user is asked whether it
// is kept between sessions ([TimeGear] SessionFilter of the settings file), otherwise the key goes. The
// caption of the "Filter Session" item.
QString StoreSessionFilter(const QString &settingsFileBase);

// Shows the raw log's failure to the user from the GUI thread, after the pass that runs now.
void ReportRawLogError(const QString &message);
