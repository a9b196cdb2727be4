#pragma once

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

class TJsonObject;

// The five kinds of telemetry record, each sent alone ("BaseTelemetry") or as a list ("BaseTelemetryList").
enum class TelemetryKind { Base, Location, Extended, Television, Tpms };
// The kind of a telemetry record type; none for any other type.
std::optional<TelemetryKind> telemetryKind(QStringView type);

// One telemetry sample of a car as the bridge sends it. A channel without a value holds NaN; -1 marks an
// absent lap number or timeline. A default-made sample is the fresh one every item starts from.
struct BridgeTelemetrySample
{
    static constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

    double TimeOfDay = 0;        // ms since midnight of the clock as written; 0 = none
    double MessageTimeOfDay = 0; // the same
    double Speed = NoValue;
    double RPM = NoValue;
    double Gear = NoValue;
    double Brake = NoValue;
    double Throttle = NoValue;
    double Steering = NoValue;
    double LapDistance = NoValue;
    double AccelLongitudinal = NoValue;
    double AccelLateral = NoValue;
    double AccelVertical = NoValue;
    double HybridRemain = NoValue;
    bool DeployActive = false;
    bool RegenActive = false;
    double FuelUsed = NoValue; // litres
    double OverTakeRemain = NoValue;
    double OverTakeEvent = NoValue;
    bool OverTakeEnabled = false;
    bool OverTakeStatus = false;
    double FireBottlePressure = NoValue;
    bool FireBottleSwitch = false;
    double GPSLongitude = NoValue;
    double GPSLatitude = NoValue;
    double GPSAltitude = NoValue;
    double GPSSpeed = NoValue;
    double GPSSatellites = NoValue;
    double Heading = NoValue;
    double LapFraction = NoValue;
    qint32 LapNumber = -1;
    qint32 LastTimeline = -1;
    double PressureLF = NoValue;
    double PressureLR = NoValue;
    double PressureRF = NoValue;
    double PressureRR = NoValue;
    double TemperatureLF = NoValue;
    double TemperatureLR = NoValue;
    double TemperatureRF = NoValue;
    double TemperatureRR = NoValue;
    QString SensorIdLF;
    QString SensorIdLR;
    QString SensorIdRF;
    QString SensorIdRR;
    QString TireType; // "P", "A", "W" or "U"; empty = none
    int TelemetrySourceState = 0;
    QString Source;
};

inline bool hasValue(double channel)
{
    return channel == channel;
}

inline void InitTelemetryData(BridgeTelemetrySample &sample)
{
    sample = BridgeTelemetrySample();
}

// One decoded item: its series, its car number and the sample.
struct BridgeTelemetryItem
{
    qint32 seriesId = 0;
    QString number;
    BridgeTelemetrySample sample;
};

// Decodes one item of a record of that kind; none when "Id" (a string), "SeriesId" (a number) or "Number"
// (a string) is missing. Throws when an integer lies outside 32 bits: the item is then dropped.
std::optional<BridgeTelemetryItem> ProcessTelemetryItem(const TJsonObject &item, TelemetryKind kind);
