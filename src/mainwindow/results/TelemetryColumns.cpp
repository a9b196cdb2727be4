#include "mainwindow/results/TelemetryColumns.h"

#include "common/DateTimeValue.h"
#include "common/FormatFixed.h"
#include "platform/Clock.h"
#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"

namespace {

const Clock *rateClock = &Clock::system();

CellOut fixed(double value, int precision, int decimals)
{
    return {FormatFixed(value, precision, decimals), {}};
}

constexpr double LitresPerUsGallon = 3.7854118;

} // namespace

CellOut WriteTeleSpeed(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.Speed, 6, 0);
}

CellOut WriteTeleRpm(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.RPM, 6, 0);
}

CellOut WriteTeleGear(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.Gear, 1, 0);
}

CellOut WriteTeleThrottle(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.Throttle, 6, 0);
}

CellOut WriteTeleBrake(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.Brake, 6, 0);
}

CellOut WriteTeleSteering(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.Steering, 6, 3);
}

CellOut WriteTeleTire(const WriterArgs &args)
{
    return {args.car.Telemetry.TyreType, {}};
}

CellOut WriteTelePushToPass(const WriterArgs &args)
{
    const TTelemetryData &t = args.car.Telemetry;
    const QString remaining = FormatFixed(t.OT_Remain, 6, 0);
    if (!t.OT_Status)
        return {remaining, {}};
    return {FormatFixed(t.OT_Event, 6, 0) + u'/' + remaining, {}};
}

CellOut WriteTeleMaxSpeed(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.MaxSpeed, 6, 3);
}

CellOut WriteTeleMaxRpm(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.MaxRPM, 6, 0);
}

CellOut WriteGpsAltitude(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.GPSAltitude, 10, 2);
}

CellOut WriteGpsLatitude(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.GPSLatitude, 10, 7);
}

CellOut WriteGpsLongitude(const WriterArgs &args)
{
    return fixed(args.car.Telemetry.GPSLongitude, 10, 7);
}

CellOut WriteTeleFuelUsed(const WriterArgs &args)
{
    const double used = args.car.Telemetry.FuelUsed;
    return fixed(args.session.Metric ? used : used / LitresPerUsGallon, 6, 2);
}

CellOut WriteTeleRate(const WriterArgs &args)
{
    const TTelemetryData &t = args.car.Telemetry;
    const double seconds = (ToDateTimeValue(rateClock->now()) - t.FirstSampleAt) * 86400;
    if (seconds <= 0)
        return {QStringLiteral("-"), {}};
    return fixed(t.SampleCount / seconds, 6, 1);
}

void SetTelemetryRateClock(const Clock &clock)
{
    rateClock = &clock;
}
