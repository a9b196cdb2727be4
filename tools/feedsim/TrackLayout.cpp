/*
 * Describes the two tracks and answers questions about places on them. Each builder sets the
 * length and the timelines first, because segments and sections are computed from both; changing
 * that order would give wrong lengths or look up lines that are not there yet. Distances are
 * metres from the control line, and pit timelines share that scale with the track's own but are
 * left out of segments and of the search for track lines.
 */
#include "feedsim/TrackLayout.h"

#include <cmath>

namespace feedsim {

namespace {

// Sections are built from their timelines so that lengths always agree with the distances.
void addSection(TrackLayout &track, const QByteArray &name, const QByteArray &start, const QByteArray &end)
{
    const double lap = track.lapLength();
    // A section whose end is not beyond its start runs over the control line, so the end moves on
    // by one lap. The oval's S4, from 3017 to 0, gets the lap length minus 3017.
    double from = track.timeline(start).distance;
    double to = track.timeline(end).distance;
    if (to <= from)
        to += lap;
    track.sections.append({name, start, end, to - from});
}

// Pairs the paces with the stretches between successive track lines, the last one closing at the
// lap length. The timelines must therefore stand in order of distance. Ten track lines take ten
// paces; a missing pace counts as 1.0 and a surplus one is ignored.
void addSegments(TrackLayout &track, const QList<double> &paces)
{
    QList<double> lines;
    for (const TrackTimeline &timeline : track.timelines)
        if (!timeline.pit)
            lines.append(timeline.distance);
    lines.append(track.lapLength());
    for (int i = 0; i + 1 < lines.size(); ++i)
        track.segments.append({lines[i], lines[i + 1], paces.value(i, 1.0)});
}

} // namespace

int TrackLayout::timelineIndex(QByteArrayView name) const
{
    for (int i = 0; i < timelines.size(); ++i)
        if (timelines[i].name == name)
            return i;
    return -1;
}

// The name must exist, because timelineIndex() answers -1 for an unknown one and that is no valid
// index. The reference points into the list and lasts only until the list changes.
const TrackTimeline &TrackLayout::timeline(QByteArrayView name) const
{
    return timelines[timelineIndex(name)];
}

// Lays the lap on an ellipse around the track's coordinates, flattened north to south. Distance 0
// is its eastern end and the car goes counterclockwise; `inset` draws the path inwards. Distances
// beyond a lap simply go round again.
GpsPosition TrackLayout::position(double distance, double inset) const
{
    const double angle = 2 * M_PI * distance / lapLength();
    const double radius = lapLength() / (2 * M_PI);
    return {latitude + (radius * 0.6 - inset) * std::sin(angle) / MetresPerDegreeLatitude,
            longitude + (radius * 1.4 - inset) * std::cos(angle) / MetresPerDegreeLongitude};
}

// `from` is excluded and `to` included, so adjoining stretches never report a line twice: 800 to
// 1800 on the oval gives SS1, BA and BB, but not T1. There is no wrap at the control line, so a
// stretch across it has to be split.
QList<int> TrackLayout::trackLinesBetween(double from, double to) const
{
    QList<int> lines;
    for (int i = 0; i < timelines.size(); ++i)
        if (!timelines[i].pit && timelines[i].distance > from && timelines[i].distance <= to)
            lines.append(i);
    return lines;
}

TrackLayout ovalTrack()
{
    TrackLayout track;
    track.name = "Kestrel Motor Speedway";
    track.type = "O";
    track.lengthMiles = 2.5;
    track.baseLapSeconds = 40.6;
    track.cautionFactor = 1.75;
    // Miles per hour turned into metres per second: 60 mph is about 26.8.
    track.pitLaneSpeed = 60 * MetresPerMile / 3600;
    track.pitBox = 140;
    track.latitude = 39.7950;
    track.longitude = -86.2347;
    track.timelines = {{"SF", 0, false},     {"SFP", 0, true},     {"POUT", 610, true}, {"T1", 800, false},
                       {"SS1", 1006, false}, {"BA", 1700, false},  {"BB", 1800, false}, {"SS2", 2012, false},
                       {"T3", 2800, false},  {"SS3", 3017, false}, {"PIN", 3480, true}, {"FA", 3800, false},
                       {"FB", 3900, false}};
    // One pace for each track line above, in order: 0.97 holds from SF to T1, 1.0 from T1 to SS1.
    // A track line added or removed needs the same change here, or all later paces shift.
    addSegments(track, {0.97, 1.0, 1.02, 1.04, 1.03, 0.98, 0.97, 1.0, 1.03, 1.04});
    addSection(track, "S1", "SF", "SS1");
    addSection(track, "S2", "SS1", "SS2");
    addSection(track, "S3", "SS2", "SS3");
    addSection(track, "S4", "SS3", "SF");
    addSection(track, "I1", "SF", "SS2");
    addSection(track, "I2", "SS2", "SF");
    addSection(track, "TB", "BA", "BB");
    addSection(track, "TF", "FA", "FB");
    addSection(track, "L2", "PIN", "POUT");
    addSection(track, "L3", "POUT", "SS1");
    addSection(track, "L4", "SS3", "PIN");
    addSection(track, "PA", "PIN", "SFP");
    addSection(track, "PB", "SFP", "POUT");
    track.sections.append({"LAP", "SF", "SF", track.lapLength()});
    return track;
}

TrackLayout roadCourse()
{
    TrackLayout track;
    track.name = "Vanterra Raceway";
    track.type = "R";
    track.lengthMiles = 2.38;
    track.baseLapSeconds = 79.2;
    track.cautionFactor = 1.45;
    track.pitLaneSpeed = 45 * MetresPerMile / 3600;
    track.pitBox = 180;
    track.pushToPass = true;
    track.latitude = 38.1611;
    track.longitude = -122.4547;
    track.timelines = {{"SF", 0, false},     {"SFP", 0, true},     {"POUT", 420, true}, {"SS1", 560, false},
                       {"SS2", 1250, false}, {"BA", 1500, false},  {"BB", 1600, false}, {"SS3", 1900, false},
                       {"SS4", 2550, false}, {"SS5", 3100, false}, {"PIN", 3420, true}, {"FA", 3600, false},
                       {"FB", 3700, false}};
    // The spread is far wider than on the oval, and sampleTelemetry() depends on it: segments
    // below 0.92 allow braking, those above 1.2 allow push-to-pass.
    addSegments(track, {0.82, 0.74, 1.32, 1.30, 0.70, 0.88, 0.79, 1.18, 1.35, 1.28});
    addSection(track, "S1", "SF", "SS1");
    addSection(track, "S2", "SS1", "SS2");
    addSection(track, "S3", "SS2", "SS3");
    addSection(track, "S4", "SS3", "SS4");
    addSection(track, "S5", "SS4", "SS5");
    addSection(track, "S6", "SS5", "SF");
    addSection(track, "I1", "SF", "SS3");
    addSection(track, "I2", "SS3", "SF");
    addSection(track, "TB", "BA", "BB");
    addSection(track, "TF", "FA", "FB");
    // Runs over the control line, from 3420 to 420, so its length is the lap minus 3000.
    addSection(track, "L2", "PIN", "POUT");
    addSection(track, "L3", "POUT", "SS1");
    addSection(track, "L4", "SS5", "PIN");
    addSection(track, "PA", "PIN", "SFP");
    addSection(track, "PB", "SFP", "POUT");
    track.sections.append({"LAP", "SF", "SF", track.lapLength()});
    return track;
}

} // namespace feedsim
