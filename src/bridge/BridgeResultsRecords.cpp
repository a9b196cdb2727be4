/*
 * Decodes results records and applies them to the bridge database and to the live session.
 * ProcessRESULTS is the entry point: it decodes the JSON, posts the record to the handler if it
 * belongs to the active run, and stores a row whatever the run. UpdateResults merges a record into
 * its live car, enters the car in the running order and derives the gap texts. The stages are
 * joined by the marks in ResultsRecord, which tell a member that was sent from one that was
 * absent, so a partial record does not overwrite values with defaults.
 */
#include "bridge/BridgeResultsRecords.h"

#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeLapRecords.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeState.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonArray.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "session/ClassLeaderOrder.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"

#include <cmath>
#include <stdexcept>

namespace {

using M = ResultsMember;

// Result times come in microseconds; the session runs at 10 ticks per millisecond while the bridge feeds it.
constexpr double MicrosecondsPerTick = 100.0;
// A lap time of a day or more is no lap time.
constexpr double NoResultLapTime = 86400000.0;

// Reads members of one object into the record, marking each one found.
struct MemberReader
{
    // Both are references, so a reader must not outlive the JSON object or the record it fills.
    const TJsonObject &object;
    ResultsRecord &record;

    // The typed readers below build on this. When it returns false, neither the mark nor the
    // target field has changed, so the field keeps its default.
    bool number(QAnyStringView name, M member, double &value)
    {
        if (!TryGetNumber(object, name, value))
            return false;
        record.mark(member);
        return true;
    }
    // The divisor is applied before the conversion to an integer, so microseconds become ticks in
    // one step: 5,000,000 divided by 100 gives 50,000 ticks, which is 5 seconds.
    template <typename T> void int32(QAnyStringView name, M member, T &field, double divisor = 1.0)
    {
        double value = 0;
        if (number(name, member, value))
            field = Int32Of(value / divisor);
    }
    void int64(QAnyStringView name, M member, int64_t &field, double divisor = 1.0)
    {
        double value = 0;
        if (number(name, member, value))
            field = TruncOrMinusOne(value / divisor);
    }
    void real(QAnyStringView name, M member, double &field)
    {
        double value = 0;
        if (number(name, member, value))
            field = value;
    }
    // The member is marked even when the field ends up 0. UpdateResults passes these times through
    // copyPositive, so such a 0 does not replace a time the car already has.
    void lapTime(QAnyStringView name, M member, int64_t &field)
    {
        double value = 0;
        if (number(name, member, value))
            field = value < NoResultLapTime ? TruncOrMinusOne(value / MicrosecondsPerTick) : 0;
    }
    void text(QAnyStringView name, M member, QString &field)
    {
        if (TryGetString(object, name, field))
            record.mark(member);
    }
    // Read through a plain bool because the field has the type ByteBool; the field is assigned
    // only after the read succeeded.
    void flag(QAnyStringView name, M member, ByteBool &field)
    {
        bool value = false;
        if (TryGetBoolean(object, name, value)) {
            field = value;
            record.mark(member);
        }
    }
};

// The members of an object member of the record, when it has one.
template <typename Read>
void inner(const TJsonObject &object, QAnyStringView name, ResultsRecord &record, Read read)
{
    // When the member is absent, `read` is not called at all, so everything inside it stays
    // unmarked.
    const TJsonObject *inner = nullptr;
    if (TryGetObject(object, name, inner)) {
        MemberReader reader{*inner, record};
        read(reader);
    }
}

qint32 transponderOf(const TJson &element)
{
    // Accepts the transponder as a number or as text. Text that does not read as a number gives 0,
    // as does any other JSON type.
    if (element.IsNumber())
        return Int32Of(element.AsNumber());
    return element.IsString() ? ReadInt32(element.AsString()).value_or(0) : 0;
}

QString secondsText(int64_t ticks)
{
    // At 10 ticks per millisecond a second has 10,000 ticks, so four decimals show every tick:
    // 12345 becomes "1.2345".
    return QString::number(double(ticks) / 10000.0, 'f', 4);
}

bool validSlot(qint32 slot)
{
    // Slot 0 is not a position, since ranks start at 1. The two range tests must stay in front of
    // the index test, which reads ResultsOrder[slot].
    return slot >= 1 && slot < ResultsOrder.size() && LiveCompetitors.isValidIndex(ResultsOrder[slot].Index);
}

} // namespace

// Throws std::range_error for a rank or lap count out of bounds, so the caller gets no partly
// filled record. Members that are merely absent stay unmarked and are no error.
ResultsRecord DecodeResultsRecord(const TJsonObject &object)
{
    ResultsRecord record;
    TCompetitorInfo &c = record.values;
    MemberReader read{object, record};
    read.text("CarNo", M::CarNo, c.Number);
    // Number serves to find the car, while CarNumber is what gets copied and stored, so both hold
    // the same text.
    c.CarNumber = c.Number;
    read.int32("Id", M::Id, c.ResultId);
    read.int64("StartPosition", M::StartPosition, c.StartPosition);
    read.int32("LiveRank", M::LiveRank, c.LiveRank);
    read.int32("Rank", M::Rank, c.Rank);
    // Bounds how far UpdateResults can grow the running order, whose length follows the rank.
    // Ranks below 1 are let through here and get no slot there.
    if (record.has(M::Rank) && c.Rank > ResultsRecord::MaxRank)
        throw std::range_error("rank beyond the running order's bound");
    read.int32("Laps", M::Laps, c.Laps);
    // Both ends of the range are accepted. The mark is tested first, so an absent count is not
    // judged by its default.
    if (record.has(M::Laps) && (c.Laps < 0 || c.Laps > MaxBridgeLap))
        throw std::range_error("laps outside 0..10000");
    read.int64("LapsLed", M::LapsLed, c.LapsLed);
    read.int64("TotalTime", M::TotalTime, c.ElapsedTime, MicrosecondsPerTick);
    read.real("AverageSpeed", M::AverageSpeed, c.AverageSpeed);
    read.text("Status", M::Status, c.Status);
    read.text("Eqipment", M::Equipment, record.Equipment);
    read.text("Comment", M::Comment, c.Comment);
    read.flag("OffTrack", M::OffTrack, c.OffTrack);
    read.int32("RunId", M::RunId, c.RunId);
    read.int32("EntrantId", M::EntrantId, c.EntrantId);
    // Only the first array element is used. A missing member, an empty array or a value that is
    // not an array leaves the transponder unmarked, so the car keeps the one it has.
    if (const TJson *transponder = object.GetMember("Transponder");
        transponder && transponder->IsArray() && transponder->GetElementCount() > 0) {
        c.TransponderID = transponderOf(transponder->GetAt(0));
        record.mark(M::Transponder);
    }
    inner(object, "Driver", record, [&](MemberReader &r) {
        r.int32("Id", M::DriverId, c.DriverId);
        r.text("FirstName", M::FirstName, c.FirstName);
        r.text("LastName", M::LastName, c.LastName);
        r.text("Hometown", M::DriverHometown, c.DriverHometown);
        QString license;
        if (TryGetString(r.object, "License", license)) {
            // Derived from the license text, which must be exactly "Rookie" with that case. Any
            // other license clears the flag, whereas a record without a license leaves the car's
            // flag alone.
            c.Rookie = license == u"Rookie";
            record.mark(M::Rookie);
        }
    });
    inner(object, "Team", record, [&](MemberReader &r) {
        r.text("Name", M::TeamName, c.TeamName);
        r.int32("Id", M::TeamId, c.TeamId);
    });
    inner(object, "BestLap", record, [&](MemberReader &r) {
        r.lapTime("Time", M::BestLapTime, c.FastTime);
        r.real("Speed", M::BestLapSpeed, c.FastSpeed);
        r.int32("Number", M::BestLapNumber, c.FastLap);
        r.int32("RunId", M::BestLapRunId, c.BestLapRunId);
    });
    inner(object, "SecondBestLap", record, [&](MemberReader &r) {
        r.lapTime("Time", M::SecondBestLapTime, c.SecondBestTime);
        r.real("Speed", M::SecondBestLapSpeed, c.SecondBestLapSpeed);
        r.int32("Number", M::SecondBestLapNumber, c.SecondBestLap);
        r.int32("RunId", M::SecondBestLapRunId, c.SecondBestLapRunId);
    });
    inner(object, "OverallBestLap", record, [&](MemberReader &r) {
        r.lapTime("Time", M::OverallBestLapTime, c.OverallBestLapTime);
        r.real("Speed", M::OverallBestLapSpeed, c.OverallBestLapSpeed);
        r.int32("Number", M::OverallBestLapNumber, c.OverallBestLap);
        r.int32("RunId", M::OverallBestLapRunId, c.OverallBestLapRunId);
    });
    inner(object, "LastLap", record, [&](MemberReader &r) {
        r.lapTime("Time", M::LastLapTime, c.LapTime);
        r.real("Speed", M::LastLapSpeed, c.LapSpeed);
    });
    // Diff is measured against the leader and Gap against the car one place ahead; UpdateResults
    // compares them with slot 1 and slot Rank - 1.
    inner(object, "Diff", record, [&](MemberReader &r) {
        r.int64("Time", M::DiffTime, c.TimeBLeader, MicrosecondsPerTick);
        r.int32("Laps", M::DiffLaps, c.LapsBLeader);
    });
    inner(object, "Gap", record, [&](MemberReader &r) {
        r.int64("Time", M::GapTime, c.TimeBPrec, MicrosecondsPerTick);
        r.int32("Laps", M::GapLaps, c.LapsBPrec);
    });
    // These two are taken as sent, while the LiveDiff pair below is converted to ticks: 5000 stays
    // 5000 here but becomes 50 there.
    inner(object, "LiveGap", record, [&](MemberReader &r) {
        r.int32("Ahead", M::LiveGapAhead, c.LiveGapAhead);
        r.int32("Behind", M::LiveGapBehind, c.LiveGapBehind);
    });
    inner(object, "LiveDiff", record, [&](MemberReader &r) {
        r.int32("Ahead", M::LiveDiffAhead, c.LiveDiffAhead, MicrosecondsPerTick);
        r.int32("Behind", M::LiveDiffBehind, c.LiveDiffBehind, MicrosecondsPerTick);
    });
    inner(object, "PitStops", record, [&](MemberReader &r) {
        r.int64("Total", M::PitStops, c.PitStops);
        r.int64("PitLastLap", M::LastPitLap, c.LastPitLap);
    });
    inner(object, "Points", record, [&](MemberReader &r) {
        r.int32("Driver", M::DriverPoints, c.DriverPoints);
        r.int32("Entrant", M::EntrantPoints, c.EntrantPoints);
        r.int32("Engine", M::EnginePoints, c.EnginePoints);
    });
    inner(object, "NonTow", record, [&](MemberReader &r) {
        r.int32("Time", M::NonTowTime, c.BestNonTowTime, MicrosecondsPerTick);
        r.int32("Lap", M::NonTowLap, c.BestNonTowLap);
        r.int32("Rank", M::NonTowRank, c.NonTowRank);
    });
    inner(object, "RacePasses", record, [&](MemberReader &r) {
        r.int32("Total", M::RacePassesTotal, c.RacePassesTotal);
        r.int32("Passed", M::RacePassesPassed, c.RacePassesPassed);
    });
    inner(object, "Telemetry", record, [&](MemberReader &r) {
        r.int32("OvertakeRemaining", M::OvertakeRemaining, c.PushToPass);
        // The number is kept beside the letter because the table stores the number and the session
        // car shows the letter.
        r.int32("TireType", M::TireType, record.TireTypeNumber);
        if (record.has(M::TireType))
            c.TireType = TireTypeLetter(record.TireTypeNumber);
    });
    return record;
}

// Sets a column only when its member was marked, apart from the Id and the values taken from
// `car`. `car` may be null, in which case those fallbacks are left out.
void StoreResultsRow(DbConnection &bridge, const ResultsRecord &record, const BridgeCarValues *car,
                     DbColumnTrail *trail)
{
    const TCompetitorInfo &c = record.values;
    BridgeRow row(bridge, u"Results", u"Id", {c.ResultId}, false, trail);
    DbRow &r = row.row();
    // The mark decides only whether the column is set; the value is turned into a QVariant either
    // way, so the arguments must be valid for absent members too.
    const auto put = [&](M member, const char *column, const QVariant &value) {
        if (record.has(member))
            r.set(column, value);
    };
    // Absent counts come from the car as the session holds it.
    const auto carValue = [&](M member, const char *column, const QVariant &value, const QVariant &live) {
        if (record.has(member))
            r.set(column, value);
        else if (car)
            r.set(column, live);
    };
    r.set("Id", c.ResultId);
    put(M::Transponder, "Transponder", c.TransponderID);
    put(M::CarNo, "CarNo", c.CarNumber);
    put(M::DriverId, "DriverId", c.DriverId);
    // The cast picks a definite QVariant constructor. int64_t is `long` on some platforms, for
    // which the overloads are ambiguous.
    put(M::StartPosition, "StartPosition", qlonglong(c.StartPosition));
    put(M::LiveRank, "LiveRank", c.LiveRank);
    put(M::Rank, "Rank", c.Rank);
    // Arguments are evaluated before carValue tests `car`, so the conditional is what keeps a null
    // pointer from being dereferenced. The other carValue calls need theirs for the same reason.
    carValue(M::Laps, "Laps", c.Laps, car ? car->Laps : 0);
    put(M::LapsLed, "LapsLed", qlonglong(c.LapsLed));
    // The table's Diff columns hold the record's Gap values, its Gap columns the Diff values.
    put(M::GapTime, "DiffTime", qlonglong(c.TimeBPrec));
    put(M::GapLaps, "DiffLaps", c.LapsBPrec);
    put(M::DiffTime, "GapTime", qlonglong(c.TimeBLeader));
    put(M::DiffLaps, "GapLaps", c.LapsBLeader);
    put(M::LiveGapAhead, "LiveGapAhead", c.LiveGapAhead);
    carValue(M::BestLapTime, "BestLapTime", qlonglong(c.FastTime), qlonglong(car ? car->FastTime : 0));
    put(M::BestLapSpeed, "BestLapSpeed", c.FastSpeed);
    carValue(M::BestLapNumber, "BestLap", c.FastLap, car ? car->FastLap : 0);
    put(M::SecondBestLapTime, "SecondBestLapTime", qlonglong(c.SecondBestTime));
    put(M::SecondBestLapNumber, "SecondBestLap", c.SecondBestLap);
    put(M::LastLapTime, "LastLapTime", qlonglong(c.LapTime));
    put(M::LastLapSpeed, "LastLapSpeed", c.LapSpeed);
    put(M::AverageSpeed, "AverageSpeed", c.AverageSpeed);
    carValue(M::TotalTime, "TotalTime", qlonglong(c.ElapsedTime), qlonglong(car ? car->ElapsedTime : 0));
    put(M::Status, "Status", c.Status);
    put(M::Comment, "Comment", c.Comment);
    // Converted to bool first, so that the variant holds a boolean and not a ByteBool.
    put(M::OffTrack, "OffTrack", QVariant(bool(c.OffTrack)));
    put(M::PitStops, "TotalPitStops", qlonglong(c.PitStops));
    put(M::LastPitLap, "LastPitLap", qlonglong(c.LastPitLap));
    put(M::DriverPoints, "DriverPoints", c.DriverPoints);
    put(M::EntrantPoints, "EntrantPoints", c.EntrantPoints);
    put(M::EnginePoints, "EnginePoints", c.EnginePoints);
    put(M::NonTowTime, "NonTowTime", c.BestNonTowTime);
    put(M::NonTowLap, "NonTowLap", c.BestNonTowLap);
    put(M::NonTowRank, "NonTowRank", c.NonTowRank);
    put(M::RacePassesTotal, "RacePassesTotal", c.RacePassesTotal);
    put(M::RacePassesPassed, "RacePassesPassed", c.RacePassesPassed);
    put(M::OvertakeRemaining, "OvertakeRemaining", c.PushToPass);
    put(M::TireType, "TireType", record.TireTypeNumber);
    put(M::RunId, "RunId", c.RunId);
    put(M::Equipment, "Equipment", record.Equipment);
    put(M::TeamId, "TeamId", c.TeamId);
    put(M::EntrantId, "EntrantId", c.EntrantId);
    put(M::TeamName, "Team", c.TeamName);
    put(M::LiveGapBehind, "LiveGapBehind", c.LiveGapBehind);
    put(M::SecondBestLapSpeed, "SecondBestLapSpeed", c.SecondBestLapSpeed);
    put(M::SecondBestLapRunId, "SecondBestLapRunId", c.SecondBestLapRunId);
    put(M::BestLapRunId, "BestLapRunId", c.BestLapRunId);
    put(M::OverallBestLapNumber, "OverallBestLap", c.OverallBestLap);
    put(M::OverallBestLapTime, "OverallBestLapTime", qlonglong(c.OverallBestLapTime));
    put(M::OverallBestLapSpeed, "OverallBestLapSpeed", c.OverallBestLapSpeed);
    put(M::OverallBestLapRunId, "OverallBestLapRunId", c.OverallBestLapRunId);
    // No member of the record supplies this count, so it comes from the session's car or is not
    // set at all.
    if (car)
        r.set("LapsSincePit", car->LapsSincePit);
    row.post();
}

// Returns the index of the car it merged into. A record without a car number, or one for which no
// valid index is found, gives -1 and copies nothing.
qint32 UpdateResults(const ResultsRecord &record)
{
    const TCompetitorInfo &r = record.values;
    if (r.Number.isEmpty())
        return -1;
    const qint32 index = FindCompetitor(r.Number, -1, true);
    if (!LiveCompetitors.isValidIndex(index))
        return -1;
    TCompetitorInfo &car = LiveCompetitors[index];
    // Takes a member pointer and assigns the same field from record to car, so one lambda serves
    // fields of every type. Absent members leave the car's value standing.
    const auto copy = [&](M member, auto field) {
        if (record.has(member))
            car.*field = r.*field;
    };
    // For values where 0 or less means there is none: a car with a FastTime of 612345 keeps it
    // when the record says 0.
    const auto copyPositive = [&](M member, auto field) {
        if (record.has(member) && r.*field > 0)
            car.*field = r.*field;
    };
    // Fuel follows the laps as they were before this record.
    const bool newLaps = record.has(M::Laps) && r.Laps != car.Laps;

    // Has to follow the newLaps comparison, which needs the car's previous count; once this has
    // run, the two counts no longer differ.
    copy(M::Laps, &TCompetitorInfo::Laps);
    copy(M::TotalTime, &TCompetitorInfo::ElapsedTime);
    copyPositive(M::BestLapTime, &TCompetitorInfo::FastTime);

    copy(M::Id, &TCompetitorInfo::ResultId);
    copy(M::CarNo, &TCompetitorInfo::CarNumber);
    copy(M::StartPosition, &TCompetitorInfo::StartPosition);
    copy(M::LiveRank, &TCompetitorInfo::LiveRank);
    copy(M::Rank, &TCompetitorInfo::Rank);
    // car.Laps already holds the new count at this point. Going from 12 to 13 laps passes 13; a
    // record repeating 13 does not update the fuel again.
    if (newLaps)
        UpdateLapFuel(car, car.Laps);
    copy(M::LapsLed, &TCompetitorInfo::LapsLed);
    copy(M::AverageSpeed, &TCompetitorInfo::AverageSpeed);
    // "Active" and "In Pit" stay as the line crossings set them.
    if (record.has(M::Status) && !r.Status.isEmpty() && r.Status != u"Active" && r.Status != u"In Pit")
        car.Status = r.Status;
    copy(M::Comment, &TCompetitorInfo::Comment);
    copy(M::OffTrack, &TCompetitorInfo::OffTrack);
    copy(M::RunId, &TCompetitorInfo::RunId);
    copy(M::EntrantId, &TCompetitorInfo::EntrantId);
    copy(M::Transponder, &TCompetitorInfo::TransponderID);
    copy(M::DriverId, &TCompetitorInfo::DriverId);
    copy(M::FirstName, &TCompetitorInfo::FirstName);
    copy(M::LastName, &TCompetitorInfo::LastName);
    copy(M::DriverHometown, &TCompetitorInfo::DriverHometown);
    copy(M::Rookie, &TCompetitorInfo::Rookie);
    copy(M::TeamName, &TCompetitorInfo::TeamName);
    copy(M::TeamId, &TCompetitorInfo::TeamId);

    copy(M::BestLapSpeed, &TCompetitorInfo::FastSpeed);
    copyPositive(M::BestLapNumber, &TCompetitorInfo::FastLap);
    copy(M::BestLapRunId, &TCompetitorInfo::BestLapRunId);
    copyPositive(M::SecondBestLapTime, &TCompetitorInfo::SecondBestTime);
    copy(M::SecondBestLapSpeed, &TCompetitorInfo::SecondBestLapSpeed);
    copy(M::SecondBestLapNumber, &TCompetitorInfo::SecondBestLap);
    copy(M::SecondBestLapRunId, &TCompetitorInfo::SecondBestLapRunId);
    copyPositive(M::OverallBestLapTime, &TCompetitorInfo::OverallBestLapTime);
    copy(M::OverallBestLapSpeed, &TCompetitorInfo::OverallBestLapSpeed);
    copy(M::OverallBestLapNumber, &TCompetitorInfo::OverallBestLap);
    copy(M::OverallBestLapRunId, &TCompetitorInfo::OverallBestLapRunId);
    copyPositive(M::LastLapTime, &TCompetitorInfo::LapTime);
    copy(M::LastLapSpeed, &TCompetitorInfo::LapSpeed);

    // The times must be in the car before the gap texts are built further down, as those read them
    // from the car. The matching lap counts are not copied here, because the code below decides on
    // them.
    copy(M::DiffTime, &TCompetitorInfo::TimeBLeader);
    copy(M::GapTime, &TCompetitorInfo::TimeBPrec);
    copy(M::LiveGapAhead, &TCompetitorInfo::LiveGapAhead);
    copy(M::LiveGapBehind, &TCompetitorInfo::LiveGapBehind);
    copy(M::LiveDiffAhead, &TCompetitorInfo::LiveDiffAhead);
    copy(M::LiveDiffBehind, &TCompetitorInfo::LiveDiffBehind);
    copy(M::PitStops, &TCompetitorInfo::PitStops);
    copy(M::LastPitLap, &TCompetitorInfo::LastPitLap);
    copy(M::DriverPoints, &TCompetitorInfo::DriverPoints);
    copy(M::EntrantPoints, &TCompetitorInfo::EntrantPoints);
    copy(M::EnginePoints, &TCompetitorInfo::EnginePoints);
    copy(M::NonTowTime, &TCompetitorInfo::BestNonTowTime);
    copy(M::NonTowLap, &TCompetitorInfo::BestNonTowLap);
    copy(M::NonTowRank, &TCompetitorInfo::NonTowRank);
    copy(M::RacePassesTotal, &TCompetitorInfo::RacePassesTotal);
    copy(M::RacePassesPassed, &TCompetitorInfo::RacePassesPassed);
    copy(M::OvertakeRemaining, &TCompetitorInfo::PushToPass);
    copy(M::TireType, &TCompetitorInfo::TireType);

    // A rank below 1 has no slot; the decoder dropped ranks beyond the bound.
    if (car.Rank >= 1) {
        // Slots are numbered by rank, so rank 6 needs a length of 7. With a length of 4, slots 4,
        // 5 and 6 are added.
        if (ResultsOrder.size() < car.Rank + 1) {
            const qsizetype from = ResultsOrder.size();
            ResultsOrder.setLength(car.Rank + 1);
            // New slots start at -1, so those skipped over do not point at the car with index 0
            // before their own record arrives.
            for (qsizetype slot = from; slot < ResultsOrder.size(); ++slot)
                ResultsOrder[slot].Index = -1;
        }
        // Written after the merge, so the slot carries the lap count this record brought, and
        // before the gap code below looks up other cars through the running order.
        ResultsOrder[car.Rank] = {car.Number, index, car.Laps};
        UpdateClassLeaders();
    }

    if (record.has(M::DiffLaps) || record.has(M::DiffTime)) {
        const qint32 laps = r.LapsBLeader;
        // On the leader's lap the gap is a time. A car with laps down gets a lap text in the two
        // cases below; if neither applies, its previous lap count and text stay.
        if (laps <= 0) {
            car.LapsBLeader = 0;
            car.GapToLeader = secondsText(car.TimeBLeader);
        } else if (validSlot(1) && car.ElapsedTime > LiveCompetitors[ResultsOrder[1].Index].ElapsedTime) {
            // The car's total time exceeds the leader's, so the full lap count is taken: 2 laps
            // give "+2L+".
            car.LapsBLeader = laps;
            car.GapToLeader = u'+' + QString::number(laps) + QStringLiteral("L+");
        } else if (car.Status != u"Active" && laps > 1) {
            // A car that is not active is shown with one lap less: 3 laps down give "+2L*".
            // Requiring more than 1 keeps the result from falling to 0.
            car.LapsBLeader = laps - 1;
            car.GapToLeader = u'+' + QString::number(laps - 1) + QStringLiteral("L*");
        }
    }
    if (record.has(M::GapLaps) || record.has(M::GapTime)) {
        // The same decision against the car one rank ahead. For the leader that would be slot 0,
        // which validSlot rejects, so the comparison of total times is skipped.
        const qint32 laps = r.LapsBPrec;
        if (laps <= 0) {
            car.LapsBPrec = 0;
            car.GapToPrevious = secondsText(car.TimeBPrec);
        } else if (validSlot(car.Rank - 1) &&
                   car.ElapsedTime > LiveCompetitors[ResultsOrder[car.Rank - 1].Index].ElapsedTime) {
            car.LapsBPrec = laps;
            car.GapToPrevious = u'+' + QString::number(laps) + u'L';
        } else if (car.Status != u"Active" && laps > 1) {
            car.LapsBPrec = laps - 1;
            car.GapToPrevious = u'-' + QString::number(laps - 1) + u'L';
        }
    }

    // Only a lap already received: an empty entry would wipe the best time the record just gave.
    if (car.FastLap > 0 && car.FastLap != car.FastLapTimes.Lap && car.FastLap < car.LapList.size() &&
        car.LapList[car.FastLap].Lap == car.FastLap) {
        // Reached only when the best lap's number differs from the one held, so the entry is not
        // copied again for each record. The bound in the condition must be tested before LapList
        // is indexed.
        car.FastLapTimes = car.LapList[car.FastLap];
        // The time from the lap list takes precedence over the BestLapTime merged earlier, which
        // keeps FastTime and FastLapTimes in agreement.
        car.FastTime = car.FastLapTimes.LapTime;
    }
    return index;
}

void BridgeResultsRecords::install(BridgeDispatcher &dispatcher, Handler onResults)
{
    m_onResults = std::move(onResults);
    // The registered callback captures `this`, so this object must stay alive and in place for as
    // long as the dispatcher may call it.
    dispatcher.registerDecoder(
        u"Results", [this](RecordContext &context, QStringView json) { ProcessRESULTS(context, json); });
}

void BridgeResultsRecords::ProcessRESULTS(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    // Valid JSON that is not an object is ignored; the cast below relies on this test.
    if (!root->IsObject())
        return;
    // An exception from the decoder leaves here, before anything is posted or stored, so a record
    // with an impossible rank or lap count changes neither the session nor the table.
    const ResultsRecord record = DecodeResultsRecord(static_cast<const TJsonObject &>(*root));
    const TCompetitorInfo &values = record.values;
    // Records of other runs skip the session but are still stored below. A record without a run id
    // counts as not belonging to the active run. Handler and record are captured by value, so the
    // posted work does not depend on this call's locals.
    if (record.has(M::RunId) && values.RunId == context.state().activeRunId.load() && m_onResults)
        context.post([handler = m_onResults, record] {
            // Keeps an exception in the handler from escaping into whatever runs the posted work.
            try {
                handler(record);
            } catch (...) {
                // The car's next results record merges again.
            }
        });
    // Without a bridge connection nothing is stored, but the session update above has already been
    // posted.
    if (DbConnection *bridge = bridgeConnection(context)) {
        // The car is looked up by number in the model the context holds, not in LiveCompetitors.
        // If it is not there, a null pointer is passed on and the row gets only what the record
        // itself contains.
        const auto car = context.model().Cars.constFind(values.Number);
        context.timedWrite([&] {
            StoreResultsRow(*bridge, record, car == context.model().Cars.cend() ? nullptr : &*car, &m_trail);
        });
    }
}
