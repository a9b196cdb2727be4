#pragma once

#include "bridge/BridgeFieldLists.h"
#include "session/LapRecords.h"
#include "storage/DbRow.h"

#include <QStringView>
#include <functional>

class BridgeDispatcher;
class RecordContext;
class SessionDatabase;
class TJsonObject;
struct TCompetitorInfo;

// Laps beyond this drop their record: a car's lap list grows to the lap number.
constexpr qint32 MaxBridgeLap = 10000;

// One completed lap as a Lap record gives it: `ticksPerMs` converts its microseconds. Throws
// std::range_error for a count beyond 32 bits or a lap number outside 0..MaxBridgeLap.
TLapTimes DecodeLapRecord(const TJsonObject &object, int ticksPerMs);

// The lap log: one SessionLog row per new lap of a car, written on the main connection with its columns
// checked again after every opening of the session database. Main thread.
class BridgeLapLog
{
public:
    explicit BridgeLapLog(SessionDatabase *database = nullptr, SessionLogBinding::LogLine log = {});

    // False when the row could not be written; a closed database or a table without the columns writes
    // nothing and answers true.
    bool WriteSessionLogRow(const TCompetitorInfo &competitor, const QString &sessionCode);

private:
    SessionDatabase *m_database;
    SessionLogBinding::LogLine m_log;
    SessionLogBinding m_binding;
    DbColumnTrail m_trail;
};

// Main thread: the lap into the car's lap list with its fuel, pit windows and gap minima; a new lap
// advances the car and writes its SessionLog row. A car not in the session is not added.
void UpdateLap(const QString &RegNr, const TLapTimes &LapTime, BridgeLapLog &log);

// The decoder of Lap records: each record keeps its Lap row and goes to the main thread, whatever its run.
class BridgeLapRecords
{
public:
    using Handler = std::function<void(const QString &number, const TLapTimes &lap)>;

    void install(BridgeDispatcher &dispatcher, Handler onLap);
    void ProcessLAP(RecordContext &context, QStringView json);

private:
    Handler m_onLap;
    DbColumnTrail m_trail;
};
