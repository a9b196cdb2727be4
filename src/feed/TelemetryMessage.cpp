#include "feed/TelemetryMessage.h"

#include "common/DateTimeValue.h"
#include "common/Tokens.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"
#include "session/TelemetryLog.h"

#include <algorithm>

namespace {

using Kind = FeedResult::Kind;
using V = TelemetryMessage;
using Positions = std::array<int8_t, TelemetryMessage::ValueCount>;

// Field positions of the values a layout carries; -1: not carried.
constexpr Positions positions(std::initializer_list<std::pair<TelemetryMessage::Value, int>> carried)
{
    Positions p{};
    p.fill(-1);
    for (const auto &[value, position] : carried)
        p[value] = int8_t(position);
    return p;
}

// The short layouts begin with the tyre text and push-to-pass; C and D then carry the core values.
constexpr Positions LayoutA =
    positions({{V::TyreText, 2}, {V::OtEvent, 3}, {V::OtRemain, 4}, {V::OtStatus, 5}});
constexpr Positions LayoutB = positions({{V::TyreText, 2},
                                         {V::OtEvent, 3},
                                         {V::OtRemain, 4},
                                         {V::OtStatus, 5},
                                         {V::GpsAltitude, 6},
                                         {V::GpsLatitude, 7},
                                         {V::GpsLongitude, 8}});
// Throttle before brake in C and D.
constexpr Positions LayoutD = positions({{V::TyreText, 2},
                                         {V::OtEvent, 3},
                                         {V::OtRemain, 4},
                                         {V::OtStatus, 5},
                                         {V::TimeOfDay, 6},
                                         {V::Source, 7},
                                         {V::Speed, 8},
                                         {V::Rpm, 9},
                                         {V::Gear, 10},
                                         {V::Throttle, 11},
                                         {V::Brake, 12},
                                         {V::Steering, 13},
                                         {V::GpsAltitude, 14},
                                         {V::GpsLatitude, 15},
                                         {V::GpsLongitude, 16},
                                         {V::Distance, 17}});
constexpr Positions LayoutE = positions({{V::TimeOfDay, 2},
                                         {V::Distance, 3},
                                         {V::Speed, 4},
                                         {V::Rpm, 5},
                                         {V::Gear, 6},
                                         {V::Brake, 7},
                                         {V::Throttle, 8},
                                         {V::Steering, 9},
                                         {V::TyreText, 14},
                                         {V::OtEvent, 15},
                                         {V::OtRemain, 16},
                                         {V::OtStatus, 17},
                                         {V::GpsAltitude, 18},
                                         {V::GpsLatitude, 19},
                                         {V::GpsLongitude, 20}});
constexpr Positions LayoutF =
    positions({{V::TimeOfDay, 2},    {V::Distance, 3},      {V::Speed, 4},       {V::Rpm, 5},
               {V::Gear, 6},         {V::Brake, 7},         {V::Throttle, 8},    {V::Steering, 9},
               {V::FLP, 10},         {V::FLT, 11},          {V::FRP, 12},        {V::FRT, 13},
               {V::RLP, 14},         {V::RLT, 15},          {V::RRP, 16},        {V::RRT, 17},
               {V::SensorIdLF, 23},  {V::SensorIdLR, 24},   {V::SensorIdRF, 25}, {V::SensorIdRR, 26},
               {V::Sc1, 27},         {V::ServerStatus, 28}, {V::TyreText, 29},   {V::OtEvent, 30},
               {V::OtRemain, 31},    {V::OtStatus, 32},     {V::Source, 33},     {V::GpsAltitude, 34},
               {V::GpsLatitude, 35}, {V::GpsLongitude, 36}});
struct LayoutRule
{
    int fromFields;
    TelemetryMessage::Layout layout;
    const Positions *positions;
    int sourceState; // what TelemetrySourceState becomes; -1: unchanged
};

// The first rule the field count reaches applies; fewer than 6 fields carry no value.
constexpr LayoutRule LayoutRules[] = {
    {37, TelemetryMessage::Layout::F, &LayoutF, 3}, {22, TelemetryMessage::Layout::E, &LayoutE, 2},
    {17, TelemetryMessage::Layout::D, &LayoutD, 1}, {14, TelemetryMessage::Layout::C, &LayoutD, 1},
    {9, TelemetryMessage::Layout::B, &LayoutB, -1}, {6, TelemetryMessage::Layout::A, &LayoutA, -1},
};

constexpr int HybridFields = 57;     // layout F carries the hybrid values from this many fields on
constexpr int FireBottleFields = 59; // and the fire bottle from this many

} // namespace

TelemetryMessage::TelemetryMessage(const QByteArray &message)
{
    // The rules of GetNextTokenAnsi, on views: a field that opens with a quote runs to a quote followed by
    // the separator and loses its quotes.
    QByteArrayView rest(message);
    for (;;) {
        QByteArrayView token;
        qsizetype next = -1;
        if (rest.startsWith('"')) {
            const char close[] = {'"', FeedFieldSeparator};
            const qsizetype at = rest.indexOf(QByteArrayView(close, 2), 1);
            if (at >= 0) {
                token = rest.sliced(1, at - 1);
                next = at + 2;
            } else {
                token = rest.sliced(1);
                if (token.endsWith('"'))
                    token.chop(1);
            }
        } else {
            const qsizetype at = rest.indexOf(FeedFieldSeparator);
            token = at >= 0 ? rest.first(at) : rest;
            next = at >= 0 ? at + 1 : -1;
        }
        if (fieldCount < KeptFields)
            field[fieldCount] = token;
        ++fieldCount;
        if (next < 0)
            break;
        rest = rest.sliced(next);
    }
}

void TelemetryMessage::chooseLayout()
{
    static constexpr QByteArrayView NoServerStatus("0");
    const LayoutRule *rule = std::find_if(std::begin(LayoutRules), std::end(LayoutRules),
                                          [this](const LayoutRule &r) { return fieldCount >= r.fromFields; });
    if (rule == std::end(LayoutRules))
        return;
    layout = rule->layout;
    longLayout = layout == Layout::E || layout == Layout::F;
    if (rule->sourceState >= 0)
        TelemetrySourceState = uint8_t(rule->sourceState);
    for (int v = 0; v < ValueCount; ++v) {
        const int at = (*rule->positions)[v];
        if (at >= 0 && at < fieldCount)
            value[v] = field[at];
    }
    if (layout == Layout::C) { // fields 14 to 16 of a C line are no GPS values
        value[GpsAltitude] = {};
        value[GpsLatitude] = {};
        value[GpsLongitude] = {};
    }
    if (layout != Layout::F) {
        value[ServerStatus] = NoServerStatus;
        return;
    }
    if (fieldCount >= HybridFields) {
        value[HybridRemain] = field[54];
        value[RegenActive] = field[55];
        value[DeployActive] = field[56];
    }
    if (fieldCount >= FireBottleFields) {
        value[FireBottlePressure] = field[57];
        value[FireBottleSwitch] = field[58];
    }
}

std::optional<double> TelemetryMessage::decimal(Value v) const
{
    return FeedFields::decimalOf(value[v]);
}

void TelemetryMessage::rememberPrevious()
{
    const TTelemetryData &t = car().Telemetry;
    previousTimeOfDay = t.SampleTimeOfDay;
    previousTOD = t.TOD;
    previousDistance = t.Distance;
    previousSpeed = t.Speed;
    previousRpm = t.RPM;
    previousGear = t.Gear;
    previousBrake = t.Brake;
    previousThrottle = t.Throttle;
    previousSteering = t.Steering;
}

// $P: one telemetry sample of a car. It updates the car's current telemetry and push-to-pass, counts its
// driving events, and, for the kinds of telemetry that pass the gate, keeps the sample with the lap in
// progress and in the Telemetry table; the car's log keeps every sample while LogTelemetry is on.
FeedResult TTimeGear::ProcessTelemetry(const QByteArray &message)
{
    TelemetryMessage sample(message);
    if (sample.fieldCount < TelemetryMessage::MinimumFields)
        return FeedResult(Kind::Telemetry);
    const QString number = fromFeedText(sample.field[1]);
    sample.index = FindCompetitor(number, -1, true, -1, -1, false);
    if (!LiveCompetitors.isValidIndex(sample.index))
        return FeedResult(Kind::Telemetry);
    sample.chooseLayout();

    QString failure;
    try {
        sample.now = NowDateTimeValue();
        sample.car().Telemetry.ArrivalTime = sample.now;
        sample.rememberPrevious();
        if (sample.has(TelemetryMessage::TimeOfDay))
            ApplyTelemetrySample(*this, sample);
        ApplyTelemetryTyreAndPushToPass(sample);
        // Short layouts count only after a C or D line said this feed sends them as its telemetry.
        if (sample.longLayout || TelemetrySourceState == 1) {
            CountBrakeAndThrottle(*this, sample);
            ApplyTelemetryPosition(sample);
            AppendLapSample(sample);
            if (WriteToDatabase && LogTelemetry)
                WriteTelemetryRow(*this, sample);
        }
        if (LogTelemetry)
            LogTelemetrySample(sample.index, number, sample.car().Telemetry, MaxTelemSize);
    } catch (const std::exception &) {
        // The values applied so far stay; the line is shown for the user to see what broke.
        ++ErrorCount;
        CrossingStatusText = fromFeedText(message);
        return FeedResult(Kind::Telemetry);
    }
    if (!sample.failure.isEmpty())
        return FeedResult::failure(QStringLiteral("$P: ") + sample.failure, false);
    return FeedResult(Kind::Telemetry);
}
