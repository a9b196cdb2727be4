#include "feed/CompletedLap.h"
#include "session/TelemetryObj.h"

namespace {

// Laps with more samples than this cover the lap well enough to serve as a reference.
constexpr qsizetype WellCovered = 100;

qsizetype countOf(const TelemetryListRef &list)
{
    return list ? qsizetype(list->size()) : -1; // a missing list has no count
}

bool hasMoreThan(const TLapTimes &lap, qsizetype samples)
{
    return countOf(lap.Telemetry) > samples;
}

// A lap record and the sample list it keeps from now on; the list the record brought along is replaced.
void keep(TLapTimes &target, const TLapTimes &lap, const TelemetryListRef &samples)
{
    target = lap;
    target.Telemetry = samples;
}

// Samples at the end of the list that lie before the one ahead of them belong to the next lap.
void cutNextLapSamples(TTelemetryList &samples)
{
    qsizetype i = qsizetype(samples.size()) - 1;
    while (i >= 1 && !(samples[i - 1]->Distance > samples[i]->Distance))
        --i;
    if (i > 0)
        samples.erase(samples.begin() + i, samples.end());
}

} // namespace

// The closed lap's sample list is shared, never copied, by everything that keeps it: the lap, the car's
// last-lap telemetry, its reference laps and the session's reference lap. Only the lap in progress has a list
// that still changes, so a shared list is never changed or freed under another holder.
void CaptureCompletedLapTelemetry(CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    if (!c.LapTelemetry)
        return;
    std::erase(*c.LapTelemetry, nullptr);
    cutNextLapSamples(*c.LapTelemetry);
    const TelemetryListRef closed = std::move(c.LapTelemetry);
    const qsizetype count = qsizetype(closed->size());

    c.LastLapTelemetry = closed;
    if (!c.LapList.isValidIndex(c.Laps))
        c.LapList.setLength(c.Laps + 1);
    TLapTimes &lap = c.LapList[c.Laps];
    lap.Telemetry = closed;

    // The green lap with the most samples, from lap 3 on, after a green lap.
    if (lap.TrackStatus == QLatin1String("G") && c.Laps > 2 &&
        c.LapList[c.Laps - 1].TrackStatus == QLatin1String("G") &&
        countOf(c.GreenLapWithTelemetry.Telemetry) < count)
        keep(c.GreenLapWithTelemetry, lap, closed);

    // The fast lap; a well-covered one becomes the car's reference (the fast lap record before this lap's
    // orders refresh it).
    if (c.FastLap == c.Laps) {
        c.FastLapTelemetry.Telemetry = closed;
        if (count > WellCovered)
            keep(c.FastLapWithTelemetry, c.FastLapTimes, closed);
    }

    // Until the car has well-covered laps of its own, its first and reference laps are the session's.
    const TSessionInfo &session = LiveSessionInfo;
    if (!hasMoreThan(c.TelemetryReferenceLap, WellCovered)) { // FirstTelemetryLap
        if (count <= WellCovered)
            c.TelemetryReferenceLap = session.TelemetryReferenceLap; // DefaultTelemetryLap
        else
            keep(c.TelemetryReferenceLap, lap, closed);
    }
    if (!hasMoreThan(c.FastLapWithTelemetry, WellCovered)) { // ReferenceTelemetryLap
        if (count <= WellCovered)
            c.FastLapWithTelemetry = session.SessionLap; // SessionTelemetryLap
        else
            keep(c.FastLapWithTelemetry, lap, closed);
    }

    // The next lap starts where this one ended.
    c.LapTelemetry = std::make_shared<TTelemetryList>();
    if (count > 0) {
        std::unique_ptr<TTelemetryObj> start = closed->back()->Clone();
        start->Distance = 0;
        c.LapTelemetry->push_back(std::move(start));
    }

    // The session's reference lap is the car reference lap with the most samples.
    const TelemetryListRef &reference = c.FastLapWithTelemetry.Telemetry;
    if (reference && countOf(LiveSessionInfo.SessionLap.Telemetry) < qsizetype(reference->size()))
        keep(LiveSessionInfo.SessionLap, c.FastLapWithTelemetry, reference);
}
