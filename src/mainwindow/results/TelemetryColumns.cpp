/*
 * Formats the telemetry values held in a car's record. The plain numeric columns are instances of
 * one template that takes the field, the precision and the decimals as parameters, so such a
 * column needs just one more line here and its declaration in the header. Tyre, push-to-pass, fuel
 * and sample rate need their own functions, and the last also reads a clock that can be replaced.
 */
#include "mainwindow/results/TelemetryColumns.h"

#include "common/DateTimeValue.h"
#include "common/FormatFixed.h"
#include "platform/Clock.h"
#include "session/CompetitorInfo.h"
#include "session/FuelArithmetic.h"
#include "session/SessionInfo.h"

namespace {

const Clock *rateClock = &Clock::system();

CellOut fixed(double value, int precision, int decimals)
{
    return {FormatFixed(value, precision, decimals), {}};
}

// A telemetry value as it stands in the car's record, in `Precision` places with `Decimals` decimals.
template <double TTelemetryData::*Value, int Precision, int Decimals>
CellOut telemetryValue(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.*Value, Precision, Decimals);
}

} // namespace

// These are constant-initialised, so tables that other files build during static initialisation
// can already copy the pointers. The external linkage comes from the extern declarations in the
// header.
constinit const ResultWriter WriteTeleSpeed = telemetryValue<&TTelemetryData::Speed, 6, 0>;
constinit const ResultWriter WriteTeleRpm = telemetryValue<&TTelemetryData::RPM, 6, 0>;
constinit const ResultWriter WriteTeleGear = telemetryValue<&TTelemetryData::Gear, 1, 0>;
constinit const ResultWriter WriteTeleThrottle = telemetryValue<&TTelemetryData::Throttle, 6, 0>;
constinit const ResultWriter WriteTeleBrake = telemetryValue<&TTelemetryData::Brake, 6, 0>;
constinit const ResultWriter WriteTeleSteering = telemetryValue<&TTelemetryData::Steering, 6, 3>;
constinit const ResultWriter WriteTeleMaxSpeed = telemetryValue<&TTelemetryData::MaxSpeed, 6, 3>;
constinit const ResultWriter WriteTeleMaxRpm = telemetryValue<&TTelemetryData::MaxRPM, 6, 0>;
constinit const ResultWriter WriteGpsAltitude = telemetryValue<&TTelemetryData::GPSAltitude, 10, 2>;
constinit const ResultWriter WriteGpsLatitude = telemetryValue<&TTelemetryData::GPSLatitude, 10, 7>;
constinit const ResultWriter WriteGpsLongitude = telemetryValue<&TTelemetryData::GPSLongitude, 10, 7>;

CellOut WriteTeleTire(const WriterArgs &args)
{
    return {args.car.Telemetry.TyreType, {}};
}

CellOut WriteTelePushToPass(const WriterArgs &args)
{
    const TTelemetryData &t = args.car.Telemetry;
    const QString remaining = FormatFixed(t.OT_Remain, 6, 0);
    // While inactive just the remainder shows; an event value of 8 with 120 remaining reads
    // "8/120" once active.
    if (!t.OT_Status)
        return {remaining, {}};
    return {FormatFixed(t.OT_Event, 6, 0) + u'/' + remaining, {}};
}

CellOut WriteTeleFuelUsed(const WriterArgs &args)
{
    const double used = args.car.Telemetry.FuelUsed;
    return fixed(args.session.Metric ? used : used / LitresPerGallon, 6, 2);
}

CellOut WriteTeleRate(const WriterArgs &args)
{
    const TTelemetryData &t = args.car.Telemetry;
    // Date values count in days, hence 86400. 1200 samples within 60 seconds give 20.0; no elapsed
    // time, or a clock behind the first sample, gives "-" and avoids dividing by zero.
    const double seconds = (ToDateTimeValue(rateClock->now()) - t.FirstSampleAt) * 86400;
    if (seconds <= 0)
        return {QStringLiteral("-"), {}};
    return fixed(t.SampleCount / seconds, 6, 1);
}

void SetTelemetryRateClock(const Clock &clock)
{
    // The address is kept, so the clock must outlive later calls of WriteTeleRate.
    rateClock = &clock;
}
