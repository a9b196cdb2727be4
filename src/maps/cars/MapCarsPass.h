#pragma once

#include "common/Colors.h"
#include "maps/cars/CarMarkerDecider.h"
#include "maps/cars/CarPositionEstimator.h"
#include "ui/grid/TextMetrics.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <functional>
#include <optional>

class Clock;

// What a map window gives the car pass of its refresh: its outline in pixels, scale, car font and the
// settings and option checks the estimate and the markers read.
struct MapCarsInput
{
    QList<QPoint> TrackScreenPoints; // entry d: lap distance d metres
    QList<QPoint> PitScreenPoints;
    qsizetype TrackMapPointCount = 0;
    double MapScale = 0;
    const TextMetrics *carFont = nullptr;
    double CautionSpeed = 50;
    double MinSpacing = 0;
    double GPSSpeedThreshold = 0;
    int GPSSize = 8;
    GpsCalibration gps;
    double SlowThreshold = 1.5;
    // Set by the pass from its clock: the millisecond of the time of day and the date-time.
    int ms = 0;
    double now = 0;
    double PlaybackSpeed = 1.0;
    int EdgeWidth = 1;
    MarkerColours colours;
    QFont CarFont; // the car labels
    // The option menu's check items by name.
    std::function<bool(const QString &)> checked = [](const QString &) { return false; };
    int SmoothFactor = 10;
    int PostPitSize = 5;
    TColor PostPitCarColor = clFuchsia;
    // The second post-pit marker: "P1", "CP1" or a car number (empty for none), start and range in ticks.
    QString PostPit2Car;
    qint64 PostPit2Start = 0;
    qint64 PostPit2Range = 0;
    TColor PostPit2Color = -1;
    // Time of the last "no GPS calibration" line of the window; 0 = none yet.
    double GPSDebugLogTime = 0;
};

struct MapCarsOutcome
{
    int drawn = 0;
    // A caption the pass asks for ("Skipping team car N"); empty for none.
    QString caption;
    // GPS Debug Info's lines to announce, oldest first, and the window's time of the last calibration line.
    QStringList gpsNotices;
    double GPSDebugLogTime = 0;
    // GPS Debug Info: the view's corners in latitude and longitude.
    QStringList gpsRange;
};

// The cars of one refresh on `buffer`, over the map already painted there: the pit lane, then the cars on
// track, each list's positions estimated (into the shared estimates) before its markers are drawn, and the
// GPS overlay. Reads the display view of the session model.
MapCarsOutcome DrawMapCars(QImage &buffer, const MapCarsInput &input, const Clock &clock);

// The estimate's input for this window and the display view.
CarPositionInput EstimateInputOf(const MapCarsInput &input);
