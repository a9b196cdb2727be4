#pragma once

// Where the start/finish line lies on the globe and how many metres a degree spans there: the map windows
// place cars that send GPS positions with these. Read from and written to [GPS] of the track definition.
extern double SFLatitude;         // degrees
extern double SFLongitude;        // degrees
extern double LatitudeScale;      // metres per degree of latitude
extern double LongitudeScale;     // metres per degree of longitude
extern double RotationAdjustment; // radians

// Metres per degree of latitude and of longitude at a latitude in degrees (the usual series on the
// ellipsoid).
double LatitudeScaleAt(double latitude);
double LongitudeScaleAt(double latitude);
