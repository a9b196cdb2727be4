#pragma once

#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"

#include <QByteArrayView>
#include <array>
#include <optional>

// One `$P` message while it is handled: its fields read in place, the values its layout carries, the car
// and what the steps share. The steps run in the order ProcessTelemetry gives; each lives in the file named
// after its concern.
struct TelemetryMessage
{
    // Layouts by field count; the long ones (E, F) carry tyres, sensors and the source of the sample.
    enum class Layout { Bare, A, B, C, D, E, F };

    // The values a layout may carry; a value it does not carry reads as empty.
    enum Value {
        TimeOfDay,
        Distance,
        Speed,
        Rpm,
        Gear,
        Brake,
        Throttle,
        Steering,
        FLP,
        FLT,
        FRP,
        FRT,
        RLP,
        RLT,
        RRP,
        RRT,
        SensorIdLF,
        SensorIdLR,
        SensorIdRF,
        SensorIdRR,
        Sc1,
        ServerStatus,
        TyreText,
        OtEvent,
        OtRemain,
        OtStatus,
        Source,
        GpsAltitude,
        GpsLatitude,
        GpsLongitude,
        HybridRemain,
        RegenActive,
        DeployActive,
        FireBottlePressure,
        FireBottleSwitch,
        ValueCount
    };

    static constexpr int MinimumFields = 4;
    // Fields past the last one any layout reads are counted but not kept.
    static constexpr int KeptFields = 59;

    // Splits the message in place; the views stay valid while `message` lives unchanged.
    explicit TelemetryMessage(const QByteArray &message);
    // Picks the values of the layout that the field count selects.
    void chooseLayout();

    int fieldCount = 0;
    std::array<QByteArrayView, KeptFields> field{};
    Layout layout = Layout::Bare;
    bool longLayout = false;
    std::array<QByteArrayView, ValueCount> value{};

    int index = -1;  // of the car in LiveCompetitors
    double now = 0;  // local date-time, read once per message
    QString failure; // a value that failed while the handling went on; the message's result is then EndPass

    // The car's values before this message; equal to the current ones when it carries no time of day.
    double previousTimeOfDay = 0;
    double previousTOD = 0;
    double previousDistance = 0;
    double previousSpeed = 0;
    double previousRpm = 0;
    double previousGear = 0;
    double previousBrake = 0;
    double previousThrottle = 0;
    double previousSteering = 0;

    TCompetitorInfo &car() const { return LiveCompetitors[index]; }
    QByteArrayView operator[](Value v) const { return value[v]; }
    bool has(Value v) const { return !value[v].isEmpty(); }
    // The value as a decimal (the feed's point or the program's separator); none when empty or malformed.
    std::optional<double> decimal(Value v) const;
    // Remembers the car's core values as the previous ones.
    void rememberPrevious();
    // Notes a value that failed while the handling goes on: "<what> "<text>" <why>".
    void fail(const char *what, QByteArrayView text, const char *why)
    {
        failure = QStringLiteral("%1 \"%2\" %3")
                      .arg(QLatin1String(what), QString::fromLatin1(text), QLatin1String(why));
    }
};

// The car's current telemetry from a message with a time of day: clock, counter, core values with their
// change times, long-layout extras, source label, server status and maxima, with the steering moments.
// Throws for a time of day or sc1 that is not a number.
void ApplyTelemetrySample(TTimeGear &decoder, TelemetryMessage &message);
// Tyre text and push-to-pass of every message, then the push-to-pass section marks.
void ApplyTelemetryTyreAndPushToPass(TelemetryMessage &message);
// The GPS position of a message that passed the gate.
void ApplyTelemetryPosition(TelemetryMessage &message);

// A sharp steering change counted on the car, its lap and its section.
void CountSteeringMoment(TelemetryMessage &message);
// The sections of the lap in progress in which push-to-pass was used.
void MarkPushToPassSection(TelemetryMessage &message);
// Brake and throttle application and release: the time spent on each, and the event text.
void CountBrakeAndThrottle(TTimeGear &decoder, TelemetryMessage &message);

// The sample appended to the lap in progress.
void AppendLapSample(TelemetryMessage &message);
// The sample's Telemetry row; false when it could not be written.
bool WriteTelemetryRow(TTimeGear &decoder, TelemetryMessage &message);
