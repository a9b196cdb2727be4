/*
 * Turns one JSON telemetry item into a sample. ProcessTelemetryItem first insists on the three
 * identifying members, then reads the time of day, the channels of the given kind and the tire
 * type. The readers write only what the item brings, so an absent member leaves the sample's
 * default, which later code takes as "no value". Nothing is kept between items.
 */
#include "bridge/BridgeTelemetry.h"

#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/DateTimeValue.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double LitresPerUsGallon = 3.7854118;

void number(const TJsonObject &object, QAnyStringView name, double &channel)
{
    TryGetNumber(object, name, channel);
}

// The switch arrives as a number, and any value but 0 turns it on. A missing member leaves the
// flag as it was.
void flag(const TJsonObject &object, QAnyStringView name, bool &value)
{
    double number = 0;
    if (TryGetNumber(object, name, number))
        value = number != 0;
}

// The pairs hold pointers into the sample, so each name found writes straight to its channel. The
// two hybrid switches are numbers here, unlike the JSON booleans of the overtake and fire bottle
// objects.
void readBase(const TJsonObject &item, BridgeTelemetrySample &s)
{
    for (auto [name, channel] : {std::pair{"Speed", &s.Speed},
                                 {"RPM", &s.RPM},
                                 {"Gear", &s.Gear},
                                 {"Brake", &s.Brake},
                                 {"Throttle", &s.Throttle},
                                 {"Steering", &s.Steering}})
        number(item, QLatin1StringView(name), *channel);
    const TJsonObject *hybrid = nullptr;
    if (TryGetObject(item, "HybridData", hybrid)) {
        number(*hybrid, "PctRemain", s.HybridRemain);
        flag(*hybrid, "DeployActive", s.DeployActive);
        flag(*hybrid, "RegenActive", s.RegenActive);
    }
}

void readExtended(const TJsonObject &item, BridgeTelemetrySample &s)
{
    // One scratch variable serves both reads, which is sound because it is used only after a read
    // that succeeded.
    double value = 0;
    if (TryGetNumber(item, "LapNumber", value))
        s.LapNumber = Int32Of(value);
    // The helper's figure is converted from US gallons, so 10 becomes about 37.85 litres.
    if (TryGetNumber(item, "FuelUsed", value))
        s.FuelUsed = value * LitresPerUsGallon;
    const TJsonObject *overtake = nullptr;
    if (TryGetObject(item, "Overtake", overtake)) {
        TryGetBoolean(*overtake, "Enabled", s.OverTakeEnabled);
        TryGetBoolean(*overtake, "Status", s.OverTakeStatus);
        number(*overtake, "Event", s.OverTakeEvent);
        number(*overtake, "Remain", s.OverTakeRemain);
    }
    const TJsonObject *fireBottle = nullptr;
    if (TryGetObject(item, "FireBottle", fireBottle)) {
        // Set as soon as the object is there, even when it lacks a pressure or a switch position.
        s.TelemetrySourceState = 3;
        number(*fireBottle, "Pressure", s.FireBottlePressure);
        TryGetBoolean(*fireBottle, "SwitchPosition", s.FireBottleSwitch);
    }
}

void readLocation(const TJsonObject &item, BridgeTelemetrySample &s)
{
    const TJsonObject *gps = nullptr;
    double longitude = 0;
    // A longitude of 0 is the helper's "no fix": the whole position stays without a value.
    if (TryGetObject(item, "GPS", gps) && TryGetNumber(*gps, "Longitude", longitude) && longitude != 0) {
        s.TelemetrySourceState = 3;
        // Taken over only after the check, so a longitude of 0 never reaches the sample, and
        // latitude, altitude, speed and satellites stay NaN with it.
        s.GPSLongitude = longitude;
        number(*gps, "Latitude", s.GPSLatitude);
        number(*gps, "Altitude", s.GPSAltitude);
        number(*gps, "Speed", s.GPSSpeed);
        number(*gps, "Satellites", s.GPSSatellites);
    }
    const TJsonObject *acceleration = nullptr;
    if (TryGetObject(item, "Acceleration", acceleration)) {
        s.TelemetrySourceState = 3;
        number(*acceleration, "Longitudinal", s.AccelLongitudinal);
        number(*acceleration, "Lateral", s.AccelLateral);
        number(*acceleration, "Vertical", s.AccelVertical);
    }
    // Heading, lap fraction and timeline belong to the item itself and are read even when there is
    // no position.
    number(item, "Heading", s.Heading);
    number(item, "LapFraction", s.LapFraction);
    double value = 0;
    if (TryGetNumber(item, "LastTimeline", value))
        s.LastTimeline = Int32Of(value);
}

} // namespace

std::optional<TelemetryKind> telemetryKind(QStringView type)
{
    // Only the local view is shortened, so "TPMSList" and "TPMS" end in the same comparison and
    // the caller's text is unchanged.
    if (type.endsWith(u"List"))
        type.chop(4);
    if (type == u"BaseTelemetry")
        return TelemetryKind::Base;
    if (type == u"LocationTelemetry")
        return TelemetryKind::Location;
    if (type == u"ExtendedTelemetry")
        return TelemetryKind::Extended;
    if (type == u"TelevisionTelemetry")
        return TelemetryKind::Television;
    if (type == u"TPMS")
        return TelemetryKind::Tpms;
    return std::nullopt;
}

std::optional<BridgeTelemetryItem> ProcessTelemetryItem(const TJsonObject &item, TelemetryKind kind)
{
    QString id;
    double seriesId = 0;
    BridgeTelemetryItem result;
    // The car number is read straight into the result, which is thrown away if any of the three is
    // missing.
    if (!TryGetString(item, "Id", id) || !TryGetNumber(item, "SeriesId", seriesId) ||
        !TryGetString(item, "Number", result.number))
        return std::nullopt;
    result.seriesId = Int32Of(seriesId);
    BridgeTelemetrySample &s = result.sample;
    double dateTime = 0;
    if (TryGetDateTime(item, "TimeOfDay", dateTime)) {
        // The whole part of the value is the day and is dropped; the fraction becomes
        // milliseconds. 45000.25 leaves 0.25, which is 21600000 ms or 06:00. The absolute value
        // keeps the result positive for a negative date value, and rounding removes the noise of
        // the fraction.
        s.TimeOfDay = std::round(std::abs(dateTime - std::trunc(dateTime)) * MsPerDay);
        s.MessageTimeOfDay = s.TimeOfDay;
    }
    switch (kind) {
    case TelemetryKind::Base:
        readBase(item, s);
        break;
    case TelemetryKind::Extended:
        readExtended(item, s);
        break;
    case TelemetryKind::Television:
        number(item, "LapDistance", s.LapDistance);
        break;
    case TelemetryKind::Location:
        readLocation(item, s);
        break;
    // No channels are read for this kind; such an item still carries its time of day and tire
    // type.
    case TelemetryKind::Tpms:
        break;
    }
    double tireType = 0;
    // Converted to its letter for every kind of record. The text stays empty when the member is
    // missing, which the writers take as "leave the column alone".
    if (TryGetNumber(item, "TireType", tireType))
        s.TireType = TireTypeLetter(Int32Of(tireType));
    s.Source = QStringLiteral("Odran");
    return result;
}
