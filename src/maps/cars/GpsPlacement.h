#pragma once

#include <QList>
#include <QPoint>

// Where a car's GPS position lies on a map window: the loaded track's calibration (the start/finish line
// on the globe, metres per degree, the turn of the drawn map) over the window's outline and scale.
struct GpsCalibration
{
    double SFLatitude = 0;         // degrees
    double SFLongitude = 0;        // degrees
    double LatitudeScale = 0;      // metres per degree
    double LongitudeScale = 0;     // metres per degree
    double RotationAdjustment = 0; // radians
    int TrackMapStartIndex = 0;    // the start/finish point among the outline points
    double MapScale = 0;           // pixels per metre
    double Angle = 0;              // degrees the window turns its map
    QList<QPoint> screenPoints;

    // Both coordinates set, both scales strictly inside 1000 .. 200000 and the start/finish point on the
    // outline.
    bool valid() const;
    // The window point of a position; only for a valid calibration.
    QPoint toScreen(double latitude, double longitude) const;
};
