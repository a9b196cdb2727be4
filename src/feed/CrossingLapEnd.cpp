#include "common/Saturate.h"
#include "feed/LineCrossing.h"
#include "session/LapInfoTable.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"

namespace {

const QString Chequered = QStringLiteral("K");
const QString Caution = QStringLiteral("C");

bool isControlLine(int timelineIndex)
{
    return timelineIndex == Track.ControlLineIndex || timelineIndex == Track.PitControlLineIndex;
}

// Closes the brake and throttle time of the lap up to the latest sample, stores it in the lap and restarts
// both from 0 for the next lap.
void closeDrivingTimes(TCompetitorInfo &c)
{
    TTelemetryData &t = c.Telemetry;
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    if (t.Brake >= BrakeThreshold) {
        t.SectionBrake += (t.SampleTimeOfDay - t.BrakeCountedTo) * ticksPerMs;
        t.BrakeCountedTo = t.SampleTimeOfDay;
    }
    if (t.Throttle >= ThrottleThreshold) {
        t.SectionThrottle += (t.SampleTimeOfDay - t.ThrottleCountedTo) * ticksPerMs;
        t.ThrottleCountedTo = t.SampleTimeOfDay;
    }
    if (!c.LapList.isEmpty()) {
        c.LapList.last().Brake = t.SectionBrake;
        c.LapList.last().Throttle = t.SectionThrottle;
    }
    t.SectionBrake = 0;
    t.SectionThrottle = 0;
}

// The flag message keeps letters; a session told "YELLOW" in words is under caution as well.
bool sessionUnderYellow()
{
    const QString &flag = LiveSessionInfo.TrackStatus;
    return flag == QLatin1String("Y") || flag == QLatin1String("YELLOW");
}

// A lap that ends before the session started or while it is stopped is not timed.
void countLap(const LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    const TSessionInfo &s = LiveSessionInfo;
    if (c.TrackStatus != Chequered)
        ++c.Laps;
    if (s.TrackStatus != QLatin1String("U") && s.TrackStatus != QLatin1String("R")) {
        c.ElapsedTime = crossing.elapsed;
        c.TOD = SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(crossing.elapsed, s.StartTime),
                                       SaturatingRound<int64_t>(s.TicksPerMs * s.RedSeconds * 1000));
    } else {
        c.ElapsedTime = -1;
        c.TOD = s.TimeOfDayTicks;
    }
    if (crossing.flag != Caution)
        c.TrackStatus = crossing.flag;
    if (!c.LapList.isEmpty()) {
        c.LapList.last().TrackStatus = crossing.flag;
        NoteLapForLapInfoTable(qint32(c.LapList.size() - 1));
    }
}

} // namespace

void EndLapAtControlLine(LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    const TSessionInfo &s = LiveSessionInfo;
    if (c.LapStartTime >= crossing.elapsed || !isControlLine(crossing.timelineIndex))
        return;
    c.LapStartTime = crossing.elapsed;
    c.PriorCar = crossing.priorCar;
    if (crossing.flag != Caution)
        c.TrackStatus = crossing.flag;
    closeDrivingTimes(c);
    if (c.ElapsedTime < crossing.elapsed && (c.Laps >= 1 || crossing.elapsed > Track.MinimumLapTime))
        countLap(crossing);

    if ((c.ElapsedTime != crossing.elapsed && c.ElapsedTime != -1) || s.TrackStatus == QLatin1String("U"))
        return;
    // Oval qualifying: a car that has not started its run stays on its lap under caution.
    if (Track.Oval && s.RunType == QLatin1String("Q") && sessionUnderYellow() && c.CrossingLap <= 0)
        return;
    ++crossing.workingLap;
    ++c.CrossingLap;
}

void UpdateCrossingPitStatus(LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    static const QStringList pitSideLines{QStringLiteral("SS2"), QStringLiteral("T3"), QStringLiteral("T3T"),
                                          QStringLiteral("T4"), QStringLiteral("T4T")};
    if (c.Status == QLatin1String("In Pit") && pitSideLines.contains(crossing.timeline))
        crossing.crossingStatus = QStringLiteral("P");
    if (crossing.flag.isEmpty() || !QStringView(u"GKRUY").contains(crossing.flag.at(0)))
        return;
    const bool inPit =
        crossing.crossingStatus == QLatin1String("P") && (TimeLineInPitLane(crossing.timelineIndex) || Track.Oval);
    c.Status = inPit ? QStringLiteral("In Pit") : QStringLiteral("Active");
}
