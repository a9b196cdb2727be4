/*
 * Moves a car's lap distance forward between its line crossings and leaves the result in its
 * TCarEstimate for the drawing code. estimate() multiplies the speed from expectedSpeed() by the
 * time since the car's last estimate, then bounds the result by pit lane, section and lap; in a
 * replay replayEstimate() works it out from recorded times instead. AssignCarPositions() walks an
 * order list from slot 1 and passes the distance returned for one car to the next as its limit,
 * with separate limits for pit lane and track. What carries over between refreshes sits in the
 * estimates and car records, not in the estimator.
 */
#include "maps/cars/CarPositionEstimator.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "platform/Clock.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <cmath>

namespace {

// 300 mph in metres per millisecond: no estimate runs faster.
constexpr double TopSpeed = 300 * MetresPerMile / 3600000.0;

double MphToMetresPerMs(double mph)
{
    return mph * MetresPerMile / 3600000.0;
}

// Accepts any letter case and surrounding blanks, while other tests here compare the exact
// spellings "In Pit" and "IN PIT", which select different steps.
bool IsInPit(const QString &status)
{
    return status.trimmed().toUpper() == u"IN PIT";
}

// 0 stands for "no time", so callers test for more than 0 before they divide by the result. A
// section of -1, meaning not known, is accepted.
int64_t SectionTimeOf(const TLapTimes *lap, int section)
{
    if (!lap || section < 0 || !lap->Sections.isValidIndex(section))
        return 0;
    return lap->Sections[section].SectionTime;
}

// The car's section as the crossings left it, when the line it crossed last lies in that section. The
// crossing handler can leave a car in a speed trap or a pit section that the line does not belong to; its
// bounds would then pin the car, and every car behind it, far from where it is.
bool SectionHoldsCar(const TTrackData &track, const TCompetitorInfo &car)
{
    const int section = car.Telemetry.CurrentSection;
    if (!track.SectionList.isValidIndex(section))
        return false;
    const int line = car.Telemetry.LastTimeLineIndex;
    // With no valid last line nothing contradicts the section, so it is kept.
    if (!track.TimeLines.isValidIndex(line))
        return true;
    constexpr double Slack = 1; // metres: line and section distances are rounded apart
    const double at = track.TimeLines[line].LapDistance;
    const double start = track.SectionList[section].StartDistance - Slack;
    const double end = track.SectionList[section].LapDistance;
    // A section without a positive end has no usable upper bound; its start alone decides.
    if (end <= 0)
        return at >= start;
    // The end is exclusive because a car that crossed the line there has left the section. For a
    // section from 400 to 900, a line at 399.5 belongs to it thanks to the slack, and one at 900
    // does not.
    if (end >= start)
        return at >= start && at < end;
    return at >= start || at < end; // the section runs over the start/finish line
}

} // namespace

int64_t LastSectionTime(const TCompetitorInfo &car, int section)
{
    // On crossing lap 0 the second candidate is -1, which the index check below skips. A recorded
    // time of 0 also moves on to the earlier lap.
    for (int lap : {car.CrossingLap, car.CrossingLap - 1}) {
        if (!car.LapList.isValidIndex(lap) || !car.LapList[lap].Sections.isValidIndex(section))
            continue;
        if (const int64_t time = car.LapList[lap].Sections[section].SectionTime; time > 0)
            return time;
    }
    return 0;
}

// The clock is read once, so all cars estimated by one object are moved to the same instant,
// whatever their place in the list.
CarPositionEstimator::CarPositionEstimator(const CarPositionInput &input, const Clock &clock)
    : m_input(input)
    , m_now(ToDateTimeValue(clock.now()))
{
    // Tick times are divided by this value throughout, so 0 must not get in.
    m_input.TicksPerMs = std::max(m_input.TicksPerMs, 1);
}

// Length is held in miles, unlike the section's StartDistance and LapDistance, which are used as
// metres. The caller must have checked the index.
double CarPositionEstimator::sectionMetres(int section) const
{
    return m_input.track->SectionList[section].Length * MetresPerMile;
}

double CarPositionEstimator::trackMetres() const
{
    return m_input.track->TrackLength * MetresPerMile;
}

double CarPositionEstimator::cautionSpeed() const
{
    return MphToMetresPerMs(m_input.CautionSpeed);
}

bool CarPositionEstimator::greenRunning(const TCompetitorInfo &car) const
{
    const TSessionInfo &session = *m_input.session;
    // The empty test must come first, since front() needs at least one character. It also means
    // that oval qualifying gets racing pace only when some flag is set and the car is "Active".
    if (session.TrackStatus.isEmpty() || car.Status != u"Active")
        return false;
    const QChar flag = session.TrackStatus.front();
    if (flag == u'G')
        return true;
    const QString &previous = session.FlagStatus;
    // An empty previous flag passes as green, and so does one that starts with U.
    if (QStringView(u"CGKW").contains(flag) &&
        (previous.isEmpty() || previous.startsWith(u'G') || previous.startsWith(u'U')))
        return true;
    return m_input.track->Oval && session.RunType == u"Q";
}

// Starts from caution speed and lets other sources replace it in turn: a reference or ideal
// section time, then the car's own times, then the caps, and last its fresh telemetry. The order
// decides which source wins.
double CarPositionEstimator::expectedSpeed(const TCompetitorInfo &car) const
{
    // A car whose section is not known runs at its lap pace.
    const bool knownSection = SectionHoldsCar(*m_input.track, car);
    const int section = knownSection ? car.Telemetry.CurrentSection : -1;
    const bool green = greenRunning(car);
    const double ticksPerMs = m_input.TicksPerMs;
    const double caution = cautionSpeed();

    double speed = caution;
    if (const int64_t reference = SectionTimeOf(m_input.referenceLap, section);
        green && knownSection && reference > 0)
        speed = sectionMetres(section) / (reference / ticksPerMs);
    else if (const int64_t ideal = SectionTimeOf(m_input.idealLap, section); knownSection && ideal > 0)
        speed = sectionMetres(section) / (ideal / ticksPerMs);

    const int64_t own = knownSection ? LastSectionTime(car, section) : 0;
    if (green && own > 0) {
        // The car's own section time beats the reference and ideal ones. Caution speed is the
        // floor, so a section time swollen by a stop does not make the marker crawl.
        speed = std::max(sectionMetres(section) / (own / ticksPerMs), caution);
    } else if (green && section <= 0 && car.FastTime > 0) {
        if (car.LapTime > 0) {
            // A last lap more than a tenth over the best is not taken as pace. With a best of 60
            // s, a lap of 70 s is over 66 s and gives way to the 60 s, while one of 65 s is used
            // as it is.
            const int64_t lap = car.LapTime > 1.1 * double(car.FastTime) ? car.FastTime : car.LapTime;
            speed = trackMetres() / (lap / ticksPerMs);
        }
    } else if (green && section <= 0 && car.ProjectedLapTime > 0) {
        speed = trackMetres() / (car.ProjectedLapTime / ticksPerMs);
    }

    speed = std::min(speed, TopSpeed);
    if (car.Status != u"Active")
        speed = std::min(speed, caution);

    const TTelemetryData &telemetry = car.Telemetry;
    const double lastLapSeconds = car.LapTime / ticksPerMs / 1000.0;
    // Telemetry stays fresh for three laps but at least three minutes: a 90 s lap allows 270 s, a
    // 50 s lap still 180 s. Date-times count days, hence the factor 86400 below.
    const double freshSeconds = std::max(180.0, 3 * lastLapSeconds);
    const bool fresh = (m_now - telemetry.ArrivalTime) * 86400.0 < freshSeconds;
    // A speed of 0 is a valid reading and stops the marker. Because this step follows the caps, a
    // telemetry speed is used uncapped; below the GPS threshold it wins even without the option.
    if (fresh && telemetry.Speed > -1) {
        if (m_input.options.TelemetryCarSpeed || telemetry.Speed < m_input.GPSSpeedThreshold)
            speed = MphToMetresPerMs(telemetry.Speed);
    }
    return speed;
}

// Spreads the recorded section time evenly over the section: 4 s into a 10 s section that starts
// at 1000 m and is 500 m long gives 1200 m. The previous estimate plays no part, so jumps in
// replay time need no special handling.
double CarPositionEstimator::replayEstimate(const TCompetitorInfo &car, TCarEstimate &estimate) const
{
    const TTrackData &track = *m_input.track;
    const TSessionInfo &session = *m_input.session;
    const int section = car.Telemetry.CurrentSection;
    const int64_t sectionTime =
        track.SectionList.isValidIndex(section) && car.LapList.isValidIndex(car.CrossingLap)
            ? SectionTimeOf(&car.LapList[car.CrossingLap], section)
            : 0;
    if (sectionTime > 0) {
        const double ticksPerMs = m_input.TicksPerMs;
        // Oval qualifying measures from the time of day of the crossing, in days; other sessions
        // measure from the session clock, in seconds. Both end up in ticks to match the section
        // time.
        const double sinceCrossing =
            track.Oval && session.RunType == u"Q"
                ? (session.TimeOfDay - car.Telemetry.LastCrossingAt) * MsPerDay * ticksPerMs
                : session.ElapsedSeconds * 1000 * ticksPerMs - car.Telemetry.LastCrossingTime;
        estimate.EstimatedLapDistance = track.SectionList[section].StartDistance +
                                        sectionMetres(section) * sinceCrossing / double(sectionTime);
        estimate.EstimateTime = m_now;
        estimate.DisplayLapDistance = estimate.EstimatedLapDistance;
        return estimate.EstimatedLapDistance;
    }
    // Without a recorded time the car is put on the line it crossed last. If that is unknown too,
    // the estimate keeps its old values and 0 is returned.
    const int line = car.Telemetry.LastTimeLineIndex;
    if (!track.TimeLines.isValidIndex(line))
        return 0;
    estimate.EstimatedLapDistance = estimate.DisplayLapDistance = track.TimeLines[line].LapDistance;
    return estimate.DisplayLapDistance;
}

// The steps build on each other: advance by time, refuse to run backwards, hold at the pit exit,
// then bound by section and lap. The car is not const because its last line can be rewritten in
// the pit branch.
double CarPositionEstimator::estimate(TCompetitorInfo &car, TCarEstimate &estimate, double limit) const
{
    if (m_input.replay)
        return replayEstimate(car, estimate);

    const TTrackData &track = *m_input.track;
    TTelemetryData &telemetry = car.Telemetry;
    const int section = SectionHoldsCar(track, car) ? telemetry.CurrentSection : -1;
    const bool knownSection = section >= 0;
    const int line = telemetry.LastTimeLineIndex;
    const double previous = estimate.EstimatedLapDistance;
    const double speed = expectedSpeed(car);

    // A first estimate has no earlier time, so nothing is added to its distance and only the
    // bounds below act on it.
    const double elapsedMs = estimate.EstimateTime > 0 ? (m_now - estimate.EstimateTime) * MsPerDay : 0;
    estimate.EstimateTime = m_now;
    double distance = estimate.EstimatedLapDistance;
    if (elapsedMs > 0) {
        // A lost estimate starts again at the last line, or at the section start when no line is known.
        if (std::isnan(distance))
            distance = track.TimeLines.isValidIndex(line) ? track.TimeLines[line].LapDistance
                       : knownSection                     ? track.SectionList[section].StartDistance
                                                          : 0;
        // At 0.08 metres per millisecond, 100 ms add 8 m, or 16 m with a playback speed of 2.
        distance += speed * elapsedMs * m_input.PlaybackSpeed;
    }

    // Between the first and the last line a car never runs backwards.
    if (previous < trackMetres() && distance < previous && line != 0 && line != track.TimeLines.size() - 1)
        distance = previous;

    const int pitIn = m_input.PitLaneStartIndex;
    const int pitOut = m_input.PitLaneEndIndex;
    if (car.Status == u"In Pit" && track.TimeLines.isValidIndex(pitIn) &&
        track.TimeLines.isValidIndex(pitOut)) {
        const double in = track.TimeLines[pitIn].LapDistance;
        const double out = track.TimeLines[pitOut].LapDistance;
        if (std::lround(in) == std::lround(out)) {
            distance = out;
        } else if (in >= out) {
            // Here the pit lane runs over the start/finish line, so the stretch between exit and
            // entry is open track. With entry at 3800 and exit at 200, an estimate of 250 is set
            // back to 200.
            if (distance > out && distance < in && (line < pitOut || line > pitIn))
                distance = out;
        } else if (((line >= pitIn && line < pitOut) || (line > pitOut && line < pitIn)) && distance > out) {
            distance = out;
        }
    }

    const double lap = outlineLength();
    if (distance < 0)
        distance += lap;

    // Without a section the lap is the only bound.
    double sectionStart = 0;
    double sectionEnd = 0;
    if (knownSection) {
        sectionStart = std::trunc(track.SectionList[section].StartDistance);
        sectionEnd = std::trunc(track.SectionList[section].LapDistance);
    }
    // An end of 0 means an unknown section or one that ends at distance 0. Taken literally it
    // would pin the car to the start of the lap, so the full lap length replaces it.
    if (sectionEnd == 0)
        sectionEnd = std::trunc(trackMetres());
    // Such a car does not hold the one behind: the limit it was given is returned in place of its
    // own distance.
    const bool carHoldsE = car.CarNumber.contains(u'E');

    if (IsInPit(car.Status) && m_input.PitPointCount > 0) {
        // The hidden car's estimate still advances, but its display distance is left alone, and
        // the next car is limited by where this one stood before the step.
        if (m_input.options.HidePitCars) {
            estimate.EstimatedLapDistance = distance;
            return previous;
        }
        // This changes the car record itself, so later readers of its last line see the pit entry
        // as well.
        if (car.Status == u"IN PIT" && line != pitIn) {
            telemetry.LastTimeLineIndex = pitIn;
            telemetry.LastLine = m_input.PitInTimeline;
        }
        if (m_input.options.PitEntryOrder && track.SectionList.isValidIndex(m_input.PitEntryPointIndex)) {
            const TSectionData &pitSection = track.SectionList[m_input.PitEntryPointIndex];
            sectionStart = std::trunc(pitSection.StartDistance);
            sectionEnd = std::trunc(pitSection.LapDistance);
        }
        if (distance > 0 && m_input.PitPointCount > std::lround(distance) &&
            section < track.SectionList.size()) {
            if (track.PitCrossesStartFinish) {
                // With bounds that start at 3700 and end at 300, the gap between them lies outside
                // the pit: 350 goes to 300, while 3800 stays.
                if (sectionStart <= 0 || (distance > sectionEnd && distance < sectionStart))
                    distance = sectionEnd;
            } else if (distance < sectionStart || distance > sectionEnd) {
                distance = sectionEnd;
            }
        } else {
            distance = sectionEnd;
        }
        estimate.EstimatedLapDistance = distance;
        // Only the displayed distance is held back. With a limit of 200, an estimate of 210 is
        // shown at 200 but goes on from 210 at the next refresh.
        estimate.DisplayLapDistance = limit > 0 && distance > limit ? limit : distance;
        return carHoldsE ? limit : std::trunc(estimate.DisplayLapDistance);
    }

    if (m_input.TrackMapPointCount > 0 && distance > double(m_input.TrackMapPointCount - 1))
        distance = double(m_input.TrackMapPointCount - 1);
    if (pitOut >= 0 && line == pitOut) {
        if (knownSection) {
            sectionStart = track.SectionList[section].StartDistance;
            sectionEnd = track.SectionList[section].LapDistance;
        } else if (track.TimeLines.isValidIndex(pitOut)) {
            const double outAt = track.TimeLines[pitOut].LapDistance;
            sectionEnd = std::trunc(trackMetres());
            // Takes the first line in list order beyond the pit exit, so the result is the nearest
            // one when the list runs in lap order. If none lies beyond, the lap's end remains.
            for (const TTimeLine &next : track.TimeLines)
                if (next.LapDistance > outAt) {
                    sectionEnd = std::trunc(next.LapDistance);
                    break;
                }
        }
    }
    // The pit-out step may have put an end of 0 back, so the fallback to the full lap is needed
    // again.
    if (sectionEnd <= 0)
        sectionEnd = std::trunc(trackMetres());
    if (section >= 0 && distance < sectionStart)
        distance = sectionStart;
    // The car waits at the next line until it is reported crossing it.
    if (distance > sectionEnd)
        distance = sectionEnd;
    if (section >= 0 && distance < 0)
        distance = 0;
    if (distance > lap)
        distance = lap;

    estimate.EstimatedLapDistance = distance;
    estimate.DisplayLapDistance = distance;
    // Free Flow lifts the hold except under a flag starting with Y. The estimate keeps the car's
    // own distance either way, so the marker catches up once the hold ends.
    const bool holdBehind = !m_input.options.FreeFlow || m_input.session->TrackStatus.startsWith(u'Y');
    if (limit > 0 && distance > limit && holdBehind)
        estimate.DisplayLapDistance = limit;
    return carHoldsE ? limit : estimate.DisplayLapDistance;
}

void CarPositionEstimator::AssignCarPositions(const TArrayOfScoreboard &order, qsizetype high,
                                              ArrayOfCompetitors &cars, CarEstimates &estimates) const
{
    const double lap = outlineLength();
    double trackLimit = lap;
    double pitLimit = lap;
    const bool scaled = m_input.MapScale > 0;

    // The gap is the width of "XXX" in metres, or an even share of the pit section if that is
    // less. 30 pixels at 0.5 pixels per metre make 60 m, but 400 m shared by 10 entries leave 40
    // m, so 40 m is used.
    double pitSpacing = 0;
    const int pitSection = FindSection(*m_input.track, m_input.PitLaneSectionName);
    if (pitSection >= 0 && m_input.PitLaneOrderLength > 0 && scaled)
        pitSpacing = std::min(m_input.WidthXXX / m_input.MapScale,
                              sectionMetres(pitSection) / double(m_input.PitLaneOrderLength));
    double spacing = 0;
    if (m_input.MinSpacing > 5)
        spacing = m_input.MinSpacing;
    else if (scaled)
        spacing = m_input.WidthXX / (m_input.options.SideBySide ? 3.0 : 1.0) / m_input.MapScale;

    // A limit that falls behind the start/finish line continues from the end of the lap: on a 4000
    // m lap, 20 m less a gap of 36 m becomes 3984 m.
    const auto wrapped = [lap](double limit) { return limit < 0 ? std::max(0.0, limit + lap) : limit; };
    // An estimate that cannot be made counts as distance 0: nothing leaves the refresh.
    const auto distanceOf = [&](TCompetitorInfo &car, TCarEstimate &entry, double limit) {
        const double distance = estimate(car, entry, limit);
        return std::isfinite(distance) ? distance : 0.0;
    };

    // Slot 0 holds no car. The order matters, since each distance found here limits a later slot.
    for (qsizetype slot = 1; slot <= high && slot < order.size(); ++slot) {
        const int index = order[slot].Index;
        if (!cars.isValidIndex(index))
            continue;
        TCompetitorInfo &car = cars[index];
        TCarEstimate &entry = estimates.of(index, car);
        if (IsInPit(car.Status)) {
            // The pit gap applies whatever the Spacing option says; on track the gap depends on
            // it. Separate limits keep a car in the pit lane from holding one on the track.
            pitLimit = wrapped(distanceOf(car, entry, pitLimit) - pitSpacing);
        } else if (m_input.PitLaneEndIndex >= 0 &&
                   car.Telemetry.LastTimeLineIndex == m_input.PitLaneEndIndex) {
            // A car leaving the pit lane neither is held nor holds the others.
            distanceOf(car, entry, -1);
        } else {
            const double distance = distanceOf(car, entry, trackLimit);
            trackLimit = m_input.options.Spacing ? wrapped(distance - spacing) : distance;
        }
    }
}
