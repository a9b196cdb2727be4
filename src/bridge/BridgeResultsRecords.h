#pragma once

#include "session/CompetitorInfo.h"
#include "storage/DbRow.h"

#include <QStringView>
#include <functional>

class BridgeDispatcher;
class DbConnection;
class RecordContext;
class TJsonObject;
struct BridgeCarValues;

// The members a Results record may carry, each marked when present: an absent member leaves the live value.
enum class ResultsMember {
    CarNo,
    Id,
    StartPosition,
    LiveRank,
    Rank,
    Laps,
    LapsLed,
    TotalTime,
    AverageSpeed,
    Status,
    Equipment,
    Comment,
    OffTrack,
    RunId,
    EntrantId,
    Transponder,
    DriverId,
    FirstName,
    LastName,
    DriverHometown,
    Rookie,
    TeamName,
    TeamId,
    BestLapTime,
    BestLapSpeed,
    BestLapNumber,
    BestLapRunId,
    SecondBestLapTime,
    SecondBestLapSpeed,
    SecondBestLapNumber,
    SecondBestLapRunId,
    OverallBestLapTime,
    OverallBestLapSpeed,
    OverallBestLapNumber,
    OverallBestLapRunId,
    LastLapTime,
    LastLapSpeed,
    DiffTime,
    DiffLaps,
    GapTime,
    GapLaps,
    LiveGapAhead,
    LiveGapBehind,
    LiveDiffAhead,
    LiveDiffBehind,
    PitStops,
    LastPitLap,
    DriverPoints,
    EntrantPoints,
    EnginePoints,
    NonTowTime,
    NonTowLap,
    NonTowRank,
    RacePassesTotal,
    RacePassesPassed,
    OvertakeRemaining,
    TireType,
    Count
};
static_assert(int(ResultsMember::Count) <= 64, "the present members are one bit each of a 64-bit mask");

// One car's standing as a Results record gives it, decoded on a message thread without the live model: the
// values in the competitor fields they go to (times in ticks), with the members that were present.
struct ResultsRecord
{
    // Ranks above this drop the record: the running order grows to the rank.
    static constexpr qint32 MaxRank = 10000;

    TCompetitorInfo values;
    QString Equipment;
    qint32 TireTypeNumber = 0; // the record's tyre type as a number, for the Results row
    quint64 present = 0;

    bool has(ResultsMember member) const { return (present >> int(member)) & 1u; }
    void mark(ResultsMember member) { present |= quint64(1) << int(member); }
};

// The record's members (throws std::range_error for a count beyond 32 bits, a rank beyond MaxRank or laps
// outside 0..MaxBridgeLap).
ResultsRecord DecodeResultsRecord(const TJsonObject &object);

// The Results row of the record; the car's live values (`car`, may be null) stand for absent laps, total
// time, best lap and laps since the pit. Throws when the row cannot be written.
void StoreResultsRow(DbConnection &bridge, const ResultsRecord &record, const BridgeCarValues *car,
                     DbColumnTrail *trail = nullptr);

// Main thread: merges the record into its car (found by number, added when missing), the running order
// and the gap texts. The car's index, or -1 when there is none.
qint32 UpdateResults(const ResultsRecord &record);

// The decoder of Results records: every record keeps its row; one of the followed run goes to the main
// thread, where `onResults` runs with it.
class BridgeResultsRecords
{
public:
    using Handler = std::function<void(const ResultsRecord &record)>;

    void install(BridgeDispatcher &dispatcher, Handler onResults);
    void ProcessRESULTS(RecordContext &context, QStringView json);

private:
    Handler m_onResults;
    DbColumnTrail m_trail;
};
