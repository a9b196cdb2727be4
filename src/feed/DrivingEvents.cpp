/*
 * Derives driving events from consecutive telemetry values: large steering movements, push-to-pass
 * use, and brake and throttle applications. Counts and times are kept on the car, and for steering
 * and push-to-pass also on its lap in progress and current section. The new sample must already be
 * stored in Telemetry, because each check sets it against the message's previous values or reads
 * its results.
 */
#include "feed/CompletedLap.h"
#include "feed/FeedText.h"
#include "feed/TelemetryMessage.h"
#include "session/ModelSettings.h"

#include <cmath>

namespace {

// The event line shows the distance and time of day exactly as the message gave them.
QString eventText(const TelemetryMessage &m, const char *event)
{
    return QStringLiteral("Car #%1 %2 at %3 m %4 ms.")
        .arg(fromFeedText(m.field[1]), QLatin1String(event), fromFeedText(m[TelemetryMessage::Distance]),
             fromFeedText(m[TelemetryMessage::TimeOfDay]));
}

} // namespace

void CountSteeringMoment(TelemetryMessage &m)
{
    TCompetitorInfo &c = m.car();
    TTelemetryData &t = c.Telemetry;
    const QString &flag = LiveSessionInfo.TrackStatus;
    if (flag.isEmpty() || (flag.front() != u'G' && flag.front() != u'K') ||
        c.Status != QLatin1String("Active") ||
        !(std::fabs(m.previousSteering - t.Steering) > SteeringThreshold))
        return;
    // The car's total counts even when the lap or section below cannot be recorded.
    ++t.TelemetryValue10; // SteeringMoments
    // The lap list grows to the car's lap in progress, within the laps a session can hold.
    if (c.CrossingLap < 0 || c.CrossingLap > CompletedLap::MaxLaps)
        return;
    // The lap number is the list index, so lap 12 needs a length of 13.
    if (!c.LapList.isValidIndex(c.CrossingLap))
        c.LapList.setLength(c.CrossingLap + 1);
    TLapTimes &lap = c.LapList[c.CrossingLap];
    ++lap.LapValue; // SteeringMoments
    // Without a current section the movement counts for the car and the lap only.
    if (t.CurrentSection < 0)
        return;
    if (!lap.Sections.isValidIndex(t.CurrentSection))
        lap.Sections.setLength(t.CurrentSection + 1);
    ++lap.Sections[t.CurrentSection].SteeringMoments;
}

void MarkPushToPassSection(TelemetryMessage &m)
{
    TCompetitorInfo &c = m.car();
    const int section = c.Telemetry.CurrentSection;
    // Unlike the steering count, this does not grow the lists; a lap or section not yet there is
    // left unmarked.
    if (section < 0 || !c.LapList.isValidIndex(c.CrossingLap) ||
        !c.LapList[c.CrossingLap].Sections.isValidIndex(section))
        return;
    TSectionTimes &entry = c.LapList[c.CrossingLap].Sections[section];
    // The mark is only set here, so it stays for the section after push-to-pass ends.
    if (c.OT_Status || c.OT_Event > 0)
        entry.SectionFlag = true; // PushToPassUsed
}

void CountBrakeAndThrottle(TTimeGear &decoder, TelemetryMessage &m)
{
    TTelemetryData &t = m.car().Telemetry;
    const double ticksPerMs = LiveSessionInfo.TicksPerMs;
    // BrakeCountedTo and SectionBrake hold when the brake was applied and the time spent braking.
    if (t.Brake != m.previousBrake) {
        // Only crossing the threshold is an event. With a threshold of 10, going from 4 to 12
        // applies the brake, 12 to 15 does nothing, and 15 to 6 releases it.
        if (m.previousBrake < BrakeThreshold && t.Brake >= BrakeThreshold) {
            t.BrakeCountedTo = t.SampleTimeOfDay;
            decoder.StatusText2 = eventText(m, "brake applied");
        } else if (m.previousBrake >= BrakeThreshold && t.Brake < BrakeThreshold) {
            if (t.BrakeCountedTo > 0 && t.SampleTimeOfDay > 0)
                t.SectionBrake += (t.SampleTimeOfDay - t.BrakeCountedTo) * ticksPerMs;
            decoder.StatusText2 = eventText(m, "brake released");
        }
    }
    if (t.Throttle != m.previousThrottle) {
        if (m.previousThrottle < ThrottleThreshold && t.Throttle >= ThrottleThreshold) {
            t.ThrottleCountedTo = t.SampleTimeOfDay;
            decoder.StatusText2 = eventText(m, "Throttle applied");
        } else if (m.previousThrottle >= ThrottleThreshold && t.Throttle < ThrottleThreshold) {
            t.SectionThrottle += (t.SampleTimeOfDay - t.ThrottleCountedTo) * ticksPerMs;
            decoder.StatusText2 = eventText(m, "Throttle released");
        }
    }
}
