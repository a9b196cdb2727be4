#pragma once

#include <QByteArray>
#include <span>

struct TCompetitorInfo;

// The fields the overall and the qualifying results messages carry at the same places; each message's own
// fields follow OffTrack.
namespace ResultField {
enum : int {
    Transponder = 4,
    Rank = 7,
    QRank,
    StartPosition,
    BestLapTime,
    BestLap,
    LastLapTime,
    Laps,
    TotalTime,
    WarmUpTime,
    QualifyingTime = 20,
    Status,
    BehindLeader,
    BehindPreceding,
    PitStops = 25,
    LastPitLap,
    Number = 29,
    FirstName,
    LastName,
    Class,
    Equipment,
    Licence,
    Team,
    EntrantPoints,
    DriverPoints,
    ChassisPoints = 39,
    EnginePoints,
    OffTrack,
};
} // namespace ResultField

// The car's class, rookie licence, team, points and (while it has none) driver names; the points read as
// hexadecimal when `hexadecimal`, and FeedFieldError when they do not read.
void TakeEntrantFields(TCompetitorInfo &car, std::span<const QByteArray> fields, bool hexadecimal);

// The entrant, driver, chassis and engine points, each where present and readable.
void ReadPointFields(TCompetitorInfo &car, std::span<const QByteArray> fields, bool hexadecimal);
