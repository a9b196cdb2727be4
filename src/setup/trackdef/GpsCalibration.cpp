/*
 * Holds the shared GPS calibration, all 0 until a definition or an edit fills it, and computes
 * metres per degree from a latitude in degrees.
 */
#include "setup/trackdef/GpsCalibration.h"

#include <cmath>
#include <numbers>

double SFLatitude = 0;
double SFLongitude = 0;
double LatitudeScale = 0;
double LongitudeScale = 0;
double RotationAdjustment = 0;

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

double LatitudeScaleAt(double latitude)
{
    // The series needs radians; at the equator (phi 0) it gives about 110574 m.
    const double phi = radians(latitude);
    return 111132.95255 - 559.84957 * std::cos(2 * phi) + 1.17514 * std::cos(4 * phi) -
           0.0023 * std::cos(6 * phi);
}

double LongitudeScaleAt(double latitude)
{
    const double phi = radians(latitude);
    return 111412.877331 * std::cos(phi) - 93.504117 * std::cos(3 * phi) + 0.117744 * std::cos(5 * phi);
}
