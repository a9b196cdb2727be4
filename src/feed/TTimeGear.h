#pragma once

#include "feed/FeedOptions.h"
#include "feed/FeedResult.h"
#include "feed/FeedRoute.h"
#include "feed/TrackDefinitionServices.h"
#include "storage/DbTable.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class DbConnection;
struct CompletedLap;
struct TCompetitorInfo;

// The decoder of the `$`-line timing feed: its options and settings, the framer, the field conversions, the
// dispatcher, and the state its message handlers share. One instance, `TimeGear`, lives for the program.
//
// Some callers name these fields otherwise: MessageCount = ProcessedCount, SteeringNotice = StatusText,
// SecondNotice = StatusText2, LastMessage = CurrentMessage, FeedProtocolVersion = FeedVersionText,
// LastHeartBeatTime = LastHeartbeatTime, LastSeriesHeartbeatTime = LastTrovanHeartbeatTime,
// ZekloFeedSeen = HeartbeatSeen, TrovanFeedSeen = TrovanHeartbeatSeen, TelemetryFeedSeen = TelemetrySeen,
// UseTrovanXTimes = useTrovanXTimes, TimeUnitsPerMs = TSessionInfo::TicksPerMs.
class TTimeGear
{
public:
    TTimeGear() = default;
    TTimeGear(const TTimeGear &) = delete;
    TTimeGear &operator=(const TTimeGear &) = delete;

    // Loads the settings of `settingsFileBase` + ".ini" (or of the program's own ".ini" when only that
    // exists), builds the options and sets the live time base. A missing file or section gives every default.
    void Create(const QString &settingsFileBase);
    // Writes into `settingsFileBase` + ".ini" at once; false (and a log line) when it cannot be saved.
    bool SaveSettings(const QString &settingsFileBase) const;
    void FreeOptionBoxes();

    // Cuts the next complete CR LF line that starts with "$" off `buffer` into `message` (empty when none
    // yet).
    static void ExtractMessage(QByteArray &message, QByteArray &buffer);
    // Signed 32-bit value of a decimal or hexadecimal field; hexadecimal takes up to "FFFFFFFF" as two's
    // complement. Throws FeedFieldError for an empty or malformed field.
    static int FieldToInt(QByteArrayView field, bool hexadecimal);
    static qint64 FieldToInt64(QByteArrayView field, bool hexadecimal);

    // Takes one message off `buffer` (InputBuffer; the caller holds InputLock), filters it and hands it to
    // its letter's handler. The input pass calls it while more than four characters wait, acts on kind(), and
    // stops at EndPass; a result's error() names a failed handler, and errorReachesCaller() asks the pass to
    // report it as its own error. A line that outgrows any message without its CR LF is dropped with an
    // error. Never throws.
    FeedResult ProcessMessage(QByteArray &buffer);

    // Ticks per millisecond and displayed decimals of the live session, from option "use 0.1ms".
    void ApplyTimeBase();

    // The rules and handlers of every message letter.
    FeedRoutes &Routes() { return m_routes; }

    // A starred filter is looked for in the upper-cased session code as written; a plain one must equal the
    // whole code without regard to case.
    static bool MatchesSessionFilter(const QByteArray &filter, const QByteArray &sessionCode);

    // Message handlers, each in a file of its own, entered in the route table of FeedRoutes.cpp.
    FeedResult ProcessVersion(const QByteArray &message);
    FeedResult ProcessHeartBeat(const QByteArray &message);
    FeedResult ProcessFlag(const QByteArray &message);
    FeedResult ProcessTrackInformation(const QByteArray &message);
    FeedResult ProcessAnnouncement(const QByteArray &message);
    FeedResult ProcessInvalidLap(const QByteArray &message);
    FeedResult ProcessNewLeader(const QByteArray &message);
    FeedResult ProcessRunInformation(const QByteArray &message);
    FeedResult ProcessCompletedLap(const QByteArray &message);
    FeedResult ProcessEntry(const QByteArray &message);
    FeedResult ProcessWeather(const QByteArray &message);
    FeedResult ProcessLiveRank(const QByteArray &message);
    FeedResult ProcessBiometric(const QByteArray &message);
    FeedResult ProcessSeriesHeartbeat(const QByteArray &message);
    FeedResult ProcessTextMessage(const QByteArray &message);
    FeedResult ProcessTrackTimeline(const QByteArray &message);
    FeedResult ProcessDriverId(const QByteArray &message);
    FeedResult ProcessDeleteLap(const QByteArray &message);
    FeedResult ProcessPitStopTime(const QByteArray &message);
    FeedResult ProcessQualifying(const QByteArray &message);
    FeedResult ProcessOverall(const QByteArray &message);
    FeedResult ProcessSection(const QByteArray &message);
    FeedResult ProcessTelemetry(const QByteArray &message);
    FeedResult ProcessLineCrossing(const QByteArray &message);

    // From protocol "1.5.3" on the series heartbeat, text, qualifying and overall messages send decimal
    // numbers, before it hexadecimal ones (an empty version sorts before it).
    bool decimalProtocol() const { return FeedVersionText >= "1.5.3"; }
    // Index of the first competitor with that transponder, or -1.
    static int FindCompetitorByTransponder(int transponder);

    // Timeline and section validation (TimelineValidation.cpp). ValidateSections marks what reported after
    // `referenceDate` (0: today at midnight); ValidateTimelines counts misses against crossings since tick
    // `t` while "Monitor Timelines" is on; ValidateSF moves the control lines to where a lap really ended.
    void ValidateSections(double referenceDate);
    void ValidateTimelines(int t);
    void ValidateSF(const TCompetitorInfo &competitor);

    // The session database the handlers write their rows into, set by its owner while it is open; none:
    // no rows are written.
    DbConnection *Database = nullptr;
    // A table of Database that exists, or an invalid handle.
    DbTable sessionTable(QStringView name) const;
    // The session's own database has just been opened: its SessionInfo row gets what the run message and the
    // heartbeats gave while another file was open (the run message comes before the track message, which
    // opens the session's file), so that a restore of it knows the run and its start.
    void WriteSessionRow();
    // The columns each kind of row the handlers log sets, learnt from the rows written: a row finds its
    // columns without searching its table.
    struct LoggedColumns
    {
        DbColumnTrail session, sessionLog, sectionLog, lineCrossingLog, telemetry;
    };
    LoggedColumns RowColumns;

    // Shows the clock warning of the heartbeat as a notice that does not block: called on the thread of the
    // application object, once per episode of a feed clock ahead of the computer's. None: only logged.
    std::function<void(const QString &text)> OnClockWarning;
    // What the start/finish check asks of the track definition and the maps.
    TrackDefinitionServices TrackDefinition;

    int ErrorCount = 0;
    QString StatusText;
    QString StatusText2;
    FeedOptions OptionBoxes;
    qint64 ProcessedCount = 0;    // reset by the configuration editor's input reset
    qint64 TotalMessageCount = 0; // never reset; 64-bit so a long telemetry feed cannot overflow it
    QByteArray CurrentMessage;
    double LastHeartbeatTime = 0;       // local date-time
    double LastTrovanHeartbeatTime = 0; // local date-time
    double LastTelemetryTime = 0;       // local date-time
    QByteArray LastHeartbeatElapsed;
    bool HeartbeatSeen = false;
    bool TrovanHeartbeatSeen = false;
    bool TelemetrySeen = false;
    int MissCountThreshold = 0;
    QByteArray FeedVersion;
    QByteArray FeedVersionText;
    bool TelemetryEnabled = false;
    bool useTrovanXTimes = false;
    int MaxTelemSize = 0;
    QString EncryptionKey;
    // Takes a line for the top of the main window's announcements list (the handling time of a slow
    // start/finish check); the main window queues it to its own thread. None: the line goes to the text log.
    std::function<void(const QString &line)> OnAnnouncementLine;
    // Called once for every new lap, after its SessionLog row is written.
    std::function<void(TCompetitorInfo &competitor, int laps)> OnCompletedLap;
    // Diagnostic trace of crossings that arrive out of order or twice; none: the texts are dropped.
    std::function<void(const QString &text)> DebugTrace;

private:
    bool passesSessionFilter(char letter, const QByteArray &message) const;
    FeedResult dispatchTo(const FeedRoute &route, const QByteArray &message);
    FeedResult routeTelemetry(const QByteArray &message, QByteArray &buffer);
    FeedResult unknownMessage(const QByteArray &message);
    bool applyHeartbeat(const class FeedFields &fields);
    void keepRaceLength();
    void writeRunRow();
    void warnClock(double feedDateTime);
    void checkControlLine(int timeline);
    void setControlLines(const QString &line, const QString &pitLine);
    // The Session and SessionLog rows of a completed lap; false when the handling ends there.
    bool writeCompletedLapRows(CompletedLap &message);

    FeedRoutes m_routes;
    bool m_clockWarned = false;             // the clock warning of the present episode was given
    QSet<QString> m_carsWithoutClassLogged; // "number/transponder" of cars whose missing class was logged
    // The Session row each car's last completed lap wrote, by competitor index: the next one edits it
    // without a lookup while it still holds the car's key.
    QHash<int, qint64> m_sessionRows;
    // The Session and SessionLog rows the last completed lap wrote: the next lap's rows set their values
    // where these hold theirs.
    DbRow m_standingRow, m_loggedRow;
    // The last run message's values for the session row.
    struct RunRow
    {
        QString code, eventName, eventShortName, runName, runType;
        double start = 0;
    } m_runRow;
    // The race length last kept in the session row, and the session it was kept for.
    int32_t m_keptRaceLength = 0;
    QString m_keptRaceLengthCode;
};

// The program's decoder: created by the main window at its first settings load, freed when it closes.
extern TTimeGear *TimeGear;

// [TimeGear] "SessionFilter": while not empty, messages of other sessions are dropped.
extern QByteArray SessionFilter;
// [TimeGear] "LogTelemetry", loaded and saved with the decoder: telemetry rows and logs are kept only while
// set.
extern bool LogTelemetry;
// Set by the replay jump while it seeks its target time: the dispatcher then handles only clock messages.
extern bool JumpToPending;
