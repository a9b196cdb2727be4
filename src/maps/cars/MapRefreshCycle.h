#pragma once

#include "maps/cars/GpsPlacement.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The decisions of one refresh of a map window, apart from the painting.

// The display timer's period after a refresh: a replay at 50 times real speed or more redraws the map
// every speed x 100 ms, anything else at the window's refresh interval.
int RefreshPeriod(double playbackSpeed, int refreshInterval);

// A resize is left 250 ms to settle before the map is drawn at the new size.
bool ResizeSettled(qint64 msSinceResize);

// "Name (2.500 miles)", "Name (4.023 Km)", or "(Track Map)" while the track has no length.
QString MapCaption(const QString &trackName, double lengthMiles, bool metric);

// The lists the cars on track come from: in a race the positions over the cars on track and the markers
// over the cars on track and in the pit lane, in any other session the cars on track for both.
struct TrackLists
{
    const TArrayOfScoreboard *assign = nullptr;
    const TArrayOfScoreboard *draw = nullptr;
};
TrackLists TrackListsFor(const QString &sessionType, const TArrayOfScoreboard &trackOrder,
                         const TArrayOfScoreboard &trackAndPitOrder);

struct DrawSequenceInput
{
    QString teamCarNumber;
    QString followedCars; // comma list, the team car first
    bool highlightFollowCars = false;
    bool sideBySide = false;
    // Index of a car number in `cars`; -1 = none.
    std::function<int(const QString &)> find;
};

// The cars of an order list in drawing order: from the back of the order to its front so the front lies
// on top, followed cars after the rest and the team car last of all. Cars "IN PIT" and off track are not
// drawn.
struct DrawSequence
{
    QList<int> cars;       // competitor indexes, in painting order
    int teamCarIndex = -1; // the team car met in this list
    // Where the team car was met: the number of cars of `cars` painted before its place in the order, so
    // its Side By Side count can be taken from there; -1 when it is not drawn from this list. When it is
    // drawn, it is the last of `cars`.
    int teamCarAt = -1;
    QString caption; // "Skipping team car N" when a followed car was deferred
};
DrawSequence DrawSequenceOf(const TArrayOfScoreboard &order, qsizetype high, const ArrayOfCompetitors &cars,
                            const DrawSequenceInput &input);

// The car of the second post-pit marker: "P1" the race leader, "CP1" the leader of the team car's class,
// else the number as written (also when no such leader exists).
QString SecondPostPitCar(const QString &text, const TArrayOfScoreboard &resultsOrder,
                         const ArrayOfCompetitors &cars, int teamClassIndex,
                         const ArrayOfLeaders &classLeaders);

// The "no calibration" line of Draw GPS Cars comes at most once every 30 seconds per window.
bool GpsNoticeDue(double lastLogTime, double now);
QString GpsNoticeText(double now);
// GPS Debug Info: a car to be placed by GPS while the calibration is unusable (at most once every 30
// seconds per window), and a car placed off the map (at most once every 30 seconds per car).
QString GpsSkippedText(const GpsCalibration &gps, double now);
QString GpsOffMapText(const QString &number, double latitude, double longitude, QPoint point, QSize map,
                      double now);

// The corners of the view in latitude and longitude for GPS Debug Info.
struct GpsRangeInput
{
    double SFLatitude = 0;
    double SFLongitude = 0;
    double LatitudeScale = 0; // metres per degree
    double LongitudeScale = 0;
    double MapScale = 0;
    QPoint startFinish; // the screen point of the start/finish line
    int width = 0;
    int height = 0;
};
struct GpsRangeText
{
    QString topLeft, topRight, bottomLeft, bottomRight;
    QString range; // "GPS Range  Lat: a to b   Lon: c to d"
};
// Nothing while the calibration or the scale is unusable.
std::optional<GpsRangeText> GpsRange(const GpsRangeInput &input);
