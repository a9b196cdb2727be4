/*
 * Plans a car's lap ahead of time as a list of timed timeline crossings, with a stop at the pit
 * box where the route has one. planLap walks a clock and a position along the route together;
 * planRollingStart builds the short run up to the line at the green flag. The finished plan can
 * then be stretched to a new end time or asked where the car is at a given moment.
 */
#include "feedsim/LapPlan.h"

#include "feedsim/Random.h"
#include "feedsim/TrackLayout.h"

#include <cmath>

namespace feedsim {

namespace {

// Seconds to drive from `from` to `to` metres on the racing line at the given lap time factor.
double trackSeconds(const TrackLayout &track, double from, double to, double paceFactor)
{
    // Pace is relative: a segment weighs its length divided by its pace, and the result is that
    // share of the whole lap time. With two 1000 m segments of pace 1 and 0.5 the weights are 1000
    // and 2000, so driving only the first takes a third of the lap.
    double weighted = 0;
    double lapWeighted = 0;
    for (const TrackSegment &segment : track.segments) {
        const double length = segment.to - segment.from;
        lapWeighted += length / segment.pace;
        const double overlap = qMin(to, segment.to) - qMax(from, segment.from);
        if (overlap > 0)
            weighted += overlap / segment.pace;
    }
    return track.baseLapSeconds * paceFactor * weighted / lapWeighted;
}

} // namespace

// Moves only what follows the stop, or the start when there is none, so the stop keeps its times.
// From 0 with an old end of 400, a new end of 800 moves a crossing at 100 to 200. A new end at or
// before that fixed point leaves the plan unchanged.
void LapPlan::stretchTo(SimTime newEnd)
{
    const SimTime from = stopEnd >= 0 ? stopEnd : start;
    const SimTime oldEnd = end();
    if (crossings.isEmpty() || oldEnd <= from || newEnd <= from)
        return;
    const double scale = double(newEnd - from) / double(oldEnd - from);
    for (PlannedCrossing &crossing : crossings)
        if (crossing.time > from)
            crossing.time = from + SimTime(std::llround(double(crossing.time - from) * scale));
}

// Gives metres, metres per second and the index of the crossing the car is heading for, with leg
// -1 while it stands still. Speed is constant between two crossings.
void LapPlan::positionAt(SimTime time, double &distance, double &speed, int &leg) const
{
    if (stopStart >= 0 && time >= stopStart && time < stopEnd) {
        distance = stopDistance;
        speed = 0;
        leg = -1;
        return;
    }
    // Down the pit lane to the box: the stop ends this stretch, not the first crossing after it.
    if (stopStart > start && time < stopStart) {
        speed = (stopDistance - startDistance) / (double(stopStart - start) / SimTicksPerSecond);
        distance = startDistance + qMax(0.0, double(time - start) / SimTicksPerSecond) * speed;
        leg = 0;
        return;
    }
    SimTime fromTime = start;
    double fromDistance = startDistance;
    if (stopEnd >= 0 && time >= stopEnd) {
        fromTime = stopEnd;
        fromDistance = stopDistance;
    }
    for (int i = 0; i < crossings.size(); ++i) {
        const PlannedCrossing &crossing = crossings[i];
        // Skipping crossings at or before the starting point also keeps the divisor below
        // positive.
        if (crossing.time <= fromTime)
            continue;
        // The last crossing also serves later times; the bounded share then holds the car at that
        // crossing.
        if (time < crossing.time || i + 1 == crossings.size()) {
            const double seconds = double(crossing.time - fromTime) / SimTicksPerSecond;
            speed = seconds > 0 ? (crossing.distance - fromDistance) / seconds : 0;
            const double share = qBound(0.0, double(time - fromTime) / double(crossing.time - fromTime), 1.0);
            distance = fromDistance + share * (crossing.distance - fromDistance);
            leg = i;
            return;
        }
        fromTime = crossing.time;
        fromDistance = crossing.distance;
    }
    distance = fromDistance;
    speed = 0;
    leg = -1;
}

LapPlan planLap(const TrackLayout &track, const LapRequest &request, Random &random)
{
    LapPlan plan;
    plan.route = request.route;
    plan.start = request.start;
    const double lap = track.lapLength();
    const double pitIn = track.timeline(track.pitIn).distance;
    const double pitOut = track.timeline(track.pitOut).distance;
    // The clock stays fractional and is rounded only when a time is stored, so rounding errors
    // don't add up over the lap.
    double clock = double(request.start);
    double position = 0;

    auto leg = [&](double seconds) {
        // Each leg draws its own deviation: a draw of 0.01 turns 20 s into 20.2 s. The order of
        // the legs is therefore part of what a seed reproduces.
        return seconds * SimTicksPerSecond * (1.0 + random.normal(0, request.legDeviation));
    };
    auto cross = [&](int timeline, double distance) {
        plan.crossings.append({timeline, SimTime(std::llround(clock)), distance});
        position = distance;
    };
    auto driveTrack = [&](double to) {
        for (int line : track.trackLinesBetween(position, to)) {
            const double distance = track.timelines[line].distance;
            clock += leg(trackSeconds(track, position, distance, request.paceFactor));
            cross(line, distance);
        }
        // The rest of the way gets no crossing here; the caller records the one that ends it,
        // since that line depends on the route.
        clock += leg(trackSeconds(track, position, to, request.paceFactor));
        position = to;
    };

    if (request.route == Route::OutLap) {
        const double box = request.boxDistance >= 0 ? request.boxDistance : track.pitBox;
        // A car from the garage starts at its box and has no stop; otherwise it starts on the line
        // at 0 and drives down the pit lane to the box first.
        position = request.fromGarage ? box : 0;
        plan.startDistance = position;
        if (!request.fromGarage) {
            clock += leg(box / track.pitLaneSpeed);
            plan.stopStart = SimTime(std::llround(clock));
            clock += request.stopSeconds * SimTicksPerSecond;
            plan.stopEnd = SimTime(std::llround(clock));
            position = box;
        }
        plan.stopDistance = box;
        clock += leg((pitOut - position) / track.pitLaneSpeed);
        cross(track.timelineIndex(track.pitOut), pitOut);
        // The car joins the racing line still accelerating.
        clock += 2.5 * SimTicksPerSecond;
        driveTrack(lap);
        cross(track.timelineIndex(track.controlLine), lap);
    } else if (request.route == Route::InLap) {
        driveTrack(pitIn);
        clock += 1.5 * SimTicksPerSecond; // braking for the pit lane speed limit
        cross(track.timelineIndex(track.pitIn), pitIn);
        clock += leg((lap - pitIn) / track.pitLaneSpeed);
        // An in lap ends on the pit lane's control line at the full lap length, the same place
        // where a following out lap starts at 0.
        cross(track.timelineIndex(track.pitControlLine), lap);
    } else {
        driveTrack(lap);
        cross(track.timelineIndex(track.controlLine), lap);
    }
    return plan;
}

LapPlan planRollingStart(const TrackLayout &track, SimTime green, SimTime crossing, double paceFactor)
{
    const double lap = track.lapLength();
    // The pace over the last 100 m of the lap sets how far back the run starts. At 50 m/s, a car
    // due 3 s after green starts 4 s before its crossing, 200 m short of the line.
    const double metresPerSecond = 100.0 / trackSeconds(track, lap - 100.0, lap, paceFactor);
    // The run begins a second before the green flag, so even the leader, on the line as the flag waves,
    // is already moving at its pace.
    LapPlan plan;
    plan.start = qMin(green, crossing) - SimTicksPerSecond;
    plan.startDistance = qMax(0.0, lap - metresPerSecond * double(crossing - plan.start) / SimTicksPerSecond);
    plan.crossings.append({track.timelineIndex(track.controlLine), crossing, lap});
    return plan;
}

} // namespace feedsim
