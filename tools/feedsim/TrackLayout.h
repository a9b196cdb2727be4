#pragma once

#include <QByteArray>
#include <QList>

namespace feedsim {

inline constexpr double MetresPerMile = 1609.344;
inline constexpr double InchesPerMile = 63360.0;

struct TrackTimeline
{
    QByteArray name;
    double distance =
        0; // metres from the start/finish line along the lap (pit lines: where they sit beside it)
    bool pit = false;
};

struct TrackSection
{
    QByteArray name;
    QByteArray start;
    QByteArray end;
    double length = 0; // metres
};

// One stretch of the racing line between two consecutive track timelines, with its relative speed.
struct TrackSegment
{
    double from = 0;
    double to = 0;
    double pace = 1.0; // 1.0 = the lap's average speed; corners below, straights above
};

// A point of the globe, degrees.
struct GpsPosition
{
    double latitude = 0;
    double longitude = 0;
};

// A circuit as the timing system knows it: timelines, timed sections, speed traps and the pit lane.
struct TrackLayout
{
    QByteArray name;
    QByteArray type; // "O" oval, "R" road course
    double lengthMiles = 0;
    double baseLapSeconds = 0;  // a good green lap of an average car
    double cautionFactor = 1.0; // lap time under yellow relative to green
    double pitLaneSpeed = 0;    // metres per second
    double pitBox = 0;          // metres past the pit control line
    bool pushToPass = false;
    double latitude = 0;
    double longitude = 0;
    QByteArray controlLine = "SF";
    QByteArray pitControlLine = "SFP";
    QByteArray pitIn = "PIN";
    QByteArray pitOut = "POUT";
    QList<TrackTimeline> timelines; // every timeline, ordered by distance
    QList<TrackSection> sections;
    QList<TrackSegment> segments; // cover the lap from 0 to lapLength()

    // The GPS scales of the drawn track, metres per degree: a flat grid around the reference point.
    static constexpr double MetresPerDegreeLatitude = 111320.0;
    static constexpr double MetresPerDegreeLongitude = 85000.0;

    double lapLength() const { return lengthMiles * MetresPerMile; }
    // Where the racing line lies at a lap distance: an ellipse around the reference point, 1.4 by 0.6 times
    // the radius of a circle as long as the lap; `inset` metres inside it for the pit lane.
    GpsPosition position(double distance, double inset = 0) const;
    int timelineIndex(QByteArrayView name) const;
    const TrackTimeline &timeline(QByteArrayView name) const;
    // Track timelines (not pit) strictly after `from` and up to `to` metres, in lap order.
    QList<int> trackLinesBetween(double from, double to) const;
};

TrackLayout ovalTrack();
TrackLayout roadCourse();

} // namespace feedsim
