/*
 * Applies one telemetry message to its car in three steps: the timed sample, the tyre and
 * push-to-pass values, and the position. New values go into the car's Telemetry and are compared
 * with the previous ones that the message object carries. A difference sets the change time and
 * copies the value into PrevTelemetry. Values that are absent or unreadable mostly leave the last
 * ones standing, while a bad time of day or sc1 throws and ends the sample step. The session clock
 * and the track's lines and sections are read from shared globals.
 */
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/TelemetryMessage.h"

#include <cmath>
#include <stdexcept>

namespace {

using V = TelemetryMessage;

constexpr double MsPerHour = 3600000;
constexpr double MsPerMinute = 60000;
constexpr double HalfDayMs = 43200000;
constexpr double DayMs = 86400000;

// The sample's time of day, and its time moved next to the session clock: a clock text keeps the minutes
// and seconds in the clock's hour, milliseconds keep the milliseconds within the clock's minute.
void readTimeOfDay(TTimeGear &decoder, const TelemetryMessage &m, TTelemetryData &t)
{
    TSessionInfo &session = LiveSessionInfo;
    const QByteArrayView text = m[V::TimeOfDay];
    // The clock is in milliseconds here; the lower bound of 1 avoids a division by zero while
    // TicksPerMs is unset.
    const double clock = double(session.TimeOfDayTicks) / std::max(session.TicksPerMs, 1);
    const bool clockSet = session.TimeOfDayTicks > 0;
    if (text.contains(':')) {
        t.SampleTimeOfDay = std::nearbyint(TimeTextToSeconds(fromFeedText(text)) * 1000);
        if (t.SampleTimeOfDay > 0)
            session.TelemetryTimeOfDayMs = SaturatingTrunc<int32_t>(t.SampleTimeOfDay);
        // Only the hour is replaced. Sample 14:05:10 (50710000) with the clock at 13:59:59 differs
        // by one hour, so TOD becomes 47110000, which is 13:05:10. Without a running clock TOD is
        // 0.
        t.TOD = clockSet ? t.SampleTimeOfDay -
                               (std::trunc(t.SampleTimeOfDay / MsPerHour) - std::trunc(clock / MsPerHour)) *
                                   MsPerHour
                         : 0;
    } else {
        const std::optional<double> ms = FeedFields::decimalOf(text);
        if (!ms)
            throw std::runtime_error("time of day is not a number");
        t.SampleTimeOfDay = *ms;
        // Whole minutes of difference are removed, so TOD ends less than a minute from the clock
        // on either side. Sample 125000 with clock 60500 differs by 64500, one whole minute, and
        // gives 65000.
        t.TOD = clockSet
                    ? t.SampleTimeOfDay - std::trunc((t.SampleTimeOfDay - clock) / MsPerMinute) * MsPerMinute
                    : 0;
    }
    // A repeated time is not a new sample, so the decoder's last telemetry time does not move.
    if (t.SampleTimeOfDay == m.previousTimeOfDay)
        return;
    decoder.TelemetrySeen = true;
    decoder.LastTelemetryTime = m.now;
    // A sample after midnight stays after the samples before it.
    if (m.previousTimeOfDay > t.SampleTimeOfDay + HalfDayMs)
        t.SampleTimeOfDay += DayMs;
    if (m.previousTOD > t.TOD + HalfDayMs)
        t.TOD += DayMs;
}

void countSample(const TelemetryMessage &m, TTelemetryData &t)
{
    // Zero means that no sample has been counted yet.
    if (t.FirstSampleAt == 0)
        t.FirstSampleAt = m.now;
    // The count restarts just below the 32-bit limit, together with its start time, so that both
    // describe the same run of samples.
    if (t.SampleCount >= 2147483646) {
        t.FirstSampleAt = m.now;
        t.SampleCount = 1;
    } else {
        ++t.SampleCount;
    }
}

// A core value: read when the message carries it (a malformed one leaves the field); true when it differs
// from the value before the message, with its change time set.
bool readCore(const TelemetryMessage &m, V::Value v, double &field, double previous, double &changedAt,
              bool negate = false)
{
    // The sign is turned only on a freshly read value; a kept one already has its sign and must
    // not be turned again.
    if (const std::optional<double> value = m.decimal(v))
        field = negate ? -*value : *value;
    if (field == previous)
        return false;
    changedAt = m.now;
    return true;
}

// The changed-values record follows the distance only inside the car's current section: past its last
// line and short of the section's end.
bool insideCurrentSection(const TTelemetryData &t)
{
    // Both bounds are exclusive: with the last line at 1200 and the section's end at 1800, 1500 is
    // inside, but 1200 and 1800 are not. A bound whose index is not valid does not restrict the
    // distance.
    if (Track.TimeLines.isValidIndex(t.LastTimeLineIndex) &&
        !(t.Distance > Track.TimeLines[t.LastTimeLineIndex].LapDistance))
        return false;
    return !Track.SectionList.isValidIndex(t.CurrentSection) ||
           Track.SectionList[t.CurrentSection].LapDistance > t.Distance;
}

void readDistance(const TelemetryMessage &m, TTelemetryData &t, TTelemetryData &changed)
{
    if (m.has(V::Distance)) {
        if (const std::optional<double> value = m.decimal(V::Distance))
            t.Distance = *value;
    } else if (!m.longLayout) {
        // A short-layout message without a distance puts the car at its last line; a long-layout
        // one keeps the old distance.
        t.Distance = t.LastLineDistance;
    }
    if (t.Distance == m.previousDistance)
        return;
    t.DistanceChangedAt = m.now;
    // The car's own distance and change time are already updated here; only the changed-values
    // record is held back.
    if (insideCurrentSection(t))
        changed.Distance = t.Distance;
}

void readCoreValues(TelemetryMessage &m, TTelemetryData &t, TTelemetryData &changed)
{
    readDistance(m, t, changed);
    if (readCore(m, V::Speed, t.Speed, m.previousSpeed, t.SpeedChangedAt)) {
        t.SampleFlag = true;
        changed.Speed = t.Speed;
    }
    // The change time of RPM is kept in ReceivedAt, so a message that repeats the RPM does not
    // move it here.
    if (readCore(m, V::Rpm, t.RPM, m.previousRpm, t.ReceivedAt)) {
        t.SampleFlag = true;
        changed.RPM = t.RPM;
    }
    if (readCore(m, V::Gear, t.Gear, m.previousGear, t.GearChangedAt))
        changed.Gear = t.Gear;
    if (readCore(m, V::Brake, t.Brake, m.previousBrake, t.BrakeChangedAt))
        changed.Brake = t.Brake;
    t.TelemetryValue5 = std::max(t.TelemetryValue5, t.Brake); // MaxBrake
    // A maximum of zero is replaced by 1. Brake 0 gives 1, a later 0.6 leaves it at 1, and 35
    // raises it to 35.
    if (t.TelemetryValue5 == 0)
        t.TelemetryValue5 = 1;
    if (readCore(m, V::Throttle, t.Throttle, m.previousThrottle, t.ThrottleChangedAt))
        changed.Throttle = t.Throttle;
    if (readCore(m, V::Steering, t.Steering, m.previousSteering, t.SteeringChangedAt, m.car().TelemetryFlag))
        changed.Steering = t.Steering;
}

void readIfPresent(const TelemetryMessage &m, V::Value v, double &field)
{
    // Text that does not read as a number leaves the field as it was, without a report.
    if (const std::optional<double> value = m.decimal(v))
        field = *value;
}

void readSensorId(const TelemetryMessage &m, V::Value v, QString &field)
{
    // A blank id keeps the last known one.
    if (!m[v].trimmed().isEmpty())
        field = fromFeedText(m[v]);
}

// Tyres, sensors, sc1, source label and the hybrid and fire-bottle values of layouts E and F.
void readLongLayoutValues(const TelemetryMessage &m, TTelemetryData &t)
{
    // The order must match the eight consecutive enumerators from V::FLP on, because the index is
    // added to FLP: i = 1 reads the value after FLP into FLT.
    double *const tyres[] = {&t.FLP, &t.FLT, &t.FRP, &t.FRT, &t.RLP, &t.RLT, &t.RRP, &t.RRT};
    for (int i = 0; i < 8; ++i)
        readIfPresent(m, V::Value(V::FLP + i), *tyres[i]);
    readSensorId(m, V::SensorIdLF, t.SensorIdLF);
    readSensorId(m, V::SensorIdLR, t.SensorIdLR);
    readSensorId(m, V::SensorIdRF, t.SensorIdRF);
    readSensorId(m, V::SensorIdRR, t.SensorIdRR);
    if (m.has(V::Sc1)) {
        const std::optional<double> sc1 = m.decimal(V::Sc1);
        // The exception leaves ApplyTelemetrySample, so the source, hybrid and maximum steps do
        // not run, while values stored before this point stay.
        if (!sc1)
            throw std::runtime_error("sc1 is not a number");
        t.sc1 = *sc1;
    }

    const QByteArrayView status = m[V::ServerStatus];
    // A status of 2 or 7 overrides the message's source field: status 7 with source 2 gives "LoA".
    const QByteArrayView source = status == "2" || status == "7" ? status : m[V::Source];
    if (source == "7") {
        t.Source = QStringLiteral("LoA");
    } else if (source == "2") {
        t.Source = QStringLiteral("X2");
    } else {
        t.Source = QStringLiteral("TVTelem");
        // Any other numeric source is kept as FNF: source 5 gives "TVTelem" with FNF 5. Sources 2
        // and 7 leave FNF unchanged.
        if (const std::optional<double> fnf = FeedFields::decimalOf(source))
            t.FNF = *fnf;
    }

    readIfPresent(m, V::HybridRemain, t.HybridRemain);
    if (m.has(V::DeployActive))
        t.DeployActive = m[V::DeployActive] == "1";
    if (m.has(V::RegenActive))
        t.RegenActive = m[V::RegenActive] == "1";
    readIfPresent(m, V::FireBottlePressure, t.FireBottlePressure);
    // The test is the reverse of the two above: any text but "0" counts as on, where those need
    // exactly "1".
    if (m.has(V::FireBottleSwitch))
        t.FireBottleSwitch = m[V::FireBottleSwitch] != "0";
}

QString shortLayoutSource(QByteArrayView code)
{
    if (code == "X")
        return QStringLiteral("X2");
    if (code == "L")
        return QStringLiteral("LoA");
    return QStringLiteral("---");
}

std::optional<int32_t> integerOf(QByteArrayView text)
{
    bool ok = false;
    // Empty text, other characters or a number outside the int range give no value.
    const int32_t value = text.toInt(&ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// The car's tyre from the tyre text of a "Brambo" session: a letter and a number ("P12"), or a name, "X"
// and a number ("SoftX3").
void readCarTyre(TelemetryMessage &m, TCompetitorInfo &c)
{
    const TSessionInfo &s = LiveSessionInfo;
    // The car must be active or faster than 15, and the track status must begin with one of the
    // four letters; otherwise the car's tyre stays as it is.
    if (s.Series != QLatin1String("Brambo") || s.TrackStatus.isEmpty() ||
        !QStringView(u"GRUY").contains(s.TrackStatus.front()) || !m.has(V::TyreText) ||
        !(c.Status == QLatin1String("Active") || c.Telemetry.Speed > 15))
        return;
    const QString text = fromFeedText(m[V::TyreText]);
    const qsizetype x = text.indexOf(u'X');
    c.TireType = x >= 0 ? text.left(x) : text.left(1);
    // In "SoftX3" the X is at 4, so the type is the first four characters and the number starts at
    // 5. "P12" has no X, so the number starts at 1. At most six characters are read.
    const QString number = text.mid(x >= 0 ? x + 1 : 1, 6).trimmed();
    // A text without a number still updates the type; the last number stays.
    if (number.isEmpty())
        return;
    bool ok = false;
    const int32_t value = number.toInt(&ok);
    if (ok)
        c.TireChangeLap = value; // TireNumber
    else
        m.fail("tyre number", m[V::TyreText], "is not an integer");
}

// Push-to-pass values of one to four characters; longer texts are not what the feed sends.
void readPushToPassValue(const TelemetryMessage &m, V::Value v, double &field)
{
    if (m[v].size() >= 1 && m[v].size() <= 4)
        readIfPresent(m, v, field);
}

} // namespace

void ApplyTelemetrySample(TTimeGear &decoder, TelemetryMessage &m)
{
    TCompetitorInfo &c = m.car();
    TTelemetryData &t = c.Telemetry;
    // The time comes first: a time that is no number throws before the sample is counted or a
    // value changed.
    readTimeOfDay(decoder, m, t);
    countSample(m, t);
    readCoreValues(m, t, c.PrevTelemetry);
    // Must follow readCoreValues, since it compares the new steering with the previous one.
    CountSteeringMoment(m);
    if (m.longLayout)
        readLongLayoutValues(m, t);
    else
        t.Source = shortLayoutSource(m[V::Source]);
    if (m.has(V::ServerStatus)) {
        if (const std::optional<int32_t> status = integerOf(m[V::ServerStatus]))
            t.ServerStatus = *status;
    }
    // The strict comparison keeps the distance where the maximum was first reached when the same
    // speed comes again.
    if (t.Speed > t.MaxSpeed) {
        t.MaxSpeed = t.Speed;
        t.MaxSpeedDistance = t.Distance;
    }
    if (t.RPM > t.MaxRPM) {
        t.MaxRPM = t.RPM;
        t.MaxRPMDistance = t.Distance;
    }
}

void ApplyTelemetryTyreAndPushToPass(TelemetryMessage &m)
{
    TCompetitorInfo &c = m.car();
    TTelemetryData &t = c.Telemetry;
    if (m.has(V::TyreText))
        t.TyreType = fromFeedText(m[V::TyreText]);
    readPushToPassValue(m, V::OtEvent, t.OT_Event);
    readPushToPassValue(m, V::OtRemain, t.OT_Remain);
    // Unlike the two values above, the status is not kept from earlier messages: any text other
    // than "1" clears it.
    t.OT_Status = m[V::OtStatus] == "1";
    readCarTyre(m, c);
    // A negative remainder leaves the car's own push-to-pass values unchanged.
    if (t.OT_Remain >= 0) {
        c.PushToPass = SaturatingRound<int32_t>(t.OT_Remain);
        c.OT_Event = SaturatingRound<int32_t>(t.OT_Event);
        c.OT_Status = t.OT_Status;
    }
    // Runs last because it reads the OT_Status and OT_Event just copied to the car.
    MarkPushToPassSection(m);
}

void ApplyTelemetryPosition(TelemetryMessage &m)
{
    TTelemetryData &t = m.car().Telemetry;
    if (m.has(V::GpsLatitude)) {
        if (const std::optional<double> latitude = m.decimal(V::GpsLatitude))
            t.GPSLatitude = *latitude;
        else
            m.fail("GPS latitude", m[V::GpsLatitude], "is not a number");
    }
    // The altitude is taken only together with a longitude.
    if (!m.has(V::GpsLongitude))
        return;
    // A latitude stored above stays even when the longitude cannot be read.
    const std::optional<double> longitude = m.decimal(V::GpsLongitude);
    if (!longitude)
        return;
    t.GPSLongitude = *longitude;
    if (!m.has(V::GpsAltitude))
        return;
    if (const std::optional<double> altitude = m.decimal(V::GpsAltitude))
        t.GPSAltitude = *altitude;
    else
        m.fail("GPS altitude", m[V::GpsAltitude], "is not a number");
}
