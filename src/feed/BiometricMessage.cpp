/*
 * Copies the body readings of one feed message into the telemetry of the car it names; a reading
 * without a value shows only in ErrorCount.
 */
#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <array>

namespace {

enum Field { Number = 1, Presence, FirstValue, FieldCount = 10 };

// The seven body readings of the message, in its order.
std::array<double *, 7> readings(TTelemetryData &t)
{
    // Pointers into the caller's telemetry, so writes land there; the order must match fields 3 to
    // 9.
    return {&t.HeartRate, &t.RespRate, &t.TelemetryValue4, &t.SkinTemp, &t.LongAcc, &t.LatAcc, &t.VertAcc};
}

} // namespace

FeedResult TTimeGear::ProcessBiometric(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    const int index = FindCompetitor(fields.text(Number).trimmed());
    if (!LiveCompetitors.isValidIndex(index) || fields.isEmpty(Presence))
        return FeedResult(FeedResult::Kind::Nothing);
    int field = FirstValue;
    for (double *reading : readings(LiveCompetitors[index].Telemetry)) {
        const std::optional<double> value = fields.decimal(field++);
        // Readings already stored stay: a failure at field 5 leaves HeartRate and RespRate new,
        // the rest old.
        if (!value) {
            ++ErrorCount;
            break;
        }
        *reading = *value;
    }
    return FeedResult(FeedResult::Kind::Nothing);
}
