#pragma once

#include "feed/FeedOptions.h"
#include "feed/FeedResult.h"
#include "feed/FeedRoute.h"

#include <QByteArray>
#include <QString>
#include <functional>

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
    static int FieldToInt(const QByteArray &field, bool hexadecimal);
    static qint64 FieldToInt64(const QByteArray &field, bool hexadecimal);

    // Takes one message off `buffer` (InputBuffer; the caller holds InputLock), filters it and hands it to
    // its letter's handler. The input pass calls it while more than four characters wait, acts on kind(), and
    // stops at EndPass; a result's error() names a failed handler, and errorReachesCaller() asks the pass to
    // report it as its own error. Never throws.
    FeedResult ProcessMessage(QByteArray &buffer);

    // Ticks per millisecond and displayed decimals of the live session, from option "use 0.1ms".
    void ApplyTimeBase();

    // The rules and handlers of every message letter.
    FeedRoutes &Routes() { return m_routes; }

    // Message handlers, each in a file of its own, entered in the route table of FeedRoutes.cpp.
    FeedResult ProcessVersion(const QByteArray &message);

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
    std::function<void(TCompetitorInfo &competitor, int laps)> OnCompletedLap;

private:
    bool passesSessionFilter(char letter, const QByteArray &message) const;
    FeedResult dispatchTo(const FeedRoute &route, const QByteArray &message);
    FeedResult routeTelemetry(const QByteArray &message, QByteArray &buffer);
    FeedResult unknownMessage(const QByteArray &message);

    FeedRoutes m_routes;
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
