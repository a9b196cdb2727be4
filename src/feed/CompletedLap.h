#pragma once

#include "feed/FeedFieldError.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/GapText.h"
#include "session/ModelGlobals.h"

#include <QByteArrayView>
#include <array>

// One `$C` message while it is handled: its fields, the car it belongs to and what the steps decide for the
// steps after them. The steps run in the order ProcessCompletedLap gives; each lives in the file named after
// its concern.
struct CompletedLap
{
    static constexpr int FieldCount = 27;
    // Lists are sized from laps and ranks, so these bounds are checked before any step runs.
    static constexpr int MaxLaps = 10000;
    static constexpr int MaxRank = 65535; // FFFF: the feed's "no position"; lists are sized up to 65534

    enum Field {
        Type,
        Mode,
        MessageId,
        SessionCode,
        Rank,
        Number,
        Transponder,
        Laps,
        Elapsed,
        LapTime,
        LapStatus,
        FastTime,
        FastLap,
        TimeBehindLeader,
        LapsBehindLeader,
        TimeBehindPrevious,
        LapsBehindPrevious,
        OverallRank,
        OverallBestTime,
        Status,
        TrackStatus,
        PitStops,
        LastPitLap,
        StartPosition,
        LapsLed,
        Driver,
        PushToPass,
    };

    // Views of the message's bytes (or of constant texts the steps put in), valid while it is handled.
    std::array<QByteArrayView, FieldCount> field;
    QString sessionCode;       // field 3 after the session-code rule
    QString number;            // field 5 as text
    int32_t transponder = -1;  // field 6; -1 when empty or not hexadecimal
    int32_t rank = 0;          // field 4, once its range is checked
    int32_t laps = 0;          // field 7, once its range is checked
    int index = -1;            // of the car in LiveCompetitors
    bool lapChanged = false;   // the message brings a new lap, not a repeat of the last one
    bool overallRanks = false; // the overall rank comes from this message (no Hesk message supplies it)
    double startedAt = 0;      // local date-time at the start of the handling

    TCompetitorInfo &car() const { return LiveCompetitors[index]; }
    // The car's lap entry at its lap count, or none.
    TLapTimes *lap() const;

    bool isEmpty(Field f) const { return field[f].isEmpty(); }
    QString text(Field f) const { return fromFeedText(field[f]); }
    // Hexadecimal fields as the feed sends them; FeedFieldError for an empty or malformed field.
    int32_t hex(Field f) const { return TTimeGear::FieldToInt(field[f], true); }
    qint64 hex64(Field f) const { return TTimeGear::FieldToInt64(field[f], true); }
};

// The standings the message carries, every message; decides lapChanged.
void UpdateCompletedLapStandings(CompletedLap &lap);
// The gap texts of a repeated message.
void UpdateRepeatedLapGapTexts(CompletedLap &lap);

// New lap, before the telemetry step: position range, first-lap adjustment, best-time order, track status.
void PrepareCompletedLapRecord(CompletedLap &lap);
// New lap, after the telemetry step: the lap record, its LAP section, weather, push-to-pass, minimum gaps
// and gap texts.
void FillCompletedLapRecord(CompletedLap &lap);

// New lap: the lap's telemetry samples closed and kept with the lap and the reference laps.
void CaptureCompletedLapTelemetry(CompletedLap &lap);
// New lap: the fuel used up to the end of the lap, and of laps that were never completed by a message.
void UpdateCompletedLapFuel(CompletedLap &lap);
// New lap: sorted laps, lap order, fast and reference laps, best non-tow lap, order lists, session totals
// and the start/finish check.
void UpdateNewLapOrders(TTimeGear &decoder, CompletedLap &lap);
// Every message: overall and results order slots, the own car, in-lap and out-lap, qualifying laps.
void UpdateCompletedLapOrders(TTimeGear &decoder, CompletedLap &lap);

// Marks a car that is still "Active" but overdue for a lap as "(Active)" while HideInactive is on.
void MarkInactiveAfterLap(CompletedLap &lap);

