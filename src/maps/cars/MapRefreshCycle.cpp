/*
 * Works out the decisions and texts for one refresh of a map window without painting anything. The
 * functions keep no state between calls: the caller passes in the lists, times and calibration,
 * and also holds the time of the last GPS line, which the text functions do not check. Order lists
 * are read from slot 1, the front place, and their entries are indexes into the competitor array,
 * tested with isValidIndex before use. Times are date-time values counted in days.
 */
#include "maps/cars/MapRefreshCycle.h"

#include "common/DateTimeValue.h"

#include <algorithm>
#include <cmath>

// The switch comes at exactly 50: that speed gives 5000 ms, while 49.9 returns refreshInterval
// unchanged. A fraction of a millisecond is cut off, not rounded.
int RefreshPeriod(double playbackSpeed, int refreshInterval)
{
    if (playbackSpeed >= 50)
        return int(std::trunc(playbackSpeed * 100));
    return refreshInterval;
}

// The limit itself still waits: 250 gives false, 251 gives true.
bool ResizeSettled(qint64 msSinceResize)
{
    return msSinceResize > 250;
}

QString MapCaption(const QString &trackName, double lengthMiles, bool metric)
{
    if (lengthMiles <= 0)
        return QStringLiteral("(Track Map)");
    // Name and length go into one arg call, so a "%2" inside a track name is not taken for a
    // marker. 2.5 miles becomes 4.02336 and prints as 4.023.
    if (metric)
        return QStringLiteral("%1 (%2 Km)").arg(trackName, QString::number(lengthMiles * 1.609344, 'f', 3));
    return QStringLiteral("%1 (%2 miles)").arg(trackName, QString::number(lengthMiles, 'f', 3));
}

// The result points at the caller's own lists, so both must outlive it.
TrackLists TrackListsFor(const QString &sessionType, const TArrayOfScoreboard &trackOrder,
                         const TArrayOfScoreboard &trackAndPitOrder)
{
    if (sessionType == u"R")
        return {&trackOrder, &trackAndPitOrder};
    return {&trackOrder, &trackOrder};
}

DrawSequence DrawSequenceOf(const TArrayOfScoreboard &order, qsizetype high, const ArrayOfCompetitors &cars,
                            const DrawSequenceInput &input)
{
    DrawSequence sequence;
    const bool deferFollowed = input.highlightFollowCars && !input.sideBySide;
    // Commas around the list and around the number make the search match whole numbers: ",12," is
    // not found in ",112,7,".
    const QString followed = u',' + input.followedCars + u',';
    bool teamMet = false;
    // With A, B (the team car), C and D in slots 1 to 4, the walk takes D and C, notes teamCarAt =
    // 2, then takes A. The team car is appended at the end, giving D, C, A, B.
    for (qsizetype slot = std::min(high, order.size() - 1); slot >= 1; --slot) {
        const int index = order[slot].Index;
        if (!cars.isValidIndex(index))
            continue;
        const TCompetitorInfo &car = cars[index];
        if (car.Status == u"IN PIT" || car.OffTrack)
            continue;
        // Tested before the followed cars, because the team car heads that list too and would
        // otherwise be deferred with a caption.
        if (!input.teamCarNumber.isEmpty() && car.CarNumber == input.teamCarNumber) {
            teamMet = true;
            sequence.teamCarIndex = index;
            sequence.teamCarAt = int(sequence.cars.size());
            continue;
        }
        if (deferFollowed && followed.contains(u',' + car.CarNumber + u',')) {
            sequence.caption = QStringLiteral("Skipping team car ") + car.CarNumber;
            continue;
        }
        sequence.cars.append(index);
    }
    if (deferFollowed && !input.followedCars.isEmpty() && input.find) {
        const QStringList numbers = input.followedCars.split(u',');
        // Entry 0 is the team car, which is added below. Going backwards paints the first followed
        // number after the others, so it lies on top of them.
        for (qsizetype i = numbers.size() - 1; i >= 1 && numbers.size() > 1; --i) {
            const int index = input.find(numbers[i]);
            if (cars.isValidIndex(index) && index != sequence.teamCarIndex && !cars[index].OffTrack)
                sequence.cars.append(index);
        }
    }
    if (teamMet && cars.isValidIndex(sequence.teamCarIndex) && !cars[sequence.teamCarIndex].OffTrack)
        sequence.cars.append(sequence.teamCarIndex);
    else
        sequence.teamCarAt = -1;
    return sequence;
}

QString SecondPostPitCar(const QString &text, const TArrayOfScoreboard &resultsOrder,
                         const ArrayOfCompetitors &cars, int teamClassIndex,
                         const ArrayOfLeaders &classLeaders)
{
    // Slot 1 is the leader, hence a size above 1. If a check fails here or for "CP1", the text
    // itself is returned.
    if (text == u"P1" && resultsOrder.size() > 1 && cars.isValidIndex(resultsOrder[1].Index))
        return cars[resultsOrder[1].Index].CarNumber;
    if (text == u"CP1" && teamClassIndex >= 0 && classLeaders.isValidIndex(teamClassIndex) &&
        cars.isValidIndex(classLeaders[teamClassIndex].LeaderIndex))
        return cars[classLeaders[teamClassIndex].LeaderIndex].CarNumber;
    return text;
}

bool GpsNoticeDue(double lastLogTime, double now)
{
    // The difference is in days, so 86400 turns it into seconds: 0.0005 days is 43.2 s and due,
    // 0.0003 is 25.92 s and not. A last time of 0 makes a present-day time due at once.
    return (now - lastLogTime) * 86400.0 >= 30.0;
}

namespace {

QString AtTime(double now)
{
    return QStringLiteral(" @ ") + FromDateTimeValue(now).time().toString(QStringLiteral("H:mm:ss.zzz"));
}

QString Degrees(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

QString GpsNoticeText(double now)
{
    return QStringLiteral("GPS car drawing skipped this tick: no GPS calibration yet (SF_Longitude=0)") +
           AtTime(now);
}

QString GpsSkippedText(const GpsCalibration &gps, double now)
{
    return QStringLiteral("GPS drawing skipped: SF_Longitude=%1 SF_Latitude=%2 LatitudeScale=%3 "
                          "LongitudeScale=%4")
               .arg(Degrees(gps.SFLongitude), Degrees(gps.SFLatitude),
                    QString::number(gps.LatitudeScale, 'f', 3), QString::number(gps.LongitudeScale, 'f', 3)) +
           AtTime(now);
}

QString GpsOffMapText(const QString &number, double latitude, double longitude, QPoint point, QSize map,
                      double now)
{
    // The first arg call fills %1 to %3 together; each later one fills the lowest marker left, so
    // x, y, width and height must keep this order.
    return QStringLiteral("GPS position off map: %1 Lat=%2 Lon=%3 -> screen(%4,%5) map size %6x%7")
               .arg(number, Degrees(latitude), Degrees(longitude))
               .arg(point.x())
               .arg(point.y())
               .arg(map.width())
               .arg(map.height()) +
           AtTime(now);
}

std::optional<GpsRangeText> GpsRange(const GpsRangeInput &input)
{
    // Both limits are excluded, and a scale of zero fails too, which keeps the divisions below
    // from dividing by zero.
    const auto inside = [](double scale) { return scale > 1000 && scale < 200000; };
    if (input.SFLatitude == 0 || input.SFLongitude == 0 || !inside(input.LatitudeScale) ||
        !inside(input.LongitudeScale) || input.MapScale <= 0)
        return std::nullopt;
    // Pixels divided by metres per degree and by pixels per metre give degrees. Screen y grows
    // downwards, so the offset is subtracted: with the line at y = 300, latitude 40, 111000 metres
    // per degree and a map scale of 0.5, y = 0 gives about 40.005405.
    const auto latitude = [&](int y) {
        return input.SFLatitude - (y - input.startFinish.y()) / input.LatitudeScale / input.MapScale;
    };
    const auto longitude = [&](int x) {
        return input.SFLongitude + (x - input.startFinish.x()) / input.LongitudeScale / input.MapScale;
    };
    const auto number = [](double value) { return QString::number(value, 'f', 6); };
    const auto corner = [&](int x, int y) -> QString {
        return number(latitude(y)) + u", " + number(longitude(x));
    };
    GpsRangeText text;
    text.topLeft = corner(0, 0);
    text.topRight = corner(input.width, 0);
    text.bottomLeft = corner(0, input.height);
    text.bottomRight = corner(input.width, input.height);
    const double south = std::min(latitude(0), latitude(input.height));
    const double north = std::max(latitude(0), latitude(input.height));
    const double west = std::min(longitude(0), longitude(input.width));
    const double east = std::max(longitude(0), longitude(input.width));
    text.range = QStringLiteral("GPS Range  Lat: %1 to %2   Lon: %3 to %4")
                     .arg(number(south), number(north), number(west), number(east));
    return text;
}
